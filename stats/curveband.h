// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The typical progress of an arm: per generation, the median and the interquartile band of its
// runs' best-so-far curves.

#include <span>
#include <vector>

namespace stats {

// Three curves of the same length, one value per generation.
struct CurveBand
{
    std::vector<double> lower_quartile;
    std::vector<double> median;
    std::vector<double> upper_quartile;
};

// `curves` holds one best-so-far curve per run, curve[g] the best value found up to generation g;
// they are taken as given (no running minimum is applied). The band is as long as the longest
// curve. A shorter curve counts with its last value for every later generation: a run that stopped
// at the optimum stays there. At each generation the quartiles and the median are type 7 over every
// non-empty curve (quantiles.h); empty curves take no part. No non-empty curve: an empty band.
// Values must be finite (not checked).
CurveBand best_so_far_band(std::span<const std::vector<double>> curves);

} // namespace stats
