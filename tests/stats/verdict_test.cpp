// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "verdict.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using namespace stats;

// p_value_text returns "p < 0.001" below one in a thousand. From 0.001 up to 1 it gives two
// significant digits, keeping trailing zeros. NaN or anything outside 0 to 1 gives "p undefined".
TEST(PValueText, BelowOneInAThousandOrTwoSignificantDigits)
{
    struct Case
    {
        double p;
        const char *text;
    };
    // The digit count follows the rounded value: 0.0996 becomes 0.10, not 0.100, and 0.996 becomes
    // 1.0.
    const Case cases[] = {
        {0.0, "p < 0.001"},
        {3.0e-11, "p < 0.001"},
        {0.000999, "p < 0.001"},
        {0.001, "p = 0.0010"},
        {0.0012345, "p = 0.0012"},
        {0.012, "p = 0.012"},
        {0.0496, "p = 0.050"}, // rounds up to the threshold
        {0.0494, "p = 0.049"},
        {0.0996, "p = 0.10"}, // carries into the next power of ten
        {0.41, "p = 0.41"},
        {0.995, "p = 0.99"}, // held as 0.99499999..., so it rounds down
        {0.996, "p = 1.0"},
        {1.0, "p = 1.0"},
        {std::numeric_limits<double>::quiet_NaN(), "p undefined"},
        {-0.1, "p undefined"},
        {1.5, "p undefined"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.p);
        EXPECT_EQ(p_value_text(c.p), c.text);
    }
}

namespace {

// One named comparison and the exact sentence that verdict_sentence must produce for it.
struct VerdictCase
{
    const char *name;
    ArmComparison comparison;
    const char *sentence;
};

// Gray encoding against Binary encoding: runs and successes of each, the pairs in which Gray's
// final value was lower, equal and higher, and the p-value.
ArmComparison gray_against_binary(std::size_t runs, std::size_t successes,
                                  std::size_t baseline_runs, std::size_t baseline_successes,
                                  std::size_t lower, std::size_t ties, std::size_t higher, double p)
{
    // The pair total is built as lower + ties + higher, so in these cases the counts always add
    // up. The arm's own runs times the baseline's runs equals that total in the cases that have
    // runs: 30 * 30 = 900 and 10 * 20 = 200.
    return {"Gray encoding",
            runs,
            successes,
            "Binary encoding",
            baseline_runs,
            baseline_successes,
            {lower + ties + higher, lower, ties, higher},
            p};
}

void PrintTo(const VerdictCase &c, std::ostream *out)
{
    *out << c.name;
}

class VerdictTest : public testing::TestWithParam<VerdictCase>
{ };

} // namespace

TEST_P(VerdictTest, FollowsTheNumbers)
{
    // The whole sentence is compared, so wording, rounding and punctuation are all pinned down.
    EXPECT_EQ(verdict_sentence(GetParam().comparison), GetParam().sentence);
}

