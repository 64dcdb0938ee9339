// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settingtext.h"

#include "define.h"
#include "functions.h"
#include "numbertext.h"

#include <algorithm>
#include <charconv>

namespace experiment {

namespace {

// 'text', put together by appending: GCC 12 at -O3 warns of an overlapping copy, wrongly, for
// "'" + std::string(text).
std::string quoted(std::string_view text)
{
    // Room for the text and both quotes is reserved first, so "five" comes out as 'five' with one
    // allocation.
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    quoted += text;
    quoted += '\'';
    return quoted;
}

} // namespace

std::optional<std::string> read_whole_text(std::string_view text, std::uint64_t low,
                                           std::uint64_t high, std::uint64_t &value)
{
    if (text.empty())
        return "the value is empty; give a whole number between " + std::to_string(low) + " and "
            + std::to_string(high);
    // A leading sign is skipped before the digit test, so "-" or "+" alone has no digits and is
    // reported as not a whole number.
    const bool negative = text[0] == '-';
    const std::size_t first = text[0] == '+' || negative ? 1 : 0;
    const bool digits = first < text.size()
        && std::all_of(text.begin() + first, text.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
    if (!digits)
        return quoted(text) + " is not a whole number";
    std::uint64_t read = 0;
    const auto [end, error] = std::from_chars(text.data() + first, text.data() + text.size(), read);
    // "-0" reads as zero and is taken, while "-5" is out of range even when the range starts at 0.
    // from_chars reports a value beyond 64 bits as an error, so it is reported as out of range and
    // never wrapped. Example: "500" with bounds 0 and 100 reads 500, which is above 100, giving
    // "500 is not between 0 and 100".
    const bool zero = error == std::errc {} && read == 0;
    // The bounds of a seed are beyond a double's exact integers, so they are written as integers.
    if (error != std::errc {} || (negative && !zero) || read < low || read > high)
        return std::string(text) + " is not between " + std::to_string(low) + " and "
            + std::to_string(high);
    value = read;
    return std::nullopt;
}

std::optional<std::string> read_real_text(std::string_view text, double &value)
{
    const numtext::Parsed<double> parsed = numtext::parse_real(text);
    if (parsed.status == numtext::ParseStatus::Empty)
        return "the value is empty; give a number";
    if (!parsed.ok())
        return quoted(text) + " is not a number";
    value = parsed.value;
    return std::nullopt;
}

std::optional<std::string> read_setting_text(Setting setting, std::string_view text, double &value)
{
    const SettingRule &rule = rule_of(setting);
    switch (rule.kind) {
    case SettingKind::List:
        if (const std::optional<int> code = find_choice(rule.choices, text)) {
            value = *code;
            return std::nullopt;
        }
        return quoted(text) + " is not one of " + choice_words(rule.choices);
    case SettingKind::Whole: {
        std::uint64_t whole = 0;
        // The rule's bounds are doubles in setting_rules, cast to unsigned 64-bit here. The number
        // read is widened back to double, which is exact for these ranges.
        if (auto fault = read_whole_text(text, static_cast<std::uint64_t>(rule.low),
                                         static_cast<std::uint64_t>(rule.high), whole))
            return fault;
        value = static_cast<double>(whole);
        return std::nullopt;
    }
    case SettingKind::Real:
        break;
    }
    double real = 0;
    if (auto fault = read_real_text(text, real))
        return fault;
    // An unranged rule (the mutation range) takes any number here; its bound is checked later
    // against the function.
    if (rule.ranged && !(real >= rule.low && real <= rule.high))
        return std::string(text) + " is not " + between(rule.low, rule.high);
    value = real;
    return std::nullopt;
}

// set_setting() runs first, so the defaults below see the new code. A code outside its table
// changes only that one field. Choosing Sphere resets genes and the mutation range to its
// defaults, even if the user had set them. Choosing naive encoding picks its default mutation, and
// for a function that is not real-valued it also sets the range to 1.
Settings with_change(Settings settings, Setting setting, double value)
{
    set_setting(settings, setting, value);
    const bool known_function = settings.function >= 0 && settings.function < function_count;
    if (setting == Setting::Function && known_function) {
        settings.genes = default_genes(settings.function);
        settings.mutation_range = default_mutation_range(settings.function);
    } else if (setting == Setting::Encoding && settings.encoding >= 0
               && settings.encoding < int(encoding_choices.size())) {
        settings.mutation = default_mutation(settings.encoding);
        if (settings.encoding == NaiveEncoding && known_function
            && function_specs[settings.function].real_valued == 0)
            settings.mutation_range = 1.0;
    }
    return settings;
}

} // namespace experiment
