// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "curveband.h"

#include <gtest/gtest.h>

#include <vector>

using namespace stats;

TEST(CurveBand, ShorterCurvesKeepTheirLastValue)
{
    // Runs that stopped at generations 3, 2 and 1, one that ran all 5, and an empty one that
    // takes no part. Columns as numpy.percentile(column, [25, 50, 75]) gives them, each column
    // built with the shorter curves carried forward: [9, 8, 10, 7], [5, 8, 4, 7], [3, 2, 4, 7],
    // [1, 2, 4, 7], [1, 2, 4, 6].
    const std::vector<std::vector<double>> curves {
        {9.0, 5.0, 3.0, 1.0}, {8.0, 8.0, 2.0}, {10.0, 4.0}, {7.0, 7.0, 7.0, 7.0, 6.0}, {}};
    const CurveBand band = best_so_far_band(curves);
    EXPECT_EQ(band.lower_quartile, (std::vector<double> {7.75, 4.75, 2.75, 1.75, 1.75}));
    EXPECT_EQ(band.median, (std::vector<double> {8.5, 6.0, 3.5, 3.0, 3.0}));
    EXPECT_EQ(band.upper_quartile, (std::vector<double> {9.25, 7.25, 4.75, 4.75, 4.5}));
}

TEST(CurveBand, OneCurveIsItsOwnBandAndNoCurveNoBand)
{
    const std::vector<std::vector<double>> one {{4.0, 2.5, 2.5, 0.0}};
    const CurveBand band = best_so_far_band(one);
    EXPECT_EQ(band.lower_quartile, one[0]);
    EXPECT_EQ(band.median, one[0]);
    EXPECT_EQ(band.upper_quartile, one[0]);

    const std::vector<std::vector<double>> empty_curves {{}, {}};
    for (const CurveBand &none : {best_so_far_band({}), best_so_far_band(empty_curves)}) {
        EXPECT_TRUE(none.median.empty());
        EXPECT_TRUE(none.lower_quartile.empty());
        EXPECT_TRUE(none.upper_quartile.empty());
    }
}

// A curve held by its changes reads back as it was, value for value, including a curve that
// rises (not a best-so-far curve, but nothing is assumed) and one that never changes.
TEST(CurveBand, ChangesGiveTheCurveBack)
{
    const std::vector<std::vector<double>> curves {
        {41.5, 41.5, 38.0, 38.0, 38.0, 1e-300, 0.0}, {3.0}, {2.0, 2.0, 2.0}, {1.0, 2.0, 1.0}, {}};
    for (const std::vector<double> &curve : curves) {
        SCOPED_TRACE(curve.size());
        EXPECT_EQ(curve_values(curve_changes(curve), curve.size()), curve);
    }
    EXPECT_EQ(curve_changes(curves[0]),
              (std::vector<CurveChange> {{0, 41.5}, {2, 38.0}, {5, 1e-300}, {6, 0.0}}));
    // Carried on beyond the last change, cut before a change that is not reached.
    const std::vector<CurveChange> changes {{0, 5.0}, {3, 1.0}};
    EXPECT_EQ(curve_values(changes, 5), (std::vector<double> {5.0, 5.0, 5.0, 1.0, 1.0}));
    EXPECT_EQ(curve_values(changes, 2), (std::vector<double> {5.0, 5.0}));
}

// The band over changes is the band over the curves they hold, without the curves being made.
TEST(CurveBand, BandFromChangesEqualsBandFromCurves)
{
    const std::vector<std::vector<double>> curves {
        {9.0, 5.0, 3.0, 1.0}, {8.0, 8.0, 2.0}, {10.0, 4.0}, {7.0, 7.0, 7.0, 7.0, 6.0}, {}};
    std::vector<std::vector<CurveChange>> changes;
    for (const std::vector<double> &curve : curves)
        changes.push_back(curve_changes(curve));
    const std::vector<std::span<const CurveChange>> spans(changes.begin(), changes.end());
    const CurveBand from_changes = best_so_far_band(spans, 5);
    const CurveBand from_curves = best_so_far_band(curves);
    EXPECT_EQ(from_changes.lower_quartile, from_curves.lower_quartile);
    EXPECT_EQ(from_changes.median, from_curves.median);
    EXPECT_EQ(from_changes.upper_quartile, from_curves.upper_quartile);
}
