// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbertext.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using namespace numtext;

namespace {

struct GeneralCase
{
    double value;
    int digits;
    const char *text; // with "." as the separator
};

// Writes `text` with `separator` in place of ".".
std::string with_separator(std::string text, const std::string &separator)
{
    const auto point = text.find('.');
    if (point != std::string::npos)
        text.replace(point, 1, separator);
    return text;
}

const GeneralCase general_cases[] = {
    // The examples the window and the progress display rely on.
    {1E-5, 15, "1E-5"},
    {1.23456789012346e17, 15, "1.23456789012346E17"},
    {0.0001, 15, "0.0001"},
    {-2.25, 15, "-2.25"},
    {123.5, 15, "123.5"},
    {static_cast<double>(100.0f / 3.0f), 15, "33.3333320617676"},
    {static_cast<double>(0.6f), 4, "0.6"},
    {static_cast<double>(0.01f), 4, "0.01"},
    {static_cast<double>(0.29f), 15, "0.28999999165535"},
    {0.001 * 1200, 3, "1.2"},
    {0.001 * 33 * 1200, 3, "39.6"},
    {1200.0 * 0.01, 3, "12"},
    {10.24 * 0.01, 3, "0.102"},
    {0.000001, 15, "1E-6"},
    {-9.66, 15, "-9.66"},
    {0.998, 15, "0.998"},
    {3.1416, 15, "3.1416"},
    {65.536 - -65.536, 15, "131.072"},
    {-65.536, 15, "-65.536"},
    {1200.0, 15, "1200"},
    // Zero, and the sign of zero is never shown.
    {0.0, 15, "0"},
    {-0.0, 15, "0"},
    {0.0, 3, "0"},
    // The ends of plain notation.
    {0.000123456, 4, "0.0001235"},
    {0.00009999, 4, "9.999E-5"},
    {0.000099999, 4, "0.0001"},
    {9999.0, 4, "9999"},
    {10000.0, 4, "1E4"},
    {123456.0, 4, "1.235E5"},
    {100.0, 3, "100"},
    {1000.0, 3, "1E3"},
    {1e15, 15, "1E15"},
    {999999999999999.0, 15, "999999999999999"},
    {-1e-300, 15, "-1E-300"},
    {1.7976931348623157e308, 15, "1.79769313486232E308"},
    {5e-324, 15, "4.94065645841247E-324"},
    // Rounding that carries into the next power of ten decides the notation by the rounded value.
    {9.99951, 4, "10"},
    {99999.5, 4, "1E5"},
    {0.000099999, 3, "0.0001"},
    {-0.000099999, 3, "-0.0001"},
    {999.5, 3, "1E3"},
    {0.9999999999999999, 15, "1"},
    // Correct rounding of the stored double: 9.9995 is held just below the midpoint.
    {9.9995, 4, "9.999"},
    {0.15, 1, "0.1"},
    // Trailing zeros go, in both notations.
    {1.5e20, 15, "1.5E20"},
    {2.0e-7, 3, "2E-7"},
    {10.5, 3, "10.5"},
    {10.05, 3, "10.1"},
};

} // namespace

TEST(NumberText, GeneralTextTable)
{
    for (const auto &c : general_cases) {
        SCOPED_TRACE(testing::Message()
                     << "value " << std::hexfloat << c.value << " digits " << c.digits);
        EXPECT_EQ(general_text(c.value, c.digits), c.text);
        EXPECT_EQ(general_text(c.value, c.digits, ","), with_separator(c.text, ","));
        // A multi-byte separator (Arabic decimal separator, two bytes in UTF-8).
        EXPECT_EQ(general_text(c.value, c.digits, "\u066B"), with_separator(c.text, "\u066B"));
    }
}

TEST(NumberText, GeneralTextOfValuesNoSettingHolds)
{
    EXPECT_EQ(general_text(std::numeric_limits<double>::infinity(), 15), "INF");
    EXPECT_EQ(general_text(-std::numeric_limits<double>::infinity(), 15), "-INF");
    EXPECT_EQ(general_text(std::nan(""), 15), "NAN");
}

