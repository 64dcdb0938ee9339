// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Genes and chromosomes, and how one gene becomes a real number.
//
// A Codon carries both a 32-bit code word (read under binary and Gray encoding, and in bit mode as
// its bit 0) and a real value (read under naive encoding). Both fields are always kept: random
// initialisation sets both, and the encoding decides which one is read.
//
// A Chromosome owns an array of genes, sized from `define.codon_no` when it is built. Copies are
// made only by assignment into an existing chromosome, which copies the fitness and the genes into
// the target's own array and never allocates; chromosomes are never copy-constructed.

#include "define.h"

#include <cstdint>

struct Codon
{
    std::uint32_t code = 0;
    double value = 0.0;
};

using ObjectiveFunction = double (*)(const Codon *codons, int n);

// The current decode range, step, bit mode and objective. Set by select_function() (and at start-up
// by init_decode_range()), only while no run exists; read everywhere else.
extern double decode_low;
extern double decode_high;
extern double decode_step; // (decode_high - decode_low) / (2^32 - 1)
extern bool bit_mode; // the current function reads bit 0 of each code word
extern ObjectiveFunction objective;

// Sets decode_low, decode_high and decode_step. The step is the width times the extended-precision
// reciprocal of 2^32 - 1, so that code 0xFFFFFFFF decodes to decode_high.
void set_decode_range(double low, double high);

// Entry g is the binary value of the 4-bit Gray code g.
extern const std::uint8_t gray_nibble_table[16];

// Reflected-binary Gray decoding of the whole word: bit k of the result is the exclusive-or of bits
// k to 31 of the input. Eight table look-ups.
std::uint32_t gray_to_binary(std::uint32_t gray);

// Fills both fields at random. Draws rand31() four times for `code` (low byte of each draw, the
// first the most significant), then rand() once for `value`, spread over [decode_low, decode_high]
// with both ends reachable.
void random_codon(Codon &gene);

// The gene's real value: in bit mode bit 0 of `code` (0.0 or 1.0) whatever the encoding; under
// binary decode_low + code * decode_step; under Gray the same of gray_to_binary(code); under naive
// `value` as stored, not clamped. Inline: every objective calls it for every gene.
inline double decode_codon(const Codon &gene)
{
    if (bit_mode)
        return gene.code & 1u;
    switch (define.encode) {
    case BinaryEncoding:
        return decode_low + gene.code * decode_step;
    case GrayEncoding:
        return decode_low + gray_to_binary(gene.code) * decode_step;
    default:
        return gene.value;
    }
}

class Chromosome
{
public:
    // Builds `define.codon_no` zeroed genes; fitness is left for the first evaluation or assignment
    // to set. Ends the program through out_of_memory() if the genes cannot be allocated.
    Chromosome();
    ~Chromosome();
    Chromosome(const Chromosome &) = delete;

    // Copies fitness and the genes into this chromosome's own array. Never allocates.
    Chromosome &operator=(const Chromosome &other) noexcept;

    // Trades fitness and genes with `other`: the two exchange their gene arrays when they have the
    // same size (nothing is copied), and copy through each other otherwise, each keeping its size.
    // Never allocates.
    void swap(Chromosome &other) noexcept;

    // random_codon() on every gene in index order; fitness is unchanged.
    void randomize();

    // Stores the current objective of the genes as fitness and returns it.
    double evaluate();

    // The genetic operations on one chromosome live with their operators in the engine
    // (crossover.cpp and mutation.cpp). Each crossover changes both parents in place.
    void one_point_crossover(Chromosome &other);
    void two_point_crossover(Chromosome &other);
    void multi_point_crossover(Chromosome &other);
    void uniform_crossover(Chromosome &other);
    void bit_complement_mutation();
    void noise_mutation();

    // The number of genes this chromosome was built with (`define.codon_no` at that moment).
    int size() const noexcept { return m_size; }

    double fitness;
    Codon *codons;

private:
    int m_size;
};
