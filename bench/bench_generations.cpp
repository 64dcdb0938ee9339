// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Headless generations per second of the run's generation step on three workloads, without a thread
// and without a window: evaluation, statistics and the operator step.
#include "environ.h"
#include "random.h"
#include "workloads.h"

#include <benchmark/benchmark.h>

static void BM_Generations(benchmark::State &state)
{
    const Workload &workload = workloads::all[state.range(0)];
    workload.apply();
    Bench_Env run(true, nullptr);
    rng::seed(1);
    run.init_run();
    for (auto _ : state) {
        if (!run.run_generation()) {
            state.SkipWithError("the run ended");
            break;
        }
        if (run.generation > 9000) // keep within the last-generation limit
            run.generation = 1;
    }
    state.SetLabel(std::string(workload.name));
    state.counters["generations/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Generations)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
