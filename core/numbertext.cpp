// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbertext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

namespace numtext {

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// The length of the run of digits that starts at `pos`.
std::size_t digit_run(std::string_view text, std::size_t pos)
{
    std::size_t end = pos;
    while (end < text.size() && is_digit(text[end]))
        ++end;
    return end - pos;
}

// A digit string as a number; at most 19 digits.
std::uint64_t digits_value(std::string_view digits)
{
    std::uint64_t value = 0;
    for (const char c : digits)
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    return value;
}

// The text std::to_chars writes for the finite, non-zero `value` whose shortest digits are
// `digits` (no trailing zeros) with the first at 10^exponent: plain or scientific, whichever is
// shorter, plain on a tie. A whole number in plain notation is written with its exact digits.
template<class T> std::string shortest_notation(T value, const std::string &digits, int exponent)
{
    const auto count = static_cast<int>(digits.size());
    const int exponent_digits =
        std::max(2, static_cast<int>(std::to_string(std::abs(exponent)).size()));
    const int scientific_length = count + (count > 1 ? 1 : 0) + 2 + exponent_digits;
    const int plain_length = exponent >= count - 1 ? exponent + 1
        : exponent >= 0                            ? count + 1
                                                   : count + 1 - exponent;
    std::string text = std::signbit(value) ? "-" : "";
    if (plain_length <= scientific_length) {
        if (exponent >= count - 1) {
            // Beyond 2^53 the double's own digits differ from the shortest ones padded with
            // zeros; printf writes the exact ones.
            char buffer[64];
            const int length =
                std::snprintf(buffer, sizeof buffer, "%.0f", std::fabs(static_cast<double>(value)));
            text.append(buffer, static_cast<std::size_t>(std::max(length, 0)));
        } else if (exponent >= 0) {
            const auto whole = static_cast<std::size_t>(exponent) + 1;
            text += digits.substr(0, whole);
            text += '.';
            text += digits.substr(whole);
        } else {
            text += "0.";
            text.append(static_cast<std::size_t>(-exponent - 1), '0');
            text += digits;
        }
        return text;
    }
    text += digits[0];
    if (count > 1) {
        text += '.';
        text += digits.substr(1);
    }
    text += exponent < 0 ? "e-" : "e+";
    const std::string power = std::to_string(std::abs(exponent));
    if (power.size() < 2)
        text += '0';
    text += power;
    return text;
}

// Whether `digits` * 10^scale reads back as exactly `value`. Written without a point, so
// strtod's locale has no say.
bool reads_back(double value, std::uint64_t digits, int scale)
{
    const std::string text = std::to_string(digits) + 'e' + std::to_string(scale);
    return std::strtod(text.c_str(), nullptr) == value;
}

bool reads_back(float value, std::uint64_t digits, int scale)
{
    const std::string text = std::to_string(digits) + 'e' + std::to_string(scale);
    return std::strtof(text.c_str(), nullptr) == value;
}

// The shortest digits that read back as `value`: for each length, the correctly rounded digits,
// or, when those miss (the interval that reads back is lopsided at a power of two), the
// neighbour on the other side. Where two candidates of the shortest length read back, the nearer
// one is the correctly rounded one, as std::to_chars chooses.
template<class T> std::string shortest_printf(T value)
{
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    if (value == 0)
        return std::signbit(value) ? "-0" : "0";
    const T magnitude = std::fabs(value);
    const int max_digits = std::numeric_limits<T>::max_digits10;
    for (int count = 1; count <= max_digits; ++count) {
        const RoundedDigits rounded = rounded_digits(static_cast<double>(magnitude), count);
        const int scale = rounded.exponent - count + 1;
        const std::uint64_t nearest = digits_value(rounded.digits);
        for (const std::uint64_t candidate : {nearest, nearest - 1, nearest + 1}) {
            if (candidate == 0 || !reads_back(magnitude, candidate, scale))
                continue;
            std::string digits = std::to_string(candidate);
            int exponent = scale + static_cast<int>(digits.size()) - 1;
            while (digits.size() > 1 && digits.back() == '0')
                digits.pop_back();
            return shortest_notation(value, digits, exponent);
        }
    }
    // max_digits10 digits always read back; not reached.
    const RoundedDigits rounded = rounded_digits(static_cast<double>(magnitude), max_digits);
    return shortest_notation(value, rounded.digits, rounded.exponent);
}

#if defined(__cpp_lib_to_chars)
template<class T> std::string shortest_to_chars(T value)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}
#endif

} // namespace

