// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "crossover.h"

#include "define.h"
#include "environ.h"
#include "functions.h"
#include "random.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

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

// Trades whole codons first to last - 1. std::swap copies through a temporary, so a chromosome
// crossed with itself keeps its genes.
void exchange_codons(Chromosome &a, Chromosome &b, int first, int last) noexcept
{
    for (int i = first; i < last; ++i)
        std::swap(a.codons[i], b.codons[i]);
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

// The bit-form one-point step, also the repeated step of the bit-form multi-point crossover.
void one_point_bits(Chromosome &a, Chromosome &b, int n)
{
    const int k = rng::random_index(n);
    exchange_codons(a, b, 0, k);
    cross_high_bits(a.codons[k], b.codons[k]);
}

// The codon-form one-point step, also the repeated step of the codon-form multi-point crossover.
// The cut is drawn below n - 1, so the last two codons are never exchanged.
void one_point_codons(Chromosome &a, Chromosome &b, int n)
{
    const int k = rng::random_index(n - 1);
    exchange_codons(a, b, 0, k);
}

// Runs `operation` on randomly drawn pairs of the population, n * pc times rounded up.
template<class Operation> void cross_population(Bench_Env &run, Operation operation)
{
    const std::int32_t n = run.population_size();
    if (!run.chromosomes || n <= 0)
        return;
    // int times float is exact in double, so a product that is not whole rounds the count up.
    const double count = static_cast<double>(n) * static_cast<double>(run.pc);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t a = rng::random_index(n);
        const std::int32_t b = rng::random_index(n);
        (run.chromosomes[a].*operation)(run.chromosomes[b]);
    }
}

} // namespace

void cross_high_bits(Codon &a, Codon &b) noexcept
{
    const int n = rng::rand31() % 32;
    exchange_bits(a, b, top_bits(n));
}

void cross_low_bits(Codon &a, Codon &b) noexcept
{
    const int n = rng::rand31() % 32;
    exchange_bits(a, b, low_bits(32 - n));
}

void cross_outer_bits(Codon &a, Codon &b) noexcept
{
    const int c1 = rng::rand31() % 31;
    const int c2 = c1 + rng::rand31() % (32 - c1);
    exchange_bits(a, b, top_bits(c1) | low_bits(31 - c2));
}

void cross_uniform_bits(Codon &a, Codon &b) noexcept
{
    rng::Burst draws;
    for (int bit = 0; bit < 32; ++bit) {
        if (draws.rand31() & 1)
            exchange_bits(a, b, std::uint32_t {1} << bit);
    }
}

void Chromosome::one_point_crossover(Chromosome &other)
{
    const int n = gene_count(*this, other);
    if (n == 0)
        return;
    if (bit_form())
        one_point_bits(*this, other, n);
    else
        one_point_codons(*this, other, n);
}

void Chromosome::two_point_crossover(Chromosome &other)
{
    const int n = gene_count(*this, other);
    if (n == 0)
        return;
    if (bit_form()) {
        const int p1 = rng::random_index(n);
        const int p2 = p1 + rng::random_index(n - p1);
        exchange_codons(*this, other, 0, p1);
        exchange_codons(*this, other, p2 + 1, n);
        // Both cuts inside one code word keep its middle; otherwise the word at each cut is split.
        if (p1 == p2) {
            cross_outer_bits(codons[p1], other.codons[p1]);
        } else {
            cross_high_bits(codons[p1], other.codons[p1]);
            cross_low_bits(codons[p2], other.codons[p2]);
        }
    } else {
        const int p1 = rng::random_index(n - 1);
        const int p2 = p1 + rng::random_index(n - p1);
        exchange_codons(*this, other, 0, p1);
        exchange_codons(*this, other, p2, n);
    }
}

void Chromosome::multi_point_crossover(Chromosome &other)
{
    const int n = gene_count(*this, other);
    if (n == 0)
        return;
    if (bit_form()) {
        std::int64_t m;
        if (real_valued_function()) {
            // Two 15-bit draws, so the product stays below 2^31.
            const std::int64_t r1 = rng::rand();
            const std::int64_t r2 = rng::rand();
            m = (r1 * r2) % (std::int64_t {32} * n);
        } else {
            m = rng::random_index(n);
        }
        for (std::int64_t step = 0; step < m; ++step)
            one_point_bits(*this, other, n);
    } else {
        const int m = rng::random_index(n);
        for (int step = 0; step < m; ++step)
            one_point_codons(*this, other, n);
    }
}

void Chromosome::uniform_crossover(Chromosome &other)
{
    const int n = gene_count(*this, other);
    if (bit_form()) {
        for (int i = 0; i < n; ++i)
            cross_uniform_bits(codons[i], other.codons[i]);
    } else {
        for (int i = 0; i < n; ++i) {
            if (rng::rand31() & 1)
                std::swap(codons[i], other.codons[i]);
        }
    }
}

void Bench_Env::crossover_one_point()
{
    cross_population(*this, &Chromosome::one_point_crossover);
}

void Bench_Env::crossover_two_point()
{
    cross_population(*this, &Chromosome::two_point_crossover);
}

void Bench_Env::crossover_multi_point()
{
    cross_population(*this, &Chromosome::multi_point_crossover);
}

void Bench_Env::crossover_uniform()
{
    cross_population(*this, &Chromosome::uniform_crossover);
}
