// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One full set of the window's settings, the lists they are chosen from, the ranges they are
// checked against, and the step that hands them to the engine. Shared by the window, the headless
// runner and the settings and experiment files.

#include "functions.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace experiment {

// The settings of a run, as codes of the window's lists and the numbers of its edits. Every
// default is the window's; genes, mutation and mutation_range are those of the default function
// and encoding.
struct Settings
{
    int function = 0; // row of function_specs
    int encoding = 0; // EncodeCode
    int genes = 32;
    int population = 50;
    int preservation = 0; // "Pure preservative", "Elitist preservative", ...
    int sampling = 0; // "Proporational", "Ranking", "Binary tournament"
    int crossover = 0; // "One point" ... "None"
    int mutation = 0; // 0 "Bit complement", 1 "Noise", 2 "None"
    float crossover_rate = 0.6f;
    float mutation_rate = 0.01f;
    double mutation_range = 1.0;
    int last_generation = 10000;
    double delay = 0.0; // seconds

    bool operator==(const Settings &) const = default;
};

// Each setting, in the order of the window's controls.
enum class Setting {
    Function,
    Encoding,
    Genes,
    Population,
    Preservation,
    Sampling,
    Crossover,
    Mutation,
    CrossoverRate,
    MutationRate,
    MutationRange,
    Generations,
    Delay,
};
inline constexpr int setting_count = 13;

// One entry of a window list: its text and a short word that is easier to type.
struct Choice
{
    std::string_view text;
    std::string_view word;
};

inline constexpr std::array<Choice, function_count> function_choices = {{
    {"The Uniary function", "uniary"},
    {"The Sphere model", "sphere"},
    {"The Griewank's function", "griewank"},
    {"The Shekel's Foxholes", "shekel"},
    {"The Michalewitz's function", "michalewicz"},
    {"The Langerman's function", "langerman"},
    {"De John's Test function 1", "dejong1"},
    {"De John's Test function 2", "dejong2"},
    {"De John's Test function 3", "dejong3"},
    {"De John's Test function 4", "dejong4"},
    {"De John's Test function 5", "dejong5"},
}};
inline constexpr std::array<Choice, 3> encoding_choices = {
    {{"Binary encoding", "binary"}, {"Gary encoding", "gray"}, {"Naive encoding", "naive"}}};
inline constexpr std::array<Choice, 4> preservation_choices = {{{"Pure preservative", "pure"},
                                                                {"Elitist preservative", "elitist"},
                                                                {"Right extinctive", "right"},
                                                                {"Left extinctive", "left"}}};
inline constexpr std::array<Choice, 3> sampling_choices = {{{"Proporational", "proportional"},
                                                            {"Ranking", "ranking"},
                                                            {"Binary tournament", "tournament"}}};
inline constexpr std::array<Choice, 5> crossover_choices = {{{"One point", "one"},
                                                             {"Two point", "two"},
                                                             {"Multi-point", "multi"},
                                                             {"Uniform", "uniform"},
                                                             {"None", "none"}}};
inline constexpr std::array<Choice, 3> mutation_choices = {
    {{"Bit complement", "bit"}, {"Noise", "noise"}, {"None", "none"}}};

enum class SettingKind { List, Whole, Real };

// What a setting is: its name (the runner's long option without "--", the files' key), its kind,
// and for a whole or real number the range it is read in. The mutation range's upper bound
// depends on the function, so it is read as any number and checked by check_settings().
struct SettingRule
{
    std::string_view name;
    SettingKind kind;
    std::span<const Choice> choices; // List
    double low = 0;
    double high = 0;
    bool ranged = true;
};

