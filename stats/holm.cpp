// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "holm.h"

#include <algorithm>
#include <cstddef>

namespace stats {

// Only the indices of valid p-values are sorted, and NaN fails both tests, so invalid entries keep
// their copied value. Step j scales by the m - j tests still left, and the running maximum keeps
// the result ascending. Example: {0.01, 0.04, 0.03} gives {0.03, 0.06, 0.06}.
std::vector<double> holm_adjusted(std::span<const double> p_values)
{
    std::vector<double> adjusted(p_values.begin(), p_values.end());
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < p_values.size(); ++i) {
        if (p_values[i] >= 0.0 && p_values[i] <= 1.0)
            order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return p_values[a] < p_values[b]; });
    const std::size_t m = order.size();
    double running = 0.0;
    for (std::size_t j = 0; j < m; ++j) {
        const double scaled = std::min(1.0, static_cast<double>(m - j) * p_values[order[j]]);
        running = std::max(running, scaled);
        adjusted[order[j]] = running;
    }
    return adjusted;
}

} // namespace stats
