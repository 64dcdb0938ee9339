// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Number texts under arbitrary input. The first byte picks the decimal separator; the rest is
// parsed as typed text, and its first eight bytes are also formatted as a double and its first
// eight as a 64-bit integer. Checked, beside the sanitizers:
//  - each parser accepts exactly its grammar (checked here by a grammar of its own) and a real
//    agrees with the C library's correctly rounded strtod;
//  - a parsed value written at 17 digits parses back to the same double, and at 15 digits to a
//    value that writes the same text again;
//  - general-N for N = 3, 4, 15 and 17 keeps its notation rules and parses back: exactly at 17
//    digits, to a value that writes the same text at the others.

#include "numbertext.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char *what, std::string_view text)
{
    std::fprintf(stderr, "numtext_fuzzer: %s: \"%.*s\"\n", what, int(text.size()), text.data());
    std::abort();
}

void expect(bool ok, const char *what, std::string_view text)
{
    if (!ok)
        fail(what, text);
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

std::size_t skip_digits(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && is_digit(text[pos]))
        ++pos;
    return pos;
}

// [+-]?digits
bool integer_grammar(std::string_view text)
{
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        ++pos;
    const std::size_t end = skip_digits(text, pos);
    return end > pos && end == text.size();
}

// [+-]?(digits (sep digits?)? | sep digits)([eE][+-]?digits)?, as the text the C library reads
// (with '.'), or empty when the text is outside the grammar.
std::string real_grammar(std::string_view text, std::string_view separator)
{
    std::string c_text;
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        c_text += text[pos++];
    std::size_t end = skip_digits(text, pos);
    bool digits = end > pos;
    c_text += text.substr(pos, end - pos);
    pos = end;
    if (text.substr(pos).starts_with(separator)) {
        pos += separator.size();
        end = skip_digits(text, pos);
        digits = digits || end > pos;
        c_text += '.';
        c_text += text.substr(pos, end - pos);
        pos = end;
    }
    if (!digits)
        return {};
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        c_text += text[pos++];
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            c_text += text[pos++];
        end = skip_digits(text, pos);
        if (end == pos)
            return {};
        c_text += text.substr(pos, end - pos);
        pos = end;
    }
    return pos == text.size() ? c_text : std::string();
}

void check_integer_parse(std::string_view text)
{
    const auto parsed = numtext::parse_integer(text);
    expect((parsed.status == numtext::ParseStatus::Empty) == text.empty(), "integer: empty", text);
    if (!parsed.ok()) {
        if (integer_grammar(text)) {
            // Only a number outside 32 bits may fail.
            const std::string digits(text);
            errno = 0;
            const long long wide = std::strtoll(digits.c_str(), nullptr, 10);
            expect(errno == ERANGE || wide < INT32_MIN || wide > INT32_MAX,
                   "integer: a number in range refused", text);
        }
        return;
    }
    expect(integer_grammar(text), "integer: text outside the grammar accepted", text);
    expect(numtext::parse_integer(numtext::integer_text(parsed.value)).value == parsed.value,
           "integer: text does not parse back", text);
}

// The rules general-N writes by: no plus sign, no trailing zero in a fraction, a plain number for
// 1e-4 <= |rounded| < 10^N, otherwise one digit, a fraction if any, "E", an exponent without
// leading zeros.
void check_notation(const std::string &text, double rounded, int digits, std::string_view separator)
{
    expect(text.find('+') == std::string::npos, "format: plus sign", text);
    std::string_view rest = text;
    if (rest.starts_with('-'))
        rest.remove_prefix(1);
    const std::size_t e = rest.find('E');
    const std::string_view mantissa = rest.substr(0, e);
    const std::size_t point = mantissa.find(separator);
    if (point != std::string_view::npos) {
        const std::string_view fraction = mantissa.substr(point + separator.size());
        expect(!fraction.empty() && fraction.back() != '0', "format: trailing zero", text);
    }
    const double magnitude = std::fabs(rounded);
    const bool plain = rounded == 0.0 || (magnitude >= 1e-4 && magnitude < std::pow(10.0, digits));
    expect(plain == (e == std::string_view::npos), "format: notation", text);
    if (e != std::string_view::npos) {
        const std::size_t whole = point == std::string_view::npos ? mantissa.size() : point;
        expect(whole == 1, "format: one digit before the separator", text);
        std::string_view exponent = rest.substr(e + 1);
        if (exponent.starts_with('-'))
            exponent.remove_prefix(1);
        expect(!exponent.empty() && exponent[0] != '0', "format: exponent", text);
    }
}

