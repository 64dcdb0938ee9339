// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settingsfile.h"

#include "define.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

using experiment::Settings;
using experiment::SettingsChanges;

namespace {

// The settings the file's text gives, checked as a whole; the error otherwise.
std::optional<experiment::SettingsError> read(const std::string &text, Settings &settings,
                                              const std::string &name = "lesson.toml")
{
    SettingsChanges changes;
    if (auto error = experiment::parse_settings(text, name, changes))
        return error;
    return experiment::resolve(changes, settings);
}

std::string written(const Settings &settings)
{
    std::ostringstream out;
    experiment::write_settings(out, settings);
    return out.str();
}

// Valid settings drawn at random: every list entry the function and encoding allow, the whole
// numbers over their ranges, the real numbers from random bits, so that floats and doubles with
// long expansions come up.
Settings random_settings(std::mt19937_64 &random)
{
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const auto real = [&random](double high) {
        return std::uniform_real_distribution<double>(0, high)(random);
    };
    Settings s;
    s.function = pick(0, function_count - 1);
    const FunctionSpec &row = function_specs[s.function];
    s.genes =
        row.choice_count == -1 ? pick(0, 100) : row.codon_choices[pick(0, row.choice_count - 1)];
    s.encoding = pick(0, 2);
    s.mutation = pick(0, 1) ? 2 : experiment::default_mutation(s.encoding);
    s.population = pick(1, 1000);
    s.preservation = pick(0, 3);
    s.sampling = pick(0, 2);
    s.crossover = pick(0, 4);
    s.crossover_rate = static_cast<float>(real(1));
    s.mutation_rate = static_cast<float>(real(1));
    s.mutation_range = real(experiment::decode_width(s.function));
    s.last_generation = pick(0, 10000);
    s.delay = real(10);
    return s;
}

} // namespace

// What is written reads back as the same settings, hand-picked edges first, then random ones.
TEST(SettingsFile, WrittenSettingsReadBackEqual)
{
    std::vector<Settings> cases(1); // the window's defaults
    Settings edges;
    edges.function = 4; // Michalewicz at its second gene number
    edges.genes = 10;
    edges.encoding = 2;
    edges.mutation = 1;
    edges.crossover_rate = 1;
    edges.mutation_rate = 0;
    edges.mutation_range = 3.1416; // the whole decode width
    edges.last_generation = 0;
    edges.delay = 10;
    edges.population = 1000;
    cases.push_back(edges);
    Settings tiny;
    tiny.mutation_rate = 1e-7f;
    tiny.crossover_rate = 0.1f; // a float whose double has a long expansion
    tiny.mutation_range = 0.1; // a double that is not a float
    tiny.delay = 0.001;
    cases.push_back(tiny);
    std::mt19937_64 random(2026);
    for (int i = 0; i < 300; ++i)
        cases.push_back(random_settings(random));

    for (const Settings &settings : cases) {
        const std::string text = written(settings);
        SCOPED_TRACE(text);
        ASSERT_FALSE(experiment::check_settings(settings));
        Settings back;
        back.population = 7; // not what any case holds, so a read that changes nothing shows
        const auto error = read(text, back);
        ASSERT_FALSE(error) << error->message();
        EXPECT_EQ(back, settings);
    }

    // Floats are written as a person would type them.
    const std::string defaults = written(Settings {});
    EXPECT_NE(defaults.find("\ncrossover-rate = 0.6\nmutation-rate = 0.01\n"), std::string::npos)
        << defaults;
    EXPECT_NE(written(tiny).find("\nmutation-range = 0.1\n"), std::string::npos);
    EXPECT_NE(defaults.find("\nfunction = \"uniary\"\n"), std::string::npos);
}

TEST(SettingsFile, ReadFromDiskAndAppliedToDefine)
{
    const std::string path = ::testing::TempDir() + "varnelo_settingsfile_test.toml";
    std::ofstream(path) << "function = \"michalewicz\"\ngenes = 10\ndelay = 0.25\n";
    Settings settings;
    const auto error = experiment::read_settings_file(path, settings);
    ASSERT_FALSE(error) << error->message();
    experiment::apply_to_define(settings);
    EXPECT_EQ(define.function_index, 4);
    EXPECT_EQ(define.codon_no, 10);
    EXPECT_EQ(define.object_value, -9.66); // the optimum of the second gene number
    EXPECT_EQ(define.delay, 250);
    std::remove(path.c_str());

    const auto missing = experiment::read_settings_file(path, settings);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->message(), path + ": No such file or directory");
}

// Lists take a word, a text or a position, in any case; a real number may be an integer; what the
// file leaves out follows the function and the encoding as in the window.
TEST(SettingsFile, AcceptedFormsAndDefaultsThatFollow)
{
    struct Case
    {
        const char *text;
        Settings expected;
    };
    const auto with = [](auto change) {
        Settings s;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"", Settings {}},
        {"function = \"The Griewank's function\"", with([](Settings &s) {
             s.function = 2;
             s.genes = 5;
             s.mutation_range = 12;
         })},
        {"function = \"GRIEWANK\"", with([](Settings &s) {
             s.function = 2;
             s.genes = 5;
             s.mutation_range = 12;
         })},
        {"function = 2", with([](Settings &s) {
             s.function = 2;
             s.genes = 5;
             s.mutation_range = 12;
         })},
        {"function = \"2\"", with([](Settings &s) {
             s.function = 2;
             s.genes = 5;
             s.mutation_range = 12;
         })},
        {"function = \"shekel\"\ngenes = 10", with([](Settings &s) {
             s.function = 3;
             s.genes = 10;
             s.mutation_range = 0.1;
         })},
        {"encoding = \"naive\"", with([](Settings &s) {
             s.encoding = 2;
             s.mutation = 1;
         })},
        {"encoding = \"naive\"\nmutation = \"none\"", with([](Settings &s) {
             s.encoding = 2;
             s.mutation = 2;
         })},
        {"crossover-rate = 1\ndelay = 2", with([](Settings &s) {
             s.crossover_rate = 1;
             s.delay = 2;
         })},
        {"# a comment\n\ngenerations = 0  # none but the first",
         with([](Settings &s) { s.last_generation = 0; })},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Settings settings;
        const auto error = read(c.text, settings);
        ASSERT_FALSE(error) << error->message();
        EXPECT_EQ(settings, c.expected);
    }
}

