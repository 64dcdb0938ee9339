// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quantiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

using namespace stats;

namespace {

// One named sample and its expected type 7 quantiles; expected[i] belongs to probabilities[i], so
// the two arrays must keep the same length and order.
struct QuantileCase
{
    // Becomes the test's name through the lambda at the end of INSTANTIATE_TEST_SUITE_P, so it
    // must be unique among the cases and made only of letters, digits and underscores.
    const char *name;
    std::vector<double> values;
    // At p = 0, 0.1, 0.25, 0.5, 0.75, 0.9 and 1, from
    // numpy.percentile(values, [0, 10, 25, 50, 75, 90, 100]) (numpy 1.24, method='linear').
    double expected[7];
};

const double probabilities[7] = {0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0};

// GoogleTest finds this overload by argument-dependent lookup, so a failing case is reported by
// its name rather than as a dump of the struct's bytes.
void PrintTo(const QuantileCase &c, std::ostream *out)
{
    *out << c.name;
}

class QuantileTest : public testing::TestWithParam<QuantileCase>
{ };

} // namespace

TEST_P(QuantileTest, MatchesNumpyPercentile)
{
    const QuantileCase &c = GetParam();
    // Checks all seven probabilities, even after one fails, so a single run shows every quantile
    // that is off.
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE("p = " + std::to_string(probabilities[i]));
        // EXPECT_DOUBLE_EQ allows only 4 ULPs, which is why expected values are written exactly as
        // numpy prints them, 4.1000000000000005 among them.
        EXPECT_DOUBLE_EQ(quantile(c.values, probabilities[i]), c.expected[i]);
    }
}

// Type 7 sits at position (n - 1)p in the sorted values and interpolates between neighbours. For
// SixValues at p = 0.25 the position is 1.25, so the value is 15 + 0.25 * (36 - 15) = 20.25. For
// Ties at p = 0.9 the position is 2.7, giving 2 + 0.7 * 3 = 4.1. Unsorted shows that quantile
// orders its input itself.
INSTANTIATE_TEST_SUITE_P(
    Type7, QuantileTest,
    testing::Values(
        QuantileCase {"OneRun", {5.0}, {5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0}},
        QuantileCase {"TwoRuns", {1.0, 2.0}, {1.0, 1.1, 1.25, 1.5, 1.75, 1.9, 2.0}},
        QuantileCase {"Unsorted", {3.0, 1.0, 2.0}, {1.0, 1.2, 1.5, 2.0, 2.5, 2.8, 3.0}},
        // Where the textbook definitions part: type 6 would give 13 and 39.5.
        QuantileCase {"SixValues",
                      {7.0, 15.0, 36.0, 39.0, 40.0, 41.0},
                      {7.0, 11.0, 20.25, 37.5, 39.75, 40.5, 41.0}},
        QuantileCase {
            "Ties", {2.0, 2.0, 2.0, 5.0}, {2.0, 2.0, 2.0, 2.0, 2.75, 4.1000000000000005, 5.0}},
        QuantileCase {
            "Negative", {-1.5, 0.25, -3.0, 8.0, 0.1}, {-3.0, -2.4, -1.5, 0.1, 0.25, 4.9, 8.0}},
        QuantileCase {"AllEqual", {4.2, 4.2, 4.2}, {4.2, 4.2, 4.2, 4.2, 4.2, 4.2, 4.2}}),
    [](const auto &tested) { return tested.param.name; });

// Each of these inputs must produce NaN, rather than being clamped to the nearest end or throwing;
// -0.01 and 1.01 lie just outside the accepted range.
TEST(Quantile, UndefinedForAnEmptySampleOrAProbabilityOutsideZeroToOne)
{
    const std::vector<double> values {1.0, 2.0};
    EXPECT_TRUE(std::isnan(quantile({}, 0.5)));
    EXPECT_TRUE(std::isnan(quantile(values, -0.01)));
    EXPECT_TRUE(std::isnan(quantile(values, 1.01)));
    EXPECT_TRUE(std::isnan(quantile(values, std::nan(""))));
}

TEST(Summarize, MatchesNumpy)
{
    // numpy.min, numpy.percentile(x, [25, 50, 75]), numpy.max and numpy.mean of these values.
    const std::vector<double> values {0.7, 0.0, 3.1, 0.2, 12.5, 0.0, 1.9, 0.4, 2.2};
    // Sorted: 0 0 0.2 0.4 0.7 1.9 2.2 3.1 12.5. With n = 9 the quartiles fall exactly on positions
    // 2, 4 and 6, with no interpolation. The values sum to 21, so the mean is 21 / 9.
    const auto summary = summarize(values);
    // ASSERT rather than EXPECT: the checks below dereference the result, and an empty one would
    // be undefined behaviour.
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->count, 9u);
    EXPECT_DOUBLE_EQ(summary->minimum, 0.0);
    EXPECT_DOUBLE_EQ(summary->lower_quartile, 0.2);
    EXPECT_DOUBLE_EQ(summary->median, 0.7);
    EXPECT_DOUBLE_EQ(summary->upper_quartile, 2.2);
    EXPECT_DOUBLE_EQ(summary->maximum, 12.5);
    EXPECT_DOUBLE_EQ(summary->mean, 2.3333333333333335);

    // An empty sample gives an empty result, not a summary filled with NaN.
    EXPECT_FALSE(summarize({}));
}

