// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The engine at the ends of its settings, for the sanitizers to watch: the largest population with
// the most genes under every function, encoding, crossover and mutation (the twelve selection
// schemes taking turns), the longest run on the defaults, the widest mutation range, and rates of
// 0 and 1. After every generation each decoded gene lies in the decode range, each fitness is a
// number, and the population keeps its size.

#include "define.h"
#include "environ.h"
#include "functions.h"
#include "savedsettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// The threadless tests give ThreadSanitizer nothing to watch, and under it they would take minutes.
#if defined(__SANITIZE_THREAD__)
constexpr bool thread_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool thread_sanitizer = true;
#else
constexpr bool thread_sanitizer = false;
#endif
#else
constexpr bool thread_sanitizer = false;
#endif

constexpr int largest_population = 1000;
constexpr int most_genes = 100;

// Every setting and the current function are put back when a test ends.
class LongRunTest : public SavedSettingsTest
{
protected:
    // Makes `function` current as the window does, with an optimum no run reaches, so that every
    // run goes to its last generation.
    static void choose_function(int function)
    {
        define.function_index = function;
        select_function();
        define.object_value = -std::numeric_limits<double>::infinity();
        define.delay = 0;
    }
};

// Empty when every member of the population and the run's records are sound; otherwise the first
// fault found.
std::string population_fault(const Bench_Env &run)
{
    if (run.population_size() != define.population)
        return "population size " + std::to_string(run.population_size());
    auto chromosome_fault = [](const Chromosome &c, const std::string &name) -> std::string {
        if (c.size() != define.codon_no)
            return name + " has " + std::to_string(c.size()) + " genes";
        if (std::isnan(c.fitness))
            return name + " has a fitness that is not a number";
        for (int g = 0; g < c.size(); ++g) {
            const double value = decode_codon(c.codons[g]);
            if (!(value >= decode_low && value <= decode_high))
                return name + " gene " + std::to_string(g) + " decodes to " + std::to_string(value);
        }
        return {};
    };
    for (int i = 0; i < run.population_size(); ++i) {
        const std::string fault =
            chromosome_fault(run.chromosomes[i], "chromosome " + std::to_string(i));
        if (!fault.empty())
            return fault;
    }
    for (const auto &[record, name] :
         {std::pair {&run.gen_best, "gen_best"}, std::pair {&run.gen_worst, "gen_worst"},
          std::pair {&run.best_chromosome, "best_chromosome"}}) {
        const std::string fault = chromosome_fault(*record, name);
        if (!fault.empty())
            return fault;
    }
    return {};
}

// Drives `generations` generations without a thread, checking the population after each.
void run_checked(int generations)
{
    define.max_generation = generations - 1;
    Bench_Env run(true, nullptr);
    run.init_run();
    for (int g = 0; g < generations; ++g) {
        ASSERT_TRUE(run.run_generation()) << "generation " << g;
        ASSERT_EQ(population_fault(run), "") << "after generation " << g;
    }
    EXPECT_FALSE(run.run_generation());
    EXPECT_TRUE(std::isfinite(run.best_value));
}

// Under binary and Gray encoding the mutation is bit complement, under naive noise; "None" too.
int mutation_for(int encoding, bool none)
{
    return none ? 2 : encoding == NaiveEncoding ? 1 : 0;
}

class EveryOperatorAtTheLargestSizes : public LongRunTest, public ::testing::WithParamInterface<int>
{ };

