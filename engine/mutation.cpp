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
    for (std::int32_t i = 0; i < count; ++i)
        (run.chromosomes[rng::random_index(n)].*operation)();
}

} // namespace

void flip_bits(Codon &gene) noexcept
{
    rng::Burst draws;
    for (int bit = 0; bit < 32; ++bit) {
        const int r = draws.rand();
        // The quotient in double never lands on a single-precision rate it does not equal exactly,
        // so this decides as r / 32767 < rate would in real numbers; in float it would not.
        if (r * draw_scale < static_cast<double>(define.mutate_rate))
            gene.code ^= std::uint32_t {1} << bit;
    }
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
    for (int i = 0; i < size(); ++i)
        flip_bits(codons[i]);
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
