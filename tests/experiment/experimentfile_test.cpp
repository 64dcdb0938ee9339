// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "experimentfile.h"

#include <gtest/gtest.h>

#include <string>

using experiment::Arm;
using experiment::ExperimentFile;
using experiment::Setting;
using experiment::Settings;
using experiment::SettingsChanges;

namespace {

const char *const study = R"(title = "Gray code and genes"
function = "michalewicz"
genes = 10
population = 20
runs = 12
seed = 5

[[arm]]
name = "binary"

[[arm]]
name = "gray"
encoding = "gray"

[[arm]]
name = "griewank"
function = "griewank"
)";

Settings michalewicz_base()
{
    Settings s;
    s.function = 4;
    s.genes = 10;
    s.population = 20;
    s.mutation_range = 0.0314;
    return s;
}

} // namespace

// Each arm is the base with its own changes; a gene number the base gives stays, what it leaves
// to the function follows the arm's function.
TEST(ExperimentFile, ArmsAreTheBaseWithTheirChanges)
{
    ExperimentFile file;
    const auto error = experiment::parse_experiment(study, "study.toml", file);
    ASSERT_FALSE(error) << error->message();
    EXPECT_EQ(file.title, "Gray code and genes");
    EXPECT_EQ(file.runs, 12);
    EXPECT_EQ(file.seed, 5u);
    ASSERT_EQ(file.arms.size(), 3u);
    EXPECT_EQ(file.arms[1].place, "study.toml:11");

    std::vector<Arm> arms;
    ASSERT_FALSE(experiment::resolve_arms(file, {}, arms));
    Settings gray = michalewicz_base();
    gray.encoding = 1;
    Settings griewank = michalewicz_base();
    griewank.function = 2;
    griewank.mutation_range = 12;
    EXPECT_EQ(arms,
              (std::vector<Arm> {
                  {"binary", michalewicz_base()}, {"gray", gray}, {"griewank", griewank}}));

    // Changes from outside (a command line) change the base, not what an arm sets itself.
    SettingsChanges overrides;
    overrides.give(Setting::Population, 30);
    overrides.give(Setting::Encoding, 2);
    ASSERT_FALSE(experiment::resolve_arms(file, overrides, arms));
    EXPECT_EQ(arms[0].settings.population, 30);
    EXPECT_EQ(arms[0].settings.encoding, 2);
    EXPECT_EQ(arms[0].settings.mutation, 1); // noise, the default under naive encoding
    EXPECT_EQ(arms[1].settings.encoding, 1);
    EXPECT_EQ(arms[2].settings.population, 30);
}

TEST(ExperimentFile, WithoutArmsTheBaseRunsAlone)
{
    ExperimentFile file;
    ASSERT_FALSE(experiment::parse_experiment("function = \"sphere\"\n", "plain.toml", file));
    EXPECT_EQ(file.runs, 30);
    EXPECT_FALSE(file.seed);
    EXPECT_TRUE(file.title.empty());
    std::vector<Arm> arms;
    ASSERT_FALSE(experiment::resolve_arms(file, {}, arms));
    Settings sphere;
    sphere.function = 1;
    sphere.genes = 5;
    sphere.mutation_range = 0.1;
    EXPECT_EQ(arms, (std::vector<Arm> {{"base", sphere}}));
}

