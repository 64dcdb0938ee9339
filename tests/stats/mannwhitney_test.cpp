// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mannwhitney.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

using namespace stats;

namespace {

// `count` values start, start + step, ...
std::vector<double> steps(int count, double start, double step)
{
    std::vector<double> values;
    for (int i = 0; i < count; ++i)
        values.push_back(start + step * i);
    return values;
}

// An arm's final values: `optima` runs ended at 0, the rest at start, start + step, ...
std::vector<double> ga_finals(int runs, int optima, double start, double step)
{
    // ga_finals(30, 27, 0.5, 0.75) gives 27 zeros followed by 0.5, 1.25 and 2.0.
    std::vector<double> values(static_cast<std::size_t>(optima), 0.0);
    for (int i = 0; i < runs - optima; ++i)
        values.push_back(start + step * i);
    return values;
}

// One parameter row holds two samples and the U statistic, p-value and method expected from them.
// The name labels the test through PrintTo and the suite's name generator.
struct MannWhitneyCase
{
    const char *name;
    std::vector<double> x;
    std::vector<double> y;
    // res = scipy.stats.mannwhitneyu(x, y, alternative='two-sided') (SciPy 1.10.1, defaults:
    // method='auto', use_continuity=True): res.statistic, res.pvalue, and the method 'auto'
    // chose (scipy.stats._mannwhitneyu._mwu_choose_method).
    double statistic;
    double p_value;
    MannWhitneyMethod method;
};

// PrintTo lets googletest show a failing case by its name instead of dumping its bytes.
void PrintTo(const MannWhitneyCase &c, std::ostream *out)
{
    *out << c.name;
}

// The fixture is empty and only carries the parameter type for TEST_P.
class MannWhitneyTest : public testing::TestWithParam<MannWhitneyCase>
{ };

} // namespace

TEST_P(MannWhitneyTest, MatchesScipy)
{
    const MannWhitneyCase &c = GetParam();
    const auto result = mann_whitney_u(c.x, c.y);
    // ASSERT stops the test when there is no result, because the lines after it dereference that
    // result.
    ASSERT_TRUE(result);
    EXPECT_DOUBLE_EQ(result->statistic, c.statistic);
    // The tolerance is relative, 1e-12 of the expected value, so tail values such as 3e-11 are
    // checked as tightly as values near 1.
    EXPECT_NEAR(result->p_value, c.p_value, 1e-12 * c.p_value);
    EXPECT_EQ(result->method, c.method);
}

TEST_P(MannWhitneyTest, SwappingTheSamplesMirrorsUAndKeepsP)
{
    const MannWhitneyCase &c = GetParam();
    const auto forward = mann_whitney_u(c.x, c.y);
    const auto backward = mann_whitney_u(c.y, c.x);
    ASSERT_TRUE(forward && backward);
    // U counts the pairs where the first sample is higher, with ties counting half, so swapping
    // the samples gives n·m − U. For ThreeAgainstThreeApart that is 9 − 0 = 9.
    EXPECT_DOUBLE_EQ(backward->statistic,
                     static_cast<double>(c.x.size() * c.y.size()) - forward->statistic);
    // The test is two-sided, so swapping the samples must give the same p-value and the same
    // choice of method.
    EXPECT_DOUBLE_EQ(backward->p_value, forward->p_value);
    EXPECT_EQ(backward->method, forward->method);
}