void check_format(double value, std::string_view separator)
{
    for (const int digits : {3, 4, 15, 17}) {
        const std::string text = numtext::general_text(value, digits, separator);
        if (std::isnan(value)) {
            expect(text == "NAN", "format: NaN", text);
            continue;
        }
        if (std::isinf(value)) {
            expect(text == (value < 0 ? "-INF" : "INF"), "format: infinity", text);
            continue;
        }
        const auto parsed = numtext::parse_real(text, separator);
        if (!parsed.ok()) {
            // Rounded to fewer digits, a value next to the largest double can round past it
            // ("1.8E308" at two digits): that text is too large for a double, and refused as such.
            expect(digits < 17 && std::fabs(value) > 1.79e308, "format: text does not parse", text);
            continue;
        }
        check_notation(text, parsed.value, digits, separator);
        if (digits == 17)
            expect(parsed.value == value, "format: 17 digits do not round-trip", text);
        else if (std::isnormal(value))
            // Subnormal doubles are too sparse for this: "1E-321" reads back as 9.98E-322.
            expect(numtext::general_text(parsed.value, digits, separator) == text,
                   "format: parsed text writes another text", text);
    }
}

void check_real_parse(std::string_view text, std::string_view separator)
{
    const auto parsed = numtext::parse_real(text, separator);
    expect((parsed.status == numtext::ParseStatus::Empty) == text.empty(), "real: empty", text);
    const std::string c_text = real_grammar(text, separator);
    if (!parsed.ok()) {
        if (!c_text.empty()) {
            // Only a number too large for a double may fail.
            errno = 0;
            const double c_value = std::strtod(c_text.c_str(), nullptr);
            expect(errno == ERANGE && std::isinf(c_value), "real: a number refused", text);
        }
        return;
    }
    expect(!c_text.empty(), "real: text outside the grammar accepted", text);
    expect(std::isfinite(parsed.value), "real: not finite", text);
    const double c_value = std::strtod(c_text.c_str(), nullptr);
    expect(parsed.value == c_value && std::signbit(parsed.value) == std::signbit(c_value),
           "real: differs from strtod", text);

    const std::string exact = numtext::general_text(parsed.value, 17, separator);
    expect(numtext::parse_real(exact, separator).value == parsed.value,
           "real: 17 digits do not round-trip", text);
    const std::string shown = numtext::general_text(parsed.value, 15, separator);
    const auto shown_parsed = numtext::parse_real(shown, separator);
    // As in check_format, the largest doubles may round past the largest one.
    expect(shown_parsed.ok() || std::fabs(parsed.value) > 1.79e308, "real: 15 digits do not parse",
           text);
    if (shown_parsed.ok() && std::isnormal(parsed.value))
        expect(numtext::general_text(shown_parsed.value, 15, separator) == shown,
               "real: 15 digits do not write back", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    static constexpr std::string_view separators[] = {".", ",", "\u066b"};
    const std::string_view separator = separators[data[0] % 3];
    const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);

    check_integer_parse(text);
    check_real_parse(text, separator);
    // The empty separator is taken as ".".
    if (data[0] % 3 == 0) {
        const auto dot = numtext::parse_real(text, ".");
        const auto empty = numtext::parse_real(text, "");
        expect(empty.status == dot.status && empty.value == dot.value, "real: empty separator",
               text);
    }

    if (text.size() >= 8) {
        double value;
        std::memcpy(&value, text.data(), sizeof value);
        check_format(value, separator);
        long long whole;
        std::memcpy(&whole, text.data(), sizeof whole);
        const std::string whole_text = numtext::integer_text(whole);
        const auto back = numtext::parse_integer(whole_text);
        expect(back.ok() == (whole >= INT32_MIN && whole <= INT32_MAX),
               "integer: written text refused", whole_text);
        expect(!back.ok() || back.value == whole, "integer: written text differs", whole_text);
    }
    return 0;
}
