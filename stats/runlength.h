// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How long an arm takes to reach the optimum: the expected running time and the run-length
// distribution.

#include "runoutcome.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace stats {

// The expected running time in generations: the generations of every run, those that reached the
// optimum and those that did not, added up and divided by the number of runs that reached it. It
// is what an arm costs per success when failed runs are restarted; with every run a success it is
// the mean generations. A run that reached the optimum is taken to have stopped there, as the
// engine's runs do, so its `generations` is its time to the optimum. nullopt when no run reached
// the optimum, no runs included: the expected time is then infinite, or unknown.
std::optional<double> expected_running_time(std::span<const RunOutcome> runs);

// The empirical run-length distribution of an arm: the share of its runs that had reached the
// optimum by each generation, a step function that rises at each success and stays below 1 when
// some run never reached the optimum. Held as the successes' generations, ascending, and the
// number of runs.
struct RunLengthDistribution
{
    std::vector<int> success_generations; // ascending, one per run that reached the optimum
    std::size_t run_count = 0;
};

RunLengthDistribution run_length_distribution(std::span<const RunOutcome> runs);

// The share of runs that reached the optimum at or before `generation` (counted from 0): 0 before
// the first success, success_generations.size() / run_count from the last success on. NaN when
// there are no runs. O(log successes).
double reached_fraction(const RunLengthDistribution &distribution, int generation);

} // namespace stats
