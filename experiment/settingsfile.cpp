// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settingsfile.h"

#include "experimentfile.h"
#include "numbertext.h"
#include "tomlinput.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace experiment {

namespace {

// A key that is not a setting, said helpfully: "mutation_rate" is most likely "mutation-rate".
SettingsError unknown_key(const std::string &place, std::string_view key)
{
    // The key is lowered and its underscores become dashes: "Mutation_Rate" becomes
    // "mutation-rate", which is a setting, so the message suggests it. A key experiment_key()
    // knows gets its own message, and the key is shown as written, not as normalised.
    std::string near(key);
    std::replace(near.begin(), near.end(), '_', '-');
    std::transform(near.begin(), near.end(), near.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string what = "unknown key";
    if (find_setting(near))
        what += "; did you mean " + near + "?";
    else if (experiment_key(key))
        what = "not a setting; it belongs in an experiment file";
    return {place, toml_input::shown_key(key), what};
}

// A real setting's value as a TOML float. A float field holding 0.6f is written "0.6", not
// "0.60000002384185791": the float's shortest text, when it reads back (through a double, as the
// readers do) as the same field value; otherwise the double's.
std::string real_text(const Settings &settings, Setting setting)
{
    // For mutation_rate 0.01f the widened double's shortest text is long, but the float
    // round-trips through a double exactly, so the float's "0.01" is parsed back, stored through
    // set_setting() and compared. Equal, so "0.01" is used. For the double mutation_range 0.1 the
    // narrowed float differs, so the double's own shortest text stays.
    const double value = setting_value(settings, setting);
    std::string text = numtext::shortest_text(value);
    const float narrow = static_cast<float>(value);
    if (static_cast<double>(narrow) == value) {
        const std::string short_text = numtext::shortest_text(narrow);
        const numtext::Parsed<double> back = numtext::parse_real(short_text);
        Settings copy = settings;
        if (back.ok()) {
            set_setting(copy, setting, back.value);
            if (setting_value(copy, setting) == value)
                text = short_text;
        }
    }
    // TOML reads "1" as an integer; a float needs a point or an exponent.
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

} // namespace

// Keys are read in file order and the first bad key stops reading, so the fault reported is the
// earliest in the file. The changes are then resolved into a throwaway Settings so a file invalid
// as a whole is rejected. `target` is assigned only after both steps pass.
std::optional<SettingsError> parse_settings(std::string_view text, const std::string &name,
                                            SettingsChanges &target)
{
    toml::table table;
    if (auto error = toml_input::parse(text, name, table))
        return error;
    SettingsChanges changes;
    for (const auto &[key, node] : toml_input::in_file_order(table)) {
        const std::string place = toml_input::place_of(name, *node);
        const std::optional<Setting> setting = find_setting(key);
        if (!setting)
            return unknown_key(place, key);
        if (auto error = toml_input::read_setting(*setting, *node, place, changes))
            return error;
    }
    Settings whole;
    if (auto error = resolve(changes, whole))
        return error;
    target = std::move(changes);
    return std::nullopt;
}

std::optional<SettingsError> read_settings_file(const std::string &path, SettingsChanges &target)
{
    std::string text;
    if (auto error = toml_input::read_file(path, text))
        return error;
    return parse_settings(text, path, target);
}

std::optional<SettingsError> read_settings_file(const std::string &path, Settings &target)
{
    SettingsChanges changes;
    if (auto error = read_settings_file(path, changes))
        return error;
    // The changes were already resolved once inside parse_settings(); this resolves them again,
    // now into `target`.
    return resolve(changes, target);
}

// A list's code indexes its choices, so encoding 1 is written as "\"gray\"". A whole number goes
// through long long, so genes 32 is written "32". Real settings fall through to real_text().
std::string setting_text(const Settings &settings, Setting setting)
{
    const SettingRule &rule = rule_of(setting);
    const double value = setting_value(settings, setting);
    switch (rule.kind) {
    case SettingKind::List:
        return '"' + std::string(rule.choices[static_cast<std::size_t>(value)].word) + '"';
    case SettingKind::Whole:
        return std::to_string(static_cast<long long>(value));
    case SettingKind::Real:
        break;
    }
    return real_text(settings, setting);
}

void write_setting_lines(std::ostream &out, const Settings &settings, const Settings *unless_as_in)
{
    for (int i = 0; i < setting_count; ++i) {
        const auto setting = static_cast<Setting>(i);
        // Values are compared as setting_value() gives them. For an arm that only changes
        // population to 100, the only line written is "population = 100".
        if (!unless_as_in
            || setting_value(settings, setting) != setting_value(*unless_as_in, setting))
            out << rule_of(setting).name << " = " << setting_text(settings, setting) << '\n';
    }
}

void write_settings(std::ostream &out, const Settings &settings)
{
    out << "# Varnelo run settings\n";
    write_setting_lines(out, settings);
}

} // namespace experiment
