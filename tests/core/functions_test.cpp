// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "functions.h"

#include "chromosome.h"
#include "define.h"
#include "savedsettings.h"
#include "scripted_draws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

constexpr double program_pi = 3.14159265358979;

class FunctionsTest : public SavedSettingsTest
{
protected:
    // A chromosome of exactly these naive-encoded gene values, so that a read past its last gene
    // is a read past the allocation.
    std::unique_ptr<Chromosome> genes(const std::vector<double> &values)
    {
        bit_mode = false;
        define.encode = NaiveEncoding;
        define.codon_no = static_cast<int>(values.size());
        auto c = std::make_unique<Chromosome>();
        for (std::size_t i = 0; i < values.size(); ++i)
            c->codons[i].value = values[i];
        return c;
    }

    std::unique_ptr<Chromosome> genes(int n, double value)
    {
        return genes(std::vector<double>(static_cast<std::size_t>(n), value));
    }

    // de_jong4 with the noise draw scripted.
    static double de_jong4_with_noise(const Chromosome &c, int r)
    {
        ScriptedDraws draws {r15(r)};
        return de_jong4(c.codons, c.size());
    }
};

} // namespace

TEST_F(FunctionsTest, ExactZeroAtTheOptimum)
{
    for (const int n : {1, 5, 10}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(sphere(genes(n, 1.0)->codons, n), 0.0);
        EXPECT_EQ(griewank(genes(n, 100.0)->codons, n), 0.0);
        EXPECT_EQ(de_jong1(genes(n, 0.0)->codons, n), 0.0);
        EXPECT_EQ(de_jong3(genes(n, 0.5)->codons, n), 0.0);
    }
    EXPECT_EQ(de_jong2(genes({1.0, 1.0})->codons, 2), 0.0);
}

TEST_F(FunctionsTest, HandWorkedValues)
{
    // Shifted centres and 1-based positions.
    EXPECT_EQ(sphere(genes({3.0, -1.0})->codons, 2), 8.0);
    EXPECT_EQ(de_jong1(genes({3.0, -1.0})->codons, 2), 10.0);
    EXPECT_EQ(de_jong2(genes({0.0, 0.0})->codons, 2), 1.0);
    EXPECT_EQ(de_jong2(genes({2.0, 1.0})->codons, 2), 100.0 * 9.0 + 1.0);
    // Griewank: one gene 100 + pi away from the centre, one at it.
    const double y = program_pi;
    EXPECT_NEAR(griewank(genes({100.0 + y, 100.0})->codons, 2), 0.00025 * y * y + 1.0 + 1.0, 1e-12);
    // ... and the second divisor is sqrt(2): cos(sqrt(2) * pi / sqrt(2)) = -1.
    EXPECT_NEAR(griewank(genes({100.0, 100.0 + std::sqrt(2.0) * y})->codons, 2),
                0.00025 * 2.0 * y * y + 1.0 + 1.0, 1e-12);
    // Michalewicz at pi/2: gene 0 gives sin(pi/4)^20 = 2^-10, gene 1 (multiplier 2) gives 1.
    EXPECT_NEAR(michalewicz(genes({program_pi / 2, program_pi / 2})->codons, 2),
                -(1.0 + 1.0 / 1024.0), 1e-12);
}

TEST_F(FunctionsTest, UniaryCountsZeroBitsUnderEveryEncoding)
{
    for (const std::int32_t encoding : {BinaryEncoding, GrayEncoding, NaiveEncoding}) {
        SCOPED_TRACE(encoding);
        define.encode = encoding;
        define.codon_no = 32;
        bit_mode = true;
        Chromosome c;
        EXPECT_EQ(uniary(c.codons, 32), 32.0);
        for (int i = 0; i < 32; ++i)
            c.codons[i] = Codon {i % 2 ? 0xFFFFFFFFu : 1u, 0.0};
        EXPECT_EQ(uniary(c.codons, 32), 0.0);
        c.codons[3].code = 2; // bit 0 clear
        c.codons[8].value = 1.0; // the value is never read in bit mode
        EXPECT_EQ(uniary(c.codons, 32), 1.0);
    }
}

