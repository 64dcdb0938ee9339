// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mutation.h"

#include "define.h"
#include "environ.h"
#include "random.h"

#include <cstdint>

namespace {

// rand() * (1 / 32767) reaches 1.0 exactly at 32767, so both ends of a range are reachable.
constexpr double draw_scale = 1.0 / 32767;

// Runs `operation` on randomly drawn members of the population, n * pm times rounded up.
template<class Operation> void mutate_population(Bench_Env &run, Operation operation)
{
    const std::int32_t n = run.population_size();
    if (!run.chromosomes || n <= 0)
        return;
    // int times float is exact in double, so a product that is not whole rounds the count up.
    const double count = static_cast<double>(n) * static_cast<double>(run.pm);
    const rng::Modulus population(static_cast<std::uint32_t>(n));
    for (std::int32_t i = 0; i < count; ++i) {
        // random_index(n).
        const std::uint32_t pick = population.of(static_cast<std::uint32_t>(rng::rand31()));
        (run.chromosomes[pick].*operation)();
    }
}

// How many of the draws 0 to 32767 fall below `rate` as r / 32767 < rate decides it: the quotient
// r * draw_scale never decreases as r grows, so those draws are 0 to the count - 1, and a draw
// flips its bit exactly when it is below the count. 32768 when every draw flips, 0 when none does
// (a rate that is not a number included).
std::uint32_t flip_count(double rate) noexcept
{
    std::uint32_t low = 0;
    std::uint32_t high = 32768;
    while (low < high) {
        const std::uint32_t middle = (low + high) / 2;
        if (middle * draw_scale < rate)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// Flips the bits of one gene as flip_bits() does, with the rate read once by the caller. The draws
// come from `draws`, whose source has been checked to be the thread's own generator.
void flip_bits_drawn(Codon &gene, rng::Burst &draws, std::uint32_t count) noexcept
{
    if (count >= 32768) {
        // Every draw flips its bit.
        for (int bit = 0; bit < 32; ++bit)
            draws.next_word();
        gene.code = ~gene.code;
        return;
    }
    // rand() is the top 15 bits of the generator's word, so r < count is word < count * 2^17.
    const std::uint32_t word_limit = count << 17;
    std::uint32_t code = gene.code;
    for (int bit = 0; bit < 32; ++bit) {
        if (draws.next_word() < word_limit)
            code ^= std::uint32_t {1} << bit;
    }
    gene.code = code;
}

// A replaced source may hand out any number, so each one is judged by the quotient itself.
void flip_bits_scripted(Codon &gene, rng::Burst &draws, double rate) noexcept
{
    for (int bit = 0; bit < 32; ++bit) {
        const int r = draws.rand();
        // The quotient in double never lands on a single-precision rate it does not equal exactly,
        // so this decides as r / 32767 < rate would in real numbers; in float it would not.
        if (r * draw_scale < rate)
            gene.code ^= std::uint32_t {1} << bit;
    }
}

// Flips the bits of genes 0 to n - 1 in index order, the rate read once for all of them.
void flip_genes(Codon *genes, int n) noexcept
{
    const double rate = define.mutate_rate;
    rng::Burst draws;
    if (draws.replaced()) {
        for (int i = 0; i < n; ++i)
            flip_bits_scripted(genes[i], draws, rate);
        return;
    }
    const std::uint32_t count = flip_count(rate);
    for (int i = 0; i < n; ++i)
        flip_bits_drawn(genes[i], draws, count);
}

} // namespace

void flip_bits(Codon &gene) noexcept
{
    flip_genes(&gene, 1);
}

void add_noise(Codon &gene) noexcept
{
    if (bit_mode) {
        gene.code ^= 1u;
        return;
    }
    const double range = define.mutate_range;
    const int r = rng::rand();
    gene.value = gene.value + r * draw_scale * 2.0 * range - range;
    clamp_value(gene);
}

void clamp_value(Codon &gene) noexcept
{
    if (gene.value > decode_high)
        gene.value = decode_high;
    else if (gene.value < decode_low)
        gene.value = decode_low;
}

void Chromosome::bit_complement_mutation()
{
    // The rate is read once for the chromosome: a change made meanwhile lands at the next one.
    flip_genes(codons, size());
}

void Chromosome::noise_mutation()
{
    if (size() == 0)
        return;
    add_noise(codons[rng::random_index(size())]);
}

void Bench_Env::mutate_bit_complement()
{
    mutate_population(*this, &Chromosome::bit_complement_mutation);
}

void Bench_Env::mutate_noise()
{
    mutate_population(*this, &Chromosome::noise_mutation);
}
