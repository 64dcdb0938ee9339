// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "holm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace stats;

// Reference values from statsmodels' multipletests(p, method='holm'): the step-down keeps the
// adjusted values in the order of the raw ones, and caps them at 1.
TEST(Holm, StepDownInTheOrderGiven)
{
    EXPECT_EQ(holm_adjusted(std::vector<double> {0.01, 0.04, 0.03}),
              (std::vector<double> {0.03, 0.06, 0.06}));
    EXPECT_EQ(holm_adjusted(std::vector<double> {0.9, 0.8}), (std::vector<double> {1.0, 1.0}));
    EXPECT_EQ(holm_adjusted(std::vector<double> {0.02}), (std::vector<double> {0.02}));
    EXPECT_TRUE(holm_adjusted({}).empty());
}

// A test that could not be made (an arm without runs) is passed through and does not count.
TEST(Holm, NoTestNoCount)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> adjusted = holm_adjusted(std::vector<double> {0.5, nan, 0.2});
    EXPECT_EQ(adjusted[0], 0.5);
    EXPECT_TRUE(std::isnan(adjusted[1]));
    EXPECT_EQ(adjusted[2], 0.4);
}
