// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Mutation: changing one chromosome in place.
//
// The mutation steps (Bench_Env::mutate_bit_complement and mutate_noise) pick members of the
// population at random; the chromosome operations (Chromosome::bit_complement_mutation and
// noise_mutation, defined in mutation.cpp) change the chromosome they are called on; the codon
// helpers below change one gene. Fitness is never touched.
//
//   bit_complement_mutation  flip_bits on every codon in index order (32 rand() draws per gene)
//   noise_mutation           k = random_index(n); add_noise on codon k. Nothing with no genes.

#include "chromosome.h"

// For bit 0 up to bit 31: r = rand(); the bit of `code` is complemented when r / 32767 is below
// `define.mutate_rate`, read once per call (bit_complement_mutation reads it once per chromosome).
// The quotient is compared with the single-precision rate as exact real numbers, so rate 0 flips
// nothing and rate 1 flips on every r but 32767. Only `code` changes.
void flip_bits(Codon &gene) noexcept;

// In bit mode complements bit 0 of `code`, without a draw. Otherwise r = rand() and `value` moves
// by (r / 32767) * 2 * range - range, range being `define.mutate_range` read now: 32768 even steps
// from -range to +range, both ends included. Then clamp_value. Only `value` changes.
void add_noise(Codon &gene) noexcept;

// A `value` above decode_high becomes decode_high; otherwise one below decode_low becomes
// decode_low.
void clamp_value(Codon &gene) noexcept;
