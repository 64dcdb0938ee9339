// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The portable sin, cos, exp, pow and erfc against the C library's, each over 1024 arguments in the
// ranges the objective functions and the statistics use, both called through a pointer.
#include "portablemath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Arguments spread evenly over [low, high], in a scrambled order so that no branch is learnt.
std::vector<double> arguments(double low, double high)
{
    constexpr int count = 1024;
    std::vector<double> x(count);
    for (int i = 0; i < count; ++i)
        x[i] = low + (high - low) * ((i * 389) % count) / (count - 1);
    return x;
}

void unary(benchmark::State &state, double (*f)(double), double low, double high)
{
    const std::vector<double> x = arguments(low, high);
    for (auto _ : state) {
        for (double v : x)
            benchmark::DoNotOptimize(f(v));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(x.size()));
}

void binary(benchmark::State &state, double (*f)(double, double))
{
    const std::vector<double> x = arguments(1.0, 1000.0);
    const std::vector<double> y = arguments(0.02, 1.0);
    for (auto _ : state) {
        for (std::size_t i = 0; i < x.size(); ++i)
            benchmark::DoNotOptimize(f(x[i], y[i]));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(x.size()));
}

double c_sin(double x)
{
    return std::sin(x);
}
double c_cos(double x)
{
    return std::cos(x);
}
double c_exp(double x)
{
    return std::exp(x);
}
double c_erfc(double x)
{
    return std::erfc(x);
}
double c_pow(double x, double y)
{
    return std::pow(x, y);
}

} // namespace

// Michalewicz: sin of gene values and of (i + 1) x^2 / pi; Griewank and Langerman: cos up to
// some thousands; Langerman: exp(-d / pi); Mann-Whitney: erfc of z / sqrt(2).
BENCHMARK_CAPTURE(unary, portable_sin, pmath::sin, 0.0, 30.0);
BENCHMARK_CAPTURE(unary, libc_sin, c_sin, 0.0, 30.0);
BENCHMARK_CAPTURE(unary, portable_cos, pmath::cos, -600.0, 600.0);
BENCHMARK_CAPTURE(unary, libc_cos, c_cos, -600.0, 600.0);
BENCHMARK_CAPTURE(unary, portable_exp, pmath::exp, -300.0, 0.0);
BENCHMARK_CAPTURE(unary, libc_exp, c_exp, -300.0, 0.0);
BENCHMARK_CAPTURE(unary, portable_erfc, pmath::erfc, -4.0, 4.0);
BENCHMARK_CAPTURE(unary, libc_erfc, c_erfc, -4.0, 4.0);
BENCHMARK_CAPTURE(binary, portable_pow, pmath::pow);
BENCHMARK_CAPTURE(binary, libc_pow, c_pow);

BENCHMARK_MAIN();
