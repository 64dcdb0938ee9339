// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The eleven objective functions, their table, and the choice of the current one.
//
// Every function is minimised. Each takes the chromosome's genes and the gene count n and reads
// gene i through decode_codon(), anew each time a formula uses it.

#include "chromosome.h"

#include <array>
#include <cstdint>
#include <string_view>

struct FunctionSpec
{
    std::int32_t real_valued;       // 0: the function reads one bit per gene
    std::int32_t choice_count;      // -1: gene number free; 1 or 2: one of codon_choices
    std::int32_t codon_choices[2];  // allowed gene numbers, -1 for none; entry 0 is the default
    double lower;                   // decode range
    double upper;
    double object_value;            // optimum at codon_choices[0] (at any gene number when free)
    double object_value2;           // optimum at codon_choices[1]; -1.0 when there is none
};

inline constexpr int function_count = 11;

// Rows in the order of the window's function list; the row is `define.function_index`.
extern const FunctionSpec function_specs[function_count];

// The window's list texts, in the same order.
extern const std::array<std::string_view, function_count> function_names;

// Makes function `define.function_index` current: decode range, step, bit mode, then `objective`.
// Leaves `define.codon_no` and `define.object_value` to the caller. Only while no run exists.
void select_function();

double uniary(const Codon *x, int n);          // n - sum of x[i]: the number of zero bits
double sphere(const Codon *x, int n);          // sum of (x[i] - 1)^2
double griewank(const Codon *x, int n);        // Griewank's function, centred at 100
double shekel_foxholes(const Codon *x, int n); // 30 holes; n is at most 10
double michalewicz(const Codon *x, int n);     // steepness 10
double langerman(const Codon *x, int n);       // 5 terms; n is at most 10
double de_jong1(const Codon *x, int n);        // sum of x[i]^2
double de_jong2(const Codon *x, int n);        // Rosenbrock's valley; reads genes 0 and 1 only
double de_jong3(const Codon *x, int n);        // sum of |floor(x[i])|
double de_jong4(const Codon *x, int n);        // quartic with uniform noise; draws rand() first
double de_jong5(const Codon *x, int n);        // Shekel's foxholes in 2-D; reads genes 0 and 1 only

// Sum over j < n of (x[j] - row[j])^2.
double squared_distance(const Codon *x, const double *row, int n);

extern const double foxhole_matrix[30][10];
extern const double shekel_weights[30];
extern const double langerman_weights[5];
extern const int dejong5_points[2][25];
