// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The best chromosome's strip in colours and words: the shade each gene is painted in and what
// the strip says of itself and of one gene. The window paints and speaks these; the browser shows
// the same.

#include <cstddef>
#include <string>
#include <string_view>

// The red level (0 to 255; green and blue are 0) of a gene decoded to `value`: black at
// decode_low, red 255 at decode_high, in between by the value's place in the range, cut to a
// whole level. A value outside the range is clamped, one that is not a number is black.
int gene_shade(double value);

// One gene as the strip names it: "Gene 3: 0.125", the value with 15 significant digits and
// `separator` as its decimal point.
std::string gene_words(int index, double value, std::string_view separator = ".");

// What the strip says of itself: "Best value 0.5; 32 genes; Left and Right read them one by one",
// with `best_text` as the window writes the best value; "No chromosome yet: press Train" while it
// shows no gene.
std::string strip_summary(std::string_view best_text, std::size_t genes);