// One run per encoding. As the window allows during a run, the crossover, the mutation and the
// selection scheme change at every generation, so that each pair of operators has a generation of
// its own and the schemes take turns.
TEST_P(EveryOperatorAtTheLargestSizes, OneGenerationEach)
{
    if (thread_sanitizer)
        GTEST_SKIP() << "no thread here for ThreadSanitizer to watch";
    const int function = GetParam();
    choose_function(function);
    define.population = largest_population;
    define.codon_no = most_genes;
    define.crossover_rate = 0.6f;
    define.mutate_rate = 0.01f;
    define.mutate_range = static_cast<float>((decode_high - decode_low) * 0.01);
    define.max_generation = 10000;
    int scheme = function; // each function starts the schemes at another place
    for (int encoding : {BinaryEncoding, GrayEncoding, NaiveEncoding}) {
        define.encode = encoding;
        Bench_Env run(true, nullptr);
        run.init_run();
        for (int crossover = 0; crossover <= 4; ++crossover) {
            for (bool none : {false, true}) {
                define.crossover_op = crossover;
                define.mutation_op = mutation_for(encoding, none);
                define.selection = scheme++ % 12;
                SCOPED_TRACE("encoding " + std::to_string(encoding) + ", crossover "
                             + std::to_string(crossover) + ", mutation "
                             + std::to_string(define.mutation_op) + ", selection "
                             + std::to_string(define.selection));
                ASSERT_TRUE(run.run_generation());
                ASSERT_EQ(population_fault(run), "");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LongRun, EveryOperatorAtTheLargestSizes,
                         ::testing::Range(0, function_count),
                         [](const ::testing::TestParamInfo<int> &tested) {
                             return "function" + std::to_string(tested.param);
                         });

// Checks the population from inside the run, every `every` generations.
class CheckingObserver : public RunObserver
{
public:
    explicit CheckingObserver(int every)
        : m_every(every)
    { }

    void show_best(Bench_Env &) override { }
    void show_timing(Bench_Env &) override { }
    void show_generation(Bench_Env &run) override
    {
        if (run.generation % m_every == 0 && fault.empty())
            fault = population_fault(run);
        last_generation = run.generation;
    }
    void RunFinished(Bench_Env &) override { finished = true; }

    std::string fault;
    int last_generation = -1;
    bool finished = false;

private:
    int m_every;
};

// The defaults, run to the last of their 10000 generations on the run's own thread. No host is
// installed, so the notifications run on that thread and nothing waits for a main thread.
TEST_F(LongRunTest, TenThousandGenerationsOnTheDefaults)
{
    const Define defaults;
    define.population = defaults.population;
    define.codon_no = defaults.codon_no;
    define.crossover_rate = defaults.crossover_rate;
    define.mutate_rate = defaults.mutate_rate;
    define.encode = defaults.encode;
    define.selection = defaults.selection;
    define.crossover_op = defaults.crossover_op;
    define.mutation_op = defaults.mutation_op;
    choose_function(defaults.function_index);
    define.mutate_range = 1.0f;
    define.max_generation = defaults.max_generation;

    CheckingObserver observer(500);
    Bench_Env run(true, &observer);
    run.start();
    run.wait();
    EXPECT_TRUE(observer.finished);
    EXPECT_EQ(observer.last_generation, 10000);
    EXPECT_EQ(run.generation, 10001); // each generation is counted when it ends
    EXPECT_EQ(observer.fault, "");
}

// Noise of the widest range, on every gene drawn, stays in the decode range under naive encoding.
TEST_F(LongRunTest, WidestMutationRange)
{
    if (thread_sanitizer)
        GTEST_SKIP() << "no thread here for ThreadSanitizer to watch";
    for (int function = 0; function < function_count; ++function) {
        SCOPED_TRACE("function " + std::to_string(function));
        choose_function(function);
        define.population = 100;
        define.codon_no = most_genes;
        define.encode = NaiveEncoding;
        define.selection = function % 12;
        define.crossover_op = 3;
        define.mutation_op = 1;
        define.crossover_rate = 1.0f;
        define.mutate_rate = 1.0f;
        define.mutate_range = static_cast<float>(decode_high - decode_low);
        run_checked(30);
        if (HasFatalFailure())
            return;
    }
}

// Crossover and mutation rates of 0 and 1 under every encoding and crossover.
TEST_F(LongRunTest, RatesAtTheirEnds)
{
    if (thread_sanitizer)
        GTEST_SKIP() << "no thread here for ThreadSanitizer to watch";
    choose_function(2); // Griewank's: a wide range, far from its centre
    define.population = 200;
    define.codon_no = most_genes;
    define.mutate_range = static_cast<float>((decode_high - decode_low) * 0.01);
    for (float crossover_rate : {0.0f, 1.0f}) {
        for (float mutate_rate : {0.0f, 1.0f}) {
            for (int encoding : {BinaryEncoding, GrayEncoding, NaiveEncoding}) {
                for (int crossover = 0; crossover <= 3; ++crossover) {
                    define.crossover_rate = crossover_rate;
                    define.mutate_rate = mutate_rate;
                    define.encode = encoding;
                    define.crossover_op = crossover;
                    define.mutation_op = mutation_for(encoding, false);
                    define.selection = (encoding * 4 + crossover) % 12;
                    SCOPED_TRACE("crossover rate " + std::to_string(crossover_rate)
                                 + ", mutation rate " + std::to_string(mutate_rate) + ", encoding "
                                 + std::to_string(encoding) + ", crossover "
                                 + std::to_string(crossover));
                    run_checked(5);
                    if (HasFatalFailure())
                        return;
                }
            }
        }
    }
}

} // namespace
