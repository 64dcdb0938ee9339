// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in lessons (data/lessons): each is read and run exactly as `varnelo-run --experiment`
// runs it, with the file's runs and seeds, and what its text tells the student to expect is
// checked against the runs: what the Experiment tab shows, and what Train shows on the lesson's
// seed for each setting the text sends the student to (run 0 of that arm). A lesson's text that
// the runs do not bear out is a fault in the lesson. Every lesson needs a row in `claims`
// (lessonclaims.cpp), so that none is added without its check.

#include "lessonclaims.h"

#include "experimentfile.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;
using namespace lessons;

namespace {

// CTest runs the lessons side by side, so each runs its runs on one thread; a seed's results do
// not depend on it.
constexpr int jobs = 1;

class Lesson : public testing::TestWithParam<fs::path>
{ };

} // namespace

TEST(Lessons, EveryFileHasItsClaims)
{
    const std::vector<fs::path> files = lesson_files();
    EXPECT_GE(files.size(), 8u) << "in " << VARNELO_LESSONS_DIR;
    std::set<std::string> names;
    for (const fs::path &file : files) {
        names.insert(file.filename().string());
        EXPECT_TRUE(claims().count(file.filename().string()))
            << file.filename() << " has no row in the table of claims: add what its text promises";
    }
    for (const auto &[name, list] : claims()) {
        EXPECT_TRUE(names.count(name)) << "the claims of " << name << " have no lesson file";
        EXPECT_FALSE(list.empty()) << name << " has an empty list of claims";
    }
}

TEST_P(Lesson, TextHoldsForItsRuns)
{
    const fs::path &file = GetParam();
    experiment::ExperimentFile plan;
    const auto error = experiment::read_experiment_file(file.string(), plan);
    ASSERT_FALSE(error) << error->message();
    EXPECT_FALSE(plan.title.empty()) << "a lesson needs a title";
    EXPECT_NE(plan.text.find("\n\n"), std::string::npos)
        << "a lesson's text tells the student what to watch and what to try, in paragraphs";
    EXPECT_EQ(plan.text.find_first_of("*`#<[|"), std::string::npos)
        << "a lesson's text is plain: the window shows it as it is";
    for (std::size_t open = plan.text.find('"'); open != std::string::npos;) {
        const std::size_t close = plan.text.find('"', open + 1);
        ASSERT_NE(close, std::string::npos) << "an unclosed quote in the text";
        const std::string quoted = plan.text.substr(open + 1, close - open - 1);
        EXPECT_TRUE(window_text(quoted))
            << "\"" << quoted << "\" is quoted as the window's text, but the window has no such "
            << "entry or label";
        open = plan.text.find('"', close + 1);
    }
    EXPECT_TRUE(plan.seed) << "a lesson's runs are repeatable: it needs a seed";
    EXPECT_GE(plan.arms.size(), 2u) << "a lesson compares settings: it needs arms";

    std::string errors;
    const runner::ParseOutcome parsed = parse_lesson(file, errors);
    ASSERT_EQ(parsed.action, runner::ParseOutcome::Action::Run) << errors;
    ASSERT_EQ(parsed.options.arms.size(), plan.arms.size());
    // Every build checks every lesson, under the sanitizers too: the evaluations of a lesson's
    // runs at most, if none stopped at the optimum, stay within a budget.
    double evaluations = 0;
    for (const experiment::Arm &arm : parsed.options.arms) {
        evaluations += double(parsed.options.runs) * (arm.settings.last_generation + 1)
            * arm.settings.population;
    }
    EXPECT_LE(evaluations, 3e6) << "fewer runs or generations, or a smaller population";

    const auto claim = claims().find(file.filename().string());
    ASSERT_NE(claim, claims().end()) << "no claims for " << file.filename();
    // The file's own seeds: the Experiment tab's runs, and in run 0 of each arm the run Train
    // makes with "Repeat this seed".
    const LessonRuns lesson =
        run_lesson(parsed.options, parsed.options.seed.value_or(0), parsed.options.runs, jobs);
    for (const Claim &each : claim->second) {
        const Finding found = each.check(lesson);
        EXPECT_TRUE(found.holds) << (each.where == Claim::Where::Train ? "Train: " : "Experiment: ")
                                 << each.words << " -- " << found.figures;
    }
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, Lesson, testing::ValuesIn(lesson_files()),
                         [](const testing::TestParamInfo<fs::path> &param) {
                             return lesson_test_name(param.param);
                         });

// Every lesson runs through the program itself, one run per arm, and its summary names each arm.
TEST(Lessons, RunThroughTheProgram)
{
    for (const fs::path &file : lesson_files()) {
        SCOPED_TRACE(file.filename().string());
        const std::string command =
            std::string(VARNELO_RUN) + " --experiment '" + file.string() + "' --runs 1 -q 2>&1";
        FILE *pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        std::array<char, 4096> buffer;
        while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
            out.append(buffer.data(), n);
        const int status = ::pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
        experiment::ExperimentFile plan;
        ASSERT_FALSE(experiment::read_experiment_file(file.string(), plan));
        for (std::size_t a = 0; a < plan.arms.size(); ++a) {
            EXPECT_NE(out.find("arm " + std::to_string(a) + " \"" + plan.arms[a].name + "\":"),
                      std::string::npos)
                << out;
        }
    }
}
