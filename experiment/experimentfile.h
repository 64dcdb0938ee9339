// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An experiment file: a settings file (the base, its top-level keys) and the plan of the
// experiment: how many runs each arm makes, the first seed, and the arms, each a [[arm]] table
// with a name and the settings it changes relative to the base:
//
//     title = "Does Gray code help?"
//     text = """
//     Watch the best value of each arm. Which reaches the optimum first?"""
//     function = "griewank"
//     runs = 30
//     seed = 1
//
//     [[arm]]
//     name = "binary"
//     encoding = "binary"
//
//     [[arm]]
//     name = "gray"
//     encoding = "gray"
//
// A lesson is such a file with a `text` for the student to read, which may span paragraphs, and
// may have a `train-delay`: the Delay the window's Train takes, so that the generations can be
// watched, while the arms run at their own (full) speed.
//
// Every arm makes runs 0 to runs - 1 with seeds seed + i: the same seeds in every arm, so that the
// arms differ by their settings only. Faults are said as in a settings file (settingsfile.h); an
// arm is checked as a whole, the base with its changes, and a fault in it is placed at the arm's
// key, or at its [[arm]] line when the arm does not give the setting at fault.

#include "settings.h"
#include "settingschanges.h"

#include <cstdint>
#include <iosfwd>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace experiment {

struct ArmChanges
{
    std::string name;
    std::string place; // "study.toml:12", the [[arm]] line
    SettingsChanges changes;
};

struct ExperimentFile
{
    std::string title; // empty when the file has none
    std::string text; // a lesson's text: what to watch, what to try; empty when none
    int runs = 30; // per arm: 1 to 100000
    std::optional<std::uint64_t> seed; // the first seed; the last run's is at most 2^63 - 1
    // A lesson's Delay for the window's Train (train-delay), so that its runs can be watched; the
    // arms keep their own delay. Nothing: Train takes the first arm's.
    std::optional<double> train_delay;
    SettingsChanges base;
    std::vector<ArmChanges> arms; // in the file's order; none: the base runs alone
};

// One arm ready to run.
struct Arm
{
    std::string name;
    Settings settings;

    bool operator==(const Arm &) const = default;
};

// Reads an experiment; every arm must be valid. `target` is assigned only when all is well.
std::optional<SettingsError> parse_experiment(std::string_view text, const std::string &name,
                                              ExperimentFile &target);
std::optional<SettingsError> read_experiment_file(const std::string &path, ExperimentFile &target);

// The settings of every arm in order: the base with `overrides` over it (a command line), then
// the arm's changes, resolved and checked as a whole. With no arms, the base alone as one arm
// named "base". `target` is assigned only when every arm is valid.
std::optional<SettingsError> resolve_arms(const ExperimentFile &file,
                                          const SettingsChanges &overrides,
                                          std::vector<Arm> &target);

// What an experiment file says beside its settings and arms.
struct Plan
{
    std::string title; // left out when empty
    std::string text; // left out when empty
    int runs = 30;
    std::optional<std::uint64_t> seed;
    std::optional<double> train_delay {}; // left out when nothing
};

// Writes an experiment file that reads back (parse_experiment, then resolve_arms) as `arms`, with
// the plan's title, text, runs and seed: every setting of the first arm as the base, then each arm
// with its name and the settings in which it differs from the first. `arms` must not be empty and
// every arm must pass check_settings(). Check the stream afterwards.
void write_experiment(std::ostream &out, const Plan &plan, std::span<const Arm> arms);

// `text` as a TOML basic string, quotes included: "say \"hi\"".
std::string toml_string(std::string_view text);
// `text` as a TOML string a person can read and edit: a multi-line string (""""") when it spans
// lines, with its line breaks as they are; else as toml_string().
std::string toml_text(std::string_view text);

// Why `text` cannot be a name or a title, which are shown on one line, in a terminal too:
// "holds the control character U+001B; ..."; nothing when it can.
std::optional<std::string> plain_line_fault(std::string_view text);

// The largest first seed a file can hold: TOML's largest integer.
inline constexpr std::uint64_t largest_file_seed = std::numeric_limits<std::int64_t>::max();

// Why the seeds of `runs` runs from `first_seed` on do not all lie at or below `largest`, so
// that the last would wrap around; nothing when they do.
std::optional<std::string> seeds_fault(std::uint64_t first_seed, int runs, std::uint64_t largest);

// Why a lesson cannot be opened now: it sets the run's settings, which stay as they are while a
// run exists, and replaces the experiment's arms, whose results are being made while its runs go
// on. Nothing when it can.
std::optional<std::string> lesson_refusal(bool run_exists, bool experiment_running);

// True for the top-level keys an experiment file has beside the settings ("runs", "arm", ...).
bool experiment_key(std::string_view key);

} // namespace experiment
