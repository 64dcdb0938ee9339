// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "curveband.h"

#include "quantiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

CurveBand best_so_far_band_at(std::span<const std::span<const CurveChange>> curves,
                              std::span<const std::size_t> generations)
{
    CurveBand band;
    std::vector<std::span<const CurveChange>> present;
    for (const std::span<const CurveChange> curve : curves) {
        if (!curve.empty())
            present.push_back(curve);
    }
    if (present.empty() || generations.empty())
        return band;

    // Every change after a curve's first, filed under the first generation asked at or after
    // it; of several changes under the same one only the last counts.
    struct Change
    {
        std::uint32_t curve;
        double value;
    };
    std::vector<std::size_t> filed(generations.size() + 1, 0); // per generation asked, from where
    auto place = [&](const CurveChange &change) {
        return static_cast<std::size_t>(
            std::lower_bound(generations.begin(), generations.end(),
                             static_cast<std::size_t>(std::max(change.generation, 0)))
            - generations.begin());
    };
    // Counted first, then filed, so that the changes take one array of their exact size.
    for (const std::span<const CurveChange> curve : present) {
        for (std::size_t i = 1; i < curve.size(); ++i) {
            const std::size_t at = place(curve[i]);
            if (at < generations.size() && (i + 1 == curve.size() || place(curve[i + 1]) != at))
                ++filed[at + 1];
        }
    }
    for (std::size_t i = 1; i < filed.size(); ++i)
        filed[i] += filed[i - 1];
    std::vector<Change> changes(filed.back());
    {
        std::vector<std::size_t> next(filed.begin(), filed.end() - 1);
        for (std::size_t c = 0; c < present.size(); ++c) {
            const std::span<const CurveChange> curve = present[c];
            for (std::size_t i = 1; i < curve.size(); ++i) {
                const std::size_t at = place(curve[i]);
                if (at < generations.size()
                    && (i + 1 == curve.size() || place(curve[i + 1]) != at))
                    changes[next[at]++] = {static_cast<std::uint32_t>(c), curve[i].value};
            }
        }
    }

    // The curves' values in force, and the same values sorted; from one generation asked to the
    // next, the values that changed leave the sorted ones and their new values are merged in.
    std::vector<double> current(present.size());
    for (std::size_t c = 0; c < present.size(); ++c)
        current[c] = present[c][0].value;
    std::vector<double> sorted(current);
    std::sort(sorted.begin(), sorted.end());
    std::vector<double> gone;
    std::vector<double> come;
    std::vector<double> kept;
    band.lower_quartile.reserve(generations.size());
    band.median.reserve(generations.size());
    band.upper_quartile.reserve(generations.size());
    for (std::size_t g = 0; g < generations.size(); ++g) {
        if (filed[g + 1] > filed[g]) {
            gone.clear();
            come.clear();
            for (std::size_t i = filed[g]; i < filed[g + 1]; ++i) {
                double &value = current[changes[i].curve];
                gone.push_back(value);
                come.push_back(changes[i].value);
                value = changes[i].value;
            }
            std::sort(gone.begin(), gone.end());
            std::sort(come.begin(), come.end());
            kept.clear();
            std::set_difference(sorted.begin(), sorted.end(), gone.begin(), gone.end(),
                                std::back_inserter(kept));
            sorted.clear();
            std::merge(kept.begin(), kept.end(), come.begin(), come.end(),
                       std::back_inserter(sorted));
        }
        band.lower_quartile.push_back(sorted_quantile(sorted, 0.25));
        band.median.push_back(sorted_quantile(sorted, 0.5));
        band.upper_quartile.push_back(sorted_quantile(sorted, 0.75));
    }
    return band;
}

std::vector<std::size_t> sample_generations(std::size_t length, std::size_t count, bool geometric)
{
    std::vector<std::size_t> generations;
    count = std::max<std::size_t>(count, 2);
    if (length <= count) {
        for (std::size_t g = 0; g < length; ++g)
            generations.push_back(g);
        return generations;
    }
    const std::size_t last = length - 1;
    generations.reserve(count);
    generations.push_back(0);
    // Each step spreads what is left evenly over the generations left, so that the steps of a
    // single generation at the start of a logarithmic scale leave the rest their share.
    while (generations.size() + 1 < count) {
        const std::size_t g = generations.back();
        const double left = static_cast<double>(count - generations.size());
        const double next = geometric
            ? static_cast<double>(g + 1)
                    * std::pow(static_cast<double>(last + 1) / static_cast<double>(g + 1),
                               1.0 / left)
                - 1.0
            : static_cast<double>(g) + static_cast<double>(last - g) / left;
        const std::size_t at = std::max(g + 1, static_cast<std::size_t>(std::llround(next)));
        if (at >= last)
            break;
        generations.push_back(at);
    }
    generations.push_back(last);
    return generations;
}

} // namespace stats
