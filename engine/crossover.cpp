// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "crossover.h"

#include "define.h"
#include "environ.h"
#include "functions.h"
#include "random.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The draws of one crossover step, all from one burst of the thread's source: the pair's indices
// and every cut, in the order crossover.h gives.
using Draws = rng::Burst;

// Trades the bits of `mask` between two code words. Written with exclusive-or so that a codon
// crossed with itself keeps its bits.
void exchange_bits(Codon &a, Codon &b, std::uint32_t mask) noexcept
{
    const std::uint32_t differ = (a.code ^ b.code) & mask;
    a.code ^= differ;
    b.code ^= differ;
}

// The top n bits (31 down to 32 - n); none for n = 0, where a plain shift by 32 would be undefined.
std::uint32_t top_bits(int n) noexcept
{
    return n == 0 ? 0u : ~std::uint32_t {0} << (32 - n);
}

// The low n bits (0 up to n - 1), n from 0 to 32.
std::uint32_t low_bits(int n) noexcept
{
    return n == 32 ? ~std::uint32_t {0} : (std::uint32_t {1} << n) - 1u;
}

// Trades two codons whole. Codons are plain bytes, so the exchange is a copy of each.
void exchange_codon(Codon &a, Codon &b) noexcept
{
    Codon t;
    std::memcpy(&t, &a, sizeof(Codon));
    std::memcpy(&a, &b, sizeof(Codon));
    std::memcpy(&b, &t, sizeof(Codon));
}

// Trades whole codons first to last - 1. A chromosome crossed with itself keeps its genes.
void exchange_codons(Chromosome &a, Chromosome &b, int first, int last) noexcept
{
    if (&a == &b)
        return;
    Codon *x = a.codons;
    Codon *y = b.codons;
    for (int i = first; i < last; ++i)
        exchange_codon(x[i], y[i]);
}

bool bit_form()
{
    return define.encode != NaiveEncoding;
}

// The bit-counting function reads one bit per gene; every other function reads real values.
bool real_valued_function()
{
    const int index = define.function_index;
    if (index < 0 || index >= function_count)
        return !bit_mode;
    return function_specs[index].real_valued != 0;
}

// Both parents have define.codon_no genes; the smaller size keeps a mismatch inside both arrays.
int gene_count(const Chromosome &a, const Chromosome &b) noexcept
{
    return std::min(a.size(), b.size());
}

// The codon helpers of crossover.h on a burst.
void high_bits(Codon &a, Codon &b, Draws &draws) noexcept
{
    const int n = draws.rand31() % 32;
    exchange_bits(a, b, top_bits(n));
}

void low_bits(Codon &a, Codon &b, Draws &draws) noexcept
{
    const int n = draws.rand31() % 32;
    exchange_bits(a, b, low_bits(32 - n));
}

void outer_bits(Codon &a, Codon &b, Draws &draws) noexcept
{
    const int c1 = draws.rand31() % 31;
    const int c2 = c1 + draws.rand31() % (32 - c1);
    exchange_bits(a, b, top_bits(c1) | low_bits(31 - c2));
}

void uniform_bits(Codon &a, Codon &b, Draws &draws) noexcept
{
    // The bits to exchange are gathered first and traded at once: the same bits change hands.
    std::uint32_t mask = 0;
    for (int bit = 0; bit < 32; ++bit)
        mask |= (static_cast<std::uint32_t>(draws.rand31()) & 1u) << bit;
    exchange_bits(a, b, mask);
}

// The bit-form one-point step, also the repeated step of the bit-form multi-point crossover.
void one_point_bits(Chromosome &a, Chromosome &b, int n, Draws &draws)
{
    const int k = draws.random_index(n);
    exchange_codons(a, b, 0, k);
    high_bits(a.codons[k], b.codons[k], draws);
}

// The codon-form one-point step, also the repeated step of the codon-form multi-point crossover.
// The cut is drawn below n - 1, so the last two codons are never exchanged.
void one_point_codons(Chromosome &a, Chromosome &b, int n, Draws &draws)
{
    const int k = draws.random_index(n - 1);
    exchange_codons(a, b, 0, k);
}

// The chromosome operations, on a burst.
void one_point(Chromosome &a, Chromosome &b, Draws &draws)
{
    const int n = gene_count(a, b);
    if (n == 0)
        return;
    if (bit_form())
        one_point_bits(a, b, n, draws);
    else
        one_point_codons(a, b, n, draws);
}