RoundedDigits rounded_digits(double value, int digits)
{
    digits = std::clamp(digits, 1, 17);
    // printf rounds correctly. Its point follows the locale, so only the digits are kept.
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, std::fabs(value));
    const std::string_view printed(buffer, static_cast<std::size_t>(std::max(length, 0)));
    const std::size_t e = printed.find('e');
    RoundedDigits rounded;
    for (const char c : printed.substr(0, e))
        if (is_digit(c))
            rounded.digits += c;
    std::string_view exponent_text = printed.substr(e + 1);
    if (!exponent_text.empty() && exponent_text.front() == '+')
        exponent_text.remove_prefix(1);
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(),
                    rounded.exponent);
    return rounded;
}

std::string shortest_text(double value)
{
#if defined(__cpp_lib_to_chars)
    return shortest_to_chars(value);
#else
    return detail::shortest_text_printf(value);
#endif
}

std::string shortest_text(float value)
{
#if defined(__cpp_lib_to_chars)
    return shortest_to_chars(value);
#else
    return detail::shortest_text_printf(value);
#endif
}

namespace detail {

std::string shortest_text_printf(double value)
{
    return shortest_printf(value);
}

std::string shortest_text_printf(float value)
{
    return shortest_printf(value);
}

std::optional<double> decimal_value_strtod(const std::string &number)
{
    const double value = std::strtod(number.c_str(), nullptr);
    if (std::isinf(value))
        return std::nullopt;
    if (value == 0.0) {
        // Zero only from a zero, or the number underflowed.
        const std::size_t e = number.find_first_of("eE");
        if (number.substr(0, e).find_first_of("123456789") != std::string::npos)
            return std::nullopt;
    }
    return value;
}

} // namespace detail

std::string integer_text(long long value)
{
    return std::to_string(value);
}

std::string general_text(double value, int digits, std::string_view separator)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0.0) // -0.0 included: no "-0"
        return "0";

    // The exponent is that of the rounded value, so 99999.5 at four digits is already 1.000E5
    // and the notation is chosen from it.
    digits = std::clamp(digits, 1, 17);
    const RoundedDigits rounded = rounded_digits(value, digits);
    std::string mantissa = rounded.digits;
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.pop_back();
    const int exponent = rounded.exponent;

    std::string text = value < 0 ? "-" : "";
    if (exponent >= -4 && exponent < digits) {
        if (exponent >= 0) {
            const auto whole = static_cast<std::size_t>(exponent) + 1;
            if (mantissa.size() <= whole) {
                text += mantissa;
                text.append(whole - mantissa.size(), '0');
            } else {
                text += mantissa.substr(0, whole);
                text += separator;
                text += mantissa.substr(whole);
            }
        } else {
            text += '0';
            text += separator;
            text.append(static_cast<std::size_t>(-exponent - 1), '0');
            text += mantissa;
        }
    } else {
        text += mantissa[0];
        if (mantissa.size() > 1) {
            text += separator;
            text += mantissa.substr(1);
        }
        text += 'E';
        text += std::to_string(exponent);
    }
    return text;
}

std::string fixed_text(double value, int decimals, std::string_view separator)
{
    if (std::isnan(value) || std::isinf(value))
        return general_text(value, 1);
    decimals = std::clamp(decimals, 0, 17);

    // printf writes a double's exact decimal digits when asked for enough of them; a double of
    // 53 bits never has a further digit 40 places after the one that decides the rounding, so
    // these digits decide a half exactly. printf's own rounding would take halves to even.
    char buffer[400];
    const int length =
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals + 40, std::fabs(value));
    std::string digits; // every digit, without the point
    std::size_t whole = 0; // digits before the point
    for (const char c : std::string_view(buffer, static_cast<std::size_t>(std::max(length, 0)))) {
        if (is_digit(c))
            digits += c;
        else if (whole == 0)
            whole = digits.size();
    }
    const std::size_t kept = whole + static_cast<std::size_t>(decimals);
    const bool up = digits[kept] >= '5';
    digits.resize(kept);
    if (up) {
        std::size_t i = kept;
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            ++whole;
        } else {
            ++digits[i - 1];
        }
    }
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    std::string text = value < 0 && !zero ? "-" : "";
    text += digits.substr(0, whole);
    if (decimals > 0) {
        text += separator;
        text += digits.substr(whole);
    }
    return text;
}

