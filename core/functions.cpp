// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "functions.h"

#include "define.h"
#include "portablemath.h"
#include "random.h"

#include <algorithm>
#include <cmath>

namespace {
// Fifteen significant digits, and division by it is always multiplication by its reciprocal.
constexpr double pi = 3.14159265358979;
constexpr double inv_pi = 1.0 / pi;

double square(double v)
{
    return v * v;
}

// Calls body(x) with x(gene) giving what decode_codon(gene) gives under the current bit mode,
// encoding and decode range, which stay fixed while a run exists: they are read once per
// evaluation instead of once per gene. Every operation and its order are decode_codon's.
template<class Body> double with_decoding(Body body)
{
    // Bit mode is tested before the encoding, as in decode_codon(), so a bit-mode function reads
    // bit 0 under every encoding.
    if (bit_mode)
        return body([](const Codon &gene) -> double { return gene.code & 1u; });
    switch (define.encode) {
    case BinaryEncoding: {
        const double low = decode_low;
        const double step = decode_step;
        return body([low, step](const Codon &gene) { return low + gene.code * step; });
    }
    case GrayEncoding: {
        const double low = decode_low;
        const double step = decode_step;
        return body(
            [low, step](const Codon &gene) { return low + gray_to_binary(gene.code) * step; });
    }
    // Naive encoding and any other code of `encode` land here and read the stored real value,
    // unclamped.
    default:
        return body([](const Codon &gene) { return gene.value; });
    }
}
} // namespace

// Langerman's centres lie between 0.4 and 9.8, so it gets the standard range 0 to 10: on 0 to 3.1416
// the function is flat and its optimum of -1.4 can never be reached.
const FunctionSpec function_specs[function_count] = {
    {0, -1, {32, -1}, 0.0, 1.0, 0.0, -1.0},
    {3, -1, {5, -1}, -5.0, 5.0, 0.000001, -1.0},
    {3, -1, {5, -1}, -600.0, 600.0, 0.0001, -1.0},
    {3, 2, {5, 10}, 0.0, 10.0, -9.0, -9.0},
    {3, 2, {5, 10}, 0.0, 3.1416, -4.687, -9.66},
    {3, 1, {5, -1}, 0.0, 10.0, -1.4, -1.0},
    {3, -1, {5, -1}, -5.12, 5.12, 0.000001, -1.0},
    {3, 1, {2, -1}, -2.048, 2.048, 0.0001, -1.0},
    {3, -1, {5, -1}, -5.12, 5.12, 0.0, -1.0},
    {3, -1, {30, -1}, -1.28, 1.28, -6.0, -1.0},
    {3, 1, {2, -1}, -65.536, 65.536, 0.998, -1.0},
};

// Entry i is the list text of row i of function_specs and of entry i of the functions table below,
// so the one index `define.function_index` selects all three.
const std::array<std::string_view, function_count> function_names = {
    "The Uniary function",
    "The Sphere model",
    "The Griewank's function",
    "The Shekel's Foxholes",
    "The Michalewitz's function",
    "The Langerman's function",
    "De John's Test function 1",
    "De John's Test function 2",
    "De John's Test function 3",
    "De John's Test function 4",
    "De John's Test function 5",
};

namespace {
constexpr ObjectiveFunction functions[function_count] = {
    uniary, sphere, griewank, shekel_foxholes, michalewicz, langerman,
    de_jong1, de_jong2, de_jong3, de_jong4, de_jong5,
};
} // namespace

void select_function()
{
    // The index is loaded once, so the range check and both table look-ups see the same value even
    // if the window stores a new one meanwhile.
    const int index = define.function_index;
    // An index outside the table changes nothing: range, step, bit mode and objective stay as they
    // were.
    if (index < 0 || index >= function_count)
        return;
    const FunctionSpec &row = function_specs[index];
    set_decode_range(row.lower, row.upper);
    // Only row 0, the Uniary function, has real_valued 0; every other row has 3, so it alone runs
    // in bit mode.
    bit_mode = row.real_valued == 0;
    objective = functions[index];
}

