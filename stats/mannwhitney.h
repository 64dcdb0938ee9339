// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Mann-Whitney U test (Wilcoxon rank-sum test): do two arms' final values tend to differ?
//
// The same test, with the same choices, as SciPy 1.10's
// scipy.stats.mannwhitneyu(x, y, alternative='two-sided') with its defaults (method='auto',
// use_continuity=True), so that its p-values agree with ours:
// - The statistic is U of x: the number of pairs (x_i, y_j) with x_i > y_j plus half the pairs
//   with x_i == y_j, computed from average ranks (tied values share the mean of their ranks). The
//   U of y is |x| |y| - U.
// - Exact when at least one sample has 8 values or fewer and no value occurs twice in the two
//   samples together: p = 2 P(U' >= max(U, |x| |y| - U)) under the exact null distribution of U'
//   (every arrangement of the ranks equally likely), at most 1.
// - Otherwise the normal approximation with the tie-corrected variance and a continuity
//   correction: with n = |x| + |y|, t_k the sizes of the groups of tied values and
//   sigma^2 = |x| |y| / 12 ((n + 1) - sum(t_k^3 - t_k) / (n (n - 1))),
//   z = (max(U, |x| |y| - U) - |x| |y| / 2 - 0.5) / sigma and p = 2 P(Z >= z), at most 1.
// - Samples with every value equal give p = 1.
// Values must be finite (not checked). Either sample empty: nullopt, there is no test.

#include <optional>
#include <span>

namespace stats {

enum class MannWhitneyMethod { Exact, Normal };

struct MannWhitneyResult
{
    double statistic = 0.0; // U of x
    double p_value = 1.0; // two-sided
    MannWhitneyMethod method = MannWhitneyMethod::Exact;
};

std::optional<MannWhitneyResult> mann_whitney_u(std::span<const double> x,
                                                std::span<const double> y);

} // namespace stats