void two_point(Chromosome &a, Chromosome &b, Draws &draws)
{
    const int n = gene_count(a, b);
    if (n == 0)
        return;
    if (bit_form()) {
        const int p1 = draws.random_index(n);
        const int p2 = p1 + draws.random_index(n - p1);
        exchange_codons(a, b, 0, p1);
        exchange_codons(a, b, p2 + 1, n);
        // Both cuts inside one code word keep its middle; otherwise the word at each cut is split.
        if (p1 == p2) {
            outer_bits(a.codons[p1], b.codons[p1], draws);
        } else {
            high_bits(a.codons[p1], b.codons[p1], draws);
            low_bits(a.codons[p2], b.codons[p2], draws);
        }
    } else {
        const int p1 = draws.random_index(n - 1);
        const int p2 = p1 + draws.random_index(n - p1);
        exchange_codons(a, b, 0, p1);
        exchange_codons(a, b, p2, n);
    }
}

void multi_point(Chromosome &a, Chromosome &b, Draws &draws)
{
    const int n = gene_count(a, b);
    if (n == 0)
        return;
    if (bit_form()) {
        std::int64_t m;
        if (real_valued_function()) {
            // Two 15-bit draws, so the product stays below 2^31.
            const std::int64_t r1 = draws.rand();
            const std::int64_t r2 = draws.rand();
            m = (r1 * r2) % (std::int64_t {32} * n);
        } else {
            m = draws.random_index(n);
        }
        for (std::int64_t step = 0; step < m; ++step)
            one_point_bits(a, b, n, draws);
    } else {
        const int m = draws.random_index(n);
        for (int step = 0; step < m; ++step)
            one_point_codons(a, b, n, draws);
    }
}

void uniform(Chromosome &a, Chromosome &b, Draws &draws)
{
    const int n = gene_count(a, b);
    if (bit_form()) {
        for (int i = 0; i < n; ++i)
            uniform_bits(a.codons[i], b.codons[i], draws);
    } else {
        if (&a == &b) {
            // Paired with itself: the draws are made and nothing changes.
            for (int i = 0; i < n; ++i)
                draws.rand31();
            return;
        }
        Codon *x = a.codons;
        Codon *y = b.codons;
        for (int i = 0; i < n; ++i) {
            if (draws.rand31() & 1)
                exchange_codon(x[i], y[i]);
        }
    }
}

// Runs `operation` on randomly drawn pairs of the population, n * pc times rounded up. Flattened,
// so that the burst's generator stays in registers through the whole step.
template<void (*operation)(Chromosome &, Chromosome &, Draws &)>
[[gnu::flatten]] void cross_population(Bench_Env &run)
{
    const std::int32_t n = run.population_size();
    if (!run.chromosomes || n <= 0)
        return;
    // int times float is exact in double, so a product that is not whole rounds the count up.
    const double count = static_cast<double>(n) * static_cast<double>(run.pc);
    const rng::Modulus population(static_cast<std::uint32_t>(n));
    Draws draws;
    for (std::int32_t i = 0; i < count; ++i) {
        // random_index(n) twice.
        const std::uint32_t a = population.of(static_cast<std::uint32_t>(draws.rand31()));
        const std::uint32_t b = population.of(static_cast<std::uint32_t>(draws.rand31()));
        operation(run.chromosomes[a], run.chromosomes[b], draws);
    }
}

} // namespace

void cross_high_bits(Codon &a, Codon &b) noexcept
{
    Draws draws;
    high_bits(a, b, draws);
}

void cross_low_bits(Codon &a, Codon &b) noexcept
{
    Draws draws;
    low_bits(a, b, draws);
}

void cross_outer_bits(Codon &a, Codon &b) noexcept
{
    Draws draws;
    outer_bits(a, b, draws);
}

void cross_uniform_bits(Codon &a, Codon &b) noexcept
{
    Draws draws;
    uniform_bits(a, b, draws);
}

void Chromosome::one_point_crossover(Chromosome &other)
{
    Draws draws;
    one_point(*this, other, draws);
}

void Chromosome::two_point_crossover(Chromosome &other)
{
    Draws draws;
    two_point(*this, other, draws);
}

void Chromosome::multi_point_crossover(Chromosome &other)
{
    Draws draws;
    multi_point(*this, other, draws);
}

void Chromosome::uniform_crossover(Chromosome &other)
{
    Draws draws;
    uniform(*this, other, draws);
}

void Bench_Env::crossover_one_point()
{
    cross_population<one_point>(*this);
}

void Bench_Env::crossover_two_point()
{
    cross_population<two_point>(*this);
}

void Bench_Env::crossover_multi_point()
{
    cross_population<multi_point>(*this);
}

void Bench_Env::crossover_uniform()
{
    cross_population<uniform>(*this);
}
