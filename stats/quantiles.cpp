// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quantiles.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stats {

namespace {

// numpy's _lerp: from the nearer end, so that t = 1 gives b exactly and the result stays
// within [a, b].
double lerp(double a, double b, double t)
{
    const double difference = b - a;
    return t >= 0.5 ? b - difference * (1.0 - t) : a + difference * t;
}

std::vector<double> sorted_copy(std::span<const double> values)
{
    std::vector<double> sorted(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

double sorted_quantile(std::span<const double> sorted, double p)
{
    if (sorted.empty() || !(p >= 0.0 && p <= 1.0))
        return std::numeric_limits<double>::quiet_NaN();
    const double position = static_cast<double>(sorted.size() - 1) * p;
    const double below = std::floor(position);
    const auto j = static_cast<std::size_t>(below);
    if (j + 1 >= sorted.size())
        return sorted.back();
    return lerp(sorted[j], sorted[j + 1], position - below);
}

double quantile(std::span<const double> values, double p)
{
    return sorted_quantile(sorted_copy(values), p);
}

std::optional<Summary> summarize(std::span<const double> values)
{
    if (values.empty())
        return std::nullopt;
    const std::vector<double> sorted = sorted_copy(values);
    double sum = 0.0;
    for (const double value : sorted)
        sum += value;
    Summary summary;
    summary.count = sorted.size();
    summary.minimum = sorted.front();
    summary.lower_quartile = sorted_quantile(sorted, 0.25);
    summary.median = sorted_quantile(sorted, 0.5);
    summary.upper_quartile = sorted_quantile(sorted, 0.75);
    summary.maximum = sorted.back();
    summary.mean = sum / static_cast<double>(sorted.size());
    return summary;
}

std::optional<BoxPlot> box_plot(std::span<const double> values)
{
    if (values.empty())
        return std::nullopt;
    const std::vector<double> sorted = sorted_copy(values);
    BoxPlot box;
    box.lower_quartile = sorted_quantile(sorted, 0.25);
    box.median = sorted_quantile(sorted, 0.5);
    box.upper_quartile = sorted_quantile(sorted, 0.75);
    const double reach = 1.5 * (box.upper_quartile - box.lower_quartile);
    const double low_fence = box.lower_quartile - reach;
    const double high_fence = box.upper_quartile + reach;

    // The first value at or above the low fence and the last at or below the high fence; both
    // exist, since the box lies between the fences and within the sample's range.
    const auto lowest_inside = std::lower_bound(sorted.begin(), sorted.end(), low_fence);
    const auto highest_inside = std::upper_bound(sorted.begin(), sorted.end(), high_fence) - 1;
    box.lower_whisker = std::min(*lowest_inside, box.lower_quartile);
    box.upper_whisker = std::max(*highest_inside, box.upper_quartile);

    for (const double value : sorted) {
        if (value < box.lower_whisker || value > box.upper_whisker)
            box.outliers.push_back(value);
    }
    return box;
}

} // namespace stats
