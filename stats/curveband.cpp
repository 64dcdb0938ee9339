// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "curveband.h"

#include "portablemath.h"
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

    // Per generation up to the last asked, the first generation asked at or after it: where a
    // change there counts (generations.size(): nowhere, beyond the last asked). A table while it
    // stays small, else a binary search.
    const std::size_t asked = generations.size();
    const std::size_t end = generations.back() + 1;
    constexpr std::size_t largest_table = std::size_t {1} << 22;
    std::vector<std::uint32_t> counts_at(end <= largest_table ? end : 0);
    for (std::size_t g = 0, i = 0; g < counts_at.size(); ++g) {
        while (generations[i] < g)
            ++i;
        counts_at[g] = static_cast<std::uint32_t>(i);
    }
    auto place = [&](const CurveChange &change) {
        const auto g = static_cast<std::size_t>(std::max(change.generation, 0));
        if (g >= end)
            return asked;
        if (!counts_at.empty())
            return std::size_t {counts_at[g]};
        return static_cast<std::size_t>(std::lower_bound(generations.begin(), generations.end(), g)
                                        - generations.begin());
    };
    // Every change after a curve's first, filed under the generation asked where it counts; of
    // several changes under the same one only the last. Counted first, then filed, so that the
    // changes take one array of their exact size.
    struct Change
    {
        std::uint32_t curve;
        double value;
    };
    auto each_change = [&](auto &&take) {
        for (std::size_t c = 0; c < present.size(); ++c) {
            const std::span<const CurveChange> curve = present[c];
            std::size_t at = curve.size() > 1 ? place(curve[1]) : asked;
            for (std::size_t i = 1; i < curve.size() && at < asked; ++i) {
                const std::size_t next = i + 1 < curve.size() ? place(curve[i + 1]) : asked + 1;
                if (next != at)
                    take(at, c, curve[i].value);
                at = next;
            }
        }
    };
    std::vector<std::size_t> filed(asked + 1, 0); // per generation asked, from where
    each_change([&](std::size_t at, std::size_t, double) { ++filed[at + 1]; });
    for (std::size_t i = 1; i < filed.size(); ++i)
        filed[i] += filed[i - 1];
    std::vector<Change> changes(filed.back());
    {
        std::vector<std::size_t> next(filed.begin(), filed.end() - 1);
        each_change([&](std::size_t at, std::size_t c, double value) {
            changes[next[at]++] = {static_cast<std::uint32_t>(c), value};
        });
    }

    // The curves' values in force, sorted, each with its curve; from one generation asked to the
    // next, the curves that changed leave and come back with their new values, merged in one
    // pass.
    struct Held
    {
        double value;
        std::uint32_t curve;
        bool operator<(const Held &other) const { return value < other.value; }
    };
    std::vector<Held> sorted(present.size());
    for (std::size_t c = 0; c < present.size(); ++c)
        sorted[c] = {present[c][0].value, static_cast<std::uint32_t>(c)};
    std::sort(sorted.begin(), sorted.end());
    std::vector<Held> merged(sorted.size());
    std::vector<Held> come;
    std::vector<char> changed(present.size(), 0);
    // Type 7 from the two values around the quantile's place, as sorted_quantile takes them.
    auto quantile = [&sorted](double p) {
        const double position = static_cast<double>(sorted.size() - 1) * p;
        const double below = std::floor(position);
        const auto j = static_cast<std::size_t>(below);
        if (j + 1 >= sorted.size())
            return sorted.back().value;
        const double around[2] = {sorted[j].value, sorted[j + 1].value};
        return sorted_quantile(around, position - below);
    };
    band.lower_quartile.reserve(asked);
    band.median.reserve(asked);
    band.upper_quartile.reserve(asked);
    for (std::size_t g = 0; g < asked; ++g) {
        if (filed[g + 1] > filed[g]) {
            come.clear();
            for (std::size_t i = filed[g]; i < filed[g + 1]; ++i) {
                come.push_back({changes[i].value, changes[i].curve});
                changed[changes[i].curve] = 1;
            }
            std::sort(come.begin(), come.end());
            std::size_t out = 0;
            std::size_t added = 0;
            for (const Held &held : sorted) {
                if (changed[held.curve])
                    continue;
                while (added < come.size() && come[added].value < held.value)
                    merged[out++] = come[added++];
                merged[out++] = held;
            }
            while (added < come.size())
                merged[out++] = come[added++];
            sorted.swap(merged);
            for (const Held &held : come)
                changed[held.curve] = 0;
        }
        band.lower_quartile.push_back(quantile(0.25));
        band.median.push_back(quantile(0.5));
        band.upper_quartile.push_back(quantile(0.75));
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
                    * pmath::pow(static_cast<double>(last + 1) / static_cast<double>(g + 1),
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
