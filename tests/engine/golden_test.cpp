// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Seeded runs recorded once and compared bit for bit: the three timed workloads, every selection
// scheme, crossover and mutation under each encoding, and every function. A run is folded into one
// hash of everything the window could see and more: at each new best the generation, the best value
// and the best chromosome's genes; at each generation the generation, the best value and the
// average; after each generation every gene of the population (code and value); at the end the
// next draw of the random source, so a draw made or skipped anywhere shows. Beside the hash stand
// the generations run, the best value and the last average, to read at a glance.
//
// A change that moves any of these is a change of behaviour, not of speed: the same seed and
// settings must give the same run.

#include "define.h"
#include "environ.h"
#include "functions.h"
#include "random.h"
#include "savedsettings.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

namespace {

// FNV-1a over the bytes of each value.
class Fold
{
public:
    template<class T> void add(const T &value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char byte : bytes) {
            m_hash ^= byte;
            m_hash *= 0x100000001b3ull;
        }
    }
    void add_genes(const Chromosome &c)
    {
        for (int g = 0; g < c.size(); ++g) {
            add(c.codons[g].code);
            add(c.codons[g].value);
        }
    }
    std::uint64_t hash() const { return m_hash; }

private:
    std::uint64_t m_hash = 0xcbf29ce484222325ull;
};

// What the window is shown: the new bests with their chromosome, and each generation's figures.
// The timing notification is left out, since when it comes depends on the clock.
class FoldingObserver : public RunObserver
{
public:
    explicit FoldingObserver(Fold &fold)
        : m_fold(fold)
    { }
    void show_best(Bench_Env &run) override
    {
        m_fold.add('b');
        m_fold.add(run.generation);
        m_fold.add(run.best_value);
        m_fold.add_genes(run.best_chromosome);
    }
    void show_timing(Bench_Env &) override { }
    void show_generation(Bench_Env &run) override
    {
        m_fold.add('g');
        m_fold.add(run.generation);
        m_fold.add(run.best_value);
        m_fold.add(run.average);
    }
    void RunFinished(Bench_Env &) override { }

private:
    Fold &m_fold;
};

struct GoldenCase
{
    const char *name;
    int function;
    int encoding;
    int genes;
    int population;
    int selection;
    int crossover;
    int mutation;
    float crossover_rate;
    float mutate_rate;
    float mutate_range;
    int generations; // the limit; a run that reaches the optimum stops before it
    bool stop_at_optimum; // the function's known optimum ends the run, as in the window
    std::uint64_t seed;
    // Recorded from the engine before any tuning.
    std::uint64_t hash;
    int generations_run;
    double best_value;
    double last_average;
};

void PrintTo(const GoldenCase &c, std::ostream *os)
{
    *os << c.name;
}

struct Outcome
{
    std::uint64_t hash;
    int generations_run;
    double best_value;
    double last_average;
};

Outcome run_case(const GoldenCase &c)
{
    define.function_index = c.function;
    select_function();
    define.encode = c.encoding;
    define.codon_no = c.genes;
    define.population = c.population;
    define.selection = c.selection;
    define.crossover_op = c.crossover;
    define.mutation_op = c.mutation;
    define.crossover_rate = c.crossover_rate;
    define.mutate_rate = c.mutate_rate;
    define.mutate_range = c.mutate_range;
    define.max_generation = c.generations - 1;
    define.delay = 0;
    define.object_value = c.stop_at_optimum ? function_specs[c.function].object_value
                                            : -std::numeric_limits<double>::infinity();

    Fold fold;
    FoldingObserver observer(fold);
    Bench_Env run(true, &observer);
    rng::seed(c.seed);
    run.init_run();
    int generations_run = 0;
    while (run.run_generation()) {
        ++generations_run;
        for (int i = 0; i < run.population_size(); ++i)
            fold.add_genes(run.chromosomes[i]);
    }
    fold.add(rng::rand31());
    return {fold.hash(), generations_run, run.best_value, run.average};
}

class GoldenRun : public SavedSettingsTest, public ::testing::WithParamInterface<GoldenCase>
{ };

