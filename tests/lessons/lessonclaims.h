// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the built-in lessons (data/lessons) tell the student, as checks on runs: one list of
// claims per lesson file, each claim with the words it checks. The lessons test runs every
// claim on the lesson's own seeds; the robustness check runs the claims about the experiment on
// further seed sets as well.
//
// A lesson's runs are made exactly as `varnelo-run --experiment` makes them: every arm, in the
// file's order, with runs first_seed to first_seed + runs - 1. Run 0 of an arm made with the
// lesson's own seed is the run that Train makes with "Repeat this seed" on that arm's settings,
// so the claims about Train read run 0 of each arm.

#include "experiment.h"
#include "options.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lessons {

struct ArmRuns
{
    std::string name;
    std::vector<runner::RunResult> runs; // in run order, each with every generation's row
};

struct LessonRuns
{
    std::vector<ArmRuns> arms;

    // The arm named `name`; a lesson whose arm is missing fails here.
    const ArmRuns &arm(std::string_view name) const;
};

// Whether a claim holds on one set of runs, and the figures it rests on, for the report.
struct Finding
{
    bool holds = false;
    std::string figures;
};

struct Claim
{
    // Train: the single run Train makes on the lesson's seed, so it is checked on that seed only.
    // Experiment: the Experiment tab's runs, which hold on any seed set, most of the time.
    enum class Where { Train, Experiment };
    Where where;
    std::string words; // the lesson's sentence, or the part of it that is checked
    std::function<Finding(const LessonRuns &)> check;
};

// The lesson files, sorted by name.
std::vector<std::filesystem::path> lesson_files();

// A test's name for a lesson file: its stem, with every character but letters and digits as "_".
std::string lesson_test_name(const std::filesystem::path &file);

// The runner's own reading of the file: its options, or the message it would stop with in
// `errors`.
runner::ParseOutcome parse_lesson(const std::filesystem::path &file, std::string &errors);

// Every arm of the lesson with `runs` runs from `first_seed`, on `jobs` threads; a seed's run
// does not depend on the threads.
LessonRuns run_lesson(const runner::Options &options, std::uint64_t first_seed, int runs, int jobs);

// The texts a lesson may quote: the entries of the window's lists, as written ("Gary encoding",
// "Proporational"), and the labels of its controls.
bool window_text(std::string_view quoted);

// The claims, one entry per lesson file name.
const std::map<std::string, std::vector<Claim>> &claims();

} // namespace lessons