// The percentages are shares of the pair total. 777 / 900 = 86.3% is shown as 86% and 109 / 900 =
// 12.1% as 12%. HalfPercentRoundsUp gives 125 / 200 = 62.5%, shown as 63%.
// SharesNeverRoundToAllOrNone gives 896 / 900 = 99.6% and 1 / 900 = 0.1%, shown as 99% and 1%,
// never as 100% or 0%. With no ties the "equal in" clause is dropped. Equal run counts read "in 30
// runs", unequal ones "in 30 and 25 runs", and a single run "1 run". A p of 0.0494 gives a
// verdict; 0.0496, printed as 0.050, does not.
INSTANTIATE_TEST_SUITE_P(
    Sentences, VerdictTest,
    testing::Values(
        VerdictCase {"LargeAndLowerWithTies",
                     gray_against_binary(30, 27, 30, 4, 777, 109, 14, 1.3e-9),
                     "Gray encoding reached the optimum in 27 of 30 runs, Binary encoding "
                     "in 4 of 30; its final values were lower in 86% of pairs of runs, "
                     "equal in 12% (p < 0.001): a large difference."},
        VerdictCase {"HigherIsSaidAsHigher",
                     gray_against_binary(30, 4, 30, 27, 14, 109, 777, 1.3e-9),
                     "Gray encoding reached the optimum in 4 of 30 runs, Binary encoding "
                     "in 27 of 30; its final values were higher in 86% of pairs of runs, "
                     "equal in 12% (p < 0.001): a large difference."},
        VerdictCase {"MediumWithoutTies", gray_against_binary(30, 0, 30, 0, 600, 0, 300, 0.0494),
                     "Gray encoding reached the optimum in 0 of 30 runs, Binary encoding "
                     "in 0 of 30; its final values were lower in 67% of pairs of runs "
                     "(p = 0.049): a medium difference."},
        VerdictCase {"HalfPercentRoundsUp", gray_against_binary(10, 3, 20, 1, 125, 0, 75, 0.03),
                     "Gray encoding reached the optimum in 3 of 10 runs, Binary encoding "
                     "in 1 of 20; its final values were lower in 63% of pairs of runs "
                     "(p = 0.030): a small difference."},
        // Many runs separate a tiny effect; the word must not grow with the evidence.
        VerdictCase {"ClearButNegligible",
                     gray_against_binary(1000, 0, 1000, 0, 530'000, 0, 470'000, 0.003),
                     "Gray encoding reached the optimum in 0 of 1000 runs, Binary "
                     "encoding in 0 of 1000; its final values were lower in 53% of pairs "
                     "of runs (p = 0.0030): a clear but negligible difference."},
        VerdictCase {"SharesNeverRoundToAllOrNone",
                     gray_against_binary(30, 20, 30, 0, 896, 1, 3, 1e-10),
                     "Gray encoding reached the optimum in 20 of 30 runs, Binary encoding "
                     "in 0 of 30; its final values were lower in 99% of pairs of runs, "
                     "equal in 1% (p < 0.001): a large difference."},
        VerdictCase {"EveryPairLower", gray_against_binary(30, 30, 30, 0, 900, 0, 0, 1e-11),
                     "Gray encoding reached the optimum in 30 of 30 runs, Binary encoding "
                     "in 0 of 30; its final values were lower in 100% of pairs of runs "
                     "(p < 0.001): a large difference."},
        VerdictCase {"NoClearDifference", gray_against_binary(30, 5, 30, 4, 400, 100, 400, 0.41),
                     "Gray encoding reached the optimum in 5 of 30 runs, Binary encoding "
                     "in 4 of 30; their final values show no clear difference in 30 runs "
                     "(p = 0.41); try more runs."},
        // A large A12 does not make a difference the test cannot confirm.
        VerdictCase {"LargeButShownAtFivePercent",
                     gray_against_binary(6, 0, 6, 0, 27, 0, 9, 0.0496),
                     "Gray encoding reached the optimum in 0 of 6 runs, Binary encoding "
                     "in 0 of 6; their final values show no clear difference in 6 runs "
                     "(p = 0.050); try more runs."},
        VerdictCase {"NoClearDifferenceUnequalRuns",
                     gray_against_binary(30, 2, 25, 1, 370, 10, 370, 0.9),
                     "Gray encoding reached the optimum in 2 of 30 runs, Binary encoding "
                     "in 1 of 25; their final values show no clear difference in 30 and "
                     "25 runs (p = 0.90); try more runs."},
        VerdictCase {"UnequalRunsOneOfThem", gray_against_binary(3, 0, 1, 0, 1, 0, 2, 1.0),
                     "Gray encoding reached the optimum in 0 of 3 runs, Binary encoding in "
                     "0 of 1; their final values show no clear difference in 3 and 1 runs (p = "
                     "1.0); try more runs."},
        VerdictCase {"OneRunEach", gray_against_binary(1, 1, 1, 0, 1, 0, 0, 1.0),
                     "Gray encoding reached the optimum in 1 of 1 run, Binary encoding in "
                     "0 of 1; their final values show no clear difference in 1 run (p = "
                     "1.0); try more runs."},
        VerdictCase {"ArmWithoutRuns", gray_against_binary(0, 0, 30, 4, 0, 0, 0, std::nan("")),
                     "Gray encoding and Binary encoding cannot be compared: Gray encoding "
                     "has no runs."},
        VerdictCase {"BaselineWithoutRuns", gray_against_binary(30, 4, 0, 0, 0, 0, 0, std::nan("")),
                     "Gray encoding and Binary encoding cannot be compared: Binary "
                     "encoding has no runs."},
        VerdictCase {"NeitherHasRuns", gray_against_binary(0, 0, 0, 0, 0, 0, 0, std::nan("")),
                     "Gray encoding and Binary encoding cannot be compared: neither has "
                     "any runs."}),
    [](const auto &tested) { return tested.param.name; });

