// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runlength.h"

#include <algorithm>
#include <limits>

namespace stats {

// Failed runs add their generations to the sum but not to the divisor. Example: runs of 100, 40
// and 60 generations with the last two successes give 200 / 2 = 100.
std::optional<double> expected_running_time(std::span<const RunOutcome> runs)
{
    const std::size_t successes = success_count(runs);
    if (successes == 0)
        return std::nullopt;
    double generations = 0.0;
    for (const RunOutcome &run : runs)
        generations += run.generations;
    return generations / static_cast<double>(successes);
}

RunLengthDistribution run_length_distribution(std::span<const RunOutcome> runs)
{
    RunLengthDistribution distribution;
    distribution.run_count = runs.size();
    // Failed runs appear only in run_count, which keeps the distribution below 1 when any run
    // failed.
    for (const RunOutcome &run : runs) {
        if (run.optimum_generation)
            distribution.success_generations.push_back(*run.optimum_generation);
    }
    std::sort(distribution.success_generations.begin(), distribution.success_generations.end());
    return distribution;
}

double reached_fraction(const RunLengthDistribution &distribution, int generation)
{
    if (distribution.run_count == 0)
        return std::numeric_limits<double>::quiet_NaN();
    // upper_bound counts the successes at or before `generation`, so a success at exactly that
    // generation counts. Example: successes {5, 9} in 4 runs give 2 / 4 = 0.5 at generation 9 and
    // 1 / 4 at generation 8.
    const auto reached = std::upper_bound(distribution.success_generations.begin(),
                                          distribution.success_generations.end(), generation)
        - distribution.success_generations.begin();
    return static_cast<double>(reached) / static_cast<double>(distribution.run_count);
}

} // namespace stats