TEST_P(GoldenRun, SameAsRecorded)
{
    const GoldenCase &c = GetParam();
    const Outcome got = run_case(c);
    EXPECT_EQ(got.generations_run, c.generations_run);
    EXPECT_EQ(got.best_value, c.best_value);
    EXPECT_EQ(got.last_average, c.last_average);
    EXPECT_EQ(got.hash, c.hash);
    if (HasFailure()) {
        // The row as it would be recorded now, to compare by eye.
        char row[160];
        std::snprintf(row, sizeof row, "0x%016" PRIx64 "ull, %d, %.17g, %.17g", got.hash,
                      got.generations_run, got.best_value, got.last_average);
        ADD_FAILURE() << "now: " << row;
    }
}

constexpr int B = BinaryEncoding;
constexpr int G = GrayEncoding;
constexpr int N = NaiveEncoding;

// clang-format off
const GoldenCase golden_cases[] = {
    // name                 fn enc genes pop sel cx mut  pc     pm     range  gens  optimum seed
    // The three timed workloads (bench/workloads.h).
    {"Defaults",             0, B, 32,   50,  0, 0, 0, 0.6f, 0.01f, 1.0f,  300, false, 1,
     0xad4580b7c86d3164ull, 300, 0, 0},
    {"SphereNaive",          1, N, 5,    50,  2, 3, 1, 0.6f, 0.01f, 0.1f,  300, false, 2,
     0x67092efe1147c391ull, 300, 0.0065327449183483341, 0.0084596310868458764},
    {"Large",                0, B, 100, 1000, 0, 0, 0, 0.6f, 0.01f, 1.0f,   20, false, 3,
     0x567dc896029a0322ull, 20, 16, 24.187999999999999},
    // The defaults until the optimum stops the run.
    {"DefaultsToOptimum",    0, B, 32,   50,  0, 0, 0, 0.6f, 0.01f, 1.0f, 5000, true,  4,
     0x520fe6e3c8b8c966ull, 38, 0, 0.97999999999999998},
    // Every selection scheme; 37 chromosomes give the extinctive and elitist rules up to 3.
    {"PureProportional",     2, G, 10,   37,  0, 0, 0, 0.6f, 0.02f, 1.0f,   80, false, 10,
     0x1f4a0af9ab845963ull, 80, 26.376307426797506, 26.431799520967424},
    {"PureRanking",          2, G, 10,   37,  1, 0, 0, 0.6f, 0.02f, 1.0f,   80, false, 11,
     0x8167e21c979bdc19ull, 80, 26.50006537231506, 28.206738030389523},
    {"PureTournament",       2, G, 10,   37,  2, 0, 0, 0.6f, 0.02f, 1.0f,   80, false, 12,
     0x3222cf1fe770071aull, 80, 27.344674904652258, 28.737150921233294},
    {"ElitistProportional",  2, G, 10,   37,  3, 0, 0, 0.6f, 0.02f, 1.0f,   80, false, 13,
     0x00325ded2c76aecaull, 80, 18.239332653290596, 23.341293251695483},
    {"ElitistRanking",       2, G, 10,   37,  4, 0, 0, 0.6f, 0.02f, 1.0f,   80, false, 14,
     0xee71266a6846eff6ull, 80, 3.8737924006139512, 3.8776951610003945},
    {"ElitistTournament",    2, G, 10,   37,  5, 0, 0, 0.6f, 0.02f, 1.0f,   80, false, 15,
     0xbc58bd1a28918920ull, 80, 9.3063116947504714, 14.536644367252919},
    {"RightProportional",    2, G, 10,   37,  6, 0, 0, 0.6f, 0.02f, 1.0f,   80, false, 16,
     0x67c991d2d1d5f361ull, 80, 16.570164667128438, 16.88410025541506},
    {"RightRanking",         2, G, 10,   37,  7, 0, 0, 0.6f, 0.02f, 1.0f,   80, false, 17,
     0x90fc54cb4ccf9941ull, 80, 7.5631672396606717, 9.9871869788290528},
    {"RightTournament",      2, G, 10,   37,  8, 0, 0, 0.6f, 0.02f, 1.0f,   80, false, 18,
     0x625ab1e51c0311f5ull, 80, 15.320267228613556, 19.197276091662012},
    {"LeftProportional",     2, G, 10,   37,  9, 0, 0, 0.6f, 0.02f, 1.0f,   80, false, 19,
     0x10d299412ed3bfb3ull, 80, 46.277408451187462, 72.910909600563301},
    {"LeftRanking",          2, G, 10,   37, 10, 0, 0, 0.6f, 0.02f, 1.0f,   80, false, 20,
     0x06c5e0bdec0ff791ull, 80, 11.81279890690573, 16.832526400137986},
    {"LeftTournament",       2, G, 10,   37, 11, 0, 0, 0.6f, 0.02f, 1.0f,   80, false, 21,
     0x9d986101cfa19981ull, 80, 13.639208180179391, 16.951975974451155},
    // Equal fitness everywhere: proportional shares are equal (one gene, bit counting).
    {"EqualShares",          0, B, 1,    20,  0, 0, 0, 0.6f, 0.0f,  1.0f,   30, false, 22,
     0x0983ed7f32b9dbf5ull, 30, 0, 0},
    // Every crossover in bit form (binary and Gray) and codon form (naive); none.
    // The Michalewicz rows were recorded again when its sine became the portable one.
    {"OnePointBinary",       4, B, 10,   40,  1, 0, 0, 0.7f, 0.02f, 1.0f,   60, false, 30,
     0x8ae352a845410ee4ull, 60, -7.2133521774636984, -7.1676365046662678},
    {"TwoPointBinary",       4, B, 10,   40,  1, 1, 0, 0.7f, 0.02f, 1.0f,   60, false, 31,
     0xdca9b4747608a205ull, 60, -7.530085848797909, -7.5153773977177822},
    {"MultiPointBinary",     4, B, 10,   40,  1, 2, 0, 0.7f, 0.02f, 1.0f,   60, false, 32,
     0x5e16f5d29239b041ull, 60, -8.1369248681760098, -7.7301513943494653},
    {"UniformBinary",        4, B, 10,   40,  1, 3, 0, 0.7f, 0.02f, 1.0f,   60, false, 33,
     0x3cea1e7e0b2649eaull, 60, -8.3984730918888992, -8.0228727216329894},
    {"OnePointGray",         6, G, 5,    40,  4, 0, 0, 0.7f, 0.02f, 1.0f,   60, false, 34,
     0x3c500d1383302af8ull, 60, 1.4711678515891919, 1.7618516954029022},
    {"TwoPointGray",         6, G, 5,    40,  4, 1, 0, 0.7f, 0.02f, 1.0f,   60, false, 35,
     0x30929da91a520585ull, 60, 0.18198030204138443, 0.18205841808054193},
    {"MultiPointGray",       6, G, 5,    40,  4, 2, 0, 0.7f, 0.02f, 1.0f,   60, false, 36,
     0xef5533915b41ff53ull, 60, 0.70104030078019697, 0.70183226328560022},
    {"UniformGray",          6, G, 5,    40,  4, 3, 0, 0.7f, 0.02f, 1.0f,   60, false, 37,
     0x71f6d0b5db38702dull, 60, 0.61458860977082608, 1.2367423799070671},
    {"OnePointNaive",        6, N, 5,    40,  5, 0, 1, 0.7f, 0.05f, 0.2f,   60, false, 38,
     0x7b30d98f7b590940ull, 60, 0.40658078178857082, 0.5870465167069987},
    {"TwoPointNaive",        6, N, 5,    40,  5, 1, 1, 0.7f, 0.05f, 0.2f,   60, false, 39,
     0xb093f9769427ac11ull, 60, 0.00061957461441758898, 0.0021675407618344405},
    {"MultiPointNaive",      6, N, 5,    40,  5, 2, 1, 0.7f, 0.05f, 0.2f,   60, false, 40,
     0xb80142b70234562dull, 60, 0.6665392362337158, 0.71750833064244923},
    {"UniformNaive",         6, N, 5,    40,  5, 3, 1, 0.7f, 0.05f, 0.2f,   60, false, 41,
     0x95400eb657a9af95ull, 60, 0.019485295201767033, 0.035436757589185457},
    {"MultiPointBitCounting",0, B, 16,   40,  0, 2, 0, 0.7f, 0.02f, 1.0f,   60, false, 42,
     0x95c386a4eed66ddbull, 60, 0, 0.025000000000000001},
    {"NoCrossover",          2, B, 10,   40,  2, 4, 0, 0.7f, 0.02f, 1.0f,   60, false, 43,
     0x56df03b2f51933ecull, 60, 35.006846431669317, 38.751692175927538},
    // Mutations at their rates' ends, noise in bit mode (it flips bit 0), none.
    {"BitComplementRateOne", 2, B, 10,   30,  0, 0, 0, 0.6f, 1.0f,  1.0f,   40, false, 50,
     0x2359c14f236ef9aeull, 40, 18.720989930764802, 63.491927233642848},
    {"BitComplementHigh",    0, G, 20,   30,  6, 1, 0, 1.0f, 0.3f,  1.0f,   40, false, 51,
     0x3296444fdf4ac673ull, 40, 0, 5.9333333333333336},
    {"NoiseWide",            3, N, 5,    30,  9, 0, 1, 0.6f, 0.5f,  10.0f,  40, false, 52,
     0xd5d1697104335acbull, 40, -0.93779610436024696, -0.58320752784944252},
    {"NoiseInBitMode",       0, B, 20,   30,  0, 0, 1, 0.6f, 0.5f,  1.0f,   40, false, 53,
     0xdb0861d2ecd63a4dull, 40, 0, 1.0333333333333334},
    {"NoMutation",           2, G, 10,   30, 10, 3, 2, 0.6f, 0.5f,  1.0f,   40, false, 54,
     0xb7eef66d4c3b16e1ull, 40, 25.898192488135432, 26.016460948935315},
    // Every function under its default gene number.
    {"Uniary",               0, B, 32,   30,  3, 0, 0, 0.6f, 0.05f, 1.0f,   40, false, 60,
     0x0024a5c33276f285ull, 40, 0, 0.066666666666666666},
    {"Sphere",               1, B, 5,    30,  3, 0, 0, 0.6f, 0.05f, 1.0f,   40, false, 61,
     0x79cb313f05eba4cfull, 40, 1.2769265704158328, 1.9070412613667591},
    {"Griewank",             2, B, 5,    30,  3, 0, 0, 0.6f, 0.05f, 1.0f,   40, false, 62,
     0xd15936796a25f319ull, 40, 1.8297490163103785, 2.324740361562986},
    {"ShekelFoxholes",       3, B, 10,   30,  3, 0, 0, 0.6f, 0.05f, 1.0f,   40, false, 63,
     0xc52fe957ad0f2facull, 40, -0.37583465221847745, -0.36328079938420971},
    {"Michalewicz",          4, B, 5,    30,  3, 0, 0, 0.6f, 0.05f, 1.0f,   40, false, 64,
     0x726502eb7823d2f0ull, 40, -4.60301841631376, -4.4618503482321579},
    {"Langerman",            5, B, 5,    30,  3, 0, 0, 0.6f, 0.05f, 1.0f,   40, false, 65,
     0x70de6f6632554a12ull, 40, -0.32183786471469283, -0.2549277650226966},
    {"DeJong1",              6, B, 5,    30,  3, 0, 0, 0.6f, 0.05f, 1.0f,   40, false, 66,
     0x6270f5fd7410235dull, 40, 0.60351072429235952, 1.5836848509773327},
    {"DeJong2",              7, B, 2,    30,  3, 0, 0, 0.6f, 0.05f, 1.0f,   40, false, 67,
     0xd4e02505f1a58d32ull, 40, 0.09679448675659548, 2.2309565398053617},
    {"DeJong3",              8, B, 5,    30,  3, 0, 0, 0.6f, 0.05f, 1.0f,   40, false, 68,
     0xc919ce738123dc8full, 40, 2, 2.6000000000000001},
    {"DeJong4",              9, B, 30,   30,  3, 0, 0, 0.6f, 0.05f, 1.0f,   40, false, 69,
     0x7baee79b05e99ebdull, 40, 14.110673171166717, 27.780685380306366},
    {"DeJong5",             10, B, 2,    30,  3, 0, 0, 0.6f, 0.05f, 1.0f,   40, false, 70,
     0xbbd6e7ad4f89b391ull, 40, 1.0162397878488489, 4.8853695217867514},
    // Edge sizes: one chromosome, no genes.
    {"OneChromosome",        2, B, 5,     1,  5, 1, 0, 1.0f, 0.5f,  1.0f,   20, false, 80,
     0x58bfc16d89ae1b3eull, 20, 66.042878509452379, 146.92109499455256},
    {"NoGenes",              1, N, 0,    10,  4, 3, 1, 0.6f, 0.5f,  1.0f,   20, false, 81,
     0x138adf9c9b96308full, 20, 0, 0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Engine, GoldenRun, ::testing::ValuesIn(golden_cases),
                         [](const ::testing::TestParamInfo<GoldenCase> &tested) {
                             return std::string(tested.param.name);
                         });

} // namespace