namespace {

// An arm's runs: `optima` runs reached the optimum 0 at generations 40, 41, ..., the others ran
// all 500 generations and ended at start, start + step, ...
std::vector<RunOutcome> arm(int runs, int optima, double start, double step)
{
    // Successes come first, then failures; the pair counts do not depend on this order.
    std::vector<RunOutcome> outcomes;
    // A success reaches 0 at generation 40 + i, having evaluated one generation more than that.
    for (int i = 0; i < optima; ++i)
        outcomes.push_back({0.0, 41 + i, 40 + i});
    // Failures end at start, start + step and so on, after all 500 generations.
    for (int i = 0; i < runs - optima; ++i)
        outcomes.push_back({start + step * i, 500, std::nullopt});
    return outcomes;
}

} // namespace

// Gray ends with 27 zeros and 0.5, 1.25 and 2.0; Binary with 4 zeros and 1 to 26. The 27 * 4 zero
// pairs plus 2.0 against 2.0 give 109 ties. Lower: 27 * 26 + 26 + 25 + 24 = 777. Higher: 4 + 5 + 5
// = 14.
TEST(CompareArms, FromRunsToTheSentence)
{
    // The final values of MannWhitneyTest's ThirtyRunsManyOptima case, whose p SciPy gives as
    // 1.3074752295833075e-09.
    const std::vector<RunOutcome> gray = arm(30, 27, 0.5, 0.75);
    const std::vector<RunOutcome> binary = arm(30, 4, 1.0, 1.0);
    const ArmComparison comparison = compare_arms("Gray encoding", gray, "Binary encoding", binary);
    EXPECT_EQ(comparison.successes, 27u);
    EXPECT_EQ(comparison.baseline_successes, 4u);
    EXPECT_EQ(comparison.pairs.a_lower, 777u);
    EXPECT_EQ(comparison.pairs.ties, 109u);
    EXPECT_EQ(comparison.pairs.a_higher, 14u);
    // A tolerance of 1e-20 on a value near 1.3e-9 is about eight parts in a trillion, so the p
    // must match SciPy to nearly full precision.
    EXPECT_NEAR(comparison.p_value, 1.3074752295833075e-09, 1e-20);
    EXPECT_EQ(verdict_sentence(comparison),
              "Gray encoding reached the optimum in 27 of 30 runs, Binary encoding in 4 of 30; its "
              "final values were lower in 86% of pairs of runs, equal in 12% (p < 0.001): a large "
              "difference.");

    // Swapped, the same pairs read the other way.
    EXPECT_EQ(verdict_sentence(compare_arms("Binary encoding", binary, "Gray encoding", gray)),
              "Binary encoding reached the optimum in 4 of 30 runs, Gray encoding in 27 of 30; "
              "its final values were higher in 86% of pairs of runs, equal in 12% (p < 0.001): a "
              "large difference.");
}

TEST(CompareArms, ArmsWithoutSuccessOrWithoutRuns)
{
    // MannWhitneyTest's ThirtyRunsClose values: p = 0.2904721494938346 by SciPy.
    const std::vector<RunOutcome> near = arm(30, 0, 0.0, 1.0);
    // Near ends at 0 to 29 and far at 2.5 to 31.5. Each value of far sits half a step from its
    // neighbours in near, so no pair ties.
    const std::vector<RunOutcome> far = arm(30, 0, 2.5, 1.0);
    EXPECT_EQ(verdict_sentence(compare_arms("Uniform crossover", near, "One-point crossover", far)),
              "Uniform crossover reached the optimum in 0 of 30 runs, One-point crossover in 0 of "
              "30; their final values show no clear difference in 30 runs (p = 0.29); try more "
              "runs.");

    // An arm with no runs has no pairs, so the p-value is NaN and the sentence says which arm is
    // missing.
    const ArmComparison empty = compare_arms("Uniform crossover", {}, "One-point crossover", far);
    EXPECT_TRUE(std::isnan(empty.p_value));
    EXPECT_EQ(verdict_sentence(empty),
              "Uniform crossover and One-point crossover cannot be compared: Uniform crossover "
              "has no runs.");
}
