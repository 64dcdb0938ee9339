// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "curveband.h"

#include "quantiles.h"

#include <algorithm>

namespace stats {

std::vector<CurveChange> curve_changes(std::span<const double> curve)
{
    std::vector<CurveChange> changes;
    for (std::size_t g = 0; g < curve.size(); ++g) {
        if (g == 0 || curve[g] != curve[g - 1])
            changes.push_back({static_cast<int>(g), curve[g]});
    }
    return changes;
}

std::vector<double> curve_values(std::span<const CurveChange> changes, std::size_t length)
{
    std::vector<double> values;
    if (changes.empty())
        return values;
    values.reserve(length);
    std::size_t next = 0;
    for (std::size_t g = 0; g < length; ++g) {
        while (next < changes.size() && static_cast<std::size_t>(changes[next].generation) <= g)
            ++next;
        values.push_back(changes[next == 0 ? 0 : next - 1].value);
    }
    return values;
}

CurveBand best_so_far_band(std::span<const std::span<const CurveChange>> curves, std::size_t length)
{
    CurveBand band;
    std::vector<std::span<const CurveChange>> present;
    for (const std::span<const CurveChange> curve : curves) {
        if (!curve.empty())
            present.push_back(curve);
    }
    if (present.empty())
        return band;

    band.lower_quartile.reserve(length);
    band.median.reserve(length);
    band.upper_quartile.reserve(length);
    std::vector<std::size_t> at(present.size(), 0); // per curve, the change in force
    std::vector<double> column(present.size());
    for (std::size_t g = 0; g < length; ++g) {
        for (std::size_t c = 0; c < present.size(); ++c) {
            const std::span<const CurveChange> curve = present[c];
            while (at[c] + 1 < curve.size()
                   && static_cast<std::size_t>(curve[at[c] + 1].generation) <= g)
                ++at[c];
            column[c] = curve[at[c]].value;
        }
        std::sort(column.begin(), column.end());
        band.lower_quartile.push_back(sorted_quantile(column, 0.25));
        band.median.push_back(sorted_quantile(column, 0.5));
        band.upper_quartile.push_back(sorted_quantile(column, 0.75));
    }
    return band;
}

CurveBand best_so_far_band(std::span<const std::vector<double>> curves)
{
    std::size_t length = 0;
    std::vector<std::vector<CurveChange>> changes;
    changes.reserve(curves.size());
    for (const std::vector<double> &curve : curves) {
        length = std::max(length, curve.size());
        changes.push_back(curve_changes(curve));
    }
    const std::vector<std::span<const CurveChange>> spans(changes.begin(), changes.end());
    return best_so_far_band(spans, length);
}

} // namespace stats
