// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "wilsoninterval.h"

#include <algorithm>
#include <cmath>

namespace stats {

std::optional<ProportionInterval> wilson_interval(std::size_t successes, std::size_t trials)
{
    if (trials == 0 || successes > trials)
        return std::nullopt;
    constexpr double z = 1.959963984540054;
    const double n = static_cast<double>(trials);
    const double p = static_cast<double>(successes) / n;
    const double denominator = 2.0 * (n + z * z);
    const double centre = (2.0 * n * p + z * z) / denominator;
    const double half_width = z / denominator * std::sqrt(4.0 * n * p * (1.0 - p) + z * z);

    ProportionInterval interval;
    interval.proportion = p;
    // At k = 0 and k = n the computed end is 0 or 1 only up to rounding; it is exact by the
    // formula, so it is written exactly.
    interval.lower = successes == 0 ? 0.0 : std::max(0.0, centre - half_width);
    interval.upper = successes == trials ? 1.0 : std::min(1.0, centre + half_width);
    return interval;
}

} // namespace stats
