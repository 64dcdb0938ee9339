// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "experimentfile.h"

#include "plaintext.h"
#include "settingsfile.h"
#include "tomlinput.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <ostream>

namespace experiment {

namespace {

using toml_input::place_of;

// What reads one top-level key that is not a setting. A new key (a lesson's text) is a new
// function and a new row of `plan_keys`.
using KeyReader = std::optional<SettingsError> (*)(const toml::node &node, const std::string &name,
                                                   ExperimentFile &file);

// A title is shown on one line, so after it reads as a string it must also pass plain_line_fault;
// either fault is reported at the title's own place under the key "title".
std::optional<SettingsError> read_title(const toml::node &node, const std::string &name,
                                        ExperimentFile &file)
{
    const std::string place = place_of(name, node);
    if (auto error = toml_input::read_string("title", node, place, file.title))
        return error;
    if (auto fault = plain_line_fault(file.title))
        return SettingsError {place, "title", *fault};
    return std::nullopt;
}

// Unlike the title, the text does not go through plain_line_fault, since a lesson's text may span
// paragraphs and keep its line breaks.
std::optional<SettingsError> read_text(const toml::node &node, const std::string &name,
                                       ExperimentFile &file)
{
    return toml_input::read_string("text", node, place_of(name, node), file.text);
}

std::optional<SettingsError> read_runs(const toml::node &node, const std::string &name,
                                       ExperimentFile &file)
{
    std::int64_t runs = 0;
    // read_whole limits the count to 1 to 100000, so the cast to int below keeps the value
    // exactly.
    if (auto error = toml_input::read_whole("runs", node, place_of(name, node), 1, 100000, runs))
        return error;
    file.runs = static_cast<int>(runs);
    return std::nullopt;
}

std::optional<SettingsError> read_seed(const toml::node &node, const std::string &name,
                                       ExperimentFile &file)
{
    std::int64_t seed = 0;
    // The bounds are TOML's integer range, so a seed that read_whole accepts is never negative and
    // converts to uint64 unchanged. Whether the later runs' seeds fit is checked in
    // parse_experiment, after the loop, because `runs` may come after `seed` in the file.
    if (auto error = toml_input::read_whole("seed", node, place_of(name, node), 0,
                                            std::numeric_limits<std::int64_t>::max(), seed))
        return error;
    file.seed = static_cast<std::uint64_t>(seed);
    return std::nullopt;
}

// The Delay the window's Train uses, so that a student can watch the generations go by; the
// experiment's runs keep their own, so they run at full speed. Checked as the Delay setting is.
std::optional<SettingsError> read_train_delay(const toml::node &node, const std::string &name,
                                              ExperimentFile &file)
{
    // The value goes through a throwaway SettingsChanges so that it gets the Delay setting's own
    // checks. The error is re-keyed to "train-delay" so that the message names the key the file
    // actually used.
    SettingsChanges changes;
    if (auto error = toml_input::read_setting(Setting::Delay, node, place_of(name, node), changes))
        return SettingsError {error->place, "train-delay", error->what};
    file.train_delay = changes.value(Setting::Delay);
    return std::nullopt;
}

// An arm enters file.arms only after all its keys are read and it has a name. Earlier arms are
// already there, which is what the duplicate check below searches.
std::optional<SettingsError> read_arm(const toml::table &table, const std::string &name,
                                      ExperimentFile &file)
{
    ArmChanges arm;
    arm.place = place_of(name, table);
    bool named = false;
    for (const auto &[key, node] : toml_input::in_file_order(table)) {
        const std::string place = place_of(name, *node);
        if (key == "name") {
            if (auto error = toml_input::read_string("name", *node, place, arm.name))
                return error;
            if (arm.name.empty())
                return SettingsError {place, "name", "empty; every arm needs a name"};
            if (auto fault = plain_line_fault(arm.name))
                return SettingsError {place, "name", *fault};
            // Only arms read before this one are searched, so a second arm with a name already
            // used is the one refused. Its message points at the first arm's place.
            const auto same =
                std::find_if(file.arms.begin(), file.arms.end(),
                             [&arm](const ArmChanges &a) { return a.name == arm.name; });
            if (same != file.arms.end())
                return SettingsError {place, "name",
                                      toml_input::shown_string(arm.name)
                                          + " is already the name of the arm on line "
                                          + same->place.substr(same->place.rfind(':') + 1)};
            named = true;
        } else if (const std::optional<Setting> setting = find_setting(key)) {
            if (auto error = toml_input::read_setting(*setting, *node, place, arm.changes))
                return error;
        } else if (experiment_key(key)) {
            return SettingsError {place, toml_input::shown_key(key),
                                  "the same for every arm: give it above the first [[arm]]"};
        } else {
            return SettingsError {place, toml_input::shown_key(key), "unknown key in an arm"};
        }
    }
    // A missing name is placed at the [[arm]] line itself, since no key inside the table is at
    // fault.
    if (!named)
        return SettingsError {arm.place, "name", "missing; every arm needs a name"};
    file.arms.push_back(std::move(arm));
    return std::nullopt;
}

std::optional<SettingsError> read_arms(const toml::node &node, const std::string &name,
                                       ExperimentFile &file)
{
    const toml::array *arms = node.as_array();
    // This refuses `arm = 3` and `arm = []`. It also refuses an array that mixes tables with other
    // values, which is what lets the loop below dereference as_table() without a check.
    if (!arms || arms->empty() || !arms->is_array_of_tables())
        return SettingsError {place_of(name, node), "arm",
                              "expected [[arm]] tables, found " + toml_input::found(node)};
    for (const toml::node &arm : *arms) {
        if (auto error = read_arm(*arm.as_table(), name, file))
            return error;
    }
    return std::nullopt;
}

struct PlanKey
{
    std::string_view key;
    KeyReader read;
};

// This one table drives both the top-level dispatch in parse_experiment and experiment_key. A key
// added here is therefore read at the top level and refused inside an [[arm]].
constexpr PlanKey plan_keys[] = {
    {"title", read_title},
    {"text", read_text},
    {"runs", read_runs},
    {"seed", read_seed},
    {"train-delay", read_train_delay},
    {"arm", read_arms},
};

} // namespace

std::optional<std::string> plain_line_fault(std::string_view text)
{
    const std::optional<char32_t> control = plaintext::first_control(text);
    if (!control)
        return std::nullopt;
    // When first_control reports U+FFFD, the text is taken to be invalid UTF-8 rather than to hold
    // a control character.
    if (*control == 0xFFFD)
        return "not UTF-8 text";
    return "holds the control character " + plaintext::code_point_name(*control)
        + "; it must be one line of plain text";
}

std::optional<std::string> seeds_fault(std::uint64_t first_seed, int runs, std::uint64_t largest)
{
    // `more` counts the seeds after the first; a run count below 1 counts as one run. The test
    // uses largest - first_seed rather than first_seed + more, so the sum cannot wrap around. For
    // example, with largest 10, runs 3 and first seed 9, more is 2 but only 1 remains, so the
    // fault says the first seed can be at most 8.
    const auto more = static_cast<std::uint64_t>(std::max(runs, 1) - 1);
    if (first_seed <= largest && largest - first_seed >= more)
        return std::nullopt;
    if (more > largest)
        return "no first seed leaves room for " + std::to_string(runs) + " runs";
    return std::to_string(first_seed) + " would take the last of " + std::to_string(runs)
        + " runs beyond the largest seed, " + std::to_string(largest)
        + "; the first seed can be at most " + std::to_string(largest - more);
}

std::optional<std::string> lesson_refusal(bool run_exists, bool experiment_running)
{
    // The run is checked first, so when a run exists and an experiment is running, only the run's
    // message is given.
    if (run_exists)
        return "Terminate the run first: a lesson sets the main window's controls, which stay "
               "locked while a run exists.";
    if (experiment_running)
        return "Cancel the experiment first: a lesson replaces its arms, and its results belong "
               "to the arms shown.";
    return std::nullopt;
}

bool experiment_key(std::string_view key)
{
    return std::any_of(std::begin(plan_keys), std::end(plan_keys),
                       [key](const PlanKey &plan_key) { return plan_key.key == key; });
}

std::optional<SettingsError> parse_experiment(std::string_view text, const std::string &name,
                                              ExperimentFile &target)
{
    toml::table table;
    if (auto error = toml_input::parse(text, name, table))
        return error;
    ExperimentFile file;
    for (const auto &[key, node] : toml_input::in_file_order(table)) {
        // Settings are looked up before plan keys, so a key that is both would be read as a
        // setting.
        if (const std::optional<Setting> setting = find_setting(key)) {
            if (auto error =
                    toml_input::read_setting(*setting, *node, place_of(name, *node), file.base))
                return error;
            continue;
        }
        const auto plan_key = std::find_if(std::begin(plan_keys), std::end(plan_keys),
                                           [key = key](const PlanKey &k) { return k.key == key; });
        if (plan_key == std::end(plan_keys))
            return SettingsError {place_of(name, *node), toml_input::shown_key(key), "unknown key"};
        if (auto error = plan_key->read(*node, name, file))
            return error;
    }
    // The seeds are checked only after every key is read, because `runs` may follow `seed`.
    // table.get("seed") finds a node here, since file.seed is set only by read_seed.
    if (file.seed) {
        if (auto fault = seeds_fault(*file.seed, file.runs, largest_file_seed))
            return SettingsError {place_of(name, *table.get("seed")), "seed", *fault};
    }
    std::vector<Arm> arms;
    // Every arm is resolved with no overrides, only to refuse a file whose base and changes fail
    // together. The resolved arms are thrown away, and `target` is left untouched on any error.
    if (auto error = resolve_arms(file, {}, arms))
        return error;
    target = std::move(file);
    return std::nullopt;
}

std::optional<SettingsError> read_experiment_file(const std::string &path, ExperimentFile &target)
{
    std::string text;
    if (auto error = toml_input::read_file(path, text))
        return error;
    return parse_experiment(text, path, target);
}

std::optional<SettingsError>
resolve_arms(const ExperimentFile &file, const SettingsChanges &overrides, std::vector<Arm> &target)
{
    // The base is copied, so `file` stays unchanged; `overrides` from a command line take
    // precedence over the file's base.
    SettingsChanges base = file.base;
    base.merge(overrides);
    std::vector<Arm> arms;
    // The lone "base" arm exists only when the file has no [[arm]] tables. With arms, the base is
    // never run on its own.
    if (file.arms.empty()) {
        Arm arm {"base", {}};
        if (auto error = resolve(base, arm.settings))
            return error;
        arms.push_back(std::move(arm));
    }
    for (const ArmChanges &changes : file.arms) {
        SettingsChanges merged = base;
        // The copy is moved to the arm's place before the arm's changes go over it. Settings the
        // arm does not give are then placed at its [[arm]] line, while its own keys keep their
        // places.
        merged.move_to(changes.place);
        merged.merge(changes.changes);
        Arm arm {changes.name, {}};
        if (auto error = resolve(merged, arm.settings))
            return error;
        arms.push_back(std::move(arm));
    }
    target = std::move(arms);
    return std::nullopt;
}

namespace {

// `text` in quotes with what TOML needs escaped. A multi-line string keeps its line breaks and
// tabs; the line break after its opening quotes is not part of the string, and a quote is escaped
// only where it could begin three in a row or run into the closing quotes.
std::string quoted(std::string_view text, bool multi_line)
{
    // TOML drops a line break that directly follows the opening quotes. A text that itself begins
    // with a line break therefore keeps it.
    std::string out = multi_line ? "\"\"\"\n" : "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '"') {
            // In a multi-line string, a quote is escaped when it is the last character or is
            // followed by another quote. For example, the text `a""b"` becomes `a\""b\"`: no three
            // unescaped quotes stand together, and none runs into the closing """.
            if (!multi_line || i + 1 == text.size() || text[i + 1] == '"')
                out += '\\';
            out += c;
        } else if (multi_line && (c == '\n' || c == '\t')) {
            out += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(byte));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + (multi_line ? "\"\"\"" : "\"");
}

} // namespace

