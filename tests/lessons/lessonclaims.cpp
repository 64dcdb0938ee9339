// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lessonclaims.h"

#include "experimentfile.h"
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
#include <optional>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace lessons {

// Finds the arm by exact name, taking the first match. An unknown name records a test failure
// without stopping the test. It then returns a static empty ArmRuns, so the claim still runs on no
// runs and the returned reference stays valid.
const ArmRuns &LessonRuns::arm(std::string_view name) const
{
    for (const ArmRuns &a : arms) {
        if (a.name == name)
            return a;
    }
    ADD_FAILURE() << "the lesson has no arm named \"" << name << "\"";
    static const ArmRuns none;
    return none;
}

// Turns the file's stem into a test name: each byte that is not a letter or digit becomes '_', so
// "01-elitism-griewank.toml" gives "01_elitism_griewank". The cast to unsigned char keeps isalnum
// defined for bytes above 127.
std::string lesson_test_name(const fs::path &file)
{
    std::string name = file.stem().string();
    for (char &c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

// Every .toml file directly in VARNELO_LESSONS_DIR, sorted by path so the tests come in the same
// order each time. With the error_code overload, a directory that cannot be opened gives no files
// instead of throwing.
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

// True when the text is one of the eight fixed labels or any choice text of any setting rule; the
// match is exact, case and all.
bool window_text(std::string_view quoted)
{
    static constexpr std::array<std::string_view, 8> labels {
        "Function",      "Gene Encoding",  "Gene Number",    "Population Size",
        "Mutation Rate", "Crossover Rate", "Mutation Range", "Object:"};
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

// Arms run one after another, in the order the options list them. Each arm's settings are applied
// through apply_to_define just before its runs. keep_rows keeps every generation's row for the
// claims that read them, and the finished hook appends each run's result in the order the runs
// report.
LessonRuns run_lesson(const runner::Options &options, std::uint64_t first_seed, int runs, int jobs)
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
            runner::run_experiment(first_seed, runs, jobs, hooks);
        // An experiment that did not complete records a failure naming the arm, but the runs it
        // did finish are still kept.
        EXPECT_TRUE(outcome.complete) << arm.name;
        lesson.arms.push_back(std::move(arm_runs));
    }
    return lesson;
}

namespace {

// --- what the claims are made of ---

template<typename... Figures> Finding finding(bool holds, const Figures &...figures)
{
    // Streams every figure in turn into one text, with reals shown to 4 significant digits:
    // 0.123456 shows as 0.1235.
    std::ostringstream out;
    out.precision(4);
    (out << ... << figures);
    return {holds, out.str()};
}

// The run Train makes on the arm's settings with the lesson's seed.
const runner::RunResult &train(const ArmRuns &arm)
{
    // The arm's first run. An arm with no runs records a failure and gives a static default
    // result, so the claim reads default fields instead of indexing an empty list.
    static const runner::RunResult none;
    if (arm.runs.empty()) {
        ADD_FAILURE() << "the arm \"" << arm.name << "\" has no runs";
        return none;
    }
    return arm.runs.front();
}

std::vector<double> finals(const ArmRuns &arm)
{
    std::vector<double> values;
    for (const runner::RunResult &run : arm.runs)
        values.push_back(run.final_best);
    return values;
}

// Each run's outcome for the stats functions. A negative optimum_generation means the run never
// reached the optimum and becomes no generation.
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

int runs(const ArmRuns &arm)
{
    return static_cast<int>(arm.runs.size());
}

bool reached(const runner::RunResult &run)
{
    // The same rule as in outcomes: a negative optimum generation means not reached.
    return run.optimum_generation >= 0;
}

double median(const std::vector<double> &values)
{
    return stats::quantile(values, 0.5);
}

stats::Summary summary(const ArmRuns &arm)
{
    // When summarize gives no summary, a default-built Summary is used, so the claims still have
    // numbers to compare.
    return stats::summarize(finals(arm)).value_or(stats::Summary {});
}

double median_final(const ArmRuns &arm)
{
    return median(finals(arm));
}

// The expected running time in generations; infinite when no run reached the optimum.
double expected_time(const ArmRuns &arm)
{
    // HUGE_VAL keeps the comparisons meaningful. With uniform infinite, 2 * uniform < one is
    // false; with only one infinite, it is true.
    return stats::expected_running_time(outcomes(arm)).value_or(HUGE_VAL);
}

// The share of pairs of runs (one of each arm) in which a's run ended lower than b's.
double lower_share(const ArmRuns &a, const ArmRuns &b)
{
    const stats::PairComparison pairs = stats::compare_pairs(finals(a), finals(b));
    // No pairs, as when either arm has no runs, gives 0 instead of dividing by zero. For example,
    // 20 runs in each arm give 400 pairs, and 380 with a lower give 0.95.
    return pairs.pairs ? static_cast<double>(pairs.a_lower) / static_cast<double>(pairs.pairs)
                       : 0.0;
}

double p_value(const ArmRuns &a, const ArmRuns &b)
{
    const auto result = stats::mann_whitney_u(finals(a), finals(b));
    // When the test gives no result, p is 1, which fails every claim that asks for a small p.
    return result ? result->p_value : 1.0;
}

// The median over the arm's runs of one figure of each run's rows.
double median_over_runs(const ArmRuns &arm,
                        const std::function<double(const std::vector<runner::GenerationRow> &)> &of)
{
    // One figure per run from of, such as the gap at generation 20, then the median of those
    // figures.
    std::vector<double> values;
    for (const runner::RunResult &run : arm.runs)
        values.push_back(of(run.rows));
    return median(values);
}

// The share of the generations in which the generation's best chromosome was worse than the best
// found so far: the best was lost.
double lost_best_share(const std::vector<runner::GenerationRow> &rows, double &lost, double &total)
{
    // Adds to lost and total instead of starting from zero, so repeated calls sum over several
    // runs. A row counts as lost when the generation's best is above the best so far, lower being
    // better. Bests of 5, 4, 6 against bests so far of 5, 4, 4 give 1 lost of 3.
    for (const runner::GenerationRow &row : rows) {
        lost += row.generation_best > row.best_so_far;
        ++total;
    }
    // The share of everything counted so far; zero generations give 0.
    return total ? lost / total : 0.0;
}

double lost_best_share(const runner::RunResult &run)
{
    double lost = 0, total = 0;
    return lost_best_share(run.rows, lost, total);
}

// Over all generations of the arm's runs.
double lost_best_share(const ArmRuns &arm)
{
    // Pools all generations, so a run with more generations weighs more than it would in an
    // average of each run's share.
    double lost = 0, total = 0;
    for (const runner::RunResult &run : arm.runs)
        lost_best_share(run.rows, lost, total);
    return total ? lost / total : 0.0;
}

// The row of `generation`, or the run's last row when it ended before.
runner::GenerationRow row_at(const std::vector<runner::GenerationRow> &rows, int generation)
{
    // An empty run gives a default-built row.
    if (rows.empty())
        return {};
    // The position is used as the generation and is clamped to the last row: asking for generation
    // 50 of a 30-row run gives row 29.
    return rows[std::min<std::size_t>(static_cast<std::size_t>(generation), rows.size() - 1)];
}

// The gap between the generation's average and its best at `generation`.
double average_gap(const std::vector<runner::GenerationRow> &rows, int generation)
{
    const runner::GenerationRow row = row_at(rows, generation);
    // A small gap means the population's average has closed in on its best.
    return row.average - row.generation_best;
}

// The last generation at which the run's best so far improved.
int last_improvement(const std::vector<runner::GenerationRow> &rows)
{
    // Compares each row's best so far with the one before, and only a strict fall counts. A run
    // with one row or none, or one that never improves, reports 0.
    int last = 0;
    for (std::size_t g = 1; g < rows.size(); ++g) {
        if (rows[g].best_so_far < rows[g - 1].best_so_far)
            last = rows[g].generation;
    }
    return last;
}

// The first generation in which every chromosome scores the same; -1 if none.
int first_uniform(const std::vector<runner::GenerationRow> &rows)
{
    for (const runner::GenerationRow &row : rows) {
        // A worst equal to the best means every chromosome scored the same.
        if (row.worst == row.generation_best)
            return row.generation;
    }
    return -1;
}

// Counts final values strictly below the limit, so a run ending exactly at it does not count.
int count_below(const ArmRuns &arm, double limit)
{
    const std::vector<double> values = finals(arm);
    return static_cast<int>(
        std::count_if(values.begin(), values.end(), [limit](double v) { return v < limit; }));
}

double last_average(const std::vector<runner::GenerationRow> &rows)
{
    // An empty run gives 0.
    return rows.empty() ? 0.0 : rows.back().average;
}

using Where = Claim::Where;

} // namespace

// --- the claims, one list per lesson file ---

const std::map<std::string, std::vector<Claim>> &claims()
{
    // Built once, on the first call. Keys are lesson file names. Each claim names where it is
    // seen: Train for the arm's first run, Experiment for all its runs. It also holds the lesson's
    // words it checks, and a check on the lesson's runs that gives whether the claim holds and the
    // figures behind it.
    static const std::map<std::string, std::vector<Claim>> table = {
        {"01-elitism-griewank.toml",
         {
             // Whether the runs end lower is the lesson's open question: their final values
             // overlap, and nothing is checked for them.
             {Where::Train,
              "Under pure preservation the orange line keeps jumping back above the red one",
              [](const LessonRuns &lesson) {
                  // Pure preservation must lose its best in at least a fifth of the generations of
                  // its Train run.
                  const double pure = lost_best_share(train(lesson.arm("Pure preservative")));
                  return finding(pure >= 0.2, "best lost in ", pure, " of the generations");
              }},
             {Where::Train, "[elitist] The two lines now stay together most of the time",
              [](const LessonRuns &lesson) {
                  const double elitist = lost_best_share(train(lesson.arm("Elitist preservative")));
                  // "Most of the time" is read as the best lost in less than half the generations.
                  return finding(elitist < 0.5, "best lost in ", elitist, " of the generations");
              }},
             // Over thirty further seed sets the elitist share runs from 0.07 to 0.16, the pure
             // one from 0.24 to 0.38, and their ratio from 1.7 to 4.7.
             {Where::Experiment,
              "Over many runs the best is lost in about one generation in ten, against about three "
              "in ten under pure preservation; even in an unlucky set of runs, less than two "
              "thirds as often",
              [](const LessonRuns &lesson) {
                  const double pure = lost_best_share(lesson.arm("Pure preservative"));
                  const double elitist = lost_best_share(lesson.arm("Elitist preservative"));
                  // 3 * elitist < 2 * pure puts elitist below two thirds of pure without dividing:
                  // 0.1 against 0.3 gives 0.3 < 0.6.
                  return finding(elitist < 0.2 && pure > 0.2 && 3 * elitist < 2 * pure,
                                 "best lost in ", elitist, " of the generations against ", pure);
              }},
         }},
        {"02-gray-binary-sphere.toml",
         {
             {Where::Train, "[binary] falls quickly at first, then stalls well above the optimum",
              [](const LessonRuns &lesson) {
                  const runner::RunResult &run = train(lesson.arm("Binary encoding"));
                  // row_at gives the last row when the run is shorter than 50 generations.
                  const double first = row_at(run.rows, 0).best_so_far;
                  const double at_50 = row_at(run.rows, 50).best_so_far;
                  // Needs a tenfold fall by generation 50, an end above 0.01, and no optimum
                  // reached.
                  return finding(at_50 < first / 10 && run.final_best > 0.01 && !reached(run),
                                 "best so far ", first, " at 0, ", at_50, " at 50, ",
                                 run.final_best, " at the end");
              }},
             {Where::Train,
              "[Gray] The best so far keeps falling, and on this seed it reaches the optimum",
              [](const LessonRuns &lesson) {
                  const runner::RunResult &run = train(lesson.arm("Gary encoding"));
                  // Only reaching the optimum is checked; the figures say when.
                  return finding(reached(run), "ends at ", run.final_best, ", optimum at ",
                                 run.optimum_generation);
              }},
             {Where::Experiment, "None of the binary runs reaches the optimum",
              [](const LessonRuns &lesson) {
                  const int reached = successes(lesson.arm("Binary encoding"));
                  return finding(reached == 0, reached, " reach it");
              }},
             {Where::Experiment, "their median final value is around 0.1",
              [](const LessonRuns &lesson) {
                  const double binary = median_final(lesson.arm("Binary encoding"));
                  // "Around 0.1" is read as strictly between 0.03 and 0.3.
                  return finding(binary > 0.03 && binary < 0.3, "median ", binary);
              }},
             {Where::Experiment, "The median of the Gray runs is more than a hundred times lower",
              [](const LessonRuns &lesson) {
                  const double binary = median_final(lesson.arm("Binary encoding"));
                  const double gray = median_final(lesson.arm("Gary encoding"));
                  // A binary median of 0.1 needs a Gray median below 0.001.
                  return finding(100 * gray < binary, "median ", gray, " against ", binary);
              }},
             {Where::Experiment, "some Gray runs reach the optimum",
              [](const LessonRuns &lesson) {
                  const int reached = successes(lesson.arm("Gary encoding"));
                  return finding(reached >= 1, reached, " reach it");
              }},
             {Where::Experiment,
              "Set each Gray run against each binary run and the Gray one ends lower in at least "
              "19 "
              "pairs out of 20",
              [](const LessonRuns &lesson) {
                  // Only the share decides; the worst Gray and best binary values are there for
                  // whoever reads a failure.
                  const double share =
                      lower_share(lesson.arm("Gary encoding"), lesson.arm("Binary encoding"));
                  const double worst_gray = summary(lesson.arm("Gary encoding")).maximum;
                  const double best_binary = summary(lesson.arm("Binary encoding")).minimum;
                  return finding(share >= 0.95, "Gray lower in ", share,
                                 " of the pairs; worst Gray ", worst_gray, ", best binary ",
                                 best_binary);
              }},
         }},
        {"03-mutation-uniary.toml",
         {
             {Where::Train, "[0.01] the run reaches the optimum",
              [](const LessonRuns &lesson) {
                  const runner::RunResult &run = train(lesson.arm("Mutation rate 0.01"));
                  return finding(reached(run), "optimum at generation ", run.optimum_generation);
              }},
             {Where::Train,
              "[0] Within a few dozen generations the rows all look alike, and the best so far "
              "stops where it is, usually short of 0",
              [](const LessonRuns &lesson) {
                  const runner::RunResult &run = train(lesson.arm("Mutation rate 0"));
                  const int alike = first_uniform(run.rows);
                  const int last = last_improvement(run.rows);
                  // The rows must become alike (not -1) by generation 60, the last improvement
                  // must come no later than that, and the run must not reach the optimum.
                  return finding(alike >= 0 && alike <= 60 && last <= alike && !reached(run),
                                 "alike from generation ", alike, ", last improvement at ", last,
                                 ", ends at ", run.final_best);
              }},
             {Where::Experiment, "With 0.01 every run reaches the optimum",
              [](const LessonRuns &lesson) {
                  const ArmRuns &arm = lesson.arm("Mutation rate 0.01");
                  // Every run must reach the optimum.
                  return finding(successes(arm) == runs(arm), successes(arm), " of ", runs(arm));
              }},
             {Where::Experiment, "most often within a couple of hundred generations",
              [](const LessonRuns &lesson) {
                  const double generations =
                      median_over_runs(lesson.arm("Mutation rate 0.01"),
                                       [](const std::vector<runner::GenerationRow> &rows) {
                                           // A run's length is its last row's generation; a run
                                           // with no rows counts as 0.
                                           return rows.empty() ? 0 : rows.back().generation;
                                       });
                  return finding(generations <= 200, "median ", generations, " generations");
              }},
             // Over many runs about two in five reach it (224 of 600 over thirty further seed
             // sets, from 3 to 12 in a set of 20), so a set has half or more now and then.
             {Where::Experiment,
              "Without mutation far fewer do, about two runs in five ... fewer than two thirds "
              "even in a "
              "lucky set",
              [](const LessonRuns &lesson) {
                  const ArmRuns &arm = lesson.arm("Mutation rate 0");
                  // 3 * successes < 2 * runs means fewer than two thirds: of 20 runs, 13 or fewer.
                  return finding(3 * successes(arm) < 2 * runs(arm), successes(arm), " of ",
                                 runs(arm));
              }},
             {Where::Experiment,
              "those that do, do it within the first 50 generations; after generation 100 the "
              "best so far never changes again; by then the rows all look alike",
              [](const LessonRuns &lesson) {
                  // Stops at the first run that breaks any of the three conditions and names its
                  // seed. A run that never reaches the optimum has -1, which passes the test
                  // against 50.
                  int latest_optimum = -1, latest_improvement = 0, latest_alike = 0;
                  for (const runner::RunResult &run : lesson.arm("Mutation rate 0").runs) {
                      const int alike = first_uniform(run.rows);
                      const int last = last_improvement(run.rows);
                      // Every chromosome of the run scores the same at generation 100.
                      const bool alike_at_100 = run.rows.size() <= 100
                          || run.rows[100].worst == run.rows[100].generation_best;
                      // A run of 100 rows or fewer ended before generation 100, so it passes the
                      // likeness test.
                      if (run.optimum_generation > 50 || last > 100 || !alike_at_100)
                          return finding(false, "seed ", run.seed, ": optimum at ",
                                         run.optimum_generation, ", last improvement at ", last,
                                         ", alike from ", alike);
                      latest_optimum = std::max(latest_optimum, run.optimum_generation);
                      latest_improvement = std::max(latest_improvement, last);
                      // Only runs that get past generation 100 count toward latest_alike.
                      if (run.rows.size() > 100)
                          latest_alike = std::max(latest_alike, alike);
                  }
                  return finding(true, "latest optimum at ", latest_optimum,
                                 ", latest improvement at ", latest_improvement,
                                 ", alike at the latest from ", latest_alike);
              }},
         }},
        {"04-selection-pressure.toml",
         {
             // Which ends lowest is the lesson's open question: nothing is checked for it.
             {Where::Train, "[Proporational] the average closes in on its best",
              [](const LessonRuns &lesson) {
                  const std::vector<runner::GenerationRow> &rows =
                      train(lesson.arm("Proporational")).rows;
                  // The gap at generation 30 must be less than half the gap at 0.
                  const double start = average_gap(rows, 0), at_30 = average_gap(rows, 30);
                  return finding(at_30 < start / 2, "gap ", start, " at 0, ", at_30, " at 30");
              }},
             {Where::Train,
              "[Ranking, Binary tournament] The blue line catches up with the orange one sooner",
              [](const LessonRuns &lesson) {
                  const double proportional =
                      average_gap(train(lesson.arm("Proporational")).rows, 20);
                  const double ranking = average_gap(train(lesson.arm("Ranking")).rows, 20);
                  const double tournament =
                      average_gap(train(lesson.arm("Binary tournament")).rows, 20);
                  // Both other arms' gaps at generation 20 must be narrower than Proporational's.
                  return finding(ranking < proportional && tournament < proportional,
                                 "gap at 20: ", proportional, ", ", ranking, ", ", tournament);
              }},
             {Where::Experiment,
              "at generation 20 the gap is still more than twice as wide under Proporational as "
              "under either of the others",
              [](const LessonRuns &lesson) {
                  const auto gap_at_20 = [](const std::vector<runner::GenerationRow> &rows) {
                      return average_gap(rows, 20);
                  };
                  const double proportional =
                      median_over_runs(lesson.arm("Proporational"), gap_at_20);
                  const double ranking = median_over_runs(lesson.arm("Ranking"), gap_at_20);
                  const double tournament =
                      median_over_runs(lesson.arm("Binary tournament"), gap_at_20);
                  // Compared with the larger of the other two medians, so it holds against each.
                  return finding(proportional > 2 * std::max(ranking, tournament), "median gaps ",
                                 proportional, ", ", ranking, ", ", tournament);
              }},
         }},
        {"05-extinctive-selection.toml",
         {
             // Right against pure is the lesson's open question: nothing is checked for it.
             {Where::Train, "[Left extinctive] The best so far stalls far higher",
              [](const LessonRuns &lesson) {
                  const double right = train(lesson.arm("Right extinctive")).final_best;
                  const double left = train(lesson.arm("Left extinctive")).final_best;
                  // Left's Train run must end more than ten times higher than Right's.
                  return finding(left > 10 * right, "ends at ", left, " against ", right);
              }},
             {Where::Experiment,
              "The median final value of Right extinctive is more than ten times lower than that "
              "of Left extinctive",
              [](const LessonRuns &lesson) {
                  const double right = median_final(lesson.arm("Right extinctive"));
                  const double left = median_final(lesson.arm("Left extinctive"));
                  return finding(10 * right < left, "medians ", right, " and ", left);
              }},
             {Where::Experiment, "in most pairs of runs the right extinctive run ends lower",
              [](const LessonRuns &lesson) {
                  const ArmRuns &right = lesson.arm("Right extinctive");
                  const ArmRuns &left = lesson.arm("Left extinctive");
                  const double share = lower_share(right, left);
                  const double p = p_value(right, left);
                  // Both must hold: a share above three quarters and a Mann-Whitney p below 0.001.
                  return finding(share > 0.75 && p < 0.001, "lower in ", share,
                                 " of the pairs, Mann-Whitney p = ", p);
              }},
         }},
        {"06-crossover.toml",
         {
             {Where::Experiment,
              "With one point crossover at least three runs in four reach the optimum",
              [](const LessonRuns &lesson) {
                  const ArmRuns &arm = lesson.arm("One point");
                  // 4 * successes >= 3 * runs: of 20 runs, 15 is enough and 14 is not.
                  return finding(4 * successes(arm) >= 3 * runs(arm), successes(arm), " of ",
                                 runs(arm));
              }},
             // Over many runs about one in three reaches it (202 of 600 over thirty further seed
             // sets, from 2 to 12 in a set of 20), so a set has half or more now and then.
             {Where::Experiment,
              "Without crossover far fewer do, about one run in three ... fewer than two thirds "
              "even in a "
              "lucky set",
              [](const LessonRuns &lesson) {
                  const ArmRuns &arm = lesson.arm("None");
                  return finding(3 * successes(arm) < 2 * runs(arm), successes(arm), " of ",
                                 runs(arm));
              }},
             {Where::Experiment,
              "Uniform crossover reaches it in nearly every run, at least 18 of the 20",
              [](const LessonRuns &lesson) {
                  const ArmRuns &arm = lesson.arm("Uniform");
                  // 10 * successes >= 9 * runs: of 20 runs, 18 or more.
                  return finding(10 * successes(arm) >= 9 * runs(arm), successes(arm), " of ",
                                 runs(arm));
              }},
             {Where::Experiment, "and in less than half the generations one point crossover needs",
              [](const LessonRuns &lesson) {
                  const double uniform = expected_time(lesson.arm("Uniform"));
                  const double one = expected_time(lesson.arm("One point"));
                  // If no One point run reaches it, one is infinite and the claim holds for any
                  // finite uniform; if no Uniform run reaches it, the claim fails.
                  return finding(2 * uniform < one, "expected running times ", uniform, " and ",
                                 one);
              }},
         }},
        {"07-population-size.toml",
         {
             // The evaluations each needs are the lesson's open question: nothing is checked for
             // them.
             // "About a third" and "about a seventh" rest on thirty further seed sets, whose
             // ratios of generations run from 2.0 to 6.8, 3.1 in the middle (10 to 50), and from
             // 3.4 to 9.5, 7.0 in the middle (50 to 200).
             {Where::Experiment,
              "With 50 chromosomes a run needs about a third as many generations as with 10 (less "
              "than two thirds even in an unlucky set of runs)",
              [](const LessonRuns &lesson) {
                  const double ten = expected_time(lesson.arm("Population 10"));
                  const double fifty = expected_time(lesson.arm("Population 50"));
                  // 3 * fifty < 2 * ten puts fifty below two thirds of ten.
                  return finding(3 * fifty < 2 * ten, "expected running times ", ten, " and ",
                                 fifty);
              }},
             {Where::Experiment,
              "and with 200 about a seventh as many as with 50 (less than a third even in an "
              "unlucky set)",
              [](const LessonRuns &lesson) {
                  const double fifty = expected_time(lesson.arm("Population 50"));
                  const double two_hundred = expected_time(lesson.arm("Population 200"));
                  // 3 * two_hundred < fifty puts two_hundred below a third of fifty.
                  return finding(3 * two_hundred < fifty, "expected running times ", fifty, " and ",
                                 two_hundred);
              }},
         }},
        {"08-foxholes-trap.toml",
         {
             // The holes' bottoms lie about 1 apart, near 1, 2, 3 ..., so a final value rounded
             // names its hole.
             {Where::Experiment, "With 0.01 the runs end in at least four different holes",
              [](const LessonRuns &lesson) {
                  std::set<long> holes;
                  // Each final value is rounded to the nearest whole number and the distinct ones
                  // are counted: 1.02, 1.98 and 2.03 make two holes.
                  for (double value : finals(lesson.arm("Mutation rate 0.01")))
                      holes.insert(std::lround(value));
                  return finding(holes.size() >= 4, holes.size(), " holes");
              }},
             {Where::Experiment, "With 0.05 more than half of them end in the deepest one",
              [](const LessonRuns &lesson) {
                  const ArmRuns &high = lesson.arm("Mutation rate 0.05");
                  // More than half: 11 of 20 holds and 10 does not.
                  return finding(2 * count_below(high, 1.0) > runs(high), count_below(high, 1.0),
                                 " of ", runs(high));
              }},
             {Where::Experiment, "and more than with 0.01",
              [](const LessonRuns &lesson) {
                  const int low = count_below(lesson.arm("Mutation rate 0.01"), 1.0);
                  const int high = count_below(lesson.arm("Mutation rate 0.05"), 1.0);
                  // Strictly more: equal counts fail.
                  return finding(high > low, high, " against ", low);
              }},
             {Where::Experiment, "no run counts as reaching the optimum here",
              [](const LessonRuns &lesson) {
                  // Zero successes across both arms.
                  const int reached = successes(lesson.arm("Mutation rate 0.01"))
                      + successes(lesson.arm("Mutation rate 0.05"));
                  return finding(reached == 0, reached, " reach it");
              }},
         }},
        {"09-noise-dejong4.toml",
         {
             {Where::Train, "[200] the average shows how good the population really is",
              [](const LessonRuns &lesson) {
                  const double small = last_average(train(lesson.arm("Population 50")).rows);
                  const double large = last_average(train(lesson.arm("Population 200")).rows);
                  // Compares the last generation's average of the two Train runs, lower being
                  // better.
                  return finding(large < small, "last average ", large, " against ", small);
              }},
             {Where::Experiment, "With 200 chromosomes the best so far ends below 0 in every run",
              [](const LessonRuns &lesson) {
                  const ArmRuns &large = lesson.arm("Population 200");
                  // Every final value must be strictly below 0.
                  return finding(count_below(large, 0.0) == runs(large), count_below(large, 0.0),
                                 " of ", runs(large));
              }},
             {Where::Experiment,
              "the population's average at the last generation is less than half of that with 50",
              [](const LessonRuns &lesson) {
                  // last_average serves directly as the figure for each run.
                  const double small = median_over_runs(lesson.arm("Population 50"), last_average);
                  const double large = median_over_runs(lesson.arm("Population 200"), last_average);
                  return finding(2 * large < small, "medians ", large, " and ", small);
              }},
             {Where::Experiment, "No run reaches the Object value",
              [](const LessonRuns &lesson) {
                  const int reached = successes(lesson.arm("Population 50"))
                      + successes(lesson.arm("Population 200"));
                  return finding(reached == 0, reached, " reach it");
              }},
         }},
        {"10-mutation-range-naive.toml",
         {
             {Where::Train, "[0.01] far from the optimum when the 300 generations are over",
              [](const LessonRuns &lesson) {
                  // On the Train runs, range 0.01 must end more than ten times higher than range
                  // 0.1.
                  const double small = train(lesson.arm("Mutation range 0.01")).final_best;
                  const double tenth = train(lesson.arm("Mutation range 0.1")).final_best;
                  return finding(small > 10 * tenth, "ends at ", small, " against ", tenth);
              }},
             {Where::Train, "[5] the best so far falls slowly once it is near the optimum",
              [](const LessonRuns &lesson) {
                  // On the Train runs, range 5 must end above range 1.
                  const double five = train(lesson.arm("Mutation range 5")).final_best;
                  const double one = train(lesson.arm("Mutation range 1")).final_best;
                  return finding(five > one, "ends at ", five, " against ", one, " with 1");
              }},
             {Where::Experiment,
              "With 0.01 the median final value is more than ten times that of any other range",
              [](const LessonRuns &lesson) {
                  const double hundredth = summary(lesson.arm("Mutation range 0.01")).median;
                  // Compared with the largest median of the other three ranges, so it holds
                  // against each.
                  const double others = std::max({summary(lesson.arm("Mutation range 0.1")).median,
                                                  summary(lesson.arm("Mutation range 1")).median,
                                                  summary(lesson.arm("Mutation range 5")).median});
                  return finding(hundredth > 10 * others, "median ", hundredth, " against ",
                                 others);
              }},
             {Where::Experiment, "With 5 it is more than five times that of 1",
              [](const LessonRuns &lesson) {
                  const double five = summary(lesson.arm("Mutation range 5")).median;
                  const double one = summary(lesson.arm("Mutation range 1")).median;
                  return finding(five > 5 * one, "medians ", five, " and ", one);
              }},
             {Where::Experiment, "in nine pairs of runs out of ten the run with 1 ends lower",
              [](const LessonRuns &lesson) {
                  const double share =
                      lower_share(lesson.arm("Mutation range 1"), lesson.arm("Mutation range 5"));
                  // The share of pairs in which the run with range 1 ends lower than the run with
                  // 5 must be at least 0.9.
                  return finding(share >= 0.9, "lower in ", share, " of the pairs");
              }},
             {Where::Experiment, "[0.1] its best run ends the lowest of all",
              [](const LessonRuns &lesson) {
                  const double tenth = summary(lesson.arm("Mutation range 0.1")).minimum;
                  // Below the smallest minimum of the other three ranges, so lower than every run
                  // of theirs.
                  const double others =
                      std::min({summary(lesson.arm("Mutation range 0.01")).minimum,
                                summary(lesson.arm("Mutation range 1")).minimum,
                                summary(lesson.arm("Mutation range 5")).minimum});
                  return finding(tenth < others, "best ", tenth, " against ", others);
              }},
             {Where::Experiment, "but its worst run ends higher than any run with 1",
              [](const LessonRuns &lesson) {
                  const double tenth = summary(lesson.arm("Mutation range 0.1")).maximum;
                  const double one = summary(lesson.arm("Mutation range 1")).maximum;
                  // The worst run with 0.1 must end above the worst with 1, and so above every run
                  // with 1.
                  return finding(tenth > one, "worst ", tenth, " against ", one);
              }},
         }},
    };
    // Every call returns the same table object.
    return table;
}

} // namespace lessons
