// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromosome.h"

#include "define.h"
#include "random.h"
#include "savedsettings.h"
#include "scripted_draws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// Bit k of the binary value is the exclusive-or of bits k to 31 of the Gray word.
std::uint32_t gray_reference(std::uint32_t gray)
{
    std::uint32_t binary = 0;
    // Worked example: gray 3 has bits 0 and 1 set, so bit 1 of the result is 1 and bit 0 is 1 xor
    // 1 = 0, giving binary 2, as in the Examples table.
    for (int k = 0; k < 32; ++k) {
        std::uint32_t parity = 0;
        for (int j = k; j < 32; ++j)
            parity ^= (gray >> j) & 1u;
        binary |= parity << k;
    }
    return binary;
}

} // namespace

TEST(GrayToBinary, Examples)
{
    const struct
    {
        std::uint32_t gray, binary;
    } cases[] = {
        {0, 0},
        {1, 1},
        {2, 3},
        {3, 2},
        {0x80000000u, 0xFFFFFFFFu},
        {0xC0000000u, 0x80000000u},
        {0xFFFFFFFFu, 0xAAAAAAAAu},
        {0x00000010u, 0x0000001Fu}, // an odd nibble complements every nibble below it
        {0x00000018u, 0x00000010u},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "gray 0x" << c.gray);
        EXPECT_EQ(gray_to_binary(c.gray), c.binary);
    }
    // Each of the sixteen entries of gray_nibble_table is checked against the parity definition on
    // its own 4-bit index.
    for (std::uint32_t g = 0; g < 16; ++g)
        EXPECT_EQ(gray_nibble_table[g], gray_reference(g)) << "nibble " << g;
}

TEST(GrayToBinary, MatchesTheParityDefinitionAndInvertsGrayCoding)
{
    // A fixed seed makes the 20000 words the same on every run, so a failing word can be repeated.
    rng::Xoshiro128 words(20240611);
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t w = words.next();
        ASSERT_EQ(gray_to_binary(w), gray_reference(w)) << std::hex << "word 0x" << w;
        // w ^ (w >> 1) is the Gray code of w, so decoding it must give w back; this checks the
        // inverse, which the parity comparison alone does not.
        ASSERT_EQ(gray_to_binary(w ^ (w >> 1)), w) << std::hex << "binary 0x" << w;
    }
    // A single set bit k decodes to bits 0 to k all set; for example 1u << 4 gives 0x1F, as in
    // Examples.
    for (int bit = 0; bit < 32; ++bit) {
        const std::uint32_t w = 1u << bit;
        EXPECT_EQ(gray_to_binary(w), gray_reference(w)) << "bit " << bit;
    }
}

class ChromosomeTest : public SavedSettingsTest
{
protected:
    // Sets the three pieces of global state that decode_codon reads: the decode range, bit_mode
    // and define.encode.
    void use(bool bits, std::int32_t encoding, double low = -5.12, double high = 5.12)
    {
        set_decode_range(low, high);
        bit_mode = bits;
        define.encode = encoding;
    }
};

TEST_F(ChromosomeTest, DecodeUnderEachEncoding)
{
    const double low = -5.12;
    const double high = 5.12;
    use(false, BinaryEncoding, low, high);
    const struct
    {
        const char *name;
        std::int32_t encoding;
        std::uint32_t code;
        double value;
        double expected;
    } cases[] = {
        {"new codon, binary", BinaryEncoding, 0, 0.0, low},
        {"new codon, Gray", GrayEncoding, 0, 0.0, low},
        {"new codon, naive", NaiveEncoding, 0, 0.0, 0.0},
        {"binary ignores value", BinaryEncoding, 0, 3.0, low},
        {"binary 2^31", BinaryEncoding, 0x80000000u, 0.0, low + 2147483648.0 * decode_step},
        {"Gray 0xC0000000 is binary 2^31", GrayEncoding, 0xC0000000u, 0.0,
         low + 2147483648.0 * decode_step},
        {"Gray 3 is binary 2", GrayEncoding, 3, 0.0, low + 2.0 * decode_step},
        {"naive above the range", NaiveEncoding, 0xFFFFFFFFu, 123.25, 123.25},
        {"naive below the range", NaiveEncoding, 0, -1e9, -1e9},
    };
    // Each case sets define.encode itself; binary and Gray give low plus the binary code times
    // decode_step, with Gray first turned to binary, while naive returns the stored value even
    // outside the range.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        define.encode = c.encoding;
        EXPECT_EQ(decode_codon(Codon {c.code, c.value}), c.expected);
    }

    // The top of the code range reaches the top of the decode range within the last place.
    define.encode = BinaryEncoding;
    // EXPECT_DOUBLE_EQ allows a few units in the last place, since low + (2^32 - 1) × decode_step
    // can miss high by rounding; Gray 0x80000000 is binary 0xFFFFFFFF, so it reaches the same top.
    EXPECT_DOUBLE_EQ(decode_codon(Codon {0xFFFFFFFFu, 0.0}), high);
    define.encode = GrayEncoding;
    EXPECT_DOUBLE_EQ(decode_codon(Codon {0x80000000u, 0.0}), high);
}

