// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "define.h"

#include "chromosome.h"
#include "functions.h"

Define::Define()
    : codon_no(32)
    , population(50)
    , upper(1.0)
    , lower(0.0)
    , crossover_rate(0.6f)
    , mutate_rate(0.01f)
    , mutate_range(0.0f)
    , max_generation(10000)
    , function_index(0) // not a chosen default: a fresh record starts on the first function
    , encode(BinaryEncoding)
    , selection(0)
    , crossover_op(0)
    , mutation_op(0)
    , delay(0)
    , object_value(0.0) // set by the window from the function table
{
}

Define define;

void init_decode_range()
{
    set_decode_range(define.lower, define.upper);
}

namespace {
// The decode globals are constant-initialised, so this runs after `define` is built (same
// translation unit, later in the file) and before main().
const bool decode_range_ready = (init_decode_range(), true);
} // namespace