double uniary(const Codon *genes, int n)
{
    if (bit_mode) {
        // Every term is 0 or 1, so counting the ones in integers gives exactly the value that
        // subtracting them one by one from n in double does.
        int ones = 0;
        for (int i = 0; i < n; ++i)
            ones += static_cast<int>(genes[i].code & 1u);
        return static_cast<double>(n - ones);
    }
    return with_decoding([genes, n](auto x) {
        double f = n;
        for (int i = 0; i < n; ++i)
            f -= x(genes[i]);
        return f;
    });
}

double sphere(const Codon *genes, int n)
{
    return with_decoding([genes, n](auto x) {
        double f = 0.0;
        for (int i = 0; i < n; ++i)
            f += square(x(genes[i]) - 1.0);
        return f;
    });
}

double griewank(const Codon *genes, int n)
{
    return with_decoding([genes, n](auto x) {
        double sum = 0.0;
        double product = 1.0;
        for (int i = 0; i < n; ++i) {
            // Each gene is shifted by 100, so the optimum lies where every gene decodes to 100.
            const double y = x(genes[i]) - 100.0;
            sum += y * y;
            // The divisor is the square root of the 1-based gene number: gene 0 divides by 1, gene
            // 3 by 2.
            product *= pmath::cos(y / std::sqrt(i + 1.0));
        }
        // 0.00025 is 1/4000. With every gene at 100 the sum is 0 and the product 1, so the value
        // is 0.00025 * 0 - 1 + 1 = 0.
        return 0.00025 * sum - product + 1.0;
    });
}

double squared_distance(const Codon *genes, const double *row, int n)
{
    // Each call picks its decoding anew through with_decoding(); langerman() calls this once per
    // term.
    return with_decoding([genes, row, n](auto x) {
        double d = 0.0;
        for (int j = 0; j < n; ++j)
            d += square(x(genes[j]) - row[j]);
        return d;
    });
}

double shekel_foxholes(const Codon *genes, int n)
{
    n = std::min(n, 10); // the matrix has ten columns
    return with_decoding([genes, n](auto x) {
        double sum = 0.0;
        // One hole per row of foxhole_matrix, all thirty rows, each compared with the first n
        // genes.
        for (int r = 0; r < 30; ++r) {
            double d = 0.0;
            for (int j = 0; j < n; ++j)
                d += square(x(genes[j]) - foxhole_matrix[r][j]);
            // A gene vector at a hole's centre has d = 0 and adds 1 / c for that row's weight c:
            // row 2, weight 0.100, adds 10.
            sum += 1.0 / (d + shekel_weights[r]);
        }
        return -sum;
    });
}

double michalewicz(const Codon *genes, int n)
{
    return with_decoding([genes, n](auto x) {
        double sum = 0.0;
        for (int i = 0; i < n; ++i) {
            const double v = x(genes[i]);
            // The factor i + 1 is the 1-based gene number, and v squared times it is divided by pi
            // through inv_pi.
            const double s = pmath::sin((i + 1) * (v * v) * inv_pi);
            const double s4 = square(square(s));
            // s4 is s^4, and s4 times (s4^2)^2 is s4^5 = s^20, the twentieth power for steepness
            // 10, in five multiplications in all.
            const double s20 = s4 * square(square(s4)); // an even power: never negative
            sum += pmath::sin(v) * s20;
        }
        return -sum;
    });
}

double langerman(const Codon *genes, int n)
{
    // Only the first ten genes are read, the width of a foxhole_matrix row.
    n = std::min(n, 10);
    double sum = 0.0;
    // The five terms use the first five rows of foxhole_matrix as centres, with langerman_weights
    // as their weights.
    for (int r = 0; r < 5; ++r) {
        const double d = squared_distance(genes, foxhole_matrix[r], n);
        // At a centre d is 0, so exp and cos are both 1 and the term adds its full weight, 1.5 for
        // row 2; the sum is negated like the other minimised sums.
        sum += langerman_weights[r] * pmath::exp(-d * inv_pi) * pmath::cos(pi * d);
    }
    return -sum;
}

