// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "generationrow.h"

#include <iomanip>
#include <ostream>

// Writes the column names in the same order that write_csv_row writes its fields.
void write_csv_header(std::ostream &out)
{
    out << "run,seed,generation,best_so_far,generation_best,average,worst,elapsed_seconds\n";
}

void write_csv_row(std::ostream &out, int run, std::uint64_t seed, const GenerationRow &row)
{
    // The caller's precision is saved here and restored after the row, so the 17-digit setting
    // does not carry over to later output.
    const std::streamsize precision = out.precision();
    // Seventeen significant digits are enough to read each double back exactly; elapsed seconds
    // return to six.
    out << run << ',' << seed << ',' << row.generation << ',' << std::setprecision(17)
        << row.best_so_far << ',' << row.generation_best << ',' << row.average << ',' << row.worst
        << ',' << std::setprecision(6) << row.elapsed_seconds << '\n';
    out.precision(precision);
}