struct BadFile
{
    const char *name;
    const char *text;
    const char *message; // the whole message, or its start when `whole` is false
    bool whole = true;
};

void PrintTo(const BadFile &c, std::ostream *out)
{
    *out << c.name;
}

class SettingsFileBad : public ::testing::TestWithParam<BadFile>
{ };

// One line naming the file, the line and the key; and the target keeps what it held.
TEST_P(SettingsFileBad, SaysWhereAndChangesNothing)
{
    const BadFile &c = GetParam();
    SettingsChanges changes;
    changes.give(experiment::Setting::Population, 77, "before");
    const auto error = experiment::parse_settings(c.text, "lesson.toml", changes);
    ASSERT_TRUE(error);
    const std::string message = error->message();
    if (c.whole)
        EXPECT_EQ(message, c.message);
    else
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_LT(message.size(), 250u) << message; // a long value is cut

    Settings settings;
    EXPECT_FALSE(experiment::resolve(changes, settings));
    Settings expected;
    expected.population = 77;
    EXPECT_EQ(settings, expected);
    EXPECT_EQ(changes.place(experiment::Setting::Population), "before");
}

const BadFile bad_files[] = {
    {"GeneNumberOfTheFunction", "function = \"shekel\"\npopulation = 20\n\n# too many\ngenes = 7\n",
     "lesson.toml:5: genes: 7 is not accepted for The Shekel's Foxholes; accepted: 5 or 10"},
    {"MutationOfTheEncoding", "mutation = \"bit\"\nencoding = \"naive\"",
     "lesson.toml:1: mutation: accepted under Naive encoding: noise or none"},
    {"MutationRangeOfTheFunction", "mutation-range = 3\nfunction = \"dejong4\"",
     "lesson.toml:1: mutation-range: 3 is not between 0 and 2.56 for De John's Test function 4"},
    {"OutOfRange", "population = 0", "lesson.toml:1: population: 0 is not between 1 and 1000"},
    {"RealOutOfRange", "\ncrossover-rate = 1.5",
     "lesson.toml:2: crossover-rate: 1.5 is not between 0 and 1"},
    {"NotANumber", "mutation-rate = nan",
     "lesson.toml:1: mutation-rate: nan is not between 0 and 1"},
    {"Infinite", "delay = inf", "lesson.toml:1: delay: inf is not between 0 and 10"},
    {"StringForANumber", "genes = \"five\"",
     "lesson.toml:1: genes: expected a whole number between 0 and 100, found \"five\""},
    {"FloatForAWholeNumber", "population = 5.0",
     "lesson.toml:1: population: expected a whole number between 1 and 1000, found 5.0"},
    {"BooleanForAList", "sampling = true",
     "lesson.toml:1: sampling: expected one of proportional, ranking, tournament, their texts in "
     "the window, or 0 to 2, found true"},
    {"UnknownWord", "crossover = \"three\"",
     "lesson.toml:1: crossover: \"three\" is not one of one, two, multi, uniform, none, their "
     "texts in the window, or 0 to 4"},
    {"PositionBeyondTheList", "encoding = 3",
     "lesson.toml:1: encoding: 3 is not one of binary, gray, naive, their texts in the window, or "
     "0 "
     "to 2"},
    {"UnknownKey", "genes = 5\ncolour = \"red\"", "lesson.toml:2: colour: unknown key"},
    {"UnderscoreForHyphen", "mutation_rate = 0.1",
     "lesson.toml:1: mutation_rate: unknown key; did you mean mutation-rate?"},
    {"ExperimentKey", "runs = 30",
     "lesson.toml:1: runs: not a setting; it belongs in an experiment file"},
    {"Table", "genes = 5\n[window]\nwidth = 3", "lesson.toml:2: window: unknown key"},
    // Of several faults, the first in the file, although the table sorts its keys.
    {"FirstFaultInTheFile", "zebra = 1\napple = 2", "lesson.toml:1: zebra: unknown key"},
    {"NewlineInAValue", "function = \"\"\"two\nlines\"\"\"",
     "lesson.toml:1: function: \"two\\nlines\" is not one of", false},
    {"QuotedKeyWithANewline", "\"a\\nb\" = 1", "lesson.toml:1: \"a\\nb\": unknown key"},
    {"LongValueIsCut",
     "function = \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\"",
     "lesson.toml:1: function: \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...\" is not one of",
     false},
    {"SyntaxError", "genes = 5\npopulation = \n", "lesson.toml:2: ", false},
    {"KeyGivenTwice", "genes = 5\ngenes = 6\n", "lesson.toml:2: ", false},
    {"NumberBeyond64Bits", "seed = 99999999999999999999", "lesson.toml:1: ", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, SettingsFileBad, ::testing::ValuesIn(bad_files),
                         [](const ::testing::TestParamInfo<BadFile> &tested) {
                             return std::string(tested.param.name);
                         });