std::string toml_string(std::string_view text)
{
    return quoted(text, false);
}

std::string toml_text(std::string_view text)
{
    return quoted(text, text.find('\n') != std::string_view::npos);
}

void write_experiment(std::ostream &out, const Plan &plan, std::span<const Arm> arms)
{
    // The header comment depends only on whether a text is given: with a text the file reads as a
    // lesson, otherwise as an experiment.
    out << (plan.text.empty() ? "# Varnelo experiment\n" : "# Varnelo lesson\n");
    if (!plan.title.empty())
        out << "title = " << toml_string(plan.title) << '\n';
    if (!plan.text.empty())
        out << "text = " << toml_text(plan.text) << '\n';
    out << "runs = " << plan.runs << '\n';
    if (plan.seed)
        out << "seed = " << *plan.seed << '\n';
    // This requires at least one arm. The first arm's settings serve both as the written base and
    // as the reference each arm is compared against.
    const Settings &base = arms.front().settings;
    if (plan.train_delay) {
        // The train delay is written through a copy of the base with only its delay replaced, so
        // it is formatted exactly as the Delay setting would be.
        Settings train = base;
        train.delay = *plan.train_delay;
        out << "train-delay = " << setting_text(train, Setting::Delay) << '\n';
    }
    write_setting_lines(out, base);
    for (const Arm &arm : arms) {
        out << "\n[[arm]]\nname = " << toml_string(arm.name) << '\n';
        // Passing &base writes only the settings in which the arm differs. The first arm therefore
        // writes just its name.
        write_setting_lines(out, arm.settings, &base);
    }
}

} // namespace experiment
