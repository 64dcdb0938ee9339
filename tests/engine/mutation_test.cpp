// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mutation.h"

#include "define.h"
#include "environ.h"
#include "functions.h"
#include "random.h"
#include "savedsettings.h"
#include "scripted_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// Sets the settings and decode globals a test needs and puts them back afterwards. Starts on the
// sphere model (decode range -5 to 5, real values) under naive encoding.
class MutationTest : public SavedSettingsTest
{
protected:
    MutationTest() { use(NaiveEncoding, 1, 4); }

    static void use(std::int32_t encode, std::int32_t function_index, std::int32_t genes)
    {
        define.encode = encode;
        define.function_index = function_index;
        define.codon_no = genes;
        select_function();
    }
};

// --- flip_bits ---

struct FlipCase
{
    std::string name;
    float rate;
    std::vector<int> draws; // r for bit 0 upwards; the remaining bits draw 32767 (never flips)
    std::uint32_t flipped;
};

class FlipBitsTest : public MutationTest, public ::testing::WithParamInterface<FlipCase>
{ };

TEST_P(FlipBitsTest, FlipsWhereTheDrawFallsBelowTheRate)
{
    const FlipCase &c = GetParam();
    define.mutate_rate = c.rate;
    // The value 2.5 is checked again afterwards, showing that flip_bits changes only the code.
    Codon gene {0x12345678u, 2.5};
    {
        ScriptedSource source {};
        for (int bit = 0; bit < 32; ++bit)
            source.add(r15(bit < static_cast<int>(c.draws.size()) ? c.draws[bit] : 32767));
        flip_bits(gene);
    }
    // The case's mask gives the expected code by XOR: the bit set in the mask is the one that must
    // have toggled.
    EXPECT_EQ(gene.code, 0x12345678u ^ c.flipped);
    EXPECT_EQ(gene.value, 2.5);
}

// The single-precision rate nearest 513 / 32767 lies just above it; a comparison rounded to single
// precision would see the two as equal and miss the flip.
const float rate_513 = static_cast<float>(513 / 32767.0);

std::vector<int> all_below_32767()
{
    std::vector<int> draws;
    for (int bit = 0; bit < 32; ++bit)
        draws.push_back(bit == 3 || bit == 20 ? 32767 : 32766 - 1000 * bit);
    return draws;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlipBitsTest,
    ::testing::Values(FlipCase {"RateZeroFlipsNothing", 0.0f, std::vector<int>(32, 0), 0u},
                      FlipCase {"RateOneFlipsAllBut32767", 1.0f, all_below_32767(),
                                ~((1u << 3) | (1u << 20))},
                      FlipCase {"ComparedAsExactQuotient", rate_513, {513, 514, 512}, 0b101u}),
    [](const auto &tested) { return tested.param.name; });

TEST_F(MutationTest, SingleRateJustAboveTheQuotient)
{
    // Guards the premise of the ComparedAsExactQuotient case: if the float were not above the
    // quotient, that case would test nothing.
    ASSERT_GT(static_cast<double>(rate_513), 513 / 32767.0);
}

// Hands out what the thread's own generator would, through the replaced-source path.
class ReplayedGenerator : public rng::Source
{
public:
    explicit ReplayedGenerator(std::uint64_t seed)
        : m_generator(seed)
    { }
    // Keeps the top 15 bits of each 32-bit output for rand() and the top 31 for rand31(), so both
    // draw kinds come from one sequence.
    int rand() override { return static_cast<int>(m_generator.next() >> 17); }
    std::int32_t rand31() override { return static_cast<std::int32_t>(m_generator.next() >> 1); }

private:
    rng::Xoshiro128 m_generator;
};

