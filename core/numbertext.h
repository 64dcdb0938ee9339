// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Number texts shown to and typed by the user, and the exact texts of numbers in files. Pure
// functions: the window passes the system's decimal separator, the headless runner and the tests
// pass ".". The one place that turns a double into its shortest text and back, so every build
// (WebAssembly's library has no floating-point std::to_chars/from_chars) writes the same bytes.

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

// The shortest text that reads back as exactly `value`, written as std::to_chars(value) writes
// it: plain ("0.6", "123456789012345667584", the exact digits of a whole number) or scientific
// with at least two exponent digits ("1e+22", "5e-324"), whichever is shorter, plain on a tie;
// "-0" for -0.0; "inf", "-inf", "nan" and "-nan". The float overload is the shortest text that
// reads back as the same float ("0.6" for 0.6f). Always "." as the point, whatever the locale.
std::string shortest_text(double value);
std::string shortest_text(float value);

// |value| correctly rounded to `digits` significant digits (1 to 17), ties to even: the digits,
// trailing zeros kept, and the decimal exponent of the first, so 0.012345 at two digits is
// {"12", -2} and 9.96 at two digits {"10", 1}. Zero is all zeros with exponent 0. Finite values
// only.
struct RoundedDigits
{
    std::string digits;
    int exponent = 0;
};
RoundedDigits rounded_digits(double value, int digits);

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

namespace detail {

// The versions of shortest_text() and of the final step of parse_real() built on printf and
// strtod, for a library without floating-point std::to_chars/from_chars; natively they are only
// called by the tests, which hold them to the std:: ones. They assume the "C" locale, the only
// one a WebAssembly build has.
std::string shortest_text_printf(double value);
std::string shortest_text_printf(float value);

// The double nearest to `number`, which has the form -?D+(.D+)?(e-?D+)?; nullopt when the number
// is too large for a double or too small to be anything but zero, as std::from_chars says
// result_out_of_range for both.
std::optional<double> decimal_value_strtod(const std::string &number);

} // namespace detail

} // namespace numtext