// Box plots worked by hand from the type 7 quartiles, with matplotlib's rules.
TEST(BoxPlot, WhiskersEndOnTheMostExtremeValuesWithinTheFences)
{
    // Sorted: -5 -1 2 2 3 4 4 7 20. Quartiles at positions 2, 4 and 6: 2, 3 and 4. Reach 1.5 * 2,
    // so the fences are -1 and 7: -5 and 20 lie beyond them, -1 and 7 exactly on them.
    const std::vector<double> values {20.0, -1.0, 2.0, 2.0, 3.0, 4.0, 4.0, 7.0, -5.0};
    const auto box = box_plot(values);
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(box->lower_quartile, 2.0);
    EXPECT_DOUBLE_EQ(box->median, 3.0);
    EXPECT_DOUBLE_EQ(box->upper_quartile, 4.0);
    // The whiskers end on -1 and 7, which sit exactly on the fences, so a value on a fence counts
    // as inside.
    EXPECT_DOUBLE_EQ(box->lower_whisker, -1.0);
    EXPECT_DOUBLE_EQ(box->upper_whisker, 7.0);
    // The input puts 20 first and -5 last, yet the outliers come out in ascending order.
    EXPECT_EQ(box->outliers, (std::vector<double> {-5.0, 20.0}));
}

TEST(BoxPlot, AWhiskerWithNoValueBetweenBoxAndFenceEndsAtTheBox)
{
    // Upper quartile at position 5.25, a quarter of the way from 0 to 1: 0.25. Reach 0.375, so
    // the upper fence is 0.625 and no value lies between 0.25 and it; 1 and 100 are outliers.
    const std::vector<double> values {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 100.0};
    const auto box = box_plot(values);
    ASSERT_TRUE(box);
    // Below the box, the lower quartile at position 1.75 is 0. The fence is -0.375, and the lowest
    // value, 0, lies within it.
    EXPECT_DOUBLE_EQ(box->lower_whisker, 0.0);
    EXPECT_DOUBLE_EQ(box->lower_quartile, 0.0);
    EXPECT_DOUBLE_EQ(box->median, 0.0);
    EXPECT_DOUBLE_EQ(box->upper_quartile, 0.25);
    // 0.25 is not one of the values. Here the whisker falls back to the box's edge instead of
    // reaching past it to a data point.
    EXPECT_DOUBLE_EQ(box->upper_whisker, 0.25);
    EXPECT_EQ(box->outliers, (std::vector<double> {1.0, 100.0}));

    // The same, mirrored.
    const std::vector<double> mirrored {-100.0, -1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    const auto mirrored_box = box_plot(mirrored);
    ASSERT_TRUE(mirrored_box);
    // Sorted, the lower quartile is at position 1.75: -1 + 0.75 * (0 - -1) = -0.25.
    EXPECT_DOUBLE_EQ(mirrored_box->lower_whisker, -0.25);
    EXPECT_DOUBLE_EQ(mirrored_box->lower_quartile, -0.25);
    EXPECT_DOUBLE_EQ(mirrored_box->median, 0.0);
    EXPECT_DOUBLE_EQ(mirrored_box->upper_quartile, 0.0);
    EXPECT_DOUBLE_EQ(mirrored_box->upper_whisker, 0.0);
    EXPECT_EQ(mirrored_box->outliers, (std::vector<double> {-100.0, -1.0}));
}

TEST(BoxPlot, OneValueOrAllEqualIsAFlatBoxWithoutOutliers)
{
    // With all values equal the spread is zero, so both fences coincide with the box and every
    // value lies on them.
    for (const std::vector<double> &values :
         {std::vector<double> {3.5}, std::vector<double> {3.5, 3.5, 3.5, 3.5}}) {
        SCOPED_TRACE(values.size());
        const auto box = box_plot(values);
        ASSERT_TRUE(box);
        for (const double part : {box->lower_whisker, box->lower_quartile, box->median,
                                  box->upper_quartile, box->upper_whisker})
            EXPECT_EQ(part, 3.5);
        EXPECT_TRUE(box->outliers.empty());
    }
    EXPECT_FALSE(box_plot({}));
}
