// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runlength.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace stats;

namespace {

RunOutcome success_at(int generation)
{
    // A run stops at the generation that reaches the optimum, having evaluated one more than its
    // number (generations count from 0).
    return {0.0, generation + 1, generation};
}

RunOutcome failure(int generations)
{
    return {1.5, generations, std::nullopt};
}

} // namespace

TEST(ExpectedRunningTime, CountsEveryRunsGenerationsPerSuccess)
{
    // (10 + 20 + 100 + 100) generations for 2 successes.
    const std::vector<RunOutcome> runs {success_at(9), failure(100), success_at(19), failure(100)};
    EXPECT_DOUBLE_EQ(*expected_running_time(runs), 115.0);

    // Every run a success: the mean length.
    const std::vector<RunOutcome> all {success_at(9), success_at(19), success_at(0)};
    EXPECT_DOUBLE_EQ(*expected_running_time(all), 31.0 / 3.0);

    const std::vector<RunOutcome> one {success_at(41)};
    EXPECT_DOUBLE_EQ(*expected_running_time(one), 42.0);
}

TEST(ExpectedRunningTime, NoneWithoutASuccess)
{
    const std::vector<RunOutcome> failures {failure(100), failure(100)};
    EXPECT_FALSE(expected_running_time(failures));
    EXPECT_FALSE(expected_running_time({}));
}

class RunLengthTest : public testing::Test
{
protected:
    // Five runs: successes at generations 0, 7, 7 and 30, one failure.
    const std::vector<RunOutcome> runs {success_at(30), failure(200), success_at(7), success_at(0),
                                        success_at(7)};
    const RunLengthDistribution distribution = run_length_distribution(runs);
};

TEST_F(RunLengthTest, HoldsTheSuccessGenerationsAscending)
{
    EXPECT_EQ(distribution.success_generations, (std::vector<int> {0, 7, 7, 30}));
    EXPECT_EQ(distribution.run_count, 5u);
}

TEST_F(RunLengthTest, StepsUpAtEachSuccessAndStaysBelowOneAfterAFailure)
{
    struct Case
    {
        int generation;
        double fraction;
    };
    const Case cases[] = {
        {-1, 0.0}, // before the first generation
        {0, 0.2}, // the optimum in the first population counts at generation 0
        {6, 0.2},  {7, 0.6}, // two runs reach it at 7: the step includes its own generation
        {8, 0.6},  {29, 0.6}, {30, 0.8}, {10'000, 0.8}, // the failed run keeps it below 1
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.generation);
        EXPECT_DOUBLE_EQ(reached_fraction(distribution, c.generation), c.fraction);
    }
}

TEST(RunLength, NoSuccessStaysAtZeroAndNoRunsIsUndefined)
{
    const std::vector<RunOutcome> failures {failure(50), failure(50)};
    EXPECT_EQ(reached_fraction(run_length_distribution(failures), 1'000), 0.0);
    EXPECT_TRUE(std::isnan(reached_fraction(run_length_distribution({}), 0)));
}