TEST(NumberText, GeneralTextReadsBackToTheSameDouble)
{
    // Seventeen digits always name the double exactly; fifteen name every value typed with fifteen.
    const double values[] = {0.1, 1.0 / 3.0, 2.3283064370807974e-10, -6.8e-10, 123456789.123, 1e-5};
    for (const double v : values) {
        SCOPED_TRACE(v);
        const auto parsed = parse_real(general_text(v, 17));
        ASSERT_TRUE(parsed.ok());
        EXPECT_EQ(parsed.value, v);
    }
}

TEST(NumberText, IntegerText)
{
    EXPECT_EQ(integer_text(0), "0");
    EXPECT_EQ(integer_text(10000), "10000");
    EXPECT_EQ(integer_text(-1), "-1");
    EXPECT_EQ(integer_text(INT32_MIN), "-2147483648");
}

TEST(NumberText, ParseInteger)
{
    struct Case
    {
        const char *text;
        ParseStatus status;
        int value;
    };
    const Case cases[] = {
        {"0", ParseStatus::Ok, 0},
        {"50", ParseStatus::Ok, 50},
        {"+7", ParseStatus::Ok, 7},
        {"-7", ParseStatus::Ok, -7},
        {"007", ParseStatus::Ok, 7},
        {"-0", ParseStatus::Ok, 0},
        {"2147483647", ParseStatus::Ok, 2147483647},
        {"-2147483648", ParseStatus::Ok, INT32_MIN},
        {"00000000000000000000002147483647", ParseStatus::Ok, 2147483647},
        {"", ParseStatus::Empty, 0},
        {"2147483648", ParseStatus::Invalid, 0},
        {"-2147483649", ParseStatus::Invalid, 0},
        {"99999999999999999999999", ParseStatus::Invalid, 0},
        {"-", ParseStatus::Invalid, 0},
        {"+", ParseStatus::Invalid, 0},
        {"--1", ParseStatus::Invalid, 0},
        {"+-1", ParseStatus::Invalid, 0},
        {" 1", ParseStatus::Invalid, 0},
        {"1 ", ParseStatus::Invalid, 0},
        {"1 000", ParseStatus::Invalid, 0},
        {"1.0", ParseStatus::Invalid, 0},
        {"1e3", ParseStatus::Invalid, 0},
        {"0x10", ParseStatus::Invalid, 0},
        {"abc", ParseStatus::Invalid, 0},
        {"\xd9\xa3", ParseStatus::Invalid, 0}, // Arabic-Indic digit three
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parse_integer(c.text);
        EXPECT_EQ(parsed.status, c.status);
        if (c.status == ParseStatus::Ok) {
            EXPECT_EQ(parsed.value, c.value);
        }
    }
}

TEST(NumberText, ParseRealAccepts)
{
    struct Case
    {
        const char *text;
        const char *separator;
        double value;
    };
    const Case cases[] = {
        {"0", ".", 0.0},
        {"1", ".", 1.0},
        {"0.6", ".", 0.6},
        {"0,6", ",", 0.6},
        {"0\u066B6", "\u066B", 0.6},
        {"-2.25", ".", -2.25},
        {"+2.25", ".", 2.25},
        {"1.", ".", 1.0},
        {".5", ".", 0.5},
        {"-.5", ".", -0.5},
        {",5", ",", 0.5},
        {"1e3", ".", 1000.0},
        {"1E3", ",", 1000.0},
        {"1.5e-3", ".", 0.0015},
        {"1,5E+3", ",", 1500.0},
        {"1.e2", ".", 100.0},
        {"00012.50", ".", 12.5},
        {"1.7976931348623157e308", ".", 1.7976931348623157e308},
        {"0e999999999999999999999", ".", 0.0},
        {"1e-400", ".", 0.0}, // too small: zero
        {"0.0000000001e-390", ".", 0.0},
        {"100000000000e-400", ".", 0.0},
        {"0.29", ".", 0.29},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " with separator " << c.separator);
        const auto parsed = parse_real(c.text, c.separator);
        ASSERT_EQ(parsed.status, ParseStatus::Ok);
        EXPECT_EQ(parsed.value, c.value);
    }
    EXPECT_TRUE(std::signbit(parse_real("-1e-400").value));
}