double de_jong1(const Codon *genes, int n)
{
    return with_decoding([genes, n](auto x) {
        double f = 0.0;
        for (int i = 0; i < n; ++i)
            f += square(x(genes[i]));
        return f;
    });
}

double de_jong2(const Codon *genes, int n)
{
    if (n < 2) // reads genes 0 and 1 only, and never past the chromosome
        return 0.0;
    const double x0 = decode_codon(genes[0]);
    const double x1 = decode_codon(genes[1]);
    // At x0 = x1 = 1 both squares are 0, so the minimum is 0.
    return 100.0 * square(x0 * x0 - x1) + square(1.0 - x0);
}

double de_jong3(const Codon *genes, int n)
{
    return with_decoding([genes, n](auto x) {
        double f = 0.0;
        for (int i = 0; i < n; ++i)
            f += std::fabs(std::floor(x(genes[i])));
        return f;
    });
}

double de_jong4(const Codon *genes, int n)
{
    const int r = rng::rand(); // the noise is drawn first, once per evaluation
    // Thirty genes at most; a shorter chromosome sums over the genes it has.
    const int count = std::min(n, 30);
    const double f = with_decoding([genes, count](auto x) {
        double sum = 0.0;
        for (int i = 0; i < count; ++i)
            sum += i * square(square(x(genes[i])));
        return sum;
    });
    // The noise maps r linearly onto an interval of width 12: r = 0 adds -6 and r = 32767 adds 6.
    return f + (r * (1.0 / 32767) * 12.0 - 6.0);
}

double de_jong5(const Codon *genes, int n)
{
    if (n < 2)
        return 1.0 / 0.002; // no genes to place: no foxhole is near
    const double x0 = decode_codon(genes[0]);
    const double x1 = decode_codon(genes[1]);
    double s = 0.0;
    // One term per point of dejong5_points, with the 1-based point number j + 1 in each
    // denominator.
    for (int j = 0; j < 25; ++j) {
        const double a = square(x0 - dejong5_points[0][j]);
        const double b = square(x1 - dejong5_points[1][j]);
        // a and b are already squares, so a * a * a is the sixth power of the distance along gene
        // 0, and b * b * b along gene 1.
        s += 1.0 / ((j + 1) + a * a * a + b * b * b);
    }
    // Far from every point s tends to 0 and the value to 1/0.002 = 500, the value the n < 2 case
    // returns.
    return 1.0 / (0.002 + s);
}

