// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "curveband.h"

#include "quantiles.h"

#include <algorithm>
#include <cstddef>

namespace stats {

CurveBand best_so_far_band(std::span<const std::vector<double>> curves)
{
    std::size_t length = 0;
    for (const std::vector<double> &curve : curves)
        length = std::max(length, curve.size());

    CurveBand band;
    band.lower_quartile.reserve(length);
    band.median.reserve(length);
    band.upper_quartile.reserve(length);
    std::vector<double> column;
    for (std::size_t g = 0; g < length; ++g) {
        column.clear();
        for (const std::vector<double> &curve : curves) {
            if (!curve.empty())
                column.push_back(curve[std::min(g, curve.size() - 1)]);
        }
        std::ranges::sort(column);
        band.lower_quartile.push_back(sorted_quantile(column, 0.25));
        band.median.push_back(sorted_quantile(column, 0.5));
        band.upper_quartile.push_back(sorted_quantile(column, 0.75));
    }
    return band;
}

} // namespace stats
