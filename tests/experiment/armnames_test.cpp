// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "armnames.h"

#include "define.h"
#include "experimentfile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

using experiment::Arm;
using experiment::Settings;

namespace {

// One case of the parameterized naming test: the label becomes the test's name, the function edits
// a default Settings, and the text is what difference_name must give for that edit against the
// defaults.
struct NameCase
{
    // Returned by the name generator below as the test's name, so it has to stay letters, digits
    // and underscores as gtest requires.
    const char *label;
    // A plain function pointer, so each case's lambda must be captureless to convert to it.
    void (*change)(Settings &);
    const char *name;
};

const NameCase name_cases[] = {
    {"GrayNotGary", [](Settings &s) { s.encoding = 1; }, "Gray encoding"},
    {"RateZeroWithoutPoint", [](Settings &s) { s.mutation_rate = 0.0f; }, "Mutation rate 0"},
    {"FloatRateAsTyped", [](Settings &s) { s.crossover_rate = 0.7f; }, "Crossover rate 0.7"},
    {"Population", [](Settings &s) { s.population = 100; }, "Population size 100"},
    {"NoMutation", [](Settings &s) { s.mutation = 2; }, "No mutation"},
    {"TwoJoinedInControlOrder",
     [](Settings &s) {
         // Set here in the opposite order to the expected text, so the case shows the joined names
         // follow a fixed order rather than the order in which the fields were changed.
         s.mutation_rate = 0.0f;
         s.encoding = 1;
     },
     "Gray encoding, Mutation rate 0"},
    {"Nothing", [](Settings &) {}, "Same as the first"},
};

// Empty fixture; it exists only to carry NameCase as the parameter type for TEST_P.
class DifferenceName : public testing::TestWithParam<NameCase>
{ };

} // namespace

TEST_P(DifferenceName, SaysWhatTheArmChanged)
{
    Settings arm;
    GetParam().change(arm);
    // Comparing against Settings {} means every field the lambda left alone is equal, so the name
    // must mention only the edited ones; with no edit at all the expected text is "Same as the
    // first".
    EXPECT_EQ(experiment::difference_name(arm, Settings {}), GetParam().name);
}

// Runs SaysWhatTheArmChanged once per entry of name_cases.
INSTANTIATE_TEST_SUITE_P(ArmNames, DifferenceName, testing::ValuesIn(name_cases),
                         [](const auto &param_info) {
                             return std::string(param_info.param.label);
                         });

// The first arm takes its own values of what the others change; alone, or among copies, "Base".
TEST(ArmNames, FirstArmIsNamedByWhatTheOthersChange)
{
    const Settings first;
    Settings gray;
    gray.encoding = 1;
    Settings still;
    still.mutation_rate = 0.0f;
    // With no other arms there is nothing to contrast the first with, so it falls back to "Base".
    EXPECT_EQ(experiment::first_arm_name(first, {}), "Base");
    const std::vector<Settings> copies = {first};
    // An arm identical to the first changes nothing either, so it is still "Base".
    EXPECT_EQ(experiment::first_arm_name(first, copies), "Base");
    const std::vector<Settings> one = {gray};
    // The other arm changes only the encoding, so the first arm is named by its own encoding
    // value, which under the defaults reads "Binary encoding".
    EXPECT_EQ(experiment::first_arm_name(first, one), "Binary encoding");
    const std::vector<Settings> two = {gray, still};
    // Two arms changing two different fields give the first arm's own value for each, encoding
    // before mutation rate, with 0.01 as the default rate.
    EXPECT_EQ(experiment::first_arm_name(first, two), "Binary encoding, Mutation rate 0.01");
}

// What the window holds comes back as the settings that were applied to it.
TEST(ArmNames, SettingsFromDefineAreTheAppliedOnes)
{
    Settings s;
    s.function = 2; // Griewank
    s.genes = 10;
    s.encoding = 2;
    s.mutation = 1;
    s.mutation_range = 0.25;
    s.population = 77;
    s.preservation = 1;
    s.sampling = 2;
    s.crossover = 3;
    s.crossover_rate = 0.3f;
    s.mutation_rate = 0.05f;
    s.last_generation = 500;
    s.delay = 0.25;
    // check_settings gives no error for this combination; it must be valid before it is applied,
    // or the round trip would test nothing meaningful.
    ASSERT_FALSE(experiment::check_settings(s));
    // apply_to_define stores the settings where settings_from_define, which takes no arguments,
    // reads them back, so the two act on state shared across tests.
    experiment::apply_to_define(s);
    EXPECT_EQ(experiment::settings_from_define(), s);
    // Puts the defaults back so that later tests reading that shared state do not see this test's
    // values.
    experiment::apply_to_define(Settings {});
}