TEST_F(ChromosomeTest, DecodeReadsTheSettingsAtEachCall)
{
    use(false, BinaryEncoding, 0.0, 1.0);
    const Codon gene {0x80000000u, 0.25};
    const double binary = decode_codon(gene);
    define.encode = GrayEncoding;
    // Read as Gray, 0x80000000 is binary 0xFFFFFFFF, the top of 0 to 1, while read as binary it
    // lies near the middle; the difference shows that the encoding is looked up at each call.
    EXPECT_DOUBLE_EQ(decode_codon(gene), 1.0);
    EXPECT_NE(decode_codon(gene), binary);
    define.encode = NaiveEncoding;
    EXPECT_EQ(decode_codon(gene), 0.25);
    set_decode_range(-1.0, 1.0);
    define.encode = BinaryEncoding;
    // Over -1 to 1, code 2^31 lies at the middle, within 1e-9 of 0.
    EXPECT_NEAR(decode_codon(gene), 0.0, 1e-9);
}

// In bit mode the result is bit 0 of the code, whatever the encoding; 0xFFFFFFFE is even, so it
// gives 0, and the stored 0.75 is ignored.
TEST_F(ChromosomeTest, BitModeReadsBitZeroUnderEveryEncoding)
{
    const struct
    {
        std::uint32_t code;
        double expected;
    } cases[] = {{0, 0.0}, {1, 1.0}, {2, 0.0}, {0xFFFFFFFFu, 1.0}, {0xFFFFFFFEu, 0.0}};
    for (const std::int32_t encoding : {BinaryEncoding, GrayEncoding, NaiveEncoding}) {
        use(true, encoding);
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << "encoding " << encoding << " code " << c.code);
            EXPECT_EQ(decode_codon(Codon {c.code, 0.75}), c.expected);
        }
    }
}

TEST_F(ChromosomeTest, RandomCodonDrawsFourBytesHighFirstThenTheValue)
{
    use(false, BinaryEncoding, -2.048, 2.048);
    Codon gene;
    {
        // Only the low byte of each rand31() draw counts.
        ScriptedDraws draws {r31(0x112), r31(0x7FFFFF34), r31(0x56), r31(0x100 + 0x78), r15(0)};
        // The low bytes 0x12, 0x34, 0x56 and 0x78, taken in draw order, fill the code from its
        // high byte down.
        random_codon(gene);
    }
    EXPECT_EQ(gene.code, 0x12345678u);
    EXPECT_EQ(gene.value, -2.048); // r = 0 gives the low end exactly

    {
        ScriptedDraws draws {r31(0xFF), r31(0xFF), r31(0xFF), r31(0x7FFFFFFF), r15(32767)};
        random_codon(gene);
    }
    EXPECT_EQ(gene.code, 0xFFFFFFFFu);
    // The value is low + r / 32767 × (high - low), so r = 32767 gives -2.048 + 4.096 = 2.048.
    EXPECT_DOUBLE_EQ(gene.value, 2.048);

    // Both fields are set in bit mode too.
    use(true, BinaryEncoding, 0.0, 1.0);
    {
        ScriptedDraws draws {r31(0), r31(0), r31(0), r31(1), r15(16384)};
        // Bit mode still uses all five draws, and the value becomes 16384 / 32767 of the way
        // across 0 to 1.
        random_codon(gene);
    }
    EXPECT_EQ(gene.code, 1u);
    EXPECT_DOUBLE_EQ(gene.value, 16384.0 / 32767.0);
}

TEST_F(ChromosomeTest, ConstructionBuildsZeroedGenesOfTheCurrentNumber)
{
    define.codon_no = 7;
    Chromosome c;
    EXPECT_EQ(c.size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(c.codons[i].code, 0u);
        EXPECT_EQ(c.codons[i].value, 0.0);
    }
    define.codon_no = 0;
    Chromosome empty;
    EXPECT_EQ(empty.size(), 0);
    // Zero genes still gets a non-null array.
    EXPECT_NE(empty.codons, nullptr);
}

