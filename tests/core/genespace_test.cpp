// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "genespace.h"

#include "functions.h"
#include "savedsettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The function and encoding under test; the settings are restored afterwards.
class GeneSpace : public SavedSettingsTest
{
protected:
    static void use(int function, int encoding)
    {
        define.function_index = function;
        define.encode = encoding;
        select_function();
    }
};

} // namespace

// The gene nearest a value decodes to it, to within half a step, under each encoding, and
// values beyond the range go to its ends; in bit mode the nearer bit.
TEST_F(GeneSpace, CodonForDecodesBackToTheValue)
{
    for (const int encoding : {BinaryEncoding, GrayEncoding, NaiveEncoding}) {
        SCOPED_TRACE(encoding);
        use(2, encoding); // Griewank: a wide range
        for (const double x : {decode_low, -1.0, 0.0, 1e-7, 3.25, decode_high}) {
            const double back = decode_codon(codon_for(x));
            if (encoding == NaiveEncoding)
                EXPECT_EQ(back, x);
            else
                EXPECT_LE(std::abs(back - x), decode_step / 2 * (1 + 1e-9)) << x;
        }
        if (encoding != NaiveEncoding) {
            EXPECT_EQ(decode_codon(codon_for(decode_low - 5)), decode_low);
            EXPECT_EQ(decode_codon(codon_for(decode_high + 5)), decode_high);
        }
    }
    use(0, GrayEncoding); // the Uniary function reads bits
    ASSERT_TRUE(bit_mode);
    EXPECT_EQ(decode_codon(codon_for(0.2)), 0.0);
    EXPECT_EQ(decode_codon(codon_for(0.7)), 1.0);
}

// The mean over the genes of their standard deviations over the population.
TEST_F(GeneSpace, DiversityIsTheMeanSpreadOfTheGenes)
{
    struct Case
    {
        std::vector<double> values;
        int size;
        int genes;
        double diversity;
    };
    const Case cases[] = {
        {{3, 4, 3, 4, 3, 4}, 3, 2, 0.0}, // alike
        {{0, 0, 2, 4}, 2, 2, 1.5}, // deviations 1 and 2
        {{1, 5, 9}, 3, 1, std::sqrt(32.0 / 3)},
        {{1e9 + 1, 1e9 + 3}, 2, 1, 1.0}, // far from 0: no cancellation
    };
    std::vector<double> sums, squares;
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(population_diversity(c.values.data(), c.size, c.genes, sums, squares),
                         c.diversity);
    }
    EXPECT_TRUE(std::isnan(population_diversity(nullptr, 0, 3, sums, squares)));
    EXPECT_TRUE(std::isnan(population_diversity(nullptr, 3, 0, sums, squares)));
}

// Each cell holds the objective at its centre, the first gene to the right, the second upwards;
// the least and the greatest are found with where the least lies.
TEST_F(GeneSpace, LandscapeSamplesEachCellAtItsCentre)
{
    use(1, NaiveEncoding); // the sphere: (x - 1)^2 + (y - 1)^2
    constexpr int n = 4;
    const LandscapeSamples samples = sample_landscape(n);
    ASSERT_EQ(samples.n, n);
    ASSERT_EQ(samples.values.size(), std::size_t(n * n));
    const double width = decode_high - decode_low;
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            const double x = decode_low + (column + 0.5) * width / n;
            const double y = decode_high - (row + 0.5) * width / n;
            EXPECT_DOUBLE_EQ(samples.values[std::size_t(row * n + column)],
                             (x - 1) * (x - 1) + (y - 1) * (y - 1));
        }
    }
    EXPECT_TRUE(samples.any_finite);
    // The cell centres nearest (1, 1): column 2, row 1; the farthest: column 0, row 3.
    EXPECT_DOUBLE_EQ(samples.least, samples.values[std::size_t(1 * n + 2)]);
    EXPECT_DOUBLE_EQ(samples.least_x, decode_low + 2.5 * width / n);
    EXPECT_DOUBLE_EQ(samples.least_y, decode_high - 1.5 * width / n);
    EXPECT_DOUBLE_EQ(samples.most, samples.values[std::size_t(3 * n + 0)]);
    EXPECT_EQ(sample_landscape(0).values.size(), 0u);
}
