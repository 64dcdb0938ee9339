// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sentence a student reads under an experiment's results: one arm against the first arm, in
// plain English, with words that follow the numbers.

#include "effectsize.h"
#include "runoutcome.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace stats {

// The figures the sentence is made of, for one arm against the baseline (the experiment's first
// arm).
struct ArmComparison
{
    std::string name;
    std::size_t runs = 0;
    std::size_t successes = 0; // runs that reached the optimum
    std::string baseline_name;
    std::size_t baseline_runs = 0;
    std::size_t baseline_successes = 0;
    PairComparison pairs; // the arm's final values (a) against the baseline's (b)
    double p_value = 1.0; // mann_whitney_u(arm, baseline), two-sided; NaN when an arm has no runs
};

// The figures for `runs` of the arm `name` against `baseline_runs` of `baseline_name`.
ArmComparison compare_arms(std::string_view name, std::span<const RunOutcome> runs,
                           std::string_view baseline_name,
                           std::span<const RunOutcome> baseline_runs);

// A p-value as the sentence shows it: "p < 0.001" below 0.001, otherwise "p = " and the value
// correctly rounded to two significant digits, trailing zero kept: "p = 0.0012", "p = 0.012",
// "p = 0.050", "p = 0.41", "p = 1.0". A value rounding up to the next power of ten has two digits
// there ("p = 0.10" for 0.0996). NaN or a value outside [0, 1]: "p undefined". Locale-independent.
std::string p_value_text(double p);

// Whether a p-value tells two arms apart, judged by the p-value *as shown* by p_value_text, so
// that a sentence never pairs "p = 0.050" with a difference: below 0.001, or its two-digit
// rounding below 0.05. NaN or a value outside [0, 1]: no.
bool clear_difference(double p);

// The sentence for `comparison`, from these rules, with k of n the arms' successes and runs and
// the names as given:
//
// 1. If either arm has no runs: "<name> and <baseline> cannot be compared: <the one without runs>
//    has no runs." ("neither has any runs" when both have none).
// 2. Otherwise it begins "<name> reached the optimum in <k> of <n> runs, <baseline> in <k0> of
//    <n0>" ("of 1 run" when n is 1), and goes on by the p-value *as shown* by p_value_text, so
//    the sentence never pairs "p = 0.050" with a difference (clear_difference).
// 3. Not told apart: "; their final values show no clear difference in <n> runs (<p>); try more
//    runs." ("in <n> and <n0> runs" when the counts differ, one of them 1 too: "in 3 and 1 runs";
//    "in 1 run" for one each).
// 4. Told apart: "; its final values were <lower|higher> in <X>% of pairs of runs[, equal in
//    <E>%] (<p>): a <word> difference." The direction is "lower" when at least as many pairs are
//    lower as higher (lower is better: every objective is minimised), X the share of pairs in
//    that direction and E the share of tied pairs, shown only when some pairs tie. <word> is the
//    magnitude of A12 (effectsize.h); when it is negligible the ending reads "a clear but
//    negligible difference." instead.
// Percentages are rounded to the nearest whole number, halves up, but never to 0% or 100% unless
// that is exact: a share between 0 and 1% shows as 1%, one between 99% and 100% as 99%.
//
// Example: "Gray encoding reached the optimum in 27 of 30 runs, Binary encoding in 4 of 30; its
// final values were lower in 86% of pairs of runs, equal in 12% (p < 0.001): a large difference."
std::string verdict_sentence(const ArmComparison &comparison);

} // namespace stats
