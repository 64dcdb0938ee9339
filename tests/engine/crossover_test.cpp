// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "crossover.h"

#include "define.h"
#include "environ.h"
#include "functions.h"
#include "random.h"
#include "savedsettings.h"
#include "scripted_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// All 32 bits are set, so against b's zero code any bit of a that turns 0 came from b, and the
// tests check that b holds the exact complement.
constexpr std::uint32_t ones = 0xFFFFFFFFu;

// Sets the settings and decode globals a test needs and puts them back afterwards.
class CrossoverTest : public SavedSettingsTest
{
protected:
    // The gene count comes in as genes and becomes define.codon_no; select_function() runs after
    // all three assignments, and the fixture's base puts the settings back after each test.
    static void use(std::int32_t encode, std::int32_t function_index, std::int32_t genes)
    {
        define.encode = encode;
        define.function_index = function_index;
        define.codon_no = genes;
        select_function();
    }

    // Parent a holds all-ones codes and positive values, b the complements and negative values,
    // so every bit and every value shows where it came from.
    static void fill_parents(Chromosome &a, Chromosome &b)
    {
        for (int i = 0; i < a.size(); ++i) {
            a.codons[i] = {ones, 1.0 + i};
            b.codons[i] = {0u, -1.0 - i};
        }
        // Distinct fitnesses let the operation tests confirm that crossover leaves fitness where
        // it was.
        a.fitness = 7.0;
        b.fitness = -7.0;
    }
};

// Compares the code and value of every gene, ignoring fitness.
bool same_genes(const Chromosome &a, const Chromosome &b)
{
    for (int i = 0; i < a.size(); ++i) {
        if (a.codons[i].code != b.codons[i].code || a.codons[i].value != b.codons[i].value)
            return false;
    }
    return true;
}

// One rand31() per bit, odd (exchange) where bit % 3 == 0, even elsewhere.
std::vector<Draw> every_third_bit_odd()
{
    // The expected masks show that draws are consumed from bit 0 upward, so the odd ones land on
    // bits 0, 3, ..., 30, the eleven bits of every_third_bit; only parity decides, and the values
    // merely differ from bit to bit.
    std::vector<Draw> draws;
    for (int bit = 0; bit < 32; ++bit)
        draws.push_back(r31(bit % 3 == 0 ? 2 * bit + 1 : 2 * bit));
    return draws;
}
constexpr std::uint32_t every_third_bit = 0x49249249u;

// --- codon helpers ---

using CodonHelper = void (*)(Codon &, Codon &);

// One codon helper case holds the expected code of a after the call; b must end with its
// complement, since bits are exchanged, never copied.
struct HelperCase
{
    std::string name;
    CodonHelper helper;
    std::vector<Draw> draws;
    std::uint32_t a_code; // a starts all ones and b all zeros
};

class CodonHelperTest : public ::testing::TestWithParam<HelperCase>
{ };

TEST_P(CodonHelperTest, ExchangesTheDrawnBitsOfCodeOnly)
{
    const HelperCase &c = GetParam();
    Codon a {ones, 1.5};
    Codon b {0u, -2.5};
    {
        ScriptedSource source {};
        for (const Draw &draw : c.draws)
            source.add(draw);
        c.helper(a, b);
    }
    EXPECT_EQ(a.code, c.a_code);
    EXPECT_EQ(b.code, ~c.a_code);
    EXPECT_EQ(a.value, 1.5);
    EXPECT_EQ(b.value, -2.5);
}

