// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromosome.h"

#include "define.h"
#include "functions.h"
#include "outofmemory.h"
#include "random.h"

#include <algorithm>
#include <new>
#include <utility>

// Constant-initialised, so the start-up range set while `define` is built is never overwritten.
double decode_low = 0.0;
double decode_high = 1.0;
double decode_step = 0.0;
bool bit_mode = true;
ObjectiveFunction objective = uniary;

void set_decode_range(double low, double high)
{
    // 2^-32 + 2^-64 + 2^-95: the reciprocal of 2^32 - 1 rounded to 64 mantissa bits.
    static constexpr long double reciprocal = 0x1.0000000100000002p-32L;
    decode_low = low;
    decode_high = high;
    decode_step = static_cast<double>(static_cast<long double>(high - low) * reciprocal);
}

const std::uint8_t gray_nibble_table[16] = {0, 1, 3, 2, 7, 6, 4, 5, 15, 14, 12, 13, 8, 9, 11, 10};

std::uint32_t gray_to_binary(std::uint32_t gray)
{
    std::uint32_t result = gray_nibble_table[gray & 0xF];
    std::uint32_t mask = 0xF;
    for (int i = 1; i < 8; ++i) {
        const std::uint32_t t = gray_nibble_table[(gray >> (4 * i)) & 0xF];
        // An odd nibble (odd number of one bits) flips every bit below it.
        if (t & 1)
            result ^= mask;
        result |= t << (4 * i);
        mask = (mask << 4) | 0xF;
    }
    return result;
}

void random_codon(Codon &gene)
{
    std::uint32_t code = 0;
    for (int byte = 0; byte < 4; ++byte)
        code = (code << 8) | static_cast<std::uint32_t>(rng::rand31() % 256);
    gene.code = code;
    const int r = rng::rand();
    gene.value = decode_low + r * (1.0 / 32767) * (decode_high - decode_low);
}

Chromosome::Chromosome()
    : fitness(0.0)
    , codons(nullptr)
    , m_size(std::max<int>(define.codon_no, 0))
{
    // Always a real array, even of zero genes, so `codons` is never null.
    const auto count = static_cast<std::size_t>(m_size);
    codons =
        allocation_refused(count * sizeof(Codon)) ? nullptr : new (std::nothrow) Codon[count]();
    if (!codons)
        out_of_memory();
}

Chromosome::~Chromosome()
{
    delete[] codons;
}

Chromosome &Chromosome::operator=(const Chromosome &other) noexcept
{
    if (this != &other) {
        fitness = other.fitness;
        std::copy_n(other.codons, std::min(m_size, other.m_size), codons);
    }
    return *this;
}

void Chromosome::swap(Chromosome &other) noexcept
{
    if (this == &other)
        return;
    std::swap(fitness, other.fitness);
    if (m_size == other.m_size) {
        std::swap(codons, other.codons);
        return;
    }
    std::swap_ranges(codons, codons + std::min(m_size, other.m_size), other.codons);
}

void Chromosome::randomize()
{
    for (int i = 0; i < m_size; ++i)
        random_codon(codons[i]);
}

double Chromosome::evaluate()
{
    fitness = objective(codons, m_size);
    return fitness;
}
