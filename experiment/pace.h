// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How an experiment's runs are going, as the Experiment tab and the page say it: the time left at
// the pace of the latest runs, and the words for where the runs stand.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace experiment {

// The seconds left for `runs_left` runs at the pace of the runs that arrived at `arrivals_ms`
// (ascending, on the clock of `now_ms`): the runs of the last half minute, or since the first one
// arrived when that is later, so that the estimate follows the pace as it changes (arms of other
// speeds, runs that end early) and leaves out the workers' start. Nothing while that pace is not
// known yet.
std::optional<double> seconds_left(std::span<const std::int64_t> arrivals_ms, std::int64_t now_ms,
                                   int runs_left);

// "Time left: 1 min 05 s", "Time left: 2 h 03 min", "Time left: 40 s"; "Time left: -" while the
// pace is not known.
std::string time_left_text(std::optional<double> seconds);

// "Done in 12.3 s": all runs made in `seconds`.
std::string done_text(double seconds);

} // namespace experiment