// A written experiment reads back as the same arms, names with quotes and backslashes too.
TEST(ExperimentWriter, ReadsBackAsTheSameArms)
{
    std::vector<Arm> arms(3);
    arms[0].name = "Binary encoding";
    // Quotes and backslashes in the name check that the writer escapes them so the parser returns
    // the same text.
    arms[1].name = "say \"hi\" \\ there";
    arms[1].settings.encoding = 1;
    arms[1].settings.mutation_rate = 0.0f;
    arms[2].name = "Griewank, ünïcode";
    arms[2].settings.function = 2;
    arms[2].settings.genes = 10;
    // When a file leaves the range out, a read-back arm gets the range that goes with its
    // function, so setting function 2's default keeps the two sides equal.
    arms[2].settings.mutation_range = experiment::default_mutation_range(2);
    arms[2].settings.crossover_rate = 0.7f;
    arms[2].settings.delay = 0.001;

    std::ostringstream out;
    // The plan is title, lesson text, runs and seed, in that order; the text is left empty here.
    experiment::write_experiment(out, {"Does \"Gray\" help?", {}, 12, 99}, arms);
    ASSERT_TRUE(out);

    experiment::ExperimentFile file;
    const auto error = experiment::parse_experiment(out.str(), "written.toml", file);
    // A parse failure prints the message together with the written file, so the faulty output can
    // be seen.
    ASSERT_FALSE(error) << error->message() << "\n" << out.str();
    EXPECT_EQ(file.title, "Does \"Gray\" help?");
    EXPECT_EQ(file.runs, 12);
    EXPECT_EQ(file.seed, 99u);
    std::vector<Arm> back;
    const auto resolved = experiment::resolve_arms(file, {}, back);
    ASSERT_FALSE(resolved) << resolved->message();
    // Arm equality covers both the name and every setting, so any field the writer drops or
    // changes fails here.
    EXPECT_EQ(back, arms) << out.str();
}

// Without a title or a seed, neither key is written; one arm is still an arm with its name.
TEST(ExperimentWriter, OneArmNoTitleNoSeed)
{
    const std::vector<Arm> arms = {{"Base", Settings {}}};
    std::ostringstream out;
    // An empty title and an absent seed are the cases in which the writer omits those keys.
    experiment::write_experiment(out, {"", {}, 30, std::nullopt}, arms);
    EXPECT_EQ(out.str().find("title"), std::string::npos);
    EXPECT_EQ(out.str().find("seed"), std::string::npos);
    experiment::ExperimentFile file;
    ASSERT_FALSE(experiment::parse_experiment(out.str(), "one.toml", file));
    std::vector<Arm> back;
    ASSERT_FALSE(experiment::resolve_arms(file, {}, back));
    EXPECT_EQ(back, arms);
}

// A lesson's text reads back as it was written, whatever quotes, backslashes and line breaks it
// holds, and a second write gives the same file byte for byte.
TEST(ExperimentWriter, LessonTextReadsBackUnchanged)
{
    // Each text stresses the writer's quoting: triple quotes at the end, backslashes, tabs, a
    // control byte, CRLF, and line breaks at either end.
    const char *const texts[] = {
        "One line, \"quoted\".",
        "Watch the best value.\n\nThen try a rate of 0.1.\nWhich is faster?",
        "Ends in a quote: \"\"\"\nand \\ backslashes \\\\ and \t tabs\n",
        "\"\"\"\n\"",
        "\n\nleading and trailing line breaks\n\n",
        "a \x01 control\r\nline",
    };
    const std::vector<Arm> arms = {{"Base", Settings {}}};
    for (const char *text : texts) {
        const experiment::Plan plan {"Lesson", text, 5, 7};
        std::ostringstream out;
        experiment::write_experiment(out, plan, arms);
        experiment::ExperimentFile file;
        const auto error = experiment::parse_experiment(out.str(), "lesson.toml", file);
        ASSERT_FALSE(error) << error->message() << "\n" << out.str();
        EXPECT_EQ(file.text, text) << out.str();
        EXPECT_EQ(file.title, "Lesson");

        std::vector<Arm> back;
        ASSERT_FALSE(experiment::resolve_arms(file, {}, back));
        std::ostringstream again;
        // Writing again from what was read must give the same bytes, so the output depends only on
        // the plan and the arms, and reading back loses nothing.
        experiment::write_experiment(again, {file.title, file.text, file.runs, file.seed}, back);
        EXPECT_EQ(again.str(), out.str());
    }
}