const double foxhole_matrix[30][10] = {
    {9.681, 0.667, 4.783, 9.095, 3.517, 9.325, 6.544, 0.211, 5.122, 2.020},
    {9.400, 2.041, 3.788, 7.931, 2.882, 2.672, 3.568, 1.284, 7.033, 7.374},
    {8.025, 9.152, 5.114, 7.621, 4.564, 4.711, 2.996, 6.126, 0.734, 4.982},
    {2.196, 0.415, 5.649, 6.979, 9.510, 9.166, 6.304, 6.054, 9.377, 1.426},
    {8.074, 8.777, 3.467, 1.863, 6.708, 6.349, 4.534, 0.276, 7.633, 1.567},
    {7.650, 5.658, 0.720, 2.764, 3.278, 5.283, 7.474, 6.274, 1.409, 8.208},
    {1.256, 3.605, 8.623, 6.905, 0.584, 8.133, 6.071, 6.888, 4.187, 5.448},
    {8.314, 2.261, 4.224, 1.781, 4.124, 0.932, 8.129, 8.658, 1.208, 5.762},
    {0.226, 8.858, 1.420, 0.945, 1.622, 4.698, 6.228, 9.096, 0.972, 7.637},
    {7.305, 2.228, 1.242, 5.928, 9.133, 1.826, 4.060, 5.204, 8.713, 8.247},
    {0.652, 7.027, 0.508, 4.876, 8.807, 4.632, 5.808, 6.937, 3.291, 7.016},
    {2.699, 3.516, 5.874, 4.119, 4.461, 7.496, 8.817, 0.690, 6.593, 9.789},
    {8.327, 3.897, 2.017, 9.570, 9.825, 1.150, 1.395, 3.885, 6.354, 0.109},
    {2.132, 7.006, 7.136, 2.641, 1.882, 5.943, 7.273, 7.691, 2.880, 0.564},
    {4.707, 5.579, 4.080, 0.581, 9.698, 8.542, 8.077, 8.515, 9.231, 4.670},
    {8.304, 7.559, 8.567, 0.322, 7.128, 8.392, 1.472, 8.524, 2.277, 7.826},
    {8.632, 4.409, 4.832, 5.768, 7.050, 6.715, 1.711, 4.323, 4.405, 4.591},
    {4.887, 9.112, 0.170, 8.967, 9.693, 9.867, 7.508, 7.770, 8.382, 6.740},
    {2.440, 6.686, 4.299, 1.007, 7.008, 1.427, 9.398, 8.480, 9.950, 1.675},
    {6.306, 8.583, 6.084, 1.138, 4.350, 3.134, 7.853, 6.061, 7.457, 2.258},
    {0.652, 2.343, 1.370, 0.821, 1.310, 1.063, 0.689, 8.819, 8.833, 9.070},
    {5.558, 1.272, 5.756, 9.857, 2.279, 2.764, 1.284, 1.677, 1.244, 1.234},
    {3.352, 7.549, 9.817, 9.437, 8.687, 4.167, 2.570, 6.540, 0.228, 0.027},
    {8.798, 0.880, 2.370, 0.168, 1.701, 3.680, 1.231, 2.390, 2.499, 0.064},
    {1.460, 8.057, 1.336, 7.217, 7.914, 3.615, 9.981, 9.198, 5.292, 1.224},
    {0.432, 8.645, 8.774, 0.249, 8.081, 7.461, 4.416, 0.652, 4.002, 4.644},
    {0.679, 2.800, 5.523, 3.049, 2.968, 7.225, 6.730, 4.199, 9.614, 9.229},
    {4.263, 1.074, 7.286, 5.599, 8.291, 5.200, 9.214, 8.272, 4.398, 4.506},
    {9.496, 4.830, 3.150, 8.270, 5.079, 1.231, 5.731, 9.494, 1.883, 9.732},
    {4.138, 2.562, 2.532, 9.661, 5.611, 5.500, 6.886, 2.341, 9.699, 6.500},
};

// The weight c added to each row's squared distance in shekel_foxholes(), one per row of
// foxhole_matrix.
const double shekel_weights[30] = {
    0.806, 0.517, 0.100, 0.908, 0.965, 0.669, 0.524, 0.902, 0.531, 0.876,
    0.462, 0.491, 0.463, 0.714, 0.352, 0.869, 0.813, 0.811, 0.828, 0.964,
    0.789, 0.360, 0.369, 0.992, 0.332, 0.817, 0.632, 0.883, 0.608, 0.326,
};

const double langerman_weights[5] = {0.806, 0.517, 1.5, 0.908, 0.965};

// Column j is point j, its first coordinate in row 0 and its second in row 1; the 25 points form a
// five-by-five grid from -32 to 32 in steps of 16.
const int dejong5_points[2][25] = {
    {-32, -16, 0,   16,  32, -32, -16, 0,   16,  32, -32, -16, 0,
     16,  32,  -32, -16, 0,  16,  32,  -32, -16, 0,  16,  32},
    {-32, -32, -32, -32, -32, -16, -16, -16, -16, -16, 0,  0, 0,
     0,   0,   16,  16,  16,  16,  16,  32,  32,  32,  32, 32},
};