// By these cases, cross_high_bits exchanges the top (draw % 32) bits, so 32 exchanges none, 8 the
// top byte and 31 all but bit 0. cross_low_bits exchanges bits 0 to 31 - draw % 32, so 64 takes
// the whole word and 31 only bit 0. A uniform draw exchanges its bit when odd.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodonHelperTest,
    ::testing::Values(
        HelperCase {"HighZeroExchangesNothing", cross_high_bits, {r31(32)}, ones},
        HelperCase {"HighThirtyOneSparesBit0", cross_high_bits, {r31(31)}, 0x00000001u},
        HelperCase {"HighEight", cross_high_bits, {r31(8)}, 0x00FFFFFFu},
        HelperCase {"LowZeroExchangesWholeWord", cross_low_bits, {r31(64)}, 0u},
        HelperCase {"LowThirtyOneOnlyBit0", cross_low_bits, {r31(31)}, 0xFFFFFFFEu},
        // c1 = 3, c2 = 3 + 10 % 29 = 13: top 3 bits and bits 0 to 17 go, 18 to 28 stay.
        HelperCase {"OuterKeepsMiddle", cross_outer_bits, {r31(3), r31(10)}, 0x1FFC0000u},
        // c1 = 31 % 31 = 0 and c2 = 0: only bit 31 stays.
        HelperCase {"OuterFirstCutBelow31", cross_outer_bits, {r31(31), r31(32)}, 0x80000000u},
        // c1 = 30, c2 = 31: the top 30 bits go, no low bits.
        HelperCase {"OuterLastCutKeepsLowBits", cross_outer_bits, {r31(30), r31(1)}, 0x00000003u},
        HelperCase {"UniformOddDrawsExchange", cross_uniform_bits, every_third_bit_odd(),
                    ~every_third_bit}),
    [](const auto &tested) { return tested.param.name; });

// --- chromosome operations, hand-worked from scripted draws ---

using Operation = void (Chromosome::*)(Chromosome &);

struct OperationCase
{
    std::string name;
    Operation operation;
    std::int32_t encode;
    std::int32_t function_index; // 0 counts bits, 1 is real-valued
    std::vector<Draw> draws;
    std::vector<std::uint32_t> a_codes; // one per gene
    std::string swapped; // per gene: 1 where the values (whole codons) were traded
};

class OperationTest : public CrossoverTest, public ::testing::WithParamInterface<OperationCase>
{ };

TEST_P(OperationTest, ExchangesTheDrawnParts)
{
    const OperationCase &c = GetParam();
    use(c.encode, c.function_index, static_cast<std::int32_t>(c.a_codes.size()));
    // Constructed after use() so that, like the expected codes, they have a_codes.size() genes.
    Chromosome a;
    Chromosome b;
    fill_parents(a, b);
    {
        ScriptedSource source {};
        for (const Draw &draw : c.draws)
            source.add(draw);
        (a.*c.operation)(b);
    }
    // A traded codon carries its value across, so a then holds b's -1 - i and b holds a's 1 + i;
    // bit-level exchanges leave both values in place.
    for (int i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("gene " + std::to_string(i));
        const bool swapped = c.swapped[i] == '1';
        EXPECT_EQ(a.codons[i].code, c.a_codes[i]);
        EXPECT_EQ(b.codons[i].code, ~c.a_codes[i]);
        EXPECT_EQ(a.codons[i].value, swapped ? -1.0 - i : 1.0 + i);
        EXPECT_EQ(b.codons[i].value, swapped ? 1.0 + i : -1.0 - i);
    }
    // Crossover exchanges genes only, so each fitness must stay.
    EXPECT_EQ(a.fitness, 7.0);
    EXPECT_EQ(b.fitness, -7.0);
}

// Named pointers to the four member operations, called as (a.*operation)(b).
const Operation one_point = &Chromosome::one_point_crossover;
const Operation two_point = &Chromosome::two_point_crossover;
const Operation multi_point = &Chromosome::multi_point_crossover;
const Operation uniform = &Chromosome::uniform_crossover;

