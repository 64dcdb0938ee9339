// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One generation of a run as a row of figures, and the CSV that holds such rows: the headless
// runner's data file and the Evolution window's export write the same columns the same way.

#include <cstdint>
#include <iosfwd>

struct GenerationRow
{
    int generation;
    double best_so_far;
    double generation_best;
    double average;
    double worst;
    double elapsed_seconds;
};

// The header line: run,seed,generation,best_so_far,generation_best,average,worst,elapsed_seconds
void write_csv_header(std::ostream &out);

// One line: the values with 17 significant digits (they read back exactly), the elapsed time with
// 6. The stream's own precision is left as it was.
void write_csv_row(std::ostream &out, int run, std::uint64_t seed, const GenerationRow &row);
