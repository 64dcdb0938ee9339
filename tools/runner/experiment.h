#pragma once
// Runs of the engine without a window: several seeded runs on a few threads, the data a student
// plots, and a summary.

#include "generationrow.h"

#include <cstdint>
#include <iosfwd>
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
    std::vector<GenerationRow> rows;
};

// Runs `runs` runs with seeds first_seed + i on `jobs` threads with the settings now in `define`.
// The results of a seed do not depend on `jobs`. `progress` (may be null) is called from the
// calling thread about ten times a second with the generations done so far and the total.
std::vector<RunResult> run_experiment(std::uint64_t first_seed, int runs, int jobs, bool keep_rows,
                                      void (*progress)(long long done, long long total) = nullptr);

// One row per generation and run: run,seed,generation,best_so_far,generation_best,average,worst,
// elapsed_seconds.
void write_csv(std::ostream &out, const std::vector<RunResult> &results);

// Per run the final best and the generation of the optimum; over all runs the success rate, the
// mean, median, best and worst final best, and the mean generations to the optimum.
void write_summary(std::ostream &out, const std::vector<RunResult> &results);

} // namespace runner