Parsed<int> parse_integer(std::string_view text)
{
    if (text.empty())
        return {ParseStatus::Empty, 0};

    bool negative = false;
    std::size_t pos = 0;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        pos = 1;
    }
    const std::size_t count = digit_run(text, pos);
    if (count == 0 || pos + count != text.size())
        return {};

    // from_chars takes a minus sign but no plus sign, so only the digits are given to it and the
    // sign is applied in 64 bits, where the most negative int32 still fits.
    long long magnitude = 0;
    const char *first = text.data() + pos;
    const auto [end, error] = std::from_chars(first, first + count, magnitude);
    if (error != std::errc {} || end != first + count)
        return {}; // more digits than 64 bits hold
    const long long value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX)
        return {};
    return {ParseStatus::Ok, static_cast<int>(value)};
}

Parsed<double> parse_real(std::string_view text, std::string_view separator)
{
    if (text.empty())
        return {ParseStatus::Empty, 0.0};
    if (separator.empty())
        separator = ".";

    // The grammar is checked here, so that neither the C locale nor the leniencies of a library
    // parser (blanks, "inf", hexadecimal) decide what is a number. The parts are then handed to
    // from_chars in its own fixed form, with '.' as the point.
    std::size_t pos = 0;
    bool negative = false;
    if (text[pos] == '+' || text[pos] == '-') {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::string_view whole = text.substr(pos, digit_run(text, pos));
    pos += whole.size();

    std::string_view fraction;
    if (text.substr(pos, separator.size()) == separator) {
        pos += separator.size();
        fraction = text.substr(pos, digit_run(text, pos));
        pos += fraction.size();
    }
    if (whole.empty() && fraction.empty())
        return {};

    bool negative_exponent = false;
    std::string_view exponent;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            negative_exponent = text[pos] == '-';
            ++pos;
        }
        exponent = text.substr(pos, digit_run(text, pos));
        if (exponent.empty())
            return {};
        pos += exponent.size();
    }
    if (pos != text.size())
        return {};

    std::string normalised = negative ? "-" : "";
    normalised += whole.empty() ? std::string_view("0") : whole;
    if (!fraction.empty()) {
        normalised += '.';
        normalised += fraction;
    }
    if (!exponent.empty()) {
        normalised += negative_exponent ? "e-" : "e";
        normalised += exponent;
    }

#if defined(__cpp_lib_to_chars)
    double value = 0.0;
    const char *first = normalised.data();
    const char *last = first + normalised.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if ((error != std::errc {} && error != std::errc::result_out_of_range) || end != last)
        return {};
    const bool in_range = error == std::errc {};
#else
    const std::optional<double> read = detail::decimal_value_strtod(normalised);
    const double value = read.value_or(0.0);
    const bool in_range = read.has_value();
#endif
    if (!in_range) {
        // Too large or too small for a double. The decimal exponent of the leading digit tells the
        // two apart: the gap between them spans more than six hundred powers of ten.
        long long magnitude = 0;
        const std::size_t whole_lead = whole.find_first_not_of('0');
        if (whole_lead != std::string_view::npos)
            magnitude = static_cast<long long>(whole.size() - whole_lead) - 1;
        else
            magnitude = -static_cast<long long>(fraction.find_first_not_of('0')) - 1;
        // The exponent's digits, saturated: beyond this no double is reached in either direction.
        long long scale = 0;
        for (const char c : exponent)
            scale = std::min(scale * 10 + (c - '0'), 1'000'000'000LL);
        magnitude += negative_exponent ? -scale : scale;
        if (magnitude >= 0)
            return {}; // overflow: no infinity is ever handed out
        return {ParseStatus::Ok, negative ? -0.0 : 0.0};
    }
    return {ParseStatus::Ok, value};
}

} // namespace numtext
