// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs of the engine without a window: several seeded runs on a few threads, the data a student
// plots, and a summary.

#include "generationrow.h"
#include "resultline.h"
#include "runoutcome.h"
#include "stopreason.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace runner {

// The row the window's export writes too (engine/generationrow.h).
using GenerationRow = ::GenerationRow;

struct RunResult
{
    int run = 0;
    std::uint64_t seed = 0;
    double final_best = 0.0;
    int generations = 0; // generations evaluated
    int optimum_generation = -1; // the generation at which the optimum was reached, -1 if never
    StopReason stop; // why the run ended, as the window says it too
    std::vector<GenerationRow> rows; // only while the run is handed to ExperimentHooks::finished
};

// How far an experiment has gone: the runs that have ended, and a share that also counts the
// generations of the runs in flight, so that it moves evenly whether runs end early or not.
struct Progress
{
    int runs_done = 0;
    int runs = 0;
    double share = 0.0; // 0 to 1
};

struct ExperimentHooks
{
    // Keep every generation's row until the run is handed to `finished`.
    bool keep_rows = false;
    // On the calling thread, once per run in the order of the runs, as soon as the run and those
    // before it have ended. Returning false ends the experiment as a stop would (a failed write).
    std::function<bool(const RunResult &)> finished;
    // On the calling thread, about ten times a second, and once at the end.
    std::function<void(const Progress &)> progress;
    // Asked on the calling thread about ten times a second; once it says yes, the runs in flight
    // stop within a generation and no other run begins.
    std::function<bool()> stop;
};

// The share of an experiment's runs that one process makes, so that `count` processes, each with
// its own index, make every run once: of the runs to make, those at positions p with
// p % count == index.
struct Shard
{
    int index = 0;
    int count = 1; // at least 1
};

// The runs of `runs` (run numbers, in the order they are made) that `shard` makes.
std::vector<int> runs_of_shard(std::span<const int> runs, Shard shard);
// Runs 0 to runs - 1.
std::vector<int> every_run(int runs);

struct ExperimentOutcome
{
    // Every run's result in the order of the runs given, without rows; only the runs handed to
    // `finished` when the experiment did not complete.
    std::vector<RunResult> results;
    bool complete = false;
};

// Makes the runs numbered `runs` (each once, in the order given), run i with seed first_seed + i,
// on `jobs` threads with the settings now in `define`; RunResult::run is i. The results of a seed
// do not depend on `jobs`. Runs begin in order, and at most a few more than `jobs` beyond the
// first run not yet handed on, so the rows held stay bounded by the runs in flight, however early
// or late each run ends.
ExperimentOutcome run_experiment(std::uint64_t first_seed, std::span<const int> runs, int jobs,
                                 const ExperimentHooks &hooks = {});
// Runs 0 to runs - 1.
ExperimentOutcome run_experiment(std::uint64_t first_seed, int runs, int jobs,
                                 const ExperimentHooks &hooks = {});

// The run as the statistics take it.
stats::RunOutcome outcome_of(const RunResult &result);

// The run as a result line of the arm `arm` (none outside an experiment) at `arm_index`, with the
// arm's identity. The run's rows must be kept (ExperimentHooks::keep_rows).
experiment::ResultLine result_line(const RunResult &result, const std::optional<std::string> &arm,
                                   int arm_index, const experiment::RunIdentity &identity);

// One row per generation of one run: run,seed,generation,best_so_far,generation_best,average,
// worst,elapsed_seconds. The header is write_csv_header() (engine/generationrow.h).
void write_csv_rows(std::ostream &out, const RunResult &result);

// Per run the final best and why it stopped, in the window's words with a small first letter
// ("run 3 (seed 4): best 0, optimum reached at generation 12"). The figures over all runs are
// the arms' table (summary.h).
void write_summary(std::ostream &out, const std::vector<RunResult> &results);

} // namespace runner
