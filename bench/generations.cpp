// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a fixed number of generations of one workload, for instruction counts:
//   valgrind --tool=callgrind bench/generations <workload> <generations>
// Instructions per generation = (count at N2 - count at N1) / (N2 - N1), which cancels the set-up.
#include "environ.h"
#include "random.h"
#include "workloads.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: generations defaults|sphere_naive|large <generations>\n");
        return 2;
    }
    const Workload *workload = nullptr;
    for (const Workload &w : workloads::all)
        if (w.name == argv[1])
            workload = &w;
    const int generations = std::atoi(argv[2]);
    if (!workload || generations < 0 || generations > 10000) {
        std::fprintf(stderr, "generations: unknown workload or count out of range [0 - 10000]\n");
        return 2;
    }
    workload->apply();
    define.max_generation = generations - 1;
    Bench_Env run(true, nullptr);
    rng::seed(1);
    run.init_run();
    const auto start = std::chrono::steady_clock::now();
    int done = 0;
    while (run.run_generation())
        ++done;
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("%s: %d generations in %.3f s, %.0f generations/s, best %.9g\n", argv[1], done,
                seconds.count(), done / seconds.count(), run.best_value);
    return 0;
}