// Straight from the generator, the rate becomes a bound on the draw; a replaced source has each
// draw judged by the quotient. Both must flip the same bits of a long chromosome, at rates that
// sit on, just off and between the quotients' steps and beyond both ends.
TEST_F(MutationTest, BitComplementFromTheGeneratorDecidesAsTheQuotient)
{
    // 1000 genes times 32 bits gives 32000 draws per rate.
    define.codon_no = 1000; // 32000 draws per rate
    // The list covers zero, the smallest step and the float just below it, 513 / 32767 and just
    // below, and a middle value. It also covers the last step below one, one itself, values beyond
    // both ends, and NaN.
    const float rates[] = {0.0f,
                           1.0f / 32767,
                           std::nextafter(1.0f / 32767, 0.0f),
                           rate_513,
                           std::nextafter(rate_513, 0.0f),
                           0.01f,
                           0.5f,
                           static_cast<float>(32766 / 32767.0),
                           1.0f,
                           2.0f,
                           -1.0f,
                           std::numeric_limits<float>::quiet_NaN()};
    std::uint64_t seed = 7;
    for (float rate : rates) {
        SCOPED_TRACE("rate " + std::to_string(rate));
        define.mutate_rate = rate;
        Chromosome drawn;
        Chromosome replayed;
        rng::seed(seed);
        drawn.bit_complement_mutation();
        // Reading the next value after the mutation records where the seeded generator stopped.
        // The replayed path must stop at the same place, so both paths made the same number of
        // draws.
        const std::int32_t next_drawn = rng::rand31();
        {
            ReplayedGenerator source(seed);
            rng::ScopedSource scoped(source);
            replayed.bit_complement_mutation();
            EXPECT_EQ(rng::rand31(), next_drawn); // as many draws on both paths
        }
        for (int g = 0; g < drawn.size(); ++g)
            ASSERT_EQ(drawn.codons[g].code, replayed.codons[g].code) << "gene " << g;
        // Each rate gets its own seed, so the rates are not all judged on one draw sequence.
        ++seed;
    }
}

TEST_F(MutationTest, BitComplementFlipsEveryGeneAndOnlyCodes)
{
    define.mutate_rate = 1.0f;
    Chromosome c;
    for (int i = 0; i < c.size(); ++i)
        c.codons[i] = {static_cast<std::uint32_t>(i), 0.5 * i};
    c.fitness = 3.0;
    {
        ScriptedSource source {};
        // At rate 1.0, draws of 0 flip every bit of every gene, so each code becomes the
        // complement of its index.
        for (int draw = 0; draw < 32 * c.size(); ++draw)
            source.add(r15(0));
        c.bit_complement_mutation();
    }
    for (int i = 0; i < c.size(); ++i) {
        EXPECT_EQ(c.codons[i].code, ~static_cast<std::uint32_t>(i));
        EXPECT_EQ(c.codons[i].value, 0.5 * i);
    }
    EXPECT_EQ(c.fitness, 3.0);
}

// --- add_noise and noise_mutation ---

