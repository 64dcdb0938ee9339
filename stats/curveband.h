// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The typical progress of an arm: per generation, the median and the interquartile band of its
// runs' best-so-far curves; and a best-so-far curve held by its change points, which is how runs
// keep and store it.

#include <cstddef>
#include <span>
#include <vector>

namespace stats {

// One change of a curve: from `generation` (counted from 0) on, the curve holds `value`.
struct CurveChange
{
    int generation = 0;
    double value = 0.0;

    bool operator==(const CurveChange &) const = default;
};

// A curve with one value per generation, held by its changes: the first generation, then every
// generation whose value differs from the one before, ascending. A best-so-far curve changes only
// where the run improved, so a run of 10,000 generations keeps a few dozen entries.
std::vector<CurveChange> curve_changes(std::span<const double> curve);

// The curve back from its changes, `length` values long: each change's value from its generation
// up to the next change, the last one carried on to the end; changes at or beyond `length` are
// not reached. Empty when `changes` is.
std::vector<double> curve_values(std::span<const CurveChange> changes, std::size_t length);

// Three curves of the same length, one value per generation.
struct CurveBand
{
    std::vector<double> lower_quartile;
    std::vector<double> median;
    std::vector<double> upper_quartile;
};

// `curves` holds one best-so-far curve per run by its changes (curve_changes), taken as given (no
// running minimum is applied); the band is `length` generations long. Each curve holds its last
// value for every later generation: a run that stopped at the optimum stays there. At each
// generation the quartiles and the median are type 7 over every non-empty curve (quantiles.h);
// empty curves take no part. No non-empty curve: an empty band. Memory beyond the band is one
// value per curve, however long the curves. Values must be finite (not checked).
CurveBand best_so_far_band(std::span<const std::span<const CurveChange>> curves,
                           std::size_t length);

// The same for curves of one value per generation: the band is as long as the longest curve.
CurveBand best_so_far_band(std::span<const std::vector<double>> curves);

// The band of best_so_far_band(curves, length) at the given generations only: entry i of each of
// its curves is the full band's entry at generation `generations[i]`, for any length beyond it.
// `generations` must ascend (repeats allowed). Time: one sort of the curves' first values, then
// per generation asked a pass over the curves' values and a sort of the curves that changed since
// the one before, so that a chart of a few hundred points over 100,000 runs of 10,000
// generations costs a fraction of a second where the full band costs minutes. Memory: two values
// per non-empty curve and one entry per change taken into account.
CurveBand best_so_far_band_at(std::span<const std::span<const CurveChange>> curves,
                              std::span<const std::size_t> generations);

// At most `count` (2 or more) generations of 0 to length - 1 to draw a curve of `length`
// generations by: every generation when there are no more than `count`, else the first, the last,
// and between them evenly spaced ones, or, when `geometric`, ones whose generation + 1 is evenly
// spaced on a logarithmic scale (every generation at the start, where that spacing is below one).
// Ascending, without repeats; empty for length 0.
std::vector<std::size_t> sample_generations(std::size_t length, std::size_t count, bool geometric);

} // namespace stats
