// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How large a difference between two arms' final values is: Vargha and Delaney's A12, the pair
// counts it comes from, and its conventional magnitude word.
//
// Direction: A12(a, b) is the probability that a value of a is GREATER than a value of b, ties
// counting half. Every objective is minimised, so the share of pairs where a did better (was
// lower) is A12(b, a) = 1 - A12(a, b); compare_pairs gives both sides apart from the ties.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace stats {

// How the values of a compare with those of b over all |a| |b| pairs (a_i, b_j).
struct PairComparison
{
    std::size_t pairs = 0; // |a| |b| = a_lower + ties + a_higher
    std::size_t a_lower = 0; // pairs with a_i < b_j
    std::size_t ties = 0; // pairs with a_i == b_j
    std::size_t a_higher = 0; // pairs with a_i > b_j
};

// Counted in O((|a| + |b|) log |b|). Values must be finite (not checked).
PairComparison compare_pairs(std::span<const double> a, std::span<const double> b);

// A12(a, b) = (a_higher + ties / 2) / pairs, in [0, 1]; 0.5 means no tendency either way. Equal
// to the Mann-Whitney U of a divided by |a| |b|. nullopt when a or b is empty.
std::optional<double> vargha_delaney_a12(std::span<const double> a, std::span<const double> b);

enum class EffectMagnitude { Negligible, Small, Medium, Large };

// Vargha and Delaney's thresholds on the distance from no effect, d = |A12 - 0.5|: negligible
// below 0.06, small from 0.06 (A12 of 0.56 or 0.44), medium from 0.14 (0.64 or 0.36), large from
// 0.21 (0.71 or 0.29). A boundary belongs to the larger word; d is compared with 1e-9 of slack, so
// that an A12 of exactly 0.56, which no double holds, is small from either side. The direction
// does not matter: A12(a, b) and A12(b, a) give the same word. NaN gives Negligible.
EffectMagnitude a12_magnitude(double a12);

// "negligible", "small", "medium" or "large".
std::string_view magnitude_word(EffectMagnitude magnitude);

} // namespace stats