TEST_F(MutationTest, NoiseSpansMinusToPlusRangeAndClampsToTheDecodeRange)
{
    struct Case
    {
        const char *name;
        float range;
        double value;
        int r;
        double expected;
    };
    // Noise spans from -range at r 0 to +range at r 32767; for example, 1.0 with range 0.5 and r
    // 32767 gives 1.5. The sum is then clamped to the decode range -5 to 5, so 4.75 + 0.5 stops at
    // 5.0. With range 0 a draw is still made and the clamp still applies.
    const Case cases[] = {
        {"r 0 gives -range", 0.5f, 1.0, 0, 0.5},
        {"r 32767 gives +range", 0.5f, 1.0, 32767, 1.5},
        {"lands on the upper end", 0.5f, 4.5, 32767, 5.0},
        {"beyond the upper end", 0.5f, 4.75, 32767, 5.0},
        {"lands on the lower end", 0.5f, -4.5, 0, -5.0},
        {"beyond the lower end", 0.5f, -4.75, 0, -5.0},
        {"range 0 keeps the value", 0.0f, 1.25, 12345, 1.25},
        {"range 0 still clamps", 0.0f, 7.0, 0, 5.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        define.mutate_range = c.range;
        Codon gene {0xABCDu, c.value};
        {
            ScriptedSource source {r15(c.r)};
            add_noise(gene);
        }
        EXPECT_EQ(gene.value, c.expected);
        EXPECT_EQ(gene.code, 0xABCDu);
    }
}

TEST_F(MutationTest, NoiseInBitModeFlipsBit0WithoutDrawing)
{
    // Function index 0 selects the bit model, where add_noise toggles bit 0 of the code instead of
    // moving the value.
    use(NaiveEncoding, 0, 4);
    define.mutate_range = 0.25f;
    Codon gene {0x10u, 0.75};
    // The empty script fails the test on any draw. Calling add_noise twice shows the bit toggles
    // back, and the value stays untouched.
    ScriptedSource none {};
    add_noise(gene);
    EXPECT_EQ(gene.code, 0x11u);
    add_noise(gene);
    EXPECT_EQ(gene.code, 0x10u);
    EXPECT_EQ(gene.value, 0.75);
}

TEST_F(MutationTest, NoiseMutationChangesOneDrawnGene)
{
    define.mutate_range = 1.0f;
    Chromosome c;
    for (int i = 0; i < c.size(); ++i)
        c.codons[i] = {0u, 1.0};
    {
        ScriptedSource source {r31(6), r15(32767)}; // gene 6 % 4 = 2 moves by +1
        c.noise_mutation();
    }
    for (int i = 0; i < c.size(); ++i)
        EXPECT_EQ(c.codons[i].value, i == 2 ? 2.0 : 1.0) << "gene " << i;
}

TEST_F(MutationTest, NoGenesNoDraws)
{
    for (int encode : {BinaryEncoding, NaiveEncoding}) {
        // Binary encoding is paired with function 0 and naive with function 1. With zero genes,
        // neither mutation may draw, not even to pick a gene.
        use(encode, encode == NaiveEncoding ? 1 : 0, 0);
        define.mutate_rate = 1.0f;
        Chromosome c;
        ScriptedSource none {};
        c.bit_complement_mutation();
        c.noise_mutation();
    }
}

// --- the mutation steps of the run ---

TEST_F(MutationTest, StepMutatesPopulationTimesRateRoundedUp)
{
    struct Count
    {
        std::int32_t population;
        float rate;
        int operations;
    };
    // 50 * 0.01f is 0.49999999, so 1.
    constexpr Count counts[] = {{50, 0.01f, 1}, {50, 0.0f, 0}, {50, 1.0f, 50}, {100, 0.5f, 50}};
    for (const Count &count : counts) {
        SCOPED_TRACE("population " + std::to_string(count.population) + ", rate "
                     + std::to_string(count.rate));
        use(NaiveEncoding, 1, 2);
        define.population = count.population;
        define.mutate_rate = count.rate;
        // init_run fixes the operation count from population times rate, rounded up.
        Bench_Env run(true, nullptr);
        run.init_run();
        {
            CountingSource source(1);
            run.mutate_noise(); // index, gene, noise
            // Each noise operation draws three values: a population entry, a gene within it, and
            // the noise itself.
            EXPECT_EQ(source.count, 3 * count.operations);
        }
        {
            CountingSource source(2);
            run.mutate_bit_complement(); // index, then 32 per gene
            // With 2 genes, each operation draws one entry index and then 32 flip draws per gene,
            // 65 in all.
            EXPECT_EQ(source.count, (1 + 32 * 2) * count.operations);
        }
    }
}

TEST_F(MutationTest, StepCountIsFixedAtRunStartWhileTheFlipRateIsLive)
{
    define.population = 10;
    define.mutate_rate = 0.0f;
    use(BinaryEncoding, 1, 1);
    Bench_Env run(true, nullptr);
    // The rate is 0 at init_run, so no operations are fixed. Raising it to 1.0 afterwards adds
    // none, and the empty script proves neither step draws.
    run.init_run();
    define.mutate_rate = 1.0f;
    ScriptedSource none {};
    run.mutate_bit_complement();
    run.mutate_noise();
}

TEST_F(MutationTest, StepMutatesTheDrawnEntry)
{
    define.population = 3;
    define.mutate_rate = 0.2f; // 3 * 0.2f is just above 0.6: one chromosome
    define.mutate_range = 0.5f;
    use(NaiveEncoding, 1, 1);
    Bench_Env run(true, nullptr);
    run.init_run();
    for (int i = 0; i < 3; ++i)
        run.chromosomes[i].codons[0] = {0u, 1.0};
    {
        // The second draw picks gene 9 % 1 = 0, and r 32767 adds the full range of 0.5, moving
        // entry 1 from 1.0 to 1.5.
        ScriptedSource source {r31(4), r31(9), r15(32767)}; // entry 4 % 3 = 1
        run.mutate_noise();
    }
    EXPECT_EQ(run.chromosomes[0].codons[0].value, 1.0);
    EXPECT_EQ(run.chromosomes[1].codons[0].value, 1.5);
    EXPECT_EQ(run.chromosomes[2].codons[0].value, 1.0);
}

} // namespace
