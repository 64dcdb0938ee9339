// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What one seeded run of an arm leaves behind for the statistics: the final value, how long it
// ran, and whether and when it reached the optimum. Every objective is minimised, so a lower final
// value is better.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace stats {

struct RunOutcome
{
    double final_best = 0.0; // the best value at the end of the run; lower is better
    int generations = 0; // generations evaluated; a run that reached the optimum stopped there
    std::optional<int> optimum_generation; // the generation (counted from 0) that reached it

    bool operator==(const RunOutcome &) const = default;
};

// The runs' final values, in the runs' order.
std::vector<double> final_values(std::span<const RunOutcome> runs);

// The runs that reached the optimum.
std::size_t success_count(std::span<const RunOutcome> runs);

} // namespace stats
