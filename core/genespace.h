// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the Evolution window shows of the space the genes decode into, worked out here, without
// any drawing: the gene nearest a value under the current encoding, how spread out a population
// is, and the objective over the decode range of a two-gene function.

#include "chromosome.h"

#include <cstddef>
#include <vector>

// A gene whose decoded value is `x`, or the nearest the current encoding holds, whatever the
// encoding: both fields are set, and decode_codon() reads the one the encoding names; in bit mode
// the bit nearer to `x`.
Codon codon_for(double x);

// The population's diversity: the mean over the genes of the standard deviation of their decoded
// values (over the population, dividing by its size). `values` holds `size` rows of `genes`
// decoded values each. NaN without chromosomes or genes. `sums` and `squares` are scratch space,
// kept by the caller so that a generation costs no allocation once they have grown.
double population_diversity(const double *values, int size, int genes, std::vector<double> &sums,
                            std::vector<double> &squares);

// The current objective over the decode range of two genes: n by n cells, the first gene growing
// to the right by column, the second upwards (row 0 at the top), each cell sampled at its centre.
struct LandscapeSamples
{
    int n = 0;
    std::vector<double> values; // row by row, n * n
    double least = 0.0; // the least finite value, and where it lies
    double least_x = 0.0;
    double least_y = 0.0;
    double most = 0.0; // the greatest finite value
    bool any_finite = false;
};
LandscapeSamples sample_landscape(int n);