// Bit-form operations take a codon draw and then bit draws. In the first case, 6 % 4 = 2 picks
// codon 2 and 36 % 32 = 4 exchanges its top four bits, leaving 0x0FFFFFFF. Codon-form operations
// take only codon draws.
INSTANTIATE_TEST_SUITE_P(
    Cases, OperationTest,
    ::testing::Values(
        // k = 6 % 4 = 2: codons 0 and 1 traded, the top 4 bits of codon 2.
        OperationCase {"OnePointBitCutInsideCodon",
                       one_point,
                       BinaryEncoding,
                       1,
                       {r31(6), r31(36)},
                       {0u, 0u, 0x0FFFFFFFu, ones},
                       "1100"},
        OperationCase {"OnePointBitOneGeneCrossesItsHighBits",
                       one_point,
                       GrayEncoding,
                       1,
                       {r31(7), r31(1)},
                       {0x7FFFFFFFu},
                       "0"},
        // In bit mode bit 0 is all that counts, and cross_high_bits never reaches it.
        OperationCase {"OnePointBitModeSparesBit0",
                       one_point,
                       BinaryEncoding,
                       0,
                       {r31(1), r31(31)},
                       {0u, 1u},
                       "10"},
        // k = 5 % 3 = 2: drawn below n - 1.
        OperationCase {
            "OnePointCodon", one_point, NaiveEncoding, 1, {r31(5)}, {0u, 0u, ones, ones}, "1100"},
        OperationCase {
            "OnePointCodonOneGeneDrawsNothing", one_point, NaiveEncoding, 1, {}, {ones}, "0"},
        OperationCase {"OnePointCodonTwoGenesNeverExchange",
                       one_point,
                       NaiveEncoding,
                       1,
                       {r31(1)},
                       {ones, ones},
                       "00"},
        // p1 = 5 % 4 = 1, p2 = 1 + 2 % 3 = 3: codon 0 traded, top 8 bits of codon 1, low 4 of 3.
        OperationCase {"TwoPointBitCutsInTwoCodons",
                       two_point,
                       BinaryEncoding,
                       1,
                       {r31(5), r31(2), r31(8), r31(28)},
                       {0u, 0x00FFFFFFu, ones, 0xFFFFFFF0u},
                       "1000"},
        // p1 = 0, p2 = 3: no whole codon; cross_low_bits trades all of codon 3's code, not its
        // value.
        OperationCase {"TwoPointBitFirstAndLastCodon",
                       two_point,
                       GrayEncoding,
                       1,
                       {r31(0), r31(3), r31(0), r31(0)},
                       {ones, ones, ones, 0u},
                       "0000"},
        // p1 = p2 = 2: codons 0, 1 and 3 traded, cross_outer_bits on codon 2 (c1 = 3, c2 = 13).
        OperationCase {"TwoPointBitBothCutsInOneCodon",
                       two_point,
                       BinaryEncoding,
                       1,
                       {r31(2), r31(0), r31(3), r31(10)},
                       {0u, 0u, 0x1FFC0000u, 0u},
                       "1101"},
        // p1 = 1 % 3 = 1, p2 = 1 + 1 % 3 = 2: codon 0 and codons 2 to 3 traded, codon 1 stays.
        OperationCase {"TwoPointCodonKeepsMiddle",
                       two_point,
                       NaiveEncoding,
                       1,
                       {r31(1), r31(1)},
                       {0u, ones, 0u, 0u},
                       "1011"},
        // p1 = 5 % 3 = 2, p2 = 2 + 2 % 2 = 2: everything traded.
        OperationCase {"TwoPointCodonEqualCutsExchangeAll",
                       two_point,
                       NaiveEncoding,
                       1,
                       {r31(5), r31(2)},
                       {0u, 0u, 0u, 0u},
                       "1111"},
        // m = 43 * 3 % 128 = 1, then one bit-form one-point step at k = 2.
        OperationCase {"MultiPointBitRealValued",
                       multi_point,
                       BinaryEncoding,
                       1,
                       {r15(43), r15(3), r31(2), r31(4)},
                       {0u, 0u, 0x0FFFFFFFu, ones},
                       "1100"},
        // m = 2: codon 0 traded twice comes back.
        OperationCase {"MultiPointBitRepeats",
                       multi_point,
                       GrayEncoding,
                       1,
                       {r15(2), r15(1), r31(1), r31(0), r31(3), r31(16)},
                       {ones, 0u, 0u, 0x0000FFFFu},
                       "0110"},
        OperationCase {"MultiPointBitCountingNoRepetition",
                       multi_point,
                       BinaryEncoding,
                       0,
                       {r31(8)},
                       {ones, ones, ones, ones},
                       "0000"},
        // Bit-counting function: m = random_index(4) = 1.
        OperationCase {"MultiPointBitCounting",
                       multi_point,
                       GrayEncoding,
                       0,
                       {r31(5), r31(1), r31(31)},
                       {0u, 1u, ones, ones},
                       "1000"},
        // Naive encoding takes the codon form, in bit mode too: m = 2, k = 2 then 4 % 3 = 1.
        OperationCase {"MultiPointCodon",
                       multi_point,
                       NaiveEncoding,
                       0,
                       {r31(2), r31(2), r31(4)},
                       {ones, 0u, ones, ones},
                       "0100"},
        OperationCase {"UniformCodon",
                       uniform,
                       NaiveEncoding,
                       1,
                       {r31(1), r31(2), r31(3), r31(4)},
                       {0u, ones, 0u, ones},
                       "1010"},
        OperationCase {"UniformBit",
                       uniform,
                       BinaryEncoding,
                       1,
                       [] {
                           // Codon 0 gets the every-third-bit draws and codon 1 only even ones, so
                           // a loses eleven bits of codon 0, keeps codon 1, and no value moves;
                           // the bit form spends 32 draws per codon.
                           std::vector<Draw> draws = every_third_bit_odd();
                           for (int bit = 0; bit < 32; ++bit)
                               draws.push_back(r31(2 * bit));
                           return draws;
                       }(),
                       {~every_third_bit, ones},
                       "00"}),
    [](const auto &tested) { return tested.param.name; });