// For ThreeAgainstThreeApart, only 1 of the C(6,3) = 20 equally likely splits gives U = 0, so the
// two-sided p is 2 × 1/20 = 0.1. The lambda names each instantiated test after its case.
INSTANTIATE_TEST_SUITE_P(
    Scipy, MannWhitneyTest,
    testing::Values(
        // Exact: no ties and a sample of at most 8 values.
        MannWhitneyCase {"ThreeAgainstThreeApart",
                         {1.0, 2.0, 3.0},
                         {4.0, 5.0, 6.0},
                         0.0,
                         0.1,
                         MannWhitneyMethod::Exact},
        MannWhitneyCase {"OneRunEach", {1.0}, {2.0}, 0.0, 1.0, MannWhitneyMethod::Exact},
        MannWhitneyCase {"OneRunAgainstFive",
                         {3.5},
                         {1.0, 2.0, 3.0, 4.0, 5.0},
                         3.0,
                         1.0,
                         MannWhitneyMethod::Exact},
        // U at its middle: twice the upper tail exceeds 1 and is held at 1.
        MannWhitneyCase {"InterleavedToTheMiddle",
                         {1.0, 4.0, 5.0, 8.0},
                         {2.0, 3.0, 6.0, 7.0},
                         8.0,
                         1.0,
                         MannWhitneyMethod::Exact},
        // One sample small enough is enough for the exact test.
        MannWhitneyCase {"EightAgainstTwelve", steps(8, 0.0, 0.5), steps(12, 0.25, 0.7), 21.0,
                         0.038707628800508063, MannWhitneyMethod::Exact},
        MannWhitneyCase {"FiveAgainstThirty",
                         {0.1, 2.2, 4.4, 0.9, 3.3},
                         steps(30, 1.05, 0.5),
                         15.0,
                         0.002513615416841223,
                         MannWhitneyMethod::Exact},
        MannWhitneyCase {"EightAgainstTwoHundred", steps(8, 120.5, 5.0), steps(200, 0.0, 1.0),
                         1108.0, 0.0647672920928474, MannWhitneyMethod::Exact},
        MannWhitneyCase {"EightAgainstTwoHundredFarTail", steps(8, 190.5, 1.0),
                         steps(200, 0.0, 1.0), 1556.0, 3.3314163602570306e-09,
                         MannWhitneyMethod::Exact},
        // Normal approximation: both samples above 8, or any tie.
        MannWhitneyCase {"NineAgainstNine", steps(9, 0.0, 1.0), steps(9, 6.5, 1.0), 3.0,
                         0.0010862466258220339, MannWhitneyMethod::Normal},
        MannWhitneyCase {"SmallWithTies",
                         {1.0, 2.0, 2.0, 3.0},
                         {2.0, 3.0, 4.0, 4.0},
                         2.5,
                         0.13416918012812584,
                         MannWhitneyMethod::Normal},
        MannWhitneyCase {
            "AllEqual", {3.0, 3.0, 3.0}, {3.0, 3.0}, 3.0, 1.0, MannWhitneyMethod::Normal},
        // Most runs of one arm reach the optimum 0: a third of the values tie.
        MannWhitneyCase {"ThirtyRunsManyOptima", ga_finals(30, 27, 0.5, 0.75),
                         ga_finals(30, 4, 1.0, 1.0), 68.5, 1.3074752295833075e-09,
                         MannWhitneyMethod::Normal},
        MannWhitneyCase {"ThirtyRunsApart", steps(30, 1.0, 1.0), steps(30, 100.0, 1.0), 0.0,
                         3.019859359162157e-11, MannWhitneyMethod::Normal},
        MannWhitneyCase {"ThirtyRunsClose", steps(30, 0.0, 1.0), steps(30, 2.5, 1.0), 378.0,
                         0.2904721494938346, MannWhitneyMethod::Normal}),
    [](const auto &tested) { return tested.param.name; });

TEST(MannWhitney, AllEqualSamplesGiveOneAtEverySize)
{
    // The sizes fall on both sides of the 8-value boundary between the exact and normal methods.
    for (const std::size_t size : {1u, 2u, 9u, 30u, 100u}) {
        SCOPED_TRACE(size);
        const std::vector<double> x(size, 0.0);
        // y is three values longer, so the samples never have equal sizes.
        const std::vector<double> y(size + 3, 0.0);
        const auto result = mann_whitney_u(x, y);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->p_value, 1.0);
        // Every pair ties, so U is half the pairs: at size 1 that is 1 × 4 / 2 = 2. The p-value
        // must be exactly 1, not merely close to it.
        EXPECT_DOUBLE_EQ(result->statistic, static_cast<double>(x.size() * y.size()) / 2.0);
    }
}

TEST(MannWhitney, UndefinedForAnEmptySample)
{
    const std::vector<double> values {1.0, 2.0};
    // No pairs exist when either sample is empty, so there is no result.
    EXPECT_FALSE(mann_whitney_u({}, values));
    EXPECT_FALSE(mann_whitney_u(values, {}));
    EXPECT_FALSE(mann_whitney_u({}, {}));
}