inline constexpr std::array<SettingRule, setting_count> setting_rules = {{
    {"function", SettingKind::List, function_choices},
    {"encoding", SettingKind::List, encoding_choices},
    {"genes", SettingKind::Whole, {}, 0, 100},
    {"population", SettingKind::Whole, {}, 1, 1000},
    {"preservation", SettingKind::List, preservation_choices},
    {"sampling", SettingKind::List, sampling_choices},
    {"crossover", SettingKind::List, crossover_choices},
    {"mutation", SettingKind::List, mutation_choices},
    {"crossover-rate", SettingKind::Real, {}, 0, 1},
    {"mutation-rate", SettingKind::Real, {}, 0, 1},
    {"mutation-range", SettingKind::Real, {}, 0, 0, false},
    {"generations", SettingKind::Whole, {}, 0, 10000},
    {"delay", SettingKind::Real, {}, 0, 10},
}};

// The window's names for the settings, in the same order: the labels screen readers give its
// controls.
inline constexpr std::array<std::string_view, setting_count> setting_labels = {
    "Function",
    "Gene Encoding",
    "Gene Number",
    "Population Size",
    "Selection, preservation",
    "Selection, parents",
    "Crossover",
    "Mutation",
    "Crossover Rate",
    "Mutation Rate",
    "Mutation Range",
    "Generation Number",
    "Delay (sec)"};

// Whether a run keeps `setting` as it was at its start: the population was made with the function,
// encoding, gene number and size. The other settings may change while the run goes and take effect
// at its next generation.
constexpr bool kept_during_run(Setting setting)
{
    return setting == Setting::Function || setting == Setting::Encoding || setting == Setting::Genes
        || setting == Setting::Population;
}

inline const SettingRule &rule_of(Setting setting)
{
    return setting_rules[static_cast<std::size_t>(setting)];
}

// The setting named `name` ("crossover-rate"), if any.
std::optional<Setting> find_setting(std::string_view name);

// A setting's value as a double: a list's code, a whole number, or a real number (a float field
// widened). set_setting() narrows it back, so a value read from a field is stored exactly.
double setting_value(const Settings &settings, Setting setting);
void set_setting(Settings &settings, Setting setting, double value);

// The position of `value` in `choices`: the entry's text or its word, in any case, or its position
// written in decimal ("0" to "N-1").
std::optional<int> find_choice(std::span<const Choice> choices, std::string_view value);
// "uniary, sphere, ..., their texts in the window, or 0 to 10": what find_choice() accepts.
std::string choice_words(std::span<const Choice> choices);

// A number in a message: at most 15 significant digits, as a person would write it ("0.6",
// "1E300"); "nan", "inf" and "-inf" as a file writes them.
std::string number_text(double value);
// "between 1 and 1000", with the bounds written by number_text().
std::string between(double low, double high);

// The defaults that follow other settings, as the window sets them: the function's first gene
// number; bit complement, or noise under naive encoding; a hundredth of the function's decode
// width as the three-digit text the window shows, or 1 for the bit-counting function.
int default_genes(int function);
int default_mutation(int encoding);
double default_mutation_range(int function);
// The width of the function's decode range: the largest mutation range.
double decode_width(int function);

// A setting that cannot be taken, or a file that cannot be read, said the way a compiler does:
// "lesson.toml:7: genes: 7 is not accepted for The Shekel's Foxholes; accepted: 5 or 10".
struct SettingsError
{
    std::string place; // "lesson.toml:7", "lesson.toml"; empty when there is none (a command line)
    std::string key; // "genes", "runs"; empty when the fault is not one key's (a syntax error)
    std::string what;

    // The parts that are there, joined by ": ", on one line.
    std::string message() const;
};

// Every setting within its range, and the settings that depend on each other: a gene number the
// function accepts, a mutation the encoding offers (bit complement under binary and Gray, noise
// under naive, none under any), and a mutation range from 0 to the function's decode width. The
// first fault, in the order of the settings, with its key and no place.
std::optional<SettingsError> check_settings(const Settings &settings);

// Writes the settings into `define` and makes the function current, as the window's controls
// would. `settings` must pass check_settings(). Only while no run exists.
void apply_to_define(const Settings &settings);

} // namespace experiment
