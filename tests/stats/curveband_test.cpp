// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "curveband.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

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

namespace {

// Curves held by their changes, `count` of them over up to `length` generations, most falling,
// some rising, some stopping early, some empty, with repeated values across curves.
std::vector<std::vector<CurveChange>> made_curves(std::size_t count, int length, unsigned seed)
{
    std::vector<std::vector<CurveChange>> curves(count);
    unsigned state = seed;
    auto draw = [&state](unsigned below) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % below;
    };
    for (std::vector<CurveChange> &curve : curves) {
        if (draw(10) == 0)
            continue;
        const int end = 1 + static_cast<int>(draw(static_cast<unsigned>(length)));
        double value = static_cast<double>(draw(50));
        for (int g = 0; g < end; ++g) {
            if (g == 0 || draw(4) == 0) {
                curve.push_back({g, value});
                value +=
                    draw(8) == 0 ? static_cast<double>(draw(5)) : -static_cast<double>(draw(5));
            }
        }
    }
    return curves;
}

} // namespace

// Asked at some generations, the band is the full band there: at the first and the last, at
// generations where several changes fall between two asked, repeated, and beyond every curve.
TEST(CurveBand, BandAtGenerationsEqualsTheFullBandThere)
{
    struct Case
    {
        const char *name;
        std::size_t curves;
        int length;
        std::vector<std::size_t> generations;
    };
    const std::vector<Case> cases {
        {"every generation", 40, 30, sample_generations(30, 30, false)},
        {"evenly spaced", 101, 500, sample_generations(500, 23, false)},
        {"logarithmic", 64, 500, sample_generations(500, 40, true)},
        {"repeated and beyond the curves", 7, 60, {0, 0, 5, 5, 6, 59, 70, 1000}},
        {"one curve", 1, 40, {0, 3, 17, 39}},
        {"late start", 30, 200, {150, 199}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::vector<CurveChange>> curves = made_curves(c.curves, c.length, 7);
        const std::vector<std::span<const CurveChange>> spans(curves.begin(), curves.end());
        const std::size_t full_length = c.generations.back() + 1;
        const CurveBand full = best_so_far_band(spans, full_length);
        const CurveBand at = best_so_far_band_at(spans, c.generations);
        ASSERT_EQ(at.median.size(), c.generations.size());
        ASSERT_EQ(at.lower_quartile.size(), c.generations.size());
        ASSERT_EQ(at.upper_quartile.size(), c.generations.size());
        for (std::size_t i = 0; i < c.generations.size(); ++i) {
            const std::size_t g = c.generations[i];
            EXPECT_EQ(at.lower_quartile[i], full.lower_quartile[g]) << "generation " << g;
            EXPECT_EQ(at.median[i], full.median[g]) << "generation " << g;
            EXPECT_EQ(at.upper_quartile[i], full.upper_quartile[g]) << "generation " << g;
        }
    }
    // Far beyond every curve (asked by a binary search rather than a table), each curve holds its
    // last value.
    {
        const std::vector<std::vector<CurveChange>> curves = made_curves(9, 60, 3);
        const std::vector<std::span<const CurveChange>> spans(curves.begin(), curves.end());
        const CurveBand full = best_so_far_band(spans, 60);
        const std::vector<std::size_t> far {0, 30, std::size_t {1} << 23};
        const CurveBand at = best_so_far_band_at(spans, far);
        EXPECT_EQ(at.median,
                  (std::vector<double> {full.median[0], full.median[30], full.median[59]}));
        EXPECT_EQ(at.upper_quartile.back(), full.upper_quartile[59]);
    }
    // No curve, or only empty ones, or no generation asked: no band.
    const std::vector<std::vector<CurveChange>> empty(3);
    const std::vector<std::span<const CurveChange>> empty_spans(empty.begin(), empty.end());
    const std::vector<std::size_t> some {0, 1};
    EXPECT_TRUE(best_so_far_band_at(empty_spans, some).median.empty());
    const std::vector<std::vector<CurveChange>> one {{{0, 1.0}}};
    const std::vector<std::span<const CurveChange>> one_span(one.begin(), one.end());
    EXPECT_TRUE(best_so_far_band_at(one_span, {}).median.empty());
}

// The generations a chart draws: all of a short curve; of a long one at most as many as asked,
// ascending, first and last included, evenly spaced or every one at the start on a log scale.
TEST(CurveBand, SampleGenerations)
{
    EXPECT_TRUE(sample_generations(0, 400, false).empty());
    EXPECT_EQ(sample_generations(1, 400, true), (std::vector<std::size_t> {0}));
    EXPECT_EQ(sample_generations(5, 5, false), (std::vector<std::size_t> {0, 1, 2, 3, 4}));
    EXPECT_EQ(sample_generations(101, 5, false), (std::vector<std::size_t> {0, 25, 50, 75, 100}));
    for (const bool geometric : {false, true}) {
        for (const std::size_t length : {401u, 10001u, 1000000u}) {
            SCOPED_TRACE(testing::Message() << length << (geometric ? " geometric" : ""));
            const std::vector<std::size_t> g = sample_generations(length, 400, geometric);
            ASSERT_LE(g.size(), 400u);
            ASSERT_GE(g.size(), 300u);
            EXPECT_EQ(g.front(), 0u);
            EXPECT_EQ(g.back(), length - 1);
            EXPECT_TRUE(std::adjacent_find(g.begin(), g.end(), std::greater_equal<>()) == g.end());
        }
    }
    // On a logarithmic scale the first generations are all there, the later ones spread out.
    const std::vector<std::size_t> g = sample_generations(10001, 400, true);
    EXPECT_EQ(std::vector<std::size_t>(g.begin(), g.begin() + 30), [] {
        std::vector<std::size_t> first(30);
        for (std::size_t i = 0; i < 30; ++i)
            first[i] = i;
        return first;
    }());
    EXPECT_GT(g[g.size() - 1] - g[g.size() - 2], 100u);
}
