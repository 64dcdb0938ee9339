// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "wilsoninterval.h"

#include <gtest/gtest.h>

#include <string>

using namespace stats;

namespace {

struct WilsonCase
{
    std::size_t successes;
    std::size_t trials;
    // ci = scipy.stats.binomtest(successes, trials).proportion_ci(0.95, method='wilson'),
    // ci.low and ci.high (SciPy 1.10.1).
    double lower;
    double upper;
};

const WilsonCase wilson_cases[] = {
    // None and all: the interval keeps its exact end and still has width.
    {0, 1, 0.0, 0.7934506856227626},
    {1, 1, 0.20654931437723745, 1.0},
    {0, 10, 0.0, 0.27753279986288926},
    {10, 10, 0.7224672001371109, 1.0},
    {0, 30, 0.0, 0.11351339317396875},
    {30, 30, 0.8864866068260312, 1.0},
    // Between: not symmetric about k/n except at one half.
    {4, 30, 0.053096554840547455, 0.2968132668203629},
    {27, 30, 0.7437891742081592, 0.9654001112526657},
    {15, 30, 0.3315412564053377, 0.6684587435946623},
    {1, 2, 0.09453120573423074, 0.9054687942657693},
    {3, 7, 0.1582198552514697, 0.7495416354723428},
    {500, 1000, 0.4690696003681042, 0.5309303996318958},
};

} // namespace

TEST(WilsonInterval, MatchesScipy)
{
    for (const WilsonCase &c : wilson_cases) {
        SCOPED_TRACE(std::to_string(c.successes) + " of " + std::to_string(c.trials));
        const auto interval = wilson_interval(c.successes, c.trials);
        ASSERT_TRUE(interval);
        EXPECT_DOUBLE_EQ(interval->proportion,
                         static_cast<double>(c.successes) / static_cast<double>(c.trials));
        EXPECT_NEAR(interval->lower, c.lower, 1e-14);
        EXPECT_NEAR(interval->upper, c.upper, 1e-14);
    }
}

TEST(WilsonInterval, EndsAreExactForNoneAndAll)
{
    // Computed, the formula lands a rounding error away from 0 and 1 for some n.
    for (std::size_t n = 1; n <= 1000; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(wilson_interval(0, n)->lower, 0.0);
        EXPECT_EQ(wilson_interval(n, n)->upper, 1.0);
    }
}

TEST(WilsonInterval, UndefinedWithoutTrialsOrWithMoreSuccessesThanTrials)
{
    EXPECT_FALSE(wilson_interval(0, 0));
    EXPECT_FALSE(wilson_interval(4, 3));
}
