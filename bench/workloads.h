// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three workloads we time the generation loop on.

#include "define.h"
#include "functions.h"

#include <string_view>

struct Workload
{
    std::string_view name;
    void (*apply)();
};

namespace workloads {

// The window's start state: "The Uniary function", 32 genes, 50 chromosomes, pure proportional
// selection, one-point crossover at 0.6, bit-complement mutation at 0.01, binary encoding.
inline void defaults()
{
    define.function_index = 0;
    select_function();
    define.codon_no = 32;
    define.population = 50;
    define.encode = BinaryEncoding;
    define.selection = 0;
    define.crossover_op = 0;
    define.mutation_op = 0;
    define.crossover_rate = 0.6f;
    define.mutate_rate = 0.01f;
    define.mutate_range = 1.0f;
    define.delay = 0;
    define.max_generation = 10000;
    // Never reached, so every timed generation does the full work.
    define.object_value = -1e300;
}

// "The Sphere model", naive encoding, 5 genes, binary tournament, uniform crossover, noise 0.1.
inline void sphere_naive()
{
    defaults();
    define.function_index = 1;
    select_function();
    define.codon_no = 5;
    define.encode = NaiveEncoding;
    define.selection = 2;
    define.crossover_op = 3;
    define.mutation_op = 1;
    define.mutate_range = 0.1f;
}

// 1000 chromosomes of 100 genes on "The Uniary function".
inline void large()
{
    defaults();
    define.population = 1000;
    define.codon_no = 100;
}

inline constexpr Workload all[] = {
    {"defaults", defaults},
    {"sphere_naive", sphere_naive},
    {"large", large},
};

} // namespace workloads
