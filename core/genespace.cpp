// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "genespace.h"

#include <algorithm>
#include <cmath>
#include <limits>

Codon codon_for(double x)
{
    Codon gene;
    gene.value = x;
    if (bit_mode) {
        // The midpoint of the decode range decides the bit: on 0 to 1, x = 0.5 gives 1 and 0.49
        // gives 0.
        gene.code = x >= (decode_low + decode_high) / 2 ? 1u : 0u;
        return gene;
    }
    // The nearest whole number of steps from decode_low; a step of zero or below gives index 0.
    const double steps = decode_step > 0 ? std::round((x - decode_low) / decode_step) : 0.0;
    // Values outside the range are clamped to code 0 or 0xFFFFFFFF before the conversion to 32
    // bits.
    const auto index = static_cast<std::uint32_t>(std::clamp(steps, 0.0, 4294967295.0));
    // index ^ (index >> 1) turns binary into Gray, the inverse of gray_to_binary(): index 2 gives
    // code 3, which decodes back to 2.
    gene.code = define.encode == GrayEncoding ? index ^ (index >> 1) : index;
    return gene;
}

double population_diversity(const double *values, int size, int genes, std::vector<double> &sums,
                            std::vector<double> &squares)
{
    if (size <= 0 || genes <= 0)
        return std::numeric_limits<double>::quiet_NaN();
    const auto columns = static_cast<std::size_t>(genes);
    sums.assign(columns, 0.0);
    const double *in = values;
    for (int i = 0; i < size; ++i) {
        for (std::size_t g = 0; g < columns; ++g, ++in)
            sums[g] += *in;
    }
    // The deviations from each gene's mean, in a second pass: steadier than the sum of squares.
    // Chromosome after chromosome, as the values lie.
    for (double &sum : sums)
        sum /= size;
    squares.assign(columns, 0.0);
    in = values;
    for (int i = 0; i < size; ++i) {
        for (std::size_t g = 0; g < columns; ++g, ++in) {
            const double d = *in - sums[g];
            squares[g] += d * d;
        }
    }
    double spread = 0.0;
    for (double sum : squares)
        spread += std::sqrt(sum / size);
    return spread / genes;
}

LandscapeSamples sample_landscape(int n)
{
    LandscapeSamples samples;
    if (n <= 0 || !objective)
        return samples;
    samples.n = n;
    samples.values.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    const double width = decode_high - decode_low;
    samples.least = std::numeric_limits<double>::infinity();
    samples.most = -samples.least;
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            // Cell centres: with n = 2 on 0 to 10 the columns lie at 2.5 and 7.5, and row 0 at y =
            // 7.5.
            const double x = decode_low + (column + 0.5) * width / n;
            const double y = decode_high - (row + 0.5) * width / n;
            // Through codon_for(), so each cell is evaluated at the value the encoding holds
            // nearest its centre.
            const Codon pair[2] = {codon_for(x), codon_for(y)};
            const double value = objective(pair, 2);
            samples.values[static_cast<std::size_t>(row) * static_cast<std::size_t>(n)
                           + static_cast<std::size_t>(column)] = value;
            // A non-finite value stays in `values` but never sets least, most or the place of the
            // least.
            if (!std::isfinite(value))
                continue;
            samples.any_finite = true;
            if (value < samples.least) {
                samples.least = value;
                samples.least_x = x;
                samples.least_y = y;
            }
            samples.most = std::max(samples.most, value);
        }
    }
    // With no finite value least and most would stay infinite.
    if (!samples.any_finite)
        samples.least = samples.most = 0.0;
    return samples;
}