// --- properties over every operation and form ---

struct Form
{
    const char *name;
    std::int32_t encode;
    std::int32_t function_index;
};
// Binary and Gray take the bit form and naive the codon form; function 0 puts the Gray row in bit
// mode, so the rows cover both forms and bit mode.
constexpr Form forms[] = {
    {"binary, real-valued", BinaryEncoding, 1},
    {"Gray, bit mode", GrayEncoding, 0},
    {"naive", NaiveEncoding, 1},
};
// The order matters only for the trace, which names an operation by its index o.
constexpr Operation operations[] = {
    &Chromosome::one_point_crossover, &Chromosome::two_point_crossover,
    &Chromosome::multi_point_crossover, &Chromosome::uniform_crossover};

// Pairing a chromosome with itself must leave its genes unchanged yet use exactly as many draws as
// pairing two distinct parents, so the random sequence after a crossover does not depend on
// whether the pair was one entry.
TEST_F(CrossoverTest, ChromosomePairedWithItselfStaysButDrawsAsWithAPartner)
{
    for (const Form &form : forms) {
        for (int o = 0; o < 4; ++o) {
            for (std::uint64_t seed = 1; seed <= 20; ++seed) {
                SCOPED_TRACE(std::string(form.name) + ", operation " + std::to_string(o) + ", seed "
                             + std::to_string(seed));
                use(form.encode, form.function_index, 5);
                Chromosome self;
                Chromosome before;
                Chromosome a;
                Chromosome b;
                // Seeds the thread's generator so that randomize() gives each seed its own
                // starting genes.
                rng::seed(seed * 7919);
                self.randomize();
                before = self;

                int self_draws = 0;
                {
                    // The CountingSource tallies draws in count; it is given the same seed here
                    // and again below, and the two counts must match.
                    CountingSource source(seed);
                    (self.*operations[o])(self);
                    self_draws = source.count;
                }
                EXPECT_TRUE(same_genes(self, before));

                fill_parents(a, b);
                CountingSource source(seed);
                (a.*operations[o])(b);
                EXPECT_EQ(source.count, self_draws);
            }
        }
    }
}

// With zero genes, every operation, with a partner and with itself, must run against an empty
// script.
TEST_F(CrossoverTest, NoGenesNoDrawsNoChange)
{
    for (const Form &form : forms) {
        SCOPED_TRACE(form.name);
        use(form.encode, form.function_index, 0);
        Chromosome a;
        Chromosome b;
        ScriptedSource none {};
        for (Operation operation : operations) {
            (a.*operation)(b);
            (a.*operation)(a);
        }
    }
}