TEST_F(FunctionsTest, DeJong3AddsTheMagnitudeOfEachFloor)
{
    const struct
    {
        double x, contribution;
    } cases[] = {{0.5, 0}, {0.0, 0}, {0.999, 0}, {-0.5, 1}, {-1.0, 1}, {-5.12, 6}, {5.12, 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(de_jong3(genes({c.x})->codons, 1), c.contribution);
    }
    EXPECT_EQ(de_jong3(genes({0.5, -0.5, -5.12, 5.12})->codons, 4), 12.0);
}

TEST_F(FunctionsTest, DeJong4NoiseAndWeights)
{
    const auto zeros = genes(30, 0.0);
    EXPECT_EQ(de_jong4_with_noise(*zeros, 0), -6.0);
    EXPECT_EQ(de_jong4_with_noise(*zeros, 32767), 6.0);
    EXPECT_DOUBLE_EQ(de_jong4_with_noise(*zeros, 16384), 16384 * 12.0 / 32767 - 6.0);

    // Gene i weighs i: the first gene never counts, the last weighs 29.
    auto c = genes(30, 0.0);
    c->codons[0].value = 1.28;
    EXPECT_EQ(de_jong4_with_noise(*c, 0), -6.0);
    c->codons[1].value = 2.0;
    c->codons[29].value = 1.0;
    EXPECT_EQ(de_jong4_with_noise(*c, 0), 16.0 + 29.0 - 6.0);
}

TEST_F(FunctionsTest, DeJong4ReadsThirtyGenesAtMost)
{
    auto longer = genes(40, 1.0);
    longer->codons[0].value = 0.0;
    const double thirty = de_jong4_with_noise(*longer, 0);
    EXPECT_EQ(thirty, 29.0 * 30.0 / 2.0 - 6.0);
    for (int i = 30; i < 40; ++i)
        longer->codons[i].value = 1.25;
    EXPECT_EQ(de_jong4_with_noise(*longer, 0), thirty);

    // A shorter chromosome sums the genes it has and reads none beyond them.
    const auto three = genes({5.0, 1.0, 1.0});
    EXPECT_EQ(de_jong4_with_noise(*three, 0), 1.0 + 2.0 - 6.0);
    const auto none = genes({});
    EXPECT_EQ(de_jong4_with_noise(*none, 32767), 6.0);
}

TEST_F(FunctionsTest, DeJong5AtTheFoxholes)
{
    EXPECT_NEAR(de_jong5(genes({-32.0, -32.0})->codons, 2), 0.998004, 1e-6);
    // The least value lies above the table's optimum, at the first foxhole.
    for (int j = 0; j < 25; ++j) {
        SCOPED_TRACE(j);
        const auto c = genes({double(dejong5_points[0][j]), double(dejong5_points[1][j])});
        EXPECT_GT(de_jong5(c->codons, 2), 0.998003);
        EXPECT_GT(de_jong5(c->codons, 2), function_specs[10].object_value);
    }
    // Far from every hole S is tiny and f approaches 1 / 0.002.
    EXPECT_NEAR(de_jong5(genes({65.536, -65.536})->codons, 2), 500.0, 1.0);
}

TEST_F(FunctionsTest, TwoGeneFunctionsIgnoreFurtherGenes)
{
    const auto two = genes({-31.0, 17.5});
    const auto four = genes({-31.0, 17.5, 9.0, -9.0});
    EXPECT_EQ(de_jong2(four->codons, 4), de_jong2(two->codons, 2));
    EXPECT_EQ(de_jong5(four->codons, 4), de_jong5(two->codons, 2));
}

TEST_F(FunctionsTest, NoGenes)
{
    const auto none = genes({});
    EXPECT_EQ(sphere(none->codons, 0), 0.0);
    EXPECT_EQ(griewank(none->codons, 0), 0.0);
    EXPECT_EQ(de_jong1(none->codons, 0), 0.0);
    EXPECT_EQ(de_jong3(none->codons, 0), 0.0);
    bit_mode = true;
    EXPECT_EQ(uniary(none->codons, 0), 0.0);
}

TEST_F(FunctionsTest, ShekelFoxholesSumsAllThirtyHoles)
{
    // At a hole's centre its term is 1 / weight; the other holes add a little more.
    for (const int row : {2, 29}) {
        SCOPED_TRACE(row);
        for (const int n : {5, 10}) {
            const auto c = genes(std::vector<double>(foxhole_matrix[row], foxhole_matrix[row] + n));
            const double f = shekel_foxholes(c->codons, n);
            EXPECT_LT(f, -1.0 / shekel_weights[row]);
            EXPECT_GT(f, -1.0 / shekel_weights[row] - 1.0);
        }
    }
}

TEST_F(FunctionsTest, LangermanReachesItsOptimumOnItsRange)
{
    // On 0 to 3.1416 every centre is out of reach and the least value is near -6.8e-10; the
    // range is 0 to 10, which holds all five centres.
    EXPECT_EQ(function_specs[5].lower, 0.0);
    EXPECT_EQ(function_specs[5].upper, 10.0);
    const auto centre = genes(std::vector<double>(foxhole_matrix[2], foxhole_matrix[2] + 5));
    for (int j = 0; j < 5; ++j)
        EXPECT_LE(foxhole_matrix[2][j], function_specs[5].upper);
    const double f = langerman(centre->codons, 5);
    EXPECT_LT(f, function_specs[5].object_value);
    EXPECT_GT(f, -1.6);
    // Far from every centre the function is flat near zero.
    EXPECT_NEAR(langerman(genes(5, 0.0)->codons, 5), 0.0, 1e-6);
}

TEST_F(FunctionsTest, SelectFunctionMakesARowCurrent)
{
    const ObjectiveFunction expected[function_count] = {
        uniary,   sphere,   griewank, shekel_foxholes, michalewicz, langerman,
        de_jong1, de_jong2, de_jong3, de_jong4,        de_jong5,
    };
    for (int index = 0; index < function_count; ++index) {
        SCOPED_TRACE(function_names[index]);
        define.function_index = index;
        define.codon_no = 77;
        select_function();
        const FunctionSpec &row = function_specs[index];
        EXPECT_EQ(decode_low, row.lower);
        EXPECT_EQ(decode_high, row.upper);
        EXPECT_EQ(decode_step, (row.upper - row.lower) / 4294967295.0);
        EXPECT_EQ(bit_mode, index == 0);
        EXPECT_EQ(objective, expected[index]);
        EXPECT_EQ(define.codon_no, 77); // left to the window
    }
    define.function_index = 2;
    select_function();
    EXPECT_EQ(decode_step, 1200.0 / 4294967295.0);
    define.encode = BinaryEncoding;
    EXPECT_DOUBLE_EQ(decode_codon(Codon {0xFFFFFFFFu, 0.0}), 600.0);

    // An index outside the table changes nothing.
    define.function_index = function_count;
    select_function();
    EXPECT_EQ(objective, &griewank);
    EXPECT_EQ(decode_high, 600.0);
}
