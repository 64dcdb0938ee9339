// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "effectsize.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace stats {

// Sorts a copy of b once, then for each value of a lets equal_range split the sorted b into values
// below, equal to and above it. Example: a = {2}, b = {1, 2, 2, 3} gives the range [1, 3), so
// a_higher 1, ties 2, a_lower 1.
PairComparison compare_pairs(std::span<const double> a, std::span<const double> b)
{
    std::vector<double> sorted_b(b.begin(), b.end());
    std::sort(sorted_b.begin(), sorted_b.end());
    PairComparison comparison;
    comparison.pairs = a.size() * b.size();
    for (const double value : a) {
        const auto [equal_first, equal_end] =
            std::equal_range(sorted_b.begin(), sorted_b.end(), value);
        // Every b value before the equal range is smaller, so a is the higher one in each of those
        // pairs.
        comparison.a_higher += static_cast<std::size_t>(equal_first - sorted_b.begin());
        comparison.ties += static_cast<std::size_t>(equal_end - equal_first);
        comparison.a_lower += static_cast<std::size_t>(sorted_b.end() - equal_end);
    }
    return comparison;
}

std::optional<double> vargha_delaney_a12(std::span<const double> a, std::span<const double> b)
{
    if (a.empty() || b.empty())
        return std::nullopt;
    const PairComparison comparison = compare_pairs(a, b);
    // Doubling both numerator and denominator counts each tie as half a pair. Example: a_higher 1,
    // ties 2, pairs 4 gives (2 + 2) / 8 = 0.5.
    return (2.0 * static_cast<double>(comparison.a_higher) + static_cast<double>(comparison.ties))
        / (2.0 * static_cast<double>(comparison.pairs));
}

EffectMagnitude a12_magnitude(double a12)
{
    constexpr double slack = 1e-9;
    const double distance = std::abs(a12 - 0.5);
    // The thresholds are tried from the largest down, so the first that holds wins; an A12 of 0.25
    // has distance 0.25 and is Large.
    if (distance >= 0.21 - slack)
        return EffectMagnitude::Large;
    if (distance >= 0.14 - slack)
        return EffectMagnitude::Medium;
    if (distance >= 0.06 - slack)
        return EffectMagnitude::Small;
    return EffectMagnitude::Negligible;
}

std::string_view magnitude_word(EffectMagnitude magnitude)
{
    switch (magnitude) {
    case EffectMagnitude::Negligible:
        return "negligible";
    case EffectMagnitude::Small:
        return "small";
    case EffectMagnitude::Medium:
        return "medium";
    case EffectMagnitude::Large:
        return "large";
    }
    // Reached only for a value outside the four enumerators, which the switch covers.
    return "negligible";
}

} // namespace stats
