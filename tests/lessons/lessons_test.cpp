// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in lessons (data/lessons): each is read and run exactly as `varnelo-run --experiment`
// runs it, with the file's runs and seeds, and what its text tells the student to expect is
// checked against the runs. A lesson's text that the runs do not bear out is a fault in the
// lesson. Every lesson needs a row in `claims`, so that none is added without its check.

#include "experiment.h"
#include "experimentfile.h"
#include "options.h"
#include "settings.h"

#include "effectsize.h"
#include "mannwhitney.h"
#include "quantiles.h"
#include "runlength.h"
#include "runoutcome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Enough for the runs to share the two cores of a small machine; results do not depend on it.
constexpr int jobs = 2;

struct ArmRuns
{
    std::string name;
    std::vector<runner::RunResult> runs; // in run order, each with every generation's row
};

struct LessonRuns
{
    std::vector<ArmRuns> arms;

    // The arm named `name`; a lesson whose arm is missing fails here.
    const ArmRuns &arm(std::string_view name) const
    {
        for (const ArmRuns &a : arms) {
            if (a.name == name)
                return a;
        }
        ADD_FAILURE() << "the lesson has no arm named \"" << name << "\"";
        static const ArmRuns none;
        return none;
    }
};

std::vector<fs::path> lesson_files()
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto &entry : fs::directory_iterator(VARNELO_LESSONS_DIR, error)) {
        if (entry.path().extension() == ".toml")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The texts a lesson may quote: the entries of the window's lists, which a student looks for
// exactly as written ("Gary encoding", "Proporational"), and the labels of its controls.
bool window_text(std::string_view quoted)
{
    static constexpr std::array<std::string_view, 8> labels {
        "Function",        "Gene Encoding", "Gene Number",    "Population Size",
        "Mutation Rate",   "Crossover Rate", "Mutation Range", "Object:"};
    if (std::find(labels.begin(), labels.end(), quoted) != labels.end())
        return true;
    for (const experiment::SettingRule &rule : experiment::setting_rules) {
        for (const experiment::Choice &choice : rule.choices) {
            if (choice.text == quoted)
                return true;
        }
    }
    return false;
}

// The runner's own reading of the file: its options, or the message it would stop with.
runner::ParseOutcome parse_lesson(const fs::path &file, std::string &errors)
{
    const std::string path = file.string();
    const std::array<const char *, 4> arguments {"varnelo-run", "--experiment", path.c_str(), "-q"};
    std::ostringstream out, err;
    runner::ParseOutcome outcome =
        runner::parse_options(static_cast<int>(arguments.size()), arguments.data(), out, err);
    errors = err.str();
    return outcome;
}

// Every arm in the file's order, with the file's runs and first seed, as varnelo-run makes them.
LessonRuns run_lesson(const runner::Options &options)
{
    LessonRuns lesson;
    for (const experiment::Arm &arm : options.arms) {
        ArmRuns arm_runs {arm.name, {}};
        runner::apply_to_define(arm.settings);
        runner::ExperimentHooks hooks;
        hooks.keep_rows = true;
        hooks.finished = [&](const runner::RunResult &result) {
            arm_runs.runs.push_back(result);
            return true;
        };
        const runner::ExperimentOutcome outcome =
            runner::run_experiment(options.seed.value_or(0), options.runs, jobs, hooks);
        EXPECT_TRUE(outcome.complete) << arm.name;
        lesson.arms.push_back(std::move(arm_runs));
    }
    return lesson;
}

// --- what the claims are made of ---

std::vector<double> finals(const ArmRuns &arm)
{
    std::vector<double> values;
    for (const runner::RunResult &run : arm.runs)
        values.push_back(run.final_best);
    return values;
}

std::vector<stats::RunOutcome> outcomes(const ArmRuns &arm)
{
    std::vector<stats::RunOutcome> values;
    for (const runner::RunResult &run : arm.runs) {
        values.push_back({run.final_best, run.generations,
                          run.optimum_generation >= 0 ? std::optional<int>(run.optimum_generation)
                                                      : std::nullopt});
    }
    return values;
}

int successes(const ArmRuns &arm)
{
    return static_cast<int>(stats::success_count(outcomes(arm)));
}

double median(const std::vector<double> &values)
{
    return stats::quantile(values, 0.5);
}

stats::Summary summary(const ArmRuns &arm)
{
    return stats::summarize(finals(arm)).value_or(stats::Summary {});
}

double median_final(const ArmRuns &arm)
{
    return median(finals(arm));
}

// The expected running time in generations; infinite when no run reached the optimum.
double expected_time(const ArmRuns &arm)
{
    return stats::expected_running_time(outcomes(arm)).value_or(HUGE_VAL);
}

// The share of pairs of runs (one of each arm) in which a's run ended lower than b's.
double lower_share(const ArmRuns &a, const ArmRuns &b)
{
    const stats::PairComparison pairs = stats::compare_pairs(finals(a), finals(b));
    return pairs.pairs ? static_cast<double>(pairs.a_lower) / static_cast<double>(pairs.pairs) : 0.0;
}

double p_value(const ArmRuns &a, const ArmRuns &b)
{
    const auto result = stats::mann_whitney_u(finals(a), finals(b));
    return result ? result->p_value : 1.0;
}

// The median over the arm's runs of one figure of each run's rows.
double median_over_runs(const ArmRuns &arm,
                        const std::function<double(const std::vector<runner::GenerationRow> &)> &of)
{
    std::vector<double> values;
    for (const runner::RunResult &run : arm.runs)
        values.push_back(of(run.rows));
    return median(values);
}

// The share of all generations of the arm's runs in which the generation's best chromosome was
// worse than the best found so far: the best was lost.
double lost_best_share(const ArmRuns &arm)
{
    double lost = 0, total = 0;
    for (const runner::RunResult &run : arm.runs) {
        for (const runner::GenerationRow &row : run.rows) {
            lost += row.generation_best > row.best_so_far;
            ++total;
        }
    }
    return total ? lost / total : 0.0;
}

// The gap between the generation's average and its best at `generation`, or at the run's last
// generation when it ended before.
double average_gap(const std::vector<runner::GenerationRow> &rows, int generation)
{
    if (rows.empty())
        return 0.0;
    const runner::GenerationRow &row = rows[std::min<std::size_t>(generation, rows.size() - 1)];
    return row.average - row.generation_best;
}

// The last generation at which the run's best so far improved.
int last_improvement(const std::vector<runner::GenerationRow> &rows)
{
    int last = 0;
    for (std::size_t g = 1; g < rows.size(); ++g) {
        if (rows[g].best_so_far < rows[g - 1].best_so_far)
            last = rows[g].generation;
    }
    return last;
}

int count_below(const ArmRuns &arm, double limit)
{
    const std::vector<double> values = finals(arm);
    return static_cast<int>(std::count_if(values.begin(), values.end(),
                                          [limit](double v) { return v < limit; }));
}

// --- the claims, one row per lesson file ---

using Claim = std::function<void(const LessonRuns &)>;

const std::map<std::string, Claim> &claims()
{
    static const std::map<std::string, Claim> table = {
        {"01-elitism-griewank.toml",
         [](const LessonRuns &lesson) {
             // "the best is lost in less than half as many generations as under pure
             // preservation". Whether the runs end lower is the lesson's open question:
             // their final values overlap, and nothing is checked for them.
             const double pure = lost_best_share(lesson.arm("Pure preservative"));
             const double elitist = lost_best_share(lesson.arm("Elitist preservative"));
             EXPECT_LT(2 * elitist, pure);
         }},
        {"02-gray-binary-sphere.toml",
         [](const LessonRuns &lesson) {
             const ArmRuns &binary = lesson.arm("Binary encoding");
             const ArmRuns &gray = lesson.arm("Gary encoding");
             // "None of the binary runs reaches the optimum and their final values stay around
             // 0.1"
             EXPECT_EQ(successes(binary), 0);
             EXPECT_GT(median_final(binary), 0.01);
             EXPECT_LT(median_final(binary), 1.0);
             // "the Gray runs end more than a hundred times lower, and some reach the optimum"
             EXPECT_LT(100 * median_final(gray), median_final(binary));
             EXPECT_GE(successes(gray), 1);
             EXPECT_GE(lower_share(gray, binary), 0.95);
         }},
        {"03-mutation-uniary.toml",
         [](const LessonRuns &lesson) {
             const ArmRuns &mutation = lesson.arm("Mutation rate 0.01");
             const ArmRuns &none = lesson.arm("Mutation rate 0");
             // "With 0.01 every run reaches the optimum"
             EXPECT_EQ(successes(mutation), static_cast<int>(mutation.runs.size()));
             // "Without mutation fewer than half of them do, and those that do, do it within the
             // first 50 generations; after generation 100 the best so far ... never changes"
             EXPECT_LT(2 * successes(none), static_cast<int>(none.runs.size()));
             for (const runner::RunResult &run : none.runs) {
                 EXPECT_LE(run.optimum_generation, 50) << "seed " << run.seed;
                 EXPECT_LE(last_improvement(run.rows), 100) << "seed " << run.seed;
             }
         }},
        {"04-selection-pressure.toml",
         [](const LessonRuns &lesson) {
             // "at generation 20 the gap between the average and the best is still more than
             // twice as wide under "Proporational" as under either of the others". Which ends
             // lowest is the lesson's open question: nothing is checked for it.
             const auto gap_at_20 = [](const std::vector<runner::GenerationRow> &rows) {
                 return average_gap(rows, 20);
             };
             const double proportional = median_over_runs(lesson.arm("Proporational"), gap_at_20);
             EXPECT_GT(proportional, 2 * median_over_runs(lesson.arm("Ranking"), gap_at_20));
             EXPECT_GT(proportional,
                       2 * median_over_runs(lesson.arm("Binary tournament"), gap_at_20));
         }},
        {"05-extinctive-selection.toml",
         [](const LessonRuns &lesson) {
             // "The median final value of "Right extinctive" is more than ten times lower than
             // that of "Left extinctive", and in most pairs of runs the right extinctive run ends
             // lower." Right against pure is the open question: nothing is checked for it.
             const ArmRuns &right = lesson.arm("Right extinctive");
             const ArmRuns &left = lesson.arm("Left extinctive");
             EXPECT_LT(10 * median_final(right), median_final(left));
             EXPECT_GT(lower_share(right, left), 0.75);
             EXPECT_LT(p_value(right, left), 0.001);
         }},
        {"06-crossover.toml",
         [](const LessonRuns &lesson) {
             const ArmRuns &one = lesson.arm("One point");
             const ArmRuns &none = lesson.arm("None");
             const ArmRuns &uniform = lesson.arm("Uniform");
             // "With one point crossover at least three runs in four reach the optimum; without
             // crossover fewer than half do"
             EXPECT_GE(4 * successes(one), 3 * static_cast<int>(one.runs.size()));
             EXPECT_LT(2 * successes(none), static_cast<int>(none.runs.size()));
             // "Uniform crossover reaches it in every run, and in less than half the generations
             // one point crossover needs"
             EXPECT_EQ(successes(uniform), static_cast<int>(uniform.runs.size()));
             EXPECT_LT(2 * expected_time(uniform), expected_time(one));
         }},
        {"07-population-size.toml",
         [](const LessonRuns &lesson) {
             // "Each larger population needs less than half the generations of the smaller one
             // before it." The evaluations each needs are the open question: nothing is checked
             // for them.
             const double ten = expected_time(lesson.arm("Population 10"));
             const double fifty = expected_time(lesson.arm("Population 50"));
             const double two_hundred = expected_time(lesson.arm("Population 200"));
             EXPECT_LT(2 * fifty, ten);
             EXPECT_LT(2 * two_hundred, fifty);
         }},
        {"08-foxholes-trap.toml",
         [](const LessonRuns &lesson) {
             const ArmRuns &low = lesson.arm("Mutation rate 0.01");
             const ArmRuns &high = lesson.arm("Mutation rate 0.05");
             // "With 0.01 the runs end in at least four different holes": the holes' bottoms
             // lie about 1 apart, near 1, 2, 3 ..., so a final value rounded names its hole.
             std::set<long> holes;
             for (double value : finals(low))
                 holes.insert(std::lround(value));
             EXPECT_GE(holes.size(), 4u);
             // "With 0.05 more than half of them end in the deepest one (a final value below 1),
             // and more than with 0.01."
             EXPECT_GT(2 * count_below(high, 1.0), static_cast<int>(high.runs.size()));
             EXPECT_GT(count_below(high, 1.0), count_below(low, 1.0));
             // "no run counts as reaching the optimum here"
             EXPECT_EQ(successes(low) + successes(high), 0);
         }},
        {"09-noise-dejong4.toml",
         [](const LessonRuns &lesson) {
             const ArmRuns &small = lesson.arm("Population 50");
             const ArmRuns &large = lesson.arm("Population 200");
             // "With 200 chromosomes the best so far ends below 0 in every run"
             for (const runner::RunResult &run : large.runs)
                 EXPECT_LT(run.final_best, 0.0) << "seed " << run.seed;
             // "the population's average at the last generation is less than half of that with
             // 50"
             const auto last_average = [](const std::vector<runner::GenerationRow> &rows) {
                 return rows.empty() ? 0.0 : rows.back().average;
             };
             EXPECT_LT(2 * median_over_runs(large, last_average),
                       median_over_runs(small, last_average));
             // "No run reaches the Object value."
             EXPECT_EQ(successes(small) + successes(large), 0);
         }},
        {"10-mutation-range-naive.toml",
         [](const LessonRuns &lesson) {
             const stats::Summary tenth = summary(lesson.arm("Mutation range 0.1"));
             const stats::Summary hundredth = summary(lesson.arm("Mutation range 0.01"));
             const stats::Summary one = summary(lesson.arm("Mutation range 1"));
             const stats::Summary five = summary(lesson.arm("Mutation range 5"));
             // "With 0.01 the median final value is more than ten times that of any other
             // range."
             EXPECT_GT(hundredth.median, 10 * std::max({tenth.median, one.median, five.median}));
             // "With 5 it is more than five times that of 1, and in nine pairs of runs out of
             // ten the run with 1 ends lower."
             EXPECT_GT(five.median, 5 * one.median);
             EXPECT_GE(lower_share(lesson.arm("Mutation range 1"), lesson.arm("Mutation range 5")),
                       0.9);
             // "its best run ends the lowest of all, but its worst run ends higher than any run
             // with 1"
             EXPECT_LT(tenth.minimum, std::min({hundredth.minimum, one.minimum, five.minimum}));
             EXPECT_GT(tenth.maximum, one.maximum);
         }},
    };
    return table;
}

class Lesson : public testing::TestWithParam<fs::path>
{
};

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
    for (const auto &[name, claim] : claims())
        EXPECT_TRUE(names.count(name)) << "the claims of " << name << " have no lesson file";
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

    const auto claim = claims().find(file.filename().string());
    ASSERT_NE(claim, claims().end()) << "no claims for " << file.filename();
    claim->second(run_lesson(parsed.options));
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, Lesson, testing::ValuesIn(lesson_files()),
                         [](const testing::TestParamInfo<fs::path> &param) {
                             std::string name = param.param.stem().string();
                             for (char &c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });

// Every lesson runs through the program itself, one run per arm, and its summary names each arm.
TEST(Lessons, RunThroughTheProgram)
{
    for (const fs::path &file : lesson_files()) {
        SCOPED_TRACE(file.filename().string());
        const std::string command = std::string(VARNELO_RUN) + " --experiment '" + file.string()
            + "' --runs 1 -q 2>&1";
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
