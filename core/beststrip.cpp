// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "beststrip.h"

#include "chromosome.h"
#include "numbertext.h"

#include <algorithm>
#include <cmath>

int gene_shade(double value)
{
    const long double low = decode_low;
    const long double width = static_cast<long double>(decode_high) - low;
    // Decoded values lie in the decode range; the clamp only keeps a colour a colour (and a value
    // that is not a number black).
    const long double scaled = width > 0 ? (value - low) * 255 / width : 0;
    return scaled > 0 ? static_cast<int>(std::trunc(std::min<long double>(scaled, 255))) : 0;
}

std::string gene_words(int index, double value, std::string_view separator)
{
    return "Gene " + std::to_string(index) + ": " + numtext::general_text(value, 15, separator);
}

std::string strip_summary(std::string_view best_text, std::size_t genes)
{
    if (genes == 0)
        return "No chromosome yet: press Train";
    return "Best value " + std::string(best_text) + "; " + std::to_string(genes)
        + " genes; Left and Right read them one by one";
}
