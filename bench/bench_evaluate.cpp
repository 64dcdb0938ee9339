// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Times evaluate() over a 50 x 32 population for each of the eleven objective functions.
#include "chromosome.h"
#include "define.h"
#include "functions.h"
#include "random.h"

#include <benchmark/benchmark.h>

#include <memory>

// The benchmark argument is the function index. The global define is filled in before
// select_function, and the generator is seeded with 1 before randomising. This gives every
// function a population built the same way: 50 binary chromosomes of 32 codons.
static void BM_EvaluatePopulation(benchmark::State &state)
{
    const int index = static_cast<int>(state.range(0));
    define.function_index = index;
    define.codon_no = 32;
    define.encode = BinaryEncoding;
    select_function();
    rng::seed(1);
    constexpr int population = 50;
    auto chromosomes = std::make_unique<Chromosome[]>(population);
    for (int i = 0; i < population; ++i)
        chromosomes[i].randomize();

    // Only evaluate is inside the timed loop. DoNotOptimize keeps its result from being discarded.
    for (auto _ : state) {
        for (int i = 0; i < population; ++i)
            benchmark::DoNotOptimize(chromosomes[i].evaluate());
    }
    state.SetLabel(std::string(function_names[index]));
    // One item is one evaluation, so the reported rate is evaluations per second.
    state.SetItemsProcessed(state.iterations() * population);
}
// DenseRange registers one benchmark for each index from 0 to function_count − 1.
BENCHMARK(BM_EvaluatePopulation)->DenseRange(0, function_count - 1);

BENCHMARK_MAIN();
