// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "armnames.h"

#include "define.h"
#include "settingsfile.h"

#include <array>
#include <string_view>

namespace experiment {

namespace {

// The window's list texts keep their historic spellings ("Gary encoding", "Proporational"); names
// are for reading, so they are spelt out here.
constexpr std::array<std::string_view, 3> encoding_phrases = {"Binary encoding", "Gray encoding",
                                                              "Naive encoding"};
// Each phrase table is indexed by the code setting_value gives for its setting, so entry k must
// stay the phrase for code k; the sampling code is define.selection % 3.
constexpr std::array<std::string_view, 3> sampling_phrases = {
    "Proportional selection", "Ranking selection", "Binary tournament selection"};
constexpr std::array<std::string_view, 5> crossover_phrases = {
    "One point crossover", "Two point crossover", "Multi-point crossover", "Uniform crossover",
    "No crossover"};
constexpr std::array<std::string_view, 3> mutation_phrases = {"Bit complement mutation",
                                                              "Noise mutation", "No mutation"};

// The separator goes in only once `left` holds something: "" and "Gray encoding" give "Gray
// encoding", and adding "Genes 20" then gives "Gray encoding, Genes 20".
std::string join(const std::string &left, const std::string &right)
{
    return left.empty() ? right : left + ", " + right;
}

} // namespace

Settings settings_from_define()
{
    Settings s;
    s.function = define.function_index;
    s.encoding = define.encode;
    s.genes = define.codon_no;
    s.population = define.population;
    // define.selection holds both choices as preservation * 3 + sampling, so selection 7 splits
    // into preservation 2 and sampling 1.
    s.preservation = define.selection / 3;
    s.sampling = define.selection % 3;
    s.crossover = define.crossover_op;
    s.mutation = define.mutation_op;
    s.crossover_rate = define.crossover_rate;
    s.mutation_rate = define.mutate_rate;
    // The range is rounded to single precision before it is widened, so only float precision
    // reaches the settings.
    s.mutation_range = static_cast<double>(static_cast<float>(define.mutate_range));
    s.last_generation = define.max_generation;
    // The delay is divided by 1000: a `define.delay` of 250 becomes 0.25, which setting_phrase
    // shows in seconds.
    s.delay = define.delay / 1000.0;
    return s;
}

std::string setting_phrase(const Settings &settings, Setting setting)
{
    // The code serves only the choice settings, as an index into their tables; the numeric
    // settings use the text instead.
    const auto code = static_cast<std::size_t>(setting_value(settings, setting));
    // A number as the file writes it, without the ".0" that only TOML needs.
    std::string number = setting_text(settings, setting);
    // Only a ".0" with something before it is cut: "20.0" becomes "20", while "0.5" and "0.01"
    // stay as they are.
    if (number.size() > 2 && number.ends_with(".0"))
        number.resize(number.size() - 2);
    switch (setting) {
    case Setting::Function:
        return std::string(function_choices[code].text);
    case Setting::Encoding:
        return std::string(encoding_phrases[code]);
    case Setting::Genes:
        return "Genes " + number;
    case Setting::Population:
        return "Population size " + number;
    case Setting::Preservation:
        return std::string(preservation_choices[code].text);
    case Setting::Sampling:
        return std::string(sampling_phrases[code]);
    case Setting::Crossover:
        return std::string(crossover_phrases[code]);
    case Setting::Mutation:
        return std::string(mutation_phrases[code]);
    case Setting::CrossoverRate:
        return "Crossover rate " + number;
    case Setting::MutationRate:
        return "Mutation rate " + number;
    case Setting::MutationRange:
        return "Mutation range " + number;
    case Setting::Generations:
        return "Generations " + number;
    case Setting::Delay:
        return "Delay " + number + " s";
    }
    // Reached only by a Setting value outside the named cases, which gives an empty phrase.
    return {};
}

std::string difference_name(const Settings &arm, const Settings &first)
{
    std::string name;
    // Settings are compared by code in enum order, 0 to setting_count - 1, and that order is the
    // order of the phrases in the name.
    for (int i = 0; i < setting_count; ++i) {
        const auto setting = static_cast<Setting>(i);
        if (setting_value(arm, setting) != setting_value(first, setting))
            name = join(name, setting_phrase(arm, setting));
    }
    return name.empty() ? "Same as the first" : name;
}

std::string first_arm_name(const Settings &first, std::span<const Settings> others)
{
    std::string name;
    for (int i = 0; i < setting_count; ++i) {
        const auto setting = static_cast<Setting>(i);
        // The break stops at the first other arm that differs, so a setting changed by several
        // arms is named once; with no other arms nothing is named and the result is "Base".
        for (const Settings &other : others) {
            if (setting_value(other, setting) != setting_value(first, setting)) {
                name = join(name, setting_phrase(first, setting));
                break;
            }
        }
    }
    return name.empty() ? "Base" : name;
}

std::string same_arm_message(std::string_view arm_name)
{
    // The arm name goes between the quotes exactly as given.
    return "These settings are the arm \"" + std::string(arm_name)
        + "\" already: change a setting in the main window, then add the arm.";
}

} // namespace experiment
