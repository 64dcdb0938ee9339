// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "define.h"

#include "chromosome.h"
#include "functions.h"

#include <gtest/gtest.h>

// Runs before any test changes the settings: gtest runs tests of one file in order, and this file
// holds the only test that reads the start values.
TEST(Define, StartValuesBeforeAnyWindow)
{
    EXPECT_EQ(define.codon_no, 32);
    EXPECT_EQ(define.population, 50);
    EXPECT_EQ(define.upper, 1.0);
    EXPECT_EQ(define.lower, 0.0);
    EXPECT_EQ(define.crossover_rate, 0.6f);
    EXPECT_EQ(define.mutate_rate, 0.01f);
    EXPECT_EQ(define.mutate_range, 0.0f);
    EXPECT_EQ(define.max_generation, 10000);
    EXPECT_EQ(define.function_index, 0);
    EXPECT_EQ(define.encode, 0);
    EXPECT_EQ(define.selection, 0);
    EXPECT_EQ(define.crossover_op, 0);
    EXPECT_EQ(define.mutation_op, 0);
    EXPECT_EQ(define.delay, 0);
    EXPECT_EQ(define.object_value, 0.0);

    EXPECT_EQ(decode_low, 0.0);
    EXPECT_EQ(decode_high, 1.0);
    EXPECT_EQ(decode_step, 1.0 / 4294967295.0);
    EXPECT_TRUE(bit_mode);
    EXPECT_EQ(objective, &uniary);
}

TEST(Define, RatesAreSinglePrecision)
{
    define.crossover_rate = static_cast<float>(0.29);
    EXPECT_EQ(static_cast<double>(define.crossover_rate), 0.28999999165534973);
    define.crossover_rate = 0.6f;
}