// --- the crossover steps of the run ---

using Step = void (Bench_Env::*)();
// draws_per_pair counts what the chromosome operation draws; each pairing also draws its two
// entries, hence 2 + draws_per_pair at the check below.
struct StepInfo
{
    const char *name;
    Step step;
    int draws_per_pair; // with one gene under naive encoding
};
constexpr StepInfo steps[] = {
    {"one point", &Bench_Env::crossover_one_point, 0}, // random_index(0) draws nothing
    {"two point", &Bench_Env::crossover_two_point, 1}, // p2: random_index(1)
    {"multi-point", &Bench_Env::crossover_multi_point, 1}, // m = random_index(1) = 0
    {"uniform", &Bench_Env::crossover_uniform, 1}, // one rand31() per codon
};

// A step runs population times rate operations, rounded up, each costing two entry draws plus the
// operation's own: uniform at 50 and 0.6f spends 31 * 3 = 93 draws, and a rate of 0 draws nothing.
TEST_F(CrossoverTest, StepRunsPopulationTimesRateRoundedUp)
{
    struct Count
    {
        std::int32_t population;
        float rate;
        int operations;
    };
    // 50 * 0.6f is 30.0000012, so 31; 100 * 0.5f is exactly 50.
    constexpr Count counts[] = {
        {50, 0.6f, 31}, {100, 0.5f, 50}, {50, 0.0f, 0}, {50, 1.0f, 50}, {1, 1.0f, 1}};
    for (const StepInfo &step : steps) {
        for (const Count &count : counts) {
            SCOPED_TRACE(std::string(step.name) + ", population " + std::to_string(count.population)
                         + ", rate " + std::to_string(count.rate));
            // One gene under naive encoding, the setting for which the draws_per_pair column was
            // worked out.
            use(NaiveEncoding, 1, 1);
            define.population = count.population;
            define.crossover_rate = count.rate;
            Bench_Env run(true, nullptr);
            // init_run() comes after the settings because it takes its own copy of the rate, as
            // the next test shows.
            run.init_run();
            CountingSource source(1);
            (run.*step.step)();
            EXPECT_EQ(source.count, count.operations * (2 + step.draws_per_pair));
        }
    }
}

// The rate is 0 at init_run() and 1 afterwards; with an empty script, the uniform step must make
// no draw at all, showing that it runs on the copy.
TEST_F(CrossoverTest, StepRateIsTheCopyTakenAtRunStart)
{
    use(NaiveEncoding, 1, 1);
    define.population = 10;
    define.crossover_rate = 0.0f;
    Bench_Env run(true, nullptr);
    run.init_run();
    define.crossover_rate = 1.0f;
    ScriptedSource none {};
    run.crossover_uniform();
}

TEST_F(CrossoverTest, StepPairsTheDrawnEntries)
{
    use(NaiveEncoding, 1, 1);
    define.population = 3;
    define.crossover_rate = 0.2f; // 3 * 0.2f is just above 0.6: one operation
    Bench_Env run(true, nullptr);
    run.init_run();
    // Codes 0, 1, 2 and values 0, 10, 20 mark each entry, so a traded codon shows where it went.
    for (int i = 0; i < 3; ++i)
        run.chromosomes[i].codons[0] = {static_cast<std::uint32_t>(i), 10.0 * i};

    {
        // a = 5 % 3 = 2, b = 1; the uniform draw is odd, so their codon is traded.
        ScriptedSource source {r31(5), r31(1), r31(1)};
        run.crossover_uniform();
    }
    // Entry 0 was not drawn and keeps code 0; entries 2 and 1 traded both code and value.
    EXPECT_EQ(run.chromosomes[0].codons[0].code, 0u);
    EXPECT_EQ(run.chromosomes[1].codons[0].code, 2u);
    EXPECT_EQ(run.chromosomes[1].codons[0].value, 20.0);
    EXPECT_EQ(run.chromosomes[2].codons[0].code, 1u);
    EXPECT_EQ(run.chromosomes[2].codons[0].value, 10.0);
}

} // namespace
