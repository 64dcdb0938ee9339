// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Quantiles, the five-number summary with the mean, and the parts of a box plot, for a sample of
// final values.
//
// Every quantile here, the median and the quartiles included, is Hyndman and Fan's type 7: the
// "linear" method that numpy.percentile and numpy.quantile use by default (R's quantile() default
// too). For the sample sorted ascending, x[0] <= ... <= x[n-1], and a probability p in [0, 1], the
// position h = (n - 1) p falls between x[j] and x[j + 1] with j = floor(h), and the quantile is
// x[j] + (h - j) (x[j + 1] - x[j]), written the way numpy writes it (from x[j + 1] downwards when
// h - j >= 0.5) so that the results agree to the last bit. So the median of an even-sized sample
// is the mean of the middle two, p = 0 gives the minimum and p = 1 the maximum.
//
// Values must be finite (not checked).

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace stats {

// The type 7 quantile of `values`, in any order, at probability p. NaN for an empty sample or a p
// outside [0, 1].
double quantile(std::span<const double> values, double p);

// The same for a sample already sorted ascending (not checked); nothing is copied.
double sorted_quantile(std::span<const double> sorted, double p);

struct Summary
{
    std::size_t count = 0;
    double minimum = 0.0;
    double lower_quartile = 0.0; // type 7 at p = 0.25
    double median = 0.0; // type 7 at p = 0.5
    double upper_quartile = 0.0; // type 7 at p = 0.75
    double maximum = 0.0;
    double mean = 0.0;
};

// The summary of `values`, in any order; nullopt for an empty sample.
std::optional<Summary> summarize(std::span<const double> values);

// A box plot as matplotlib's boxplot draws it by default (whis=1.5, type 7 quartiles): the box
// from the lower to the upper quartile with the median inside; each whisker ends at the most
// extreme value within 1.5 interquartile ranges of its end of the box, so always on a value of the
// sample, except that a whisker never reaches into the box: when no value lies between the box's
// end and its fence the whisker ends at the box (possible when a quartile falls between two
// values). The outliers are the values beyond the whiskers, ascending.
struct BoxPlot
{
    double lower_whisker = 0.0;
    double lower_quartile = 0.0;
    double median = 0.0;
    double upper_quartile = 0.0;
    double upper_whisker = 0.0;
    std::vector<double> outliers;
};

// The box plot of `values`, in any order; nullopt for an empty sample.
std::optional<BoxPlot> box_plot(std::span<const double> values);

} // namespace stats
