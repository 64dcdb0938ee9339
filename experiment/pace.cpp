// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pace.h"

#include "numbertext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace experiment {

std::optional<double> seconds_left(std::span<const std::int64_t> arrivals_ms, std::int64_t now_ms,
                                   int runs_left)
{
    constexpr std::int64_t window_ms = 30000;
    if (arrivals_ms.empty())
        return std::nullopt;
    // From the first arrival in the window on: the runs after it, over the time since it.
    const std::int64_t from = std::max(arrivals_ms.front(), now_ms - window_ms);
    const auto first = std::upper_bound(arrivals_ms.begin(), arrivals_ms.end(), from);
    const auto runs = static_cast<double>(arrivals_ms.end() - first);
    const double seconds = static_cast<double>(now_ms - from) / 1000.0;
    if (runs < 1 || seconds <= 0)
        return std::nullopt;
    return runs_left / (runs / seconds);
}

std::string time_left_text(std::optional<double> seconds)
{
    if (!seconds || !(*seconds >= 0))
        return "Time left: -";
    // At most 99 h 59 min: beyond that the figure says nothing more.
    const long whole = std::lround(std::min(*seconds, 359999.0));
    char text[48];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "Time left: %ld h %02ld min", whole / 3600,
                      whole / 60 % 60);
    else if (whole >= 60)
        std::snprintf(text, sizeof text, "Time left: %ld min %02ld s", whole / 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "Time left: %ld s", whole);
    return text;
}

std::string done_text(double seconds)
{
    return "Done in " + numtext::fixed_text(std::max(seconds, 0.0), 1) + " s";
}

} // namespace experiment
