// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mannwhitney.h"

#include "portablemath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>
#include <vector>

namespace stats {

namespace {

// Beyond this size in both samples the normal approximation is used even without ties.
constexpr std::size_t largest_exact_sample = 8;

// P(U' <= k) for the statistic U' of an m-value sample against an n-value sample when every
// arrangement of the ranks is equally likely, k <= m n. The number of arrangements with U' = u is
// the coefficient of q^u in the Gaussian binomial coefficient
//   [m + n choose m]_q = product over i = 1..m of (1 - q^(n + i)) / (1 - q^i),
// built here one factor at a time; only coefficients up to q^k are needed, and neither
// multiplying by (1 - q^a) nor dividing by (1 - q^i) moves a coefficient downwards.
// The counts are doubles: exact up to 2^53, and beyond that still good relative to the total.
double exact_cdf(std::size_t m, std::size_t n, std::size_t k)
{
    std::vector<double> count(k + 1, 0.0);
    count[0] = 1.0;
    double total = 1.0; // (m + n choose m), built up alongside
    for (std::size_t i = 1; i <= m; ++i) {
        for (std::size_t u = k; u >= n + i; --u) // n + i >= 1, so u never wraps
            count[u] -= count[u - (n + i)];
        for (std::size_t u = i; u <= k; ++u)
            count[u] += count[u - i];
        total = total * static_cast<double>(n + i) / static_cast<double>(i);
    }
    const double arrangements = std::accumulate(count.begin(), count.end(), 0.0);
    return arrangements / total;
}

double normal_upper_tail(double z)
{
    return 0.5 * pmath::erfc(z / std::sqrt(2.0));
}

} // namespace

std::optional<MannWhitneyResult> mann_whitney_u(std::span<const double> x,
                                                std::span<const double> y)
{
    if (x.empty() || y.empty())
        return std::nullopt;
    const std::size_t n1 = x.size();
    const std::size_t n2 = y.size();
    const std::size_t n = n1 + n2;

    // Average ranks of the pooled sample; the rank sum of x and the tie term come with them.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t {0});
    const auto value = [&](std::size_t i) {
        return i < n1 ? x[i] : y[i - n1];
    };
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return value(a) < value(b); });
    double rank_sum_x = 0.0;
    double tie_term = 0.0;
    bool ties = false;
    for (std::size_t first = 0; first < n;) {
        std::size_t end = first + 1;
        while (end < n && value(order[end]) == value(order[first]))
            ++end;
        const double group = static_cast<double>(end - first);
        const double average_rank = static_cast<double>(first + 1 + end) / 2.0;
        for (std::size_t i = first; i < end; ++i) {
            if (order[i] < n1)
                rank_sum_x += average_rank;
        }
        tie_term += group * group * group - group;
        ties = ties || group > 1.0;
        first = end;
    }

    MannWhitneyResult result;
    const double pairs = static_cast<double>(n1) * static_cast<double>(n2);
    result.statistic = rank_sum_x - static_cast<double>(n1) * static_cast<double>(n1 + 1) / 2.0;
    const double larger_u = std::max(result.statistic, pairs - result.statistic);

    if ((n1 <= largest_exact_sample || n2 <= largest_exact_sample) && !ties) {
        result.method = MannWhitneyMethod::Exact;
        // Without ties U is a whole number. By symmetry P(U' >= u) = P(U' <= m n - u), and the
        // lower tail is the shorter sum.
        const auto u = static_cast<std::size_t>(std::llround(larger_u));
        const std::size_t m = std::min(n1, n2);
        const std::size_t other = std::max(n1, n2);
        result.p_value = std::min(1.0, 2.0 * exact_cdf(m, other, m * other - u));
    } else {
        result.method = MannWhitneyMethod::Normal;
        const double nd = static_cast<double>(n);
        const double sigma = std::sqrt(pairs / 12.0 * ((nd + 1.0) - tie_term / (nd * (nd - 1.0))));
        const double numerator = larger_u - pairs / 2.0 - 0.5;
        // Only when every value is equal is sigma 0 (or, by rounding, NaN); U is then |x| |y| / 2,
        // the numerator -0.5, z minus infinity and p 1, as in SciPy.
        const double z = sigma > 0.0 ? numerator / sigma : -std::numeric_limits<double>::infinity();
        result.p_value = std::min(1.0, 2.0 * normal_upper_tail(z));
    }
    return result;
}

} // namespace stats
