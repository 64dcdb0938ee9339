// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Crossover: exchanging genetic material between two chromosomes in place.
//
// The crossover steps (Bench_Env::crossover_one_point and the others) pair members of the
// population at random; the chromosome operations (Chromosome::one_point_crossover and the others,
// defined in crossover.cpp) change both parents in place; the codon helpers below cut inside one
// code word.
//
// Each chromosome operation has two forms, chosen by `define.encode`:
//   bit form   (binary and Gray encoding, also in bit mode): the genes read as one string of 32
//   bits
//              per gene, so a cut may fall inside a code word;
//   codon form (naive encoding): only whole codons (`code` and `value` together) are exchanged.
//
// Draws, in this order (n is the gene number, the chromosome's size()):
//   one_point    bit:   k = random_index(n); codons 0..k-1 exchanged; cross_high_bits on codon k
//                codon: k = random_index(n - 1); codons 0..k-1 exchanged
//   two_point    bit:   p1 = random_index(n); p2 = p1 + random_index(n - p1); codons 0..p1-1 and
//                       p2+1..n-1 exchanged; then cross_outer_bits on codon p1 if p1 == p2, else
//                       cross_high_bits on codon p1 and cross_low_bits on codon p2
//                codon: p1 = random_index(n - 1); p2 = p1 + random_index(n - p1); codons 0..p1-1
//                       and p2..n-1 exchanged (all of them when p1 == p2)
//   multi_point  bit:   m = (rand() * rand()) % (32 * n) for a real-valued function,
//   random_index(n)
//                       for the bit-counting one; then m one-point bit steps
//                codon: m = random_index(n); then m times k = random_index(n - 1) and codons 0..k-1
//                       exchanged
//   uniform      bit:   cross_uniform_bits on every codon in index order
//                codon: for every codon in index order one rand31(); exchanged if it is odd
//
// A chromosome paired with itself stays unchanged and still makes every draw. With no genes an
// operation does nothing and draws nothing. Fitness is never touched.

#include "chromosome.h"

// n = rand31() % 32; exchanges the top n bits (31 down to 32 - n). Bit 0 is never exchanged.
void cross_high_bits(Codon &a, Codon &b) noexcept;

// n = rand31() % 32; exchanges the low 32 - n bits (0 up to 31 - n). Bit 0 is always exchanged.
void cross_low_bits(Codon &a, Codon &b) noexcept;

// c1 = rand31() % 31, then c2 = c1 + rand31() % (32 - c1); exchanges the top c1 bits and the low
// 31 - c2 bits. Bits 31 - c2 up to 31 - c1 stay, so at least one bit always stays.
void cross_outer_bits(Codon &a, Codon &b) noexcept;

// For bit 0 up to bit 31 one rand31() each; the bit is exchanged when the draw is odd.
void cross_uniform_bits(Codon &a, Codon &b) noexcept;
