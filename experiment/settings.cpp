// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings.h"

#include "define.h"
#include "numbertext.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <type_traits>

namespace experiment {

namespace {

bool same_text(std::string_view a, std::string_view b)
{
    // Compares byte by byte, ignoring ASCII case, so "Gray" matches "gray"; texts of different
    // lengths never match.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x))
                   == std::tolower(static_cast<unsigned char>(y));
           });
}

// The field a setting lives in, with the type it has there.
template<class S, class Visit> decltype(auto) visit_field(S &s, Setting setting, Visit visit)
{
    // S may be const or not, so the same switch serves both reading and setting. decltype(auto)
    // returns whatever `visit` returns for the field's own type.
    switch (setting) {
    case Setting::Function:
        return visit(s.function);
    case Setting::Encoding:
        return visit(s.encoding);
    case Setting::Genes:
        return visit(s.genes);
    case Setting::Population:
        return visit(s.population);
    case Setting::Preservation:
        return visit(s.preservation);
    case Setting::Sampling:
        return visit(s.sampling);
    case Setting::Crossover:
        return visit(s.crossover);
    case Setting::Mutation:
        return visit(s.mutation);
    case Setting::CrossoverRate:
        return visit(s.crossover_rate);
    case Setting::MutationRate:
        return visit(s.mutation_rate);
    case Setting::MutationRange:
        return visit(s.mutation_range);
    case Setting::Generations:
        return visit(s.last_generation);
    case Setting::Delay:
        return visit(s.delay);
    }
    return visit(s.delay); // not reached: every setting has its case
}

} // namespace

std::optional<Setting> find_setting(std::string_view name)
{
    // Names are compared exactly, case included, in setting order; an unknown name gives nothing.
    for (int i = 0; i < setting_count; ++i) {
        if (setting_rules[static_cast<std::size_t>(i)].name == name)
            return static_cast<Setting>(i);
    }
    return std::nullopt;
}

double setting_value(const Settings &settings, Setting setting)
{
    // Every field is read as a double, whatever its own type, so check_settings can test all
    // settings alike.
    return visit_field(settings, setting, [](auto &field) { return static_cast<double>(field); });
}

void set_setting(Settings &settings, Setting setting, double value)
{
    // A value beyond the field's type is kept beyond its range, where check_settings() finds it,
    // rather than converted, which is undefined.
    visit_field(settings, setting, [value](auto &field) {
        using T = std::remove_reference_t<decltype(field)>;
        if constexpr (std::is_integral_v<T>) {
            constexpr double low = std::numeric_limits<T>::min();
            constexpr double high = std::numeric_limits<T>::max();
            // Written as !(value >= low) so that NaN lands here too: NaN and values below the type
            // go to its minimum, and 1e12 into an int goes to its maximum.
            field = !(value >= low) ? std::numeric_limits<T>::min()
                : value > high      ? std::numeric_limits<T>::max()
                                    : static_cast<T>(value);
        } else if (std::isfinite(value) && std::abs(value) > std::numeric_limits<T>::max()) {
            field = std::copysign(std::numeric_limits<T>::infinity(),
                                  static_cast<T>(value > 0 ? 1 : -1));
        } else {
            field = static_cast<T>(value);
        }
    });
}

std::optional<int> find_choice(std::span<const Choice> choices, std::string_view value)
{
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // The first choice that matches wins. An index must be written as to_string writes it: "1"
        // matches choice 1, "01" does not.
        if (same_text(value, choices[i].text) || same_text(value, choices[i].word)
            || value == std::to_string(i))
            return static_cast<int>(i);
    }
    return std::nullopt;
}

std::string choice_words(std::span<const Choice> choices)
{
    std::string words;
    for (const Choice &choice : choices)
        words += std::string(choice.word) + ", ";
    // With words "a" and "b" this gives "a, b, their texts in the window, or 0 to 1".
    return words + "their texts in the window, or 0 to " + std::to_string(choices.size() - 1);
}

std::string number_text(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    // 15 significant digits.
    return numtext::general_text(value, 15);
}

std::string between(double low, double high)
{
    return "between " + number_text(low) + " and " + number_text(high);
}

int default_genes(int function)
{
    return function_specs[function].codon_choices[0];
}

int default_mutation(int encoding)
{
    return encoding == NaiveEncoding ? 1 : 0;
}

double decode_width(int function)
{
    const FunctionSpec &row = function_specs[function];
    return row.upper - row.lower;
}

