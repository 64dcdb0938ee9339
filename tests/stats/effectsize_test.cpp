// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "effectsize.h"

#include "mannwhitney.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace stats;

TEST(ComparePairs, CountsEachPairOnceByDirection)
{
    // 1 is below all of b; 2 ties twice and is below 4; 3 is above both 2s and below 4.
    const std::vector<double> a {3.0, 1.0, 2.0};
    const std::vector<double> b {2.0, 4.0, 2.0};
    // Of the 3 × 3 = 9 pairs, each is counted in exactly one of the three directions, so 5 + 2 + 2
    // = 9.
    const PairComparison pairs = compare_pairs(a, b);
    EXPECT_EQ(pairs.pairs, 9u);
    EXPECT_EQ(pairs.a_lower, 5u);
    EXPECT_EQ(pairs.ties, 2u);
    EXPECT_EQ(pairs.a_higher, 2u);

    // Swapping the arguments swaps the lower and higher counts and keeps the ties.
    const PairComparison mirrored = compare_pairs(b, a);
    EXPECT_EQ(mirrored.a_lower, pairs.a_higher);
    EXPECT_EQ(mirrored.ties, pairs.ties);
    EXPECT_EQ(mirrored.a_higher, pairs.a_lower);
}

TEST(VarghaDelaney, IsTheShareOfPairsWhereAIsGreaterTiesCountingHalf)
{
    // scipy.stats.mannwhitneyu([1, 2, 3], [2, 2, 4]).statistic / 9 == 0.3333333333333333
    EXPECT_DOUBLE_EQ(*vargha_delaney_a12(std::vector {1.0, 2.0, 3.0}, std::vector {2.0, 2.0, 4.0}),
                     1.0 / 3.0);

    // Minimisation: a's values all lower, so a is better and A12(a, b) is 0.
    const std::vector<double> better {0.0, 0.1, 0.2};
    const std::vector<double> worse {1.0, 2.0};
    EXPECT_EQ(*vargha_delaney_a12(better, worse), 0.0);
    EXPECT_EQ(*vargha_delaney_a12(worse, better), 1.0);
    // Every pair ties, so each counts half, and A12 is 0.5.
    EXPECT_EQ(*vargha_delaney_a12(std::vector {5.0, 5.0}, std::vector {5.0}), 0.5);
}

TEST(VarghaDelaney, EqualsMannWhitneyUOverThePairs)
{
    const std::vector<std::vector<double>> samples {
        {0.0, 0.0, 0.0, 0.5, 1.25}, {0.0, 1.0, 2.0, 2.0, 3.0, 4.0}, {7.0}, {2.0, 2.0, 2.0}};
    // The loop also pairs each sample with itself, including the single-value sample and the
    // all-tied one.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        for (std::size_t j = 0; j < samples.size(); ++j) {
            SCOPED_TRACE(std::to_string(i) + " against " + std::to_string(j));
            const double pairs = static_cast<double>(samples[i].size() * samples[j].size());
            EXPECT_DOUBLE_EQ(*vargha_delaney_a12(samples[i], samples[j]),
                             mann_whitney_u(samples[i], samples[j])->statistic / pairs);
        }
    }
}

TEST(VarghaDelaney, UndefinedForAnEmptySample)
{
    // With an empty sample there are no pairs to share out, so the result converts to false.
    EXPECT_FALSE(vargha_delaney_a12({}, std::vector {1.0}));
    EXPECT_FALSE(vargha_delaney_a12(std::vector {1.0}, {}));
}

TEST(A12Magnitude, ThresholdsAreSymmetricAndEachBoundaryTakesTheLargerWord)
{
    struct Case
    {
        double a12;
        EffectMagnitude magnitude;
    };
    // The cases probe the boundaries 0.06, 0.14 and 0.21 away from 0.5 on both sides. The low side
    // is written both as a literal and as 1.0 minus the high value, so rounding in either form
    // must not drop a value into the smaller word. A NaN maps to Negligible.
    const Case cases[] = {
        {0.5, EffectMagnitude::Negligible},
        {0.5599, EffectMagnitude::Negligible},
        {0.4401, EffectMagnitude::Negligible},
        {0.56, EffectMagnitude::Small},
        {0.44, EffectMagnitude::Small},
        {1.0 - 0.56, EffectMagnitude::Small},
        {0.6399, EffectMagnitude::Small},
        {0.64, EffectMagnitude::Medium},
        {0.36, EffectMagnitude::Medium},
        {1.0 - 0.64, EffectMagnitude::Medium},
        {0.7099, EffectMagnitude::Medium},
        // In doubles 0.71 - 0.5 is 0.20999999999999996, just short of 0.21.
        {0.71, EffectMagnitude::Large},
        {0.29, EffectMagnitude::Large},
        {1.0 - 0.71, EffectMagnitude::Large},
        {0.0, EffectMagnitude::Large},
        {1.0, EffectMagnitude::Large},
        {std::nan(""), EffectMagnitude::Negligible},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.a12);
        EXPECT_EQ(a12_magnitude(c.a12), c.magnitude);
    }
}

TEST(A12Magnitude, Words)
{
    // Each magnitude has a fixed lower-case word.
    EXPECT_EQ(magnitude_word(EffectMagnitude::Negligible), "negligible");
    EXPECT_EQ(magnitude_word(EffectMagnitude::Small), "small");
    EXPECT_EQ(magnitude_word(EffectMagnitude::Medium), "medium");
    EXPECT_EQ(magnitude_word(EffectMagnitude::Large), "large");
}