TEST(NumberText, ParseRealRejects)
{
    struct Case
    {
        const char *text;
        const char *separator;
    };
    const Case cases[] = {
        {"1.5", ","},
        {"1,5", "."},
        {"1.5", "\u066B"},
        {"-", "."},
        {"+", "."},
        {".", "."},
        {"-.", "."},
        {"e5", "."},
        {".e5", "."},
        {"1e", "."},
        {"1e+", "."},
        {"1e-", "."},
        {"1e+-5", "."},
        {"1ee5", "."},
        {"--1", "."},
        {"+-1", "."},
        {"-+1", "."},
        {" 1", "."},
        {"1 ", "."},
        {"1 .5", "."},
        {"1. 5", "."},
        {"1e 5", "."},
        {"\t1", "."},
        {"1\n", "."},
        {"inf", "."},
        {"-inf", "."},
        {"INF", "."},
        {"nan", "."},
        {"NaN", "."},
        {"infinity", "."},
        {"0x10", "."},
        {"0x1p3", "."},
        {"1.5.5", "."},
        {"1,5,5", ","},
        {"1.5e3.2", "."},
        {"1e400", "."},
        {"-1e400", "."},
        {"1.8e308", "."},
        {"100000000000e298", "."},
        {"1e999999999999999999999", "."},
        {"1d5", "."},
        {"1f", "."},
        {"abc", "."},
        {"1\xd9", "\u066B"}, // half of the separator
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" with separator " << c.separator);
        EXPECT_EQ(parse_real(c.text, c.separator).status, ParseStatus::Invalid);
    }
    EXPECT_EQ(parse_real("").status, ParseStatus::Empty);
    EXPECT_EQ(parse_real("", ",").status, ParseStatus::Empty);
}

TEST(NumberText, ParseRealNarrowedToSinglePrecision)
{
    const auto parsed = parse_real("0.29");
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(static_cast<double>(static_cast<float>(parsed.value)), 0.28999999165534973);
}

