// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The share of runs that reached the optimum, with a 95% confidence interval.

#include <cstddef>
#include <optional>

namespace stats {

struct ProportionInterval
{
    double proportion = 0.0; // successes / trials
    double lower = 0.0;
    double upper = 0.0;
};

// The Wilson score interval at 95% for `successes` of `trials`, as
// scipy.stats.binomtest(k, n).proportion_ci(0.95, method='wilson') gives it (Newcombe's form, no
// continuity correction): with p = k/n and z = 1.959963984540054, the normal quantile at 0.975,
//   centre     = (2 n p + z^2) / (2 (n + z^2)),
//   half width = z / (2 (n + z^2)) sqrt(4 n p (1 - p) + z^2),
// the interval being centre -/+ half width. It stays within [0, 1] and is never empty: for k = 0
// the lower end is exactly 0 and for k = n the upper end exactly 1, while the other end still
// shows how little n runs prove. nullopt when trials is 0 or successes exceeds trials.
std::optional<ProportionInterval> wilson_interval(std::size_t successes, std::size_t trials);

} // namespace stats