// One line naming the file, the line and the key; the target keeps what it held.
TEST(ExperimentFile, BadFilesSayWhereAndChangeNothing)
{
    struct Case
    {
        const char *text;
        const char *message;
    };
    const Case cases[] = {
        // A fault of the whole arm is placed at the arm's key when it gives it...
        {"function = \"shekel\"\n[[arm]]\nname = \"a\"\n[[arm]]\nname = \"b\"\ngenes = 7\n",
         "study.toml:6: genes: 7 is not accepted for The Shekel's Foxholes; accepted: 5 or 10"},
        // ...and at its [[arm]] line when the setting at fault comes from the base.
        {"genes = 7\n[[arm]]\nname = \"a\"\n\n[[arm]]\nname = \"b\"\nfunction = \"shekel\"\n",
         "study.toml:5: genes: 7 is not accepted for The Shekel's Foxholes; accepted: 5 or 10"},
        {"encoding = \"naive\"\n[[arm]]\nname = \"a\"\nmutation = \"bit\"\n",
         "study.toml:4: mutation: accepted under Naive encoding: noise or none"},
        {"[[arm]]\nname = \"a\"\n[[arm]]\nname = \"a\"\n",
         "study.toml:4: name: \"a\" is already the name of the arm on line 1"},
        {"[[arm]]\ngenes = 5\n", "study.toml:1: name: missing; every arm needs a name"},
        {"[[arm]]\nname = \"\"\n", "study.toml:2: name: empty; every arm needs a name"},
        {"[[arm]]\nname = 3\n", "study.toml:2: name: expected a string, found 3"},
        {"[arm]\nname = \"a\"\n", "study.toml:1: arm: expected [[arm]] tables, found a table"},
        {"arm = []\n", "study.toml:1: arm: expected [[arm]] tables, found an array"},
        {"[[arm]]\nname = \"a\"\nruns = 5\n",
         "study.toml:3: runs: the same for every arm: give it above the first [[arm]]"},
        {"[[arm]]\nname = \"a\"\nspeed = 5\n", "study.toml:3: speed: unknown key in an arm"},
        {"[[arm]]\nname = \"a\"\npopulation = 0\n",
         "study.toml:3: population: 0 is not between 1 and 1000"},
        {"runs = 0\n", "study.toml:1: runs: 0 is not between 1 and 100000"},
        {"runs = 1.5\n",
         "study.toml:1: runs: expected a whole number between 1 and 100000, found 1.5"},
        {"seed = -1\n", "study.toml:1: seed: -1 is not between 0 and 9223372036854775807"},
        {"train-delay = 11\n", "study.toml:1: train-delay: 11 is not between 0 and 10"},
        {"[[arm]]\nname = \"a\"\ntrain-delay = 1\n",
         "study.toml:3: train-delay: the same for every arm: give it above the first [[arm]]"},
        {"title = 2026\n", "study.toml:1: title: expected a string, found 2026"},
        {"colour = \"red\"\n", "study.toml:1: colour: unknown key"},
        // A key given twice, however it is written, and where it was first given.
        {"runs = 3\ngenes = 5\n\"runs\" = 4\n", "study.toml:3: runs: set twice (first at line 1)"},
        {"[[arm]]\nname = \"a\"\n[[arm]]\nname = \"b\"\n'name' = \"c\"\n",
         "study.toml:5: name: set twice (first at line 4)"},
        {"a.b = 1\n a . \"b\" = 2\n", "study.toml:2: \"a.b\": set twice (first at line 1)"},
        {"text = \"\"\"\n[x]\n\"\"\"\n[x]\n[x]\n", "study.toml:5: x: set twice (first at line 4)"},
        // Names and titles are one line of plain text; the last run's seed fits in the file.
        {"title = \"a\\tb\"\n",
         "study.toml:1: title: holds the control character U+0009; it must be one line of plain "
         "text"},
        {"[[arm]]\nname = \"\\u009b31m\"\n",
         "study.toml:2: name: holds the control character U+009B; it must be one line of plain "
         "text"},
        {"runs = 3\nseed = 9223372036854775806\n",
         "study.toml:2: seed: 9223372036854775806 would take the last of 3 runs beyond the largest "
         "seed, 9223372036854775807; the first seed can be at most 9223372036854775805"},
        // A key of any length is cut in the message.
        {"kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk = 1\n",
         "study.toml:1: kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk...: unknown key"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ExperimentFile file;
        file.title = "untouched";
        file.arms.push_back({"kept", "earlier.toml:1", {}});
        const auto error = experiment::parse_experiment(c.text, "study.toml", file);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message(), c.message);
        EXPECT_EQ(file.title, "untouched");
        ASSERT_EQ(file.arms.size(), 1u);
        EXPECT_EQ(file.arms[0].name, "kept");
    }
}

// A command line that breaks an arm is said at that arm's line; the arms are left as they were.
TEST(ExperimentFile, OverridesAreCheckedInEveryArm)
{
    ExperimentFile file;
    ASSERT_FALSE(experiment::parse_experiment(study, "study.toml", file));
    SettingsChanges overrides;
    overrides.give(Setting::Genes, 7);
    std::vector<Arm> arms {{"kept", {}}};
    const auto error = experiment::resolve_arms(file, overrides, arms);
    ASSERT_TRUE(error);
    EXPECT_EQ(
        error->message(),
        "study.toml:8: genes: 7 is not accepted for The Michalewitz's function; accepted: 5 or 10");
    EXPECT_EQ(arms, (std::vector<Arm> {{"kept", {}}}));
}
