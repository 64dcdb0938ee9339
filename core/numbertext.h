// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Number texts shown to and typed by the user. Pure functions: the window passes the system's
// decimal separator, the headless runner and the tests pass ".".

#include <optional>
#include <string>
#include <string_view>

namespace numtext {

// The number in decimal, with a minus sign when negative.
std::string integer_text(long long value);

// general-N: rounded to `digits` significant digits (3, 4 or 15; taken into 1 to 17), trailing
// zeros dropped. The rounding is the correct decimal rounding of the double as stored, so 9.9995,
// held as 9.99949999..., is "9.999" at four digits, and 9.99951 is "10". Plain notation when the
// magnitude of the rounded value is at least 0.0001 and below 10^digits (no separator for a whole
// number); otherwise one digit, the separator and the remaining digits if any, then "E" and the
// exponent with a minus sign when negative, no plus sign and no leading zeros ("1E-5",
// "1.23456789012346E17", 99999.5 at four digits "1E5"). Zero, -0.0 included, is "0". Infinities
// and NaN, which no setting can hold, are written "INF", "-INF" and "NAN". `separator` is any
// UTF-8 text (".", "," or "٫").
std::string general_text(double value, int digits, std::string_view separator = ".");

// `decimals` (0 to 17) digits after the point, the exact value of the double rounded there with
// halves away from zero (0.125 at two decimals is "0.13", 2.5 at none "3"); a minus sign only when
// a digit is not zero. Plain notation always. Infinities and NaN as in general_text().
std::string fixed_text(double value, int decimals, std::string_view separator = ".");

enum class ParseStatus { Ok, Empty, Invalid };

template<class T> struct Parsed
{
    ParseStatus status = ParseStatus::Invalid;
    T value {};
    bool ok() const noexcept { return status == ParseStatus::Ok; }
};

// A decimal integer with an optional sign that fits in 32 bits. Everything else is Invalid, the
// empty text Empty: blanks, a fraction, "0x10", "--1", a number out of range.
Parsed<int> parse_integer(std::string_view text);

// A decimal number with optional sign, fraction (after `separator`) and exponent ("e" or "E",
// optional sign, at least one digit). At least one digit before or after the separator ("1." and
// ".5" are numbers). Everything else is Invalid ("inf", "nan", hexadecimal, "1e", "--1", blanks,
// the other separator), the empty text Empty; so is a number too large for a double, never
// infinity. A number too small for a double becomes zero of its sign. Locale-independent: only
// `separator` (an empty one is taken as ".") marks the fraction. The caller narrows to float.
Parsed<double> parse_real(std::string_view text, std::string_view separator = ".");

} // namespace numtext
