// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runoutcome.h"

#include <algorithm>

namespace stats {

std::vector<double> final_values(std::span<const RunOutcome> runs)
{
    std::vector<double> values;
    // One value per run, so the vector never grows past this reservation.
    values.reserve(runs.size());
    for (const RunOutcome &run : runs)
        values.push_back(run.final_best);
    return values;
}

std::size_t success_count(std::span<const RunOutcome> runs)
{
    // A run counts as a success exactly when optimum_generation holds a value; final_best plays no
    // part.
    return static_cast<std::size_t>(
        std::count_if(runs.begin(), runs.end(),
                      [](const RunOutcome &run) { return run.optimum_generation.has_value(); }));
}

} // namespace stats