// Halves away from zero on the double's exact value: 0.125 and 2.5 are exact halves, 0.15 is held
// as 0.1499999... and 1.005 as 1.00499999...; a carry runs through nines.
TEST(NumberText, FixedText)
{
    struct Case
    {
        double value;
        int decimals;
        const char *text;
    };
    const Case cases[] = {
        {0.125, 2, "0.13"},
        {2.5, 0, "3"},
        {3.5, 0, "4"},
        {-2.5, 0, "-3"},
        {0.15, 1, "0.1"},
        {1.005, 2, "1.00"},
        {12.25, 1, "12.3"},
        {99.96, 1, "100.0"},
        {9.5, 0, "10"},
        {-0.04, 1, "0.0"},
        {0.0, 2, "0.00"},
        {80.123, 0, "80"},
        {1e20, 1, "100000000000000000000.0"},
        {123.456, 17, "123.45600000000000307"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(numtext::fixed_text(c.value, c.decimals), c.text);
    }
    EXPECT_EQ(numtext::fixed_text(0.5, 1, ","), "0,5");
    EXPECT_EQ(numtext::fixed_text(std::numeric_limits<double>::infinity(), 1), "INF");
}

namespace {

// The bits of a double, which tell -0.0 from 0.0 (WebAssembly's library has no std::bit_cast).
std::uint64_t bits_of(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

// The shortest texts are written into settings files, so every build must write the same bytes:
// this table runs in the WebAssembly build too, where shortest_text() is the printf one.
TEST(NumberText, ShortestText)
{
    using limits = std::numeric_limits<double>;
    struct Case
    {
        double value;
        const char *text;
    };
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {0.6, "0.6"},
        {-2.25, "-2.25"},
        {123.456, "123.456"},
        {1.0, "1"},
        {1200.0, "1200"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3.0, "0.3333333333333333"},
        // Plain while it is not longer than scientific, plain on a tie.
        {0.001, "0.001"},
        {0.0001, "1e-04"},
        {1e-5, "1e-05"},
        {123456.0, "123456"},
        {1e16, "1e+16"},
        {1e22, "1e+22"},
        {1e100, "1e+100"},
        {1.5e17, "1.5e+17"},
        {9007199254740992.0, "9007199254740992"},
        // A whole number beyond 2^53 in plain notation has the double's exact digits.
        {1.2345678901234567e20, "123456789012345667584"},
        {123456789012345678.0, "123456789012345680"},
        // The ends of the range.
        {limits::max(), "1.7976931348623157e+308"},
        {-limits::max(), "-1.7976931348623157e+308"},
        {limits::min(), "2.2250738585072014e-308"},
        {limits::denorm_min(), "5e-324"},
        {1e-310, "1e-310"},
        // A power of two reads back from fewer digits above it than below, so the correctly
        // rounded digits of that length miss and the neighbour above is the shortest.
        {std::ldexp(1.0, -1017), "7.120236347223045e-307"},
        {std::ldexp(1.0, -957), "8.209073602596753e-289"},
        {limits::infinity(), "inf"},
        {-limits::infinity(), "-inf"},
        {limits::quiet_NaN(), "nan"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shortest_text(c.value), c.text);
        EXPECT_EQ(detail::shortest_text_printf(c.value), c.text);
        if (std::isfinite(c.value)) {
            const auto parsed = parse_real(c.text);
            ASSERT_TRUE(parsed.ok());
            EXPECT_EQ(bits_of(parsed.value), bits_of(c.value));
        }
    }

    using float_limits = std::numeric_limits<float>;
    struct FloatCase
    {
        float value;
        const char *text;
    };
    const FloatCase float_cases[] = {
        {0.6f, "0.6"},
        {0.29f, "0.29"},
        {-0.0f, "-0"},
        {100.0f / 3.0f, "33.333332"},
        {1e10f, "1e+10"},
        {16777216.0f, "16777216"},
        {123456792.0f, "123456792"},
        {float_limits::max(), "3.4028235e+38"},
        {float_limits::min(), "1.1754944e-38"},
        {float_limits::denorm_min(), "1e-45"},
    };
    for (const auto &c : float_cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shortest_text(c.value), c.text);
        EXPECT_EQ(detail::shortest_text_printf(c.value), c.text);
    }
}

// The digits the p-values of the verdicts are rounded to.
TEST(NumberText, RoundedDigits)
{
    struct Case
    {
        double value;
        int digits;
        const char *rounded;
        int exponent;
    };
    const Case cases[] = {
        {0.012345, 2, "12", -2},
        {9.96, 2, "10", 1}, // the carry moves the exponent
        {0.0495, 2, "50", -2}, // held as 0.04950000000000000149...
        {0.125, 2, "12", -1}, // an exact half: to even
        {0.135, 2, "14", -1}, // held as 0.13500000000000000888...
        {1.0, 2, "10", 0},
        {-0.5, 3, "500", -1}, // the magnitude
        {0.0, 2, "00", 0},
        {std::numeric_limits<double>::denorm_min(), 1, "5", -324},
        {1.0 / 3.0, 17, "33333333333333331", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " at " << c.digits << " digits");
        const RoundedDigits rounded = rounded_digits(c.value, c.digits);
        EXPECT_EQ(rounded.digits, c.rounded);
        EXPECT_EQ(rounded.exponent, c.exponent);
    }
}

#if defined(__cpp_lib_to_chars)

namespace {

std::string to_chars_text(double value)
{
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string to_chars_text(float value)
{
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// Doubles where shortest digits are hard to get right: every power of two (the interval that reads
// back is lopsided there), its neighbours, powers of ten and their neighbours, the subnormals at
// the bottom, whole numbers around 2^53, and random bit patterns over the whole range.
std::vector<double> hard_doubles()
{
    std::vector<double> values;
    for (int e = -1074; e <= 1023; ++e) {
        const double power = std::ldexp(1.0, e);
        values.insert(values.end(),
                      {power, std::nextafter(power, 0.0), std::nextafter(power, 1e308)});
    }
    for (int e = -323; e <= 308; ++e) {
        const double power = std::strtod(("1e" + std::to_string(e)).c_str(), nullptr);
        values.insert(values.end(),
                      {power, std::nextafter(power, 0.0), std::nextafter(power, 1e308)});
    }
    for (std::uint64_t bits = 1; bits < 2000; ++bits)
        values.push_back(std::bit_cast<double>(bits));
    for (std::int64_t whole = (1LL << 53) - 50; whole < (1LL << 53) + 200; ++whole)
        values.push_back(static_cast<double>(whole));
    std::mt19937_64 random(20261217);
    while (values.size() < 20'000) {
        const double value = std::bit_cast<double>(random());
        if (std::isfinite(value))
            values.push_back(value);
    }
    return values;
}

} // namespace

// The WebAssembly build writes through printf and strtod; natively the same code is held to
// std::to_chars, text for text.
TEST(NumberTextPrintf, ShortestTextMatchesToChars)
{
    for (const double value : hard_doubles()) {
        ASSERT_EQ(detail::shortest_text_printf(value), to_chars_text(value))
            << std::bit_cast<std::uint64_t>(value);
        ASSERT_EQ(detail::shortest_text_printf(-value), to_chars_text(-value));
    }
    std::vector<float> floats;
    for (int e = -149; e <= 127; ++e) {
        const float power = std::ldexp(1.0f, e);
        floats.insert(floats.end(),
                      {power, std::nextafter(power, 0.0f), std::nextafter(power, 1e38f)});
    }
    std::mt19937 random(20261217);
    while (floats.size() < 20'000) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(value))
            floats.push_back(value);
    }
    for (const float value : floats)
        ASSERT_EQ(detail::shortest_text_printf(value), to_chars_text(value))
            << std::bit_cast<std::uint32_t>(value);
}

// Numbers in the form parse_real() hands on: the same double as std::from_chars, bit for bit, and
// out of range exactly where it is.
TEST(NumberTextPrintf, DecimalValueMatchesFromChars)
{
    std::vector<std::string> numbers = {
        "0",
        "-0",
        "0e999999999999",
        "1e-400",
        "-1e-400",
        "1e309",
        "1.7976931348623157e308",
        "1.7976931348623158e308",
        "1.7976931348623159e308",
        "2.4703282292062327e-324",
        "2.4703282292062328e-324",
        "2.4703282292062329e-324",
        "4.9406564584124654e-324",
        "2.2250738585072011e-308",
        "2.2250738585072012e-308",
        "0.000000000000000000001e-310",
        "100000000000000000000000e285",
        "9007199254740993",
        "9007199254740992.5",
        "123456789012345678901234567890123456789",
        "0.1000000000000000055511151231257827021181583404541015625",
        "0.1000000000000000055511151231257827021181583404541015624"};
    char buffer[64];
    for (const double value : hard_doubles()) {
        numbers.push_back(to_chars_text(value));
        std::snprintf(buffer, sizeof buffer, "%.17e", value);
        numbers.emplace_back(buffer);
        std::snprintf(buffer, sizeof buffer, "%.25e", value); // beyond what the double holds
        numbers.emplace_back(buffer);
    }
    std::mt19937_64 random(17);
    for (int i = 0; i < 5000; ++i) {
        std::string digits = std::to_string(random() % 1'000'000'000'000'000'000ULL);
        const int exponent = static_cast<int>(random() % 700) - 350;
        numbers.push_back(digits.substr(0, 1) + "." + digits.substr(1) + "e"
                          + std::to_string(exponent));
    }
    for (const std::string &number : numbers) {
        SCOPED_TRACE(number);
        double expected = 0.0;
        const auto [end, error] =
            std::from_chars(number.data(), number.data() + number.size(), expected);
        ASSERT_EQ(end, number.data() + number.size());
        const std::optional<double> value = detail::decimal_value_strtod(number);
        if (error == std::errc::result_out_of_range) {
            EXPECT_FALSE(value);
        } else {
            ASSERT_EQ(error, std::errc {});
            ASSERT_TRUE(value);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(expected));
        }
    }
}

#endif