TEST_F(ChromosomeTest, RandomizeFillsGenesInOrderAndLeavesFitness)
{
    use(false, NaiveEncoding, 0.0, 1.0);
    define.codon_no = 3;
    Chromosome c;
    c.fitness = 42.5;
    {
        // Each gene uses five draws in turn, four code bytes and then one value, and randomize
        // leaves fitness as it was.
        ScriptedDraws draws {r31(1), r31(2),  r31(3),  r31(4),  r15(0), // gene 0
                             r31(5), r31(6),  r31(7),  r31(8),  r15(32767), // gene 1
                             r31(9), r31(10), r31(11), r31(12), r15(1)}; // gene 2
        c.randomize();
    }
    EXPECT_EQ(c.fitness, 42.5);
    EXPECT_EQ(c.codons[0].code, 0x01020304u);
    EXPECT_EQ(c.codons[1].code, 0x05060708u);
    EXPECT_EQ(c.codons[2].code, 0x090A0B0Cu);
    EXPECT_EQ(c.codons[0].value, 0.0);
    EXPECT_DOUBLE_EQ(c.codons[1].value, 1.0);
    EXPECT_DOUBLE_EQ(c.codons[2].value, 1.0 / 32767.0);
}

TEST_F(ChromosomeTest, AssignmentCopiesFitnessAndGenesIntoItsOwnArray)
{
    define.codon_no = 4;
    Chromosome source;
    Chromosome target;
    for (int i = 0; i < 4; ++i)
        source.codons[i] = Codon {static_cast<std::uint32_t>(0xA0 + i), 0.5 * i};
    source.fitness = -3.25;
    const Codon *source_genes = source.codons;
    const Codon *target_genes = target.codons;

    target = source;
    // Assignment copies into the target's own array: both arrays keep their addresses, and a later
    // change to the source leaves the target alone.
    EXPECT_EQ(target.codons, target_genes);
    EXPECT_EQ(source.codons, source_genes);
    EXPECT_EQ(target.fitness, -3.25);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(target.codons[i].code, source.codons[i].code);
        EXPECT_EQ(target.codons[i].value, source.codons[i].value);
    }
    // The copy is independent of the source.
    source.codons[0].code = 0;
    EXPECT_EQ(target.codons[0].code, 0xA0u);

    const Chromosome &same = target;
    // Assigning through a reference to itself leaves the array, fitness and genes as they were.
    target = same;
    EXPECT_EQ(target.codons, target_genes);
    EXPECT_EQ(target.fitness, -3.25);
    EXPECT_EQ(target.codons[3].code, 0xA3u);
    EXPECT_EQ(target.codons[3].value, 1.5);
}

TEST_F(ChromosomeTest, AssignmentBetweenSizesStaysInsideBothArrays)
{
    // Chromosomes of different gene numbers never meet in a run; if they did, a copy must not
    // write or read past either array (AddressSanitizer watches this).
    define.codon_no = 2;
    Chromosome small;
    small.codons[1].code = 7;
    define.codon_no = 5;
    Chromosome large;
    large.codons[4].code = 9;
    // Copying between sizes 2 and 5 touches only the first two genes, so large keeps 9 in gene 4.
    large = small;
    EXPECT_EQ(large.codons[1].code, 7u);
    EXPECT_EQ(large.codons[4].code, 9u);
    small = large;
    EXPECT_EQ(small.codons[1].code, 7u);
}

TEST_F(ChromosomeTest, SwapTradesFitnessAndGenes)
{
    define.codon_no = 3;
    Chromosome a;
    Chromosome b;
    a.fitness = 1.0;
    b.fitness = 2.0;
    a.codons[2] = {5u, 0.5};
    b.codons[2] = {6u, 0.75};
    a.swap(b);
    EXPECT_EQ(a.fitness, 2.0);
    EXPECT_EQ(b.fitness, 1.0);
    EXPECT_EQ(a.codons[2].code, 6u);
    EXPECT_EQ(b.codons[2].value, 0.5);
    a.swap(a);
    EXPECT_EQ(a.fitness, 2.0);
    EXPECT_EQ(a.codons[2].code, 6u);

    // Of different gene numbers, each keeps its own size and the shared genes trade places.
    define.codon_no = 5;
    Chromosome large;
    large.codons[0].code = 9;
    large.codons[4].code = 4;
    // Swapping sizes 3 and 5 trades the first three genes: large gets a's 6 in gene 2 and keeps 4
    // in gene 4, and each side keeps its size.
    a.swap(large);
    EXPECT_EQ(a.size(), 3);
    EXPECT_EQ(large.size(), 5);
    EXPECT_EQ(a.codons[0].code, 9u);
    EXPECT_EQ(large.codons[2].code, 6u);
    EXPECT_EQ(large.codons[4].code, 4u);
}

TEST_F(ChromosomeTest, EvaluateStoresAndReturnsTheObjective)
{
    use(false, NaiveEncoding);
    // objective gets the gene array and its count; with 3 genes and value 0.5, evaluate returns 3
    // × 100 + 0.5 = 300.5 and also stores it in fitness.
    objective = [](const Codon *genes, int n) {
        return n * 100.0 + genes[0].value;
    };
    define.codon_no = 3;
    Chromosome c;
    c.codons[0].value = 0.5;
    EXPECT_EQ(c.evaluate(), 300.5);
    EXPECT_EQ(c.fitness, 300.5);
}