double default_mutation_range(int function)
{
    if (function_specs[function].real_valued == 0)
        return 1.0;
    // Real-valued functions get 1% of the decode width, rounded to 3 significant digits through
    // text: a width of 10.24 gives 0.1024, then "0.102", then 0.102. Other functions get 1.
    return numtext::parse_real(numtext::general_text(decode_width(function) * 0.01, 3)).value;
}

// Joins the non-empty parts among place, key and what with ": ". A place "shard-2.jsonl:7", key
// "seed" and what "missing" give "shard-2.jsonl:7: seed: missing"; with no place, "seed: missing".
std::string SettingsError::message() const
{
    std::string text = place;
    for (const std::string *part : {&key, &what}) {
        if (part->empty())
            continue;
        if (!text.empty())
            text += ": ";
        text += *part;
    }
    return text;
}

std::optional<SettingsError> check_settings(const Settings &s)
{
    const auto fault = [](Setting setting, std::string what) {
        return SettingsError {{}, std::string(rule_of(setting).name), std::move(what)};
    };
    for (int i = 0; i < setting_count; ++i) {
        const auto setting = static_cast<Setting>(i);
        const SettingRule &rule = rule_of(setting);
        const double value = setting_value(s, setting);
        if (rule.kind == SettingKind::List) {
            // A list value must index one of the choices. The negated form also refuses NaN: with
            // 3 choices, 0 to 2 pass and 3 or -1 fail.
            if (!(value >= 0 && value < static_cast<double>(rule.choices.size())))
                return fault(setting,
                             number_text(value) + " is not "
                                 + between(0, double(rule.choices.size() - 1)));
        } else if (rule.ranged && !(value >= rule.low && value <= rule.high)) {
            return fault(setting, number_text(value) + " is not " + between(rule.low, rule.high));
        }
    }

    const FunctionSpec &row = function_specs[s.function];
    // A choice_count of -1 lets any gene count through. Otherwise the count must equal the first
    // accepted value, or the second when the row has two.
    if (row.choice_count != -1) {
        std::string accepted = std::to_string(row.codon_choices[0]);
        bool ok = s.genes == row.codon_choices[0];
        if (row.choice_count == 2) {
            accepted += " or " + std::to_string(row.codon_choices[1]);
            ok = ok || s.genes == row.codon_choices[1];
        }
        if (!ok)
            return fault(Setting::Genes,
                         std::to_string(s.genes) + " is not accepted for "
                             + std::string(function_choices[s.function].text)
                             + "; accepted: " + accepted);
    }

    // The window offers "Bit complement" only under binary and Gray, "Noise" only under naive.
    const bool naive = s.encoding == NaiveEncoding;
    // A mutation value of 2 passes under every encoding, 1 only under naive and 0 only under the
    // others: naive with 0 gives (false) != true and is refused.
    if (s.mutation != 2 && (s.mutation == 1) != naive)
        return fault(Setting::Mutation,
                     "accepted under " + std::string(encoding_choices[s.encoding].text) + ": "
                         + (naive ? "noise or none" : "bit or none"));

    const double width = decode_width(s.function);
    if (!(s.mutation_range >= 0 && s.mutation_range <= width))
        return fault(Setting::MutationRange,
                     number_text(s.mutation_range) + " is not " + between(0, width) + " for "
                         + std::string(function_choices[s.function].text));
    return std::nullopt;
}

void apply_to_define(const Settings &s)
{
    define.function_index = s.function;
    select_function();
    const FunctionSpec &row = function_specs[s.function];
    define.codon_no = s.genes;
    // The second objective value is used only when the row has two gene choices and the second one
    // is chosen.
    define.object_value = (row.choice_count == 2 && s.genes == row.codon_choices[1])
        ? row.object_value2
        : row.object_value;
    define.encode = s.encoding;
    define.population = s.population;
    // Preservation and sampling are packed into one number: preservation 1 with sampling 2 gives
    // 5.
    define.selection = s.preservation * 3 + s.sampling;
    define.crossover_op = s.crossover;
    define.mutation_op = s.mutation;
    define.crossover_rate = s.crossover_rate;
    define.mutate_rate = s.mutation_rate;
    define.mutate_range = static_cast<float>(s.mutation_range);
    define.max_generation = s.last_generation;
    // Scaled by 1000 and truncated toward zero: 0.25 gives 250, 0.0015 gives 1.
    define.delay = static_cast<int>(s.delay * 1000);
}

} // namespace experiment
