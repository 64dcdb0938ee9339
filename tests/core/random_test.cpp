// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "random.h"

#include "scripted_draws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Alternates the two kinds of draw, rand31() at even i and rand() at odd i, so comparing two runs
// also covers how the kinds interleave on one generator.
std::vector<int> draws(int count)
{
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(i % 2 ? rng::rand() : rng::rand31());
    return out;
}

} // namespace

// Two million draws from seed 1 must all lie in 0 to 32767 and must hit both ends, so a range cut
// one short or running one past fails.
TEST(Random, RandCoversExactlyZeroTo32767)
{
    rng::seed(1);
    bool zero = false;
    bool top = false;
    for (int i = 0; i < 2'000'000; ++i) {
        const int r = rng::rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
        zero = zero || r == 0;
        top = top || r == 32767;
    }
    EXPECT_TRUE(zero);
    EXPECT_TRUE(top);
}

TEST(Random, Rand31CoversThirtyOneBits)
{
    rng::seed(2);
    std::int32_t high = 0;
    std::uint32_t low_bits = 0;
    for (int i = 0; i < 100'000; ++i) {
        const std::int32_t r = rng::rand31();
        ASSERT_GE(r, 0);
        high = std::max(high, r);
        // Only the low eight bits are gathered, by OR over every draw, so the check at the end
        // needs each of them set at least once.
        low_bits |= static_cast<std::uint32_t>(r) & 0xFF;
    }
    EXPECT_GT(high, 0x7FFF0000); // the top bit of the 31 is used
    EXPECT_EQ(low_bits, 0xFFu); // and so are the low ones that random_codon keeps
}

TEST(Random, SameSeedSameDrawsOtherSeedOtherDraws)
{
    // Generators built directly with equal seeds must match draw for draw; a seed one apart must
    // differ somewhere in the first 100.
    rng::Xoshiro128 a(77), b(77), c(78);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const std::uint32_t x = a.next();
        ASSERT_EQ(x, b.next());
        differs = differs || x != c.next();
    }
    EXPECT_TRUE(differs);

    rng::seed(12345);
    const auto first = draws(50);
    rng::seed(12345);
    EXPECT_EQ(draws(50), first);
    rng::seed(12346);
    EXPECT_NE(draws(50), first);
    rng::seed(0); // zero is a seed like any other
    EXPECT_NE(draws(50), first);
}

TEST(Random, RandomIndex)
{
    {
        ScriptedDraws script {};
        // The empty script reports any draw as a failure, so random_index(0) must return 0 without
        // touching the source.
        EXPECT_EQ(rng::random_index(0), 0); // no draw at all
    }
    {
        ScriptedDraws script {r31(17), r31(0x7FFFFFFF), r31(5)};
        // Each call takes one rand31() and keeps its remainder: 17 % 5 = 2 and 2147483647 % 1000 =
        // 647. random_index(1) still spends the 5, although its result can only be 0, because the
        // destructor requires all three draws to be used.
        EXPECT_EQ(rng::random_index(5), 2);
        EXPECT_EQ(rng::random_index(1000), 0x7FFFFFFF % 1000);
        EXPECT_EQ(rng::random_index(1), 0);
    }
}

TEST(Random, ModulusGivesTheRemainder)
{
    const std::uint32_t divisors[] = {1,  2,  3,   7,   10,   31,    32,         49,
                                      50, 99, 100, 999, 1000, 65537, 0x7FFFFFFF, 0xFFFFFFFF};
    for (std::uint32_t n : divisors) {
        const rng::Modulus modulus(n);
        // These values sit around 0, n and 2n and at the tops of 31 and 32 bits. For n =
        // 0xFFFFFFFF, n + 1 and 2 * n - 1 wrap to 0 and 0xFFFFFFFD, which are still valid inputs.
        const std::uint32_t near[] = {0,         1,          n - 1,      n,          n + 1,
                                      2 * n - 1, 0x7FFFFFFE, 0x7FFFFFFF, 0xFFFFFFFE, 0xFFFFFFFF};
        for (std::uint32_t x : near)
            ASSERT_EQ(modulus.of(x), x % n) << x << " % " << n;
        for (std::uint32_t x = 12345; x < 0x7FFF0000u; x += 99991)
            ASSERT_EQ(modulus.of(x), x % n) << x << " % " << n;
    }
}

TEST(Random, ScopedSourcesNestAndRestore)
{
    rng::seed(9);
    const auto expected = draws(4);
    rng::seed(9);
    const int first = rng::rand31();
    {
        // The outer script serves rand() until the inner one replaces it, then serves its second
        // value once the inner one is gone.
        ScriptedDraws outer {r15(1), r15(3)};
        EXPECT_EQ(rng::rand(), 1);
        {
            ScriptedDraws inner {r31(2)};
            EXPECT_EQ(rng::rand31(), 2);
        }
        EXPECT_EQ(rng::rand(), 3);
    }
    // The generator did not move while it was replaced.
    const int rest[] = {rng::rand(), rng::rand31(), rng::rand()};
    // expected follows draws(4), that is rand31, rand, rand31, rand, so first and rest line up
    // with it only if no scripted draw advanced the seeded generator.
    EXPECT_EQ(first, expected[0]);
    EXPECT_EQ(rest[0], expected[1]);
    EXPECT_EQ(rest[1], expected[2]);
    EXPECT_EQ(rest[2], expected[3]);
}

TEST(Random, EachThreadHasItsOwnState)
{
    rng::seed(31);
    const auto expected = draws(20);

    rng::seed(31);
    auto here = draws(10);
    std::vector<int> there;
    std::thread other([&there] {
        // Seeding and drawing here leave the first thread's sequence where it was.
        rng::seed(31);
        there = draws(1000);
    });
    other.join();
    const auto more = draws(10);
    here.insert(here.end(), more.begin(), more.end());
    EXPECT_EQ(here, expected);
    EXPECT_EQ(std::vector<int>(there.begin(), there.begin() + 20), expected);

    // A source scripted on one thread is not seen by another.
    ScriptedDraws script {r15(4)};
    int drawn = -1;
    // This thread has no script of its own, so it draws from its generator and gets a non-negative
    // value while the main thread still takes the scripted 4.
    std::thread plain([&drawn] { drawn = rng::rand31(); });
    plain.join();
    EXPECT_EQ(rng::rand(), 4);
    EXPECT_GE(drawn, 0);
}
