// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settingtext.h"

#include "define.h"
#include "settingschanges.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using experiment::Setting;
using experiment::Settings;

namespace {

// One reading of a setting's text: value is what read_setting_text must store when it takes the
// text, and fault is the whole message it must give otherwise. On a fault, value is not looked at.
struct TextCase
{
    const char *name;
    Setting setting;
    const char *text;
    double value; // when taken
    const char *fault; // nullptr when taken
};

// Whole numbers take leading zeros, a plus sign and -0, but no exponent. A number past 64 bits is
// reported as out of range, not as malformed. Reals take exponents, but no comma and no infinity.
// Text that is no number at all is quoted in the message, while a number out of range is not. List
// settings take a word, a window text in any case, or a position from 0.
const TextCase text_cases[] = {
    {"ListByWord", Setting::Function, "shekel", 3, nullptr},
    {"ListByTextInAnyCase", Setting::Encoding, "gary ENCODING", 1, nullptr},
    {"ListByPosition", Setting::Sampling, "2", 2, nullptr},
    {"ListPositionPastTheEnd", Setting::Sampling, "3", 0,
     "'3' is not one of proportional, ranking, tournament, their texts in the window, or 0 to 2"},
    {"WholeWithLeadingZeros", Setting::Genes, "050", 50, nullptr},
    {"WholeWithPlus", Setting::Population, "+7", 7, nullptr},
    {"WholeMinusZero", Setting::Genes, "-0", 0, nullptr},
    {"WholeNegative", Setting::Population, "-3", 0, "-3 is not between 1 and 1000"},
    {"WholeBeyond64Bits", Setting::Genes, "99999999999999999999", 0,
     "99999999999999999999 is not between 0 and 100"},
    {"WholeWithExponent", Setting::Generations, "1e3", 0, "'1e3' is not a whole number"},
    {"WholeSignAlone", Setting::Genes, "-", 0, "'-' is not a whole number"},
    {"WholeEmpty", Setting::Genes, "", 0,
     "the value is empty; give a whole number between 0 and 100"},
    {"RealWithExponent", Setting::CrossoverRate, "5e-1", 0.5, nullptr},
    {"RealAtItsBound", Setting::Delay, "10", 10, nullptr},
    {"RealPastItsBound", Setting::Delay, "10.5", 0, "10.5 is not between 0 and 10"},
    {"RealWithComma", Setting::MutationRate, "0,5", 0, "'0,5' is not a number"},
    {"RealInfinity", Setting::MutationRate, "inf", 0, "'inf' is not a number"},
    {"RealEmpty", Setting::CrossoverRate, "", 0, "the value is empty; give a number"},
    // Its bound follows the function: check_settings() holds it.
    {"MutationRangeAnySize", Setting::MutationRange, "1e9", 1e9, nullptr},
};

class ReadSettingText : public testing::TestWithParam<TextCase>
{ };

TEST_P(ReadSettingText, TakesOrSaysWhy)
{
    const TextCase &c = GetParam();
    // -1 is no value any case takes, so a store on a fault shows up.
    double value = -1;
    const std::optional<std::string> fault =
        experiment::read_setting_text(c.setting, c.text, value);
    if (c.fault) {
        EXPECT_EQ(fault, std::string(c.fault));
        EXPECT_EQ(value, -1) << "nothing is stored on a fault";
    } else {
        EXPECT_EQ(fault, std::nullopt);
        EXPECT_EQ(value, c.value);
    }
}

// Each case is named by its name field, so a failing case is reported by that name.
INSTANTIATE_TEST_SUITE_P(Cases, ReadSettingText, testing::ValuesIn(text_cases),
                         [](const auto &test) { return std::string(test.param.name); });

// The full unsigned range reads exactly: 2^64 - 1 is taken, and one more is reported out of range
// rather than wrapping to 0.
TEST(ReadWholeText, TakesTheWholeUnsignedRange)
{
    std::uint64_t value = 0;
    EXPECT_EQ(experiment::read_whole_text("18446744073709551615", 0, UINT64_MAX, value),
              std::nullopt);
    EXPECT_EQ(value, UINT64_MAX);
    EXPECT_EQ(experiment::read_whole_text("18446744073709551616", 0, UINT64_MAX, value),
              "18446744073709551616 is not between 0 and 18446744073709551615");
}

// Choosing a function and an encoding in either order gives what a settings file giving just
// those two gives: the window's dependent defaults.
TEST(WithChange, FunctionAndEncodingBringWhatTheWindowBrings)
{
    // For every function and each of the three encodings, resolve() on a change set holding only
    // those two gives the expected settings, just as a file giving only them would. with_change
    // must reach the same settings from the defaults in either order, so neither choice's
    // dependent defaults undo the other's.
    for (int function = 0; function < function_count; ++function) {
        for (int encoding = 0; encoding < 3; ++encoding) {
            SCOPED_TRACE(std::to_string(function) + ", " + std::to_string(encoding));
            experiment::SettingsChanges changes;
            changes.give(Setting::Function, function);
            changes.give(Setting::Encoding, encoding);
            Settings expected;
            ASSERT_EQ(experiment::resolve(changes, expected), std::nullopt);

            const Settings first_function = experiment::with_change(
                experiment::with_change(Settings {}, Setting::Function, function),
                Setting::Encoding, encoding);
            const Settings first_encoding = experiment::with_change(
                experiment::with_change(Settings {}, Setting::Encoding, encoding),
                Setting::Function, function);
            EXPECT_EQ(first_function, expected);
            EXPECT_EQ(first_encoding, expected);
        }
    }
}

// Choosing the list entry that is already chosen still resets what depends on it. Function 3 gets
// 5 genes and its default mutation range back, and naive encoding gets mutation 1 back after it
// was set to 2.
TEST(WithChange, ListPickedAgainBringsItsDefaultsAgain)
{
    Settings shekel = experiment::with_change(Settings {}, Setting::Function, 3);
    shekel.genes = 10;
    shekel.mutation_range = 0.5;
    const Settings again = experiment::with_change(shekel, Setting::Function, 3);
    EXPECT_EQ(again.genes, 5);
    EXPECT_EQ(again.mutation_range, experiment::default_mutation_range(3));

    Settings naive = experiment::with_change(Settings {}, Setting::Encoding, NaiveEncoding);
    naive.mutation = 2;
    EXPECT_EQ(experiment::with_change(naive, Setting::Encoding, NaiveEncoding).mutation, 1);
}

TEST(WithChange, OtherSettingsChangeOnlyThemselves)
{
    // Starting from function 1, changing genes, mutation, mutation range or population through
    // with_change must give just what set_setting gives, so only that setting moves.
    Settings sphere = experiment::with_change(Settings {}, Setting::Function, 1);
    for (const auto &[setting, value] : {std::pair {Setting::Genes, 9.0},
                                         {Setting::Mutation, 2.0},
                                         {Setting::MutationRange, 0.25},
                                         {Setting::Population, 7.0}}) {
        Settings expected = sphere;
        experiment::set_setting(expected, setting, value);
        EXPECT_EQ(experiment::with_change(sphere, setting, value), expected);
    }
}

} // namespace
