// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "beststrip.h"

#include "chromosome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The global decode range is saved first and put back at the end, so other tests see it unchanged;
// a failing EXPECT does not return early, so the restore still runs.
TEST(BestStrip, ShadeRunsFromBlackToRedOverTheDecodeRange)
{
    const double low = decode_low;
    const double high = decode_high;
    set_decode_range(-5.0, 5.0);
    EXPECT_EQ(gene_shade(-5.0), 0);
    EXPECT_EQ(gene_shade(5.0), 255);
    EXPECT_EQ(gene_shade(0.0), 127); // 127.5, cut to a whole level
    // Inputs below the range or far above it are pinned to 0 and 255, and NaN reads as 0, so every
    // input yields a level from 0 to 255.
    EXPECT_EQ(gene_shade(-6.0), 0);
    EXPECT_EQ(gene_shade(1e300), 255);
    EXPECT_EQ(gene_shade(std::numeric_limits<double>::quiet_NaN()), 0);
    set_decode_range(low, high);
}

TEST(BestStrip, Words)
{
    EXPECT_EQ(gene_words(3, 0.125), "Gene 3: 0.125");
    // The third argument is the decimal separator, so "," turns -2.5 into "-2,5".
    EXPECT_EQ(gene_words(0, -2.5, ","), "Gene 0: -2,5");
    EXPECT_EQ(gene_words(1, 1.0 / 3), "Gene 1: 0.333333333333333");
    EXPECT_EQ(strip_summary("0.5", 32),
              "Best value 0.5; 32 genes; Left and Right read them one by one");
    // An empty value with zero genes gives the prompt instead of a summary.
    EXPECT_EQ(strip_summary("", 0), "No chromosome yet: press Train");
}

} // namespace
