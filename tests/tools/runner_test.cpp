// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "experiment.h"
#include "options.h"
#include "summary.h"

#include "define.h"
#include "functions.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Exercises the runner's command line, its genetic-algorithm experiments and its files, partly in
// process through parse_options, apply_to_define, run_experiment and the summary writers, and
// partly by starting the built program through a shell. In-process tests go parse, then
// apply_to_define to load the global define, then run_experiment, so each such test sets define
// itself before it runs anything. Program tests read the combined output and the exit status: 0 on
// success, 1 for a failed write, 2 for a refused option or file, and 128 plus the signal number
// after an interrupt. The RunnerFiles fixture gives each test a fresh folder named after it, where
// settings, results and link files are made and compared byte for byte.
struct Command
{
    // The command's exit code when it exited normally; -1 when popen failed or a signal ended it.
    int status;
    std::string out;
};

// Runs varnelo-run with `arguments` (shell words, redirections included), standard error folded
// into the output; `environment` goes before the program's name.
Command run_program(const std::string &arguments, const std::string &environment = {})
{
    // The environment words come first so the shell applies them to the program alone. 2>&1 stands
    // before the caller's arguments, and redirections are applied left to right, so a later
    // >/dev/null or 2>/dev/null in the arguments still takes effect on top of the folding.
    const std::string command =
        environment + " " + std::string(VARNELO_RUN) + " 2>&1 " + arguments;
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {-1, {}};
    std::string out;
    // fread returns 0 at the end of the output, which ends the loop; the condition both reads and
    // tests.
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        out.append(buffer.data(), n);
    // pclose returns the shell's wait status, decoded with the wait macros below.
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Calls parse_options as main would, with the program's name as the first argument, and captures
// what it writes to standard output and error in string streams. The vector is taken by value, so
// inserting the name leaves the caller's list alone; err_text, when given, receives the error
// text.
runner::ParseOutcome parse(std::vector<const char *> arguments, std::string *err_text = nullptr)
{
    arguments.insert(arguments.begin(), "varnelo-run");
    std::ostringstream out, err;
    auto outcome = runner::parse_options(static_cast<int>(arguments.size()), arguments.data(), out, err);
    if (err_text)
        *err_text = err.str();
    return outcome;
}

} // namespace

// With no options, every setting is the value the window starts with: function 0, The Uniary
// function, whose optimum object_value is 0.
TEST(RunnerOptions, DefaultsAreTheWindows)
{
    const auto outcome = parse({});
    ASSERT_EQ(outcome.action, runner::ParseOutcome::Action::Run);
    runner::apply_to_define(outcome.options);
    EXPECT_EQ(define.function_index, 0);
    EXPECT_EQ(define.codon_no, 32);
    EXPECT_EQ(define.population, 50);
    EXPECT_EQ(define.encode, 0);
    EXPECT_EQ(define.selection, 0);
    EXPECT_EQ(define.crossover_op, 0);
    EXPECT_EQ(define.mutation_op, 0);
    // The rates are compared exactly, so the defaults must be stored as these float values, not
    // computed from other numbers.
    EXPECT_EQ(define.crossover_rate, 0.6f);
    EXPECT_EQ(define.mutate_rate, 0.01f);
    EXPECT_EQ(define.mutate_range, 1.0f);
    EXPECT_EQ(define.max_generation, 10000);
    EXPECT_EQ(define.delay, 0);
    EXPECT_EQ(define.object_value, 0.0);
}

// Choices are given by the window's label, by a short word, or by number. --preservation and
// --sampling both end up in the one field define.selection, here 10.
TEST(RunnerOptions, ChoicesByTextWordOrPosition)
{
    const auto outcome = parse({"--function", "The Michalewitz's function", "--genes", "10", "-e",
                                "naive", "--preservation", "3", "--sampling", "ranking", "-m", "none",
                                "--mutation-range", "0.5"});
    ASSERT_EQ(outcome.action, runner::ParseOutcome::Action::Run);
    runner::apply_to_define(outcome.options);
    // 4 is the position of the Michalewitz's function, reached from its full label.
    EXPECT_EQ(define.function_index, 4);
    EXPECT_EQ(define.codon_no, 10);
    EXPECT_EQ(define.object_value, -9.66); // the optimum of the second gene number
    EXPECT_EQ(define.encode, 2);
    EXPECT_EQ(define.selection, 10);
    EXPECT_EQ(define.mutation_op, 2);
    EXPECT_EQ(define.mutate_range, 0.5f);
}

// The expected texts show which part of each message is fixed. For --mutation-range the upper
// bound follows the function: 1 for The Uniary function, 2.56 for dejong4.
TEST(RunnerOptions, BadValuesNameTheOptionAndItsRange)
{
    struct Case
    {
        std::vector<const char *> arguments;
        const char *expected;
    };
    // Values just past each bound (population 0 and 1001, 101 genes, 10001 generations, an 11
    // second delay), text that std::strtod would read as numbers, such as nan and inf, and an
    // empty file name are all refused.
    const Case cases[] = {
        {{"--population", "0"}, "--population"},
        {{"--population", "1001"}, "1000"},
        {{"--genes", "101"}, "--genes"},
        {{"--function", "shekel", "--genes", "7"}, "accepted: 5 or 10"},
        {{"--crossover-rate", "1.5"}, "--crossover-rate"},
        {{"--mutation-range", "2"}, "2 is not between 0 and 1 for The Uniary function"},
        {{"--function", "dejong4", "--mutation-range", "-1"}, "-1 is not between 0 and 2.56"},
        {{"--encoding", "naive", "--mutation", "bit"}, "noise or none"},
        {{"--function", "nothing"}, "--function"},
        {{"--generations", "10001"}, "--generations"},
        {{"--delay", "11"}, "--delay"},
        {{"--jobs", "0"}, "--jobs"},
        {{"--runs", "x"}, "--runs"},
        {{"--no-such-option"}, "no-such-option"},
        {{"--crossover-rate", "nan"}, "--crossover-rate: 'nan' is not a number"},
        {{"--mutation-rate", "inf"}, "--mutation-rate: 'inf' is not a number"},
        {{"--delay", "nan"}, "--delay"},
        {{"--delay", "-0.5"}, "-0.5 is not between 0 and 10"},
        {{"--csv", ""}, "--csv: the file name is empty"},
    };
    for (const Case &c : cases) {
        // The trace names the first argument so a failing case can be told apart in the output.
        SCOPED_TRACE(c.arguments.front());
        std::string err;
        const auto outcome = parse(c.arguments, &err);
        EXPECT_EQ(outcome.action, runner::ParseOutcome::Action::Exit);
        EXPECT_EQ(outcome.exit_status, 2);
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
        // Exactly one newline: the message is a single line, with no usage text after it.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_LT(err.size(), 200u) << err; // no number hundreds of digits long
    }
}

// Numbers are read as the window reads its edits: plain decimal, whatever the leading zeros, and
// nothing beyond an option's range is wrapped into it.
TEST(RunnerOptions, NumbersArePlainDecimal)
{
    struct Case
    {
        const char *option;
        const char *value;
        const char *refusal; // null: accepted
    };
    // Leading zeros and a plus sign are plain decimal, so 050 is 50, not octal 40. -0 is zero for
    // the unsigned seed, and 18446744073709551615, UINT64_MAX, is the largest seed. One more, or
    // -1, is refused rather than wrapped. 99999999999, beyond int, is reported as itself with the
    // range. 1e-2 is accepted for a rate, a real number, while 1e3 is refused for a whole count,
    // and 0x1 is refused even for a rate.
    const Case cases[] = {
        {"--population", "050", nullptr},
        {"--genes", "08", nullptr},
        {"--population", "+7", nullptr},
        {"--seed", "-0", nullptr},
        {"--seed", "18446744073709551615", nullptr},
        {"--genes", "0x10", "'0x10' is not a whole number"},
        {"--runs", "1e3", "'1e3' is not a whole number"},
        {"--jobs", " 2", "' 2' is not a whole number"},
        {"--generations", "12abc", "'12abc' is not a whole number"},
        {"--generations", "1.0", "'1.0' is not a whole number"},
        {"--population", "99999999999", "99999999999 is not between 1 and 1000"},
        {"--seed", "18446744073709551616",
         "18446744073709551616 is not between 0 and 18446744073709551615"},
        {"--seed", "-1", "-1 is not between 0 and 18446744073709551615"},
        {"--seed", "", "--seed: the value is empty"},
        {"--runs", "0", "0 is not between 1 and 100000"},
        {"--crossover-rate", "0x1", "'0x1' is not a number"},
        {"--mutation-rate", "1e-2", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.option) + " '" + c.value + "'");
        std::string err;
        const auto outcome = parse({c.option, c.value}, &err);
        // A null refusal means the value must parse; err is streamed on failure to show why it did
        // not.
        if (!c.refusal) {
            EXPECT_EQ(outcome.action, runner::ParseOutcome::Action::Run) << err;
            continue;
        }
        EXPECT_EQ(outcome.exit_status, 2);
        EXPECT_NE(err.find(c.refusal), std::string::npos) << err;
    }
    // The accepted cases again, now checking the stored values: 50, 8, UINT64_MAX and 0.01.
    EXPECT_EQ(parse({"--population", "050"}).options.population, 50);
    EXPECT_EQ(parse({"--genes", "08"}).options.genes, 8);
    EXPECT_EQ(parse({"--seed", "18446744073709551615"}).options.seed, UINT64_MAX);
    EXPECT_EQ(parse({"--mutation-rate", "1e-2"}).options.mutation_rate, 0.01f);
}

// COLUMNS=72 sets the width the help is wrapped to, and every line is then checked against it. The
// list holds option names and the labels of choices, spelled as the window spells them.
TEST(RunnerProgram, HelpListsEverySettingWrappedToTheTerminal)
{
    const Command help = run_program("--help", "COLUMNS=72");
    EXPECT_EQ(help.status, 0);
    for (const char *option : {"--function", "--encoding", "--genes", "--population", "--preservation",
                               "--sampling", "--crossover", "--mutation", "--crossover-rate",
                               "--mutation-rate", "--mutation-range", "--generations", "--delay",
                               "--seed", "--runs", "--jobs", "--csv", "--version", "Proporational",
                               "Gary encoding", "dejong5 (\"De John's Test function 5\")"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 72u) << line;

    // The real program refuses a bad option with status 2, the same status parse reports in
    // process.
    const Command bad = run_program("--population 0");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.out.find("--population"), std::string::npos) << bad.out;
}

// A write that fails is a failure, whether it is the summary or the data file.
TEST(RunnerProgram, FailedWritesExitNonZeroWithAMessage)
{
    // Standard output goes to /dev/full, where writing the summary fails with ENOSPC. The system's
    // message reaches the pipe because standard error was folded into it first.
    const Command summary = run_program("-q -n 5 > /dev/full");
    EXPECT_EQ(summary.status, 1);
    EXPECT_NE(summary.out.find("No space left on device"), std::string::npos) << summary.out;

    // Here the CSV itself goes to /dev/full, so the failure comes from the data file and the
    // message names --csv.
    const Command csv = run_program("-q -n 5 --csv /dev/full");
    EXPECT_EQ(csv.status, 1);
    EXPECT_NE(csv.out.find("--csv: writing /dev/full failed"), std::string::npos) << csv.out;

    // A folder as the CSV target is refused before any run, with status 2 rather than the 1 of a
    // failed write.
    const Command folder = run_program("-q -n 5 --csv " + ::testing::TempDir());
    EXPECT_EQ(folder.status, 2);
    EXPECT_NE(folder.out.find("it is a folder"), std::string::npos) << folder.out;
}

// Ctrl-C or SIGTERM in the middle of a long experiment: the runs stop, the old file is left byte
// for byte, no temporary file stays behind, and the exit status tells which signal came.
TEST(RunnerProgram, AnInterruptedRunLeavesTheOldFileAsItWas)
{
    // Both signals are tried in turn, each against a fresh folder.
    for (const int signal_number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal_number);
        const fs::path folder = fs::path(::testing::TempDir()) / "varnelo_interrupted";
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path csv = folder / "old.csv";
        const std::string old_contents = "the student's earlier data\n";
        std::ofstream(csv) << old_contents;
        // The log sits beside the folder, not in it, so the folder holds only the CSV and, while
        // the runner works, its temporary.
        const fs::path log = folder.string() + ".log";

        // Long enough never to end on its own: 1000 Griewank runs of 10000 generations. exec puts
        // the runner in the shell's place, so the signal reaches the runner itself.
        const std::string command = "exec " + std::string(VARNELO_RUN)
            + " -f griewank -r 1000 -j 2 -q --csv " + csv.string() + " > " + log.string() + " 2>&1";
        // The shell's argument list; posix_spawn takes it null-terminated and as non-const
        // pointers.
        const char *argv[] = {"sh", "-c", command.c_str(), nullptr};
        pid_t pid = 0;
        // posix_spawn rather than popen, so the test has the child's pid to signal; environ passes
        // the test's own environment on.
        ASSERT_EQ(::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char **>(argv), environ),
                  0);

        // Rows are on their way once the temporary file has grown.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Any entry other than the CSV that already holds bytes is the temporary the runner writes
        // rows into.
        const auto temporary_written = [&] {
            for (const auto &entry : fs::directory_iterator(folder))
                if (entry.path() != csv && entry.file_size() > 0)
                    return true;
            return false;
        };
        while (!temporary_written() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(temporary_written());
        ::kill(pid, signal_number);

        int status = 0;
        // waitpid reaps the child. The runner is expected to catch the signal and exit by itself
        // rather than be ended by it.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        // 128 plus the signal number, as shells report it: 130 for SIGINT, 143 for SIGTERM.
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal_number);

        std::ifstream in(csv);
        const std::string contents((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(contents, old_contents);
        // A single entry: the temporary was removed on the way out.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
        std::ifstream log_in(log);
        const std::string message((std::istreambuf_iterator<char>(log_in)), {});
        EXPECT_EQ(message,
                  "varnelo-run: interrupted, runs stopped; " + csv.string() + " is left as it was\n");
        // Cleaned up inside the loop, so nothing from either signal stays in the shared temporary
        // folder.
        fs::remove_all(folder);
        fs::remove(log);
    }
}

TEST(RunnerProgram, UniaryReachesItsOptimumAndWritesCsv)
{
    const std::string csv = ::testing::TempDir() + "varnelo_runner_test.csv";
    // The default function, seed 7, four runs on two threads, with the CSV path right after --csv.
    const Command result = run_program("--seed 7 --runs 4 --jobs 2 --quiet --csv " + csv);
    ASSERT_EQ(result.status, 0) << result.out;
    // All four runs reached the optimum; the range in parentheses is what the summary prints
    // beside that count.
    EXPECT_NE(result.out.find(" 4 (51\u2013100%) "), std::string::npos) << result.out;

    std::ifstream in(csv);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    // The header fixes the CSV's column order.
    EXPECT_EQ(line, "run,seed,generation,best_so_far,generation_best,average,worst,elapsed_seconds");
    int rows = 0;
    std::string last;
    while (std::getline(in, line)) {
        ++rows;
        last = line;
    }
    // More rows than runs, as each run writes a row for every generation it went through.
    EXPECT_GT(rows, 4);
    EXPECT_EQ(last.rfind("3,10,", 0), 0u) << last; // the last run, seeded 7 + 3
    std::remove(csv.c_str());
}

// Runs are handed on in their order, with every row, whatever the number of threads; the progress
// counts up to every run.
TEST(RunnerExperiment, RunsAreHandedOnInOrderAndDoNotDependOnJobs)
{
    // Sphere with 60 generations does not end early, so each run has 61 rows, for generations 0 to
    // 60.
    const auto outcome = parse({"--function", "sphere", "--generations", "60"});
    runner::apply_to_define(outcome.options);
    // Makes the same seven runs from seed 100 with a given number of threads, and returns the
    // results in the order the finished hook received them.
    const auto experiment = [](int jobs) {
        std::vector<runner::RunResult> handed;
        std::vector<runner::Progress> progress;
        runner::ExperimentHooks hooks;
        // keep_rows puts each run's rows into what the hook receives; the outcome's own copies are
        // emptied afterwards, as checked below.
        hooks.keep_rows = true;
        hooks.finished = [&handed](const runner::RunResult &result) {
            handed.push_back(result);
            // Returning true lets the experiment go on; false ends it, as the next test shows.
            return true;
        };
        hooks.progress = [&progress](const runner::Progress &p) { progress.push_back(p); };
        // The arguments are the first seed, the number of runs and the number of threads, so run i
        // gets seed 100 + i.
        const runner::ExperimentOutcome out = runner::run_experiment(100, 7, jobs, hooks);
        EXPECT_TRUE(out.complete);
        EXPECT_EQ(out.results.size(), 7u);
        for (const runner::RunResult &result : out.results)
            EXPECT_TRUE(result.rows.empty()); // freed once handed on
        // The last progress report covers all seven runs with a share of exactly 1.0, and the
        // counts never go backward.
        EXPECT_EQ(progress.back().runs_done, 7);
        EXPECT_EQ(progress.back().share, 1.0);
        for (std::size_t i = 1; i < progress.size(); ++i)
            EXPECT_LE(progress[i - 1].runs_done, progress[i].runs_done);
        return handed;
    };
    // One thread and three must agree on order, seeds, final best and every generation's average,
    // so the results do not depend on how the threads are scheduled.
    const auto one = experiment(1);
    const auto three = experiment(3);
    ASSERT_EQ(one.size(), 7u);
    ASSERT_EQ(three.size(), 7u);
    for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(three[i].run, static_cast<int>(i));
        EXPECT_EQ(three[i].seed, 100 + i);
        EXPECT_EQ(one[i].final_best, three[i].final_best);
        ASSERT_EQ(one[i].rows.size(), 61u);
        ASSERT_EQ(three[i].rows.size(), 61u);
        for (std::size_t g = 0; g < one[i].rows.size(); ++g)
            EXPECT_EQ(one[i].rows[g].average, three[i].rows[g].average);
    }
}

// A hook that fails (a write) or a stop ends the experiment: no run begins after it.
TEST(RunnerExperiment, AFailedHandOverOrAStopEndsTheExperiment)
{
    // Griewank runs are long, as the interrupt test above relies on, so the two experiments below
    // finish only because they end early.
    runner::apply_to_define(parse({"--function", "griewank"}).options);
    int handed = 0;
    runner::ExperimentHooks failing;
    // The first call makes handed 1 and returns true; the second makes it 2 and returns false, so
    // exactly two runs are handed on before the experiment ends.
    failing.finished = [&handed](const runner::RunResult &) { return ++handed < 2; };
    const auto failed = runner::run_experiment(1, 1000, 2, failing);
    EXPECT_FALSE(failed.complete);
    EXPECT_EQ(handed, 2);
    // The results hold only the runs handed on; no later run is added.
    EXPECT_EQ(failed.results.size(), 2u);

    runner::ExperimentHooks stopping;
    // A stop hook that always answers true; some runs may still finish, but fewer than all.
    stopping.stop = [] { return true; };
    const auto stopped = runner::run_experiment(1, 1000, 2, stopping);
    EXPECT_FALSE(stopped.complete);
    EXPECT_LT(stopped.results.size(), 1000u);
}

// Each run's line says why it stopped in the window's words, with a small first letter.
TEST(RunnerSummary, SaysWhyEachRunStopped)
{
    struct Case
    {
        StopReason stop;
        double best;
        const char *line;
    };
    // Each case gives a StopReason of cause, generation and last generation, the run's best, and
    // the line expected. The last has zero for both generations.
    const Case cases[] = {
        {{StopCause::Optimum, 57, 10000},
         0,
         "run 0 (seed 3): best 0, optimum reached at generation 57\n"},
        {{StopCause::LastGeneration, 10000, 10000},
         1.5,
         "run 1 (seed 4): best 1.5, last generation (10000) reached\n"},
        {{StopCause::Terminated, 812, 10000},
         2.25,
         "run 2 (seed 5): best 2.25, terminated at generation 812\n"},
        {{StopCause::Terminated, 0, 0}, 3, "run 3 (seed 6): best 3, terminated at generation 0\n"},
    };
    std::vector<runner::RunResult> results;
    std::string lines;
    for (const Case &c : cases) {
        // Runs are numbered by position, 0 to 3, and seeded 3 + run, as the expected lines say.
        runner::RunResult &result = results.emplace_back();
        result.run = static_cast<int>(results.size()) - 1;
        result.seed = 3 + static_cast<std::uint64_t>(result.run);
        result.final_best = c.best;
        result.stop = c.stop;
        // optimum_generation is set only for a run that reached the optimum.
        if (c.stop.cause == StopCause::Optimum)
            result.optimum_generation = c.stop.generation;
        lines += c.line;
    }
    std::ostringstream out;
    runner::write_summary(out, results);
    const std::string summary = out.str();
    // The summary is exactly the four lines, in order, with nothing more.
    EXPECT_EQ(summary, lines);

    // The figures over the runs are the arms' table's: 1 of 4 reached the optimum.
    std::ostringstream table;
    // unnamed_arm puts the plain runs into a single arm, which the table labels base.
    const std::vector<stats::ArmRuns> arms {runner::arm_runs(runner::unnamed_arm, results)};
    runner::write_summary_table(table, stats::summarize_arms(arms));
    EXPECT_NE(table.str().find("\nbase     4  "), std::string::npos) << table.str();
    // One of the four reached the optimum; 5–70% is the range printed beside that count.
    EXPECT_NE(table.str().find("  1 (5\u201370%)  "), std::string::npos) << table.str();
}

// Real runs record why they stopped, in step with the generations they report.
TEST(RunnerSummary, RunsRecordWhyTheyStopped)
{
    struct Case
    {
        std::vector<const char *> options;
        StopCause cause;
    };
    // Uniary with its defaults reaches the optimum; Sphere cannot within 5 generations, so its
    // runs stop at the last one.
    const Case cases[] = {
        {{"--function", "uniary"}, StopCause::Optimum},
        {{"--function", "sphere", "--generations", "5"}, StopCause::LastGeneration},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options[1]);
        runner::apply_to_define(parse(c.options).options);
        // Three runs from seed 7 on two threads, with no hooks.
        const auto outcome = runner::run_experiment(7, 3, 2);
        ASSERT_EQ(outcome.results.size(), 3u);
        std::ostringstream out;
        runner::write_summary(out, outcome.results);
        for (const runner::RunResult &result : outcome.results) {
            EXPECT_EQ(result.stop.cause, c.cause);
            if (c.cause == StopCause::Optimum) {
                EXPECT_EQ(result.stop.generation, result.optimum_generation);
            } else {
                EXPECT_EQ(result.stop.generation, 5);
                EXPECT_EQ(result.stop.last_generation, 5);
                // generations counts the rows of generations 0 to 5, one more than the last
                // generation's number.
                EXPECT_EQ(result.generations, 6);
            }
            // The summary's reason is stop_reason_text with its first letter lowered, so the two
            // must agree for every run.
            std::string why = stop_reason_text(result.stop);
            why.front() = static_cast<char>(std::tolower(why.front()));
            EXPECT_NE(out.str().find("(seed " + std::to_string(result.seed) + "): best "),
                      std::string::npos);
            EXPECT_NE(out.str().find(", " + why + "\n"), std::string::npos) << out.str();
        }
    }
}

namespace {

// A fresh folder for a test's files, removed afterwards.
class RunnerFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder is named after the test, so tests in this fixture never share files.
        m_folder = fs::path(::testing::TempDir()) / ("varnelo_" + std::string(test->name()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // The path of `name` in the folder, written with `text` when given.
    std::string file(const std::string &name, const std::optional<std::string> &text = {}) const
    {
        // Without text only the path is returned and no file is made, which the missing-file cases
        // rely on.
        const std::string path = (m_folder / name).string();
        if (text)
            std::ofstream(path) << *text;
        return path;
    }

    static std::string contents(const std::string &path)
    {
        // A file that is absent or cannot be read gives an empty string.
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    // Every line of a JSON Lines text, parsed.
    static std::vector<nlohmann::json> json_lines(const std::string &text)
    {
        std::vector<nlohmann::json> lines;
        std::istringstream in(text);
        // nlohmann::json::parse throws on a line that is not JSON, which fails the test.
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    fs::path m_folder;
};

// Two arms of a short Sphere experiment, three runs each from seed 40.
const char *const two_arms = R"(function = "sphere"
population = 10
generations = 25
runs = 3
seed = 40

[[arm]]
name = "binary"

[[arm]]
name = "gray"
encoding = "gray"
)";

} // namespace

// The command line changes the file's settings wherever it stands; what the file leaves to the
// function follows the function the command line gives.
TEST_F(RunnerFiles, TheCommandLineOverridesTheSettingsFile)
{
    // The file names Shekel, population 20 and uniform crossover; the command line gives
    // population 30 before --settings in one case and after it in the other.
    const std::string settings =
        file("lesson.toml", "function = \"shekel\"\npopulation = 20\ncrossover = \"uniform\"\n");
    for (const auto &arguments : {std::vector<const char *> {"--population", "30", "--settings", settings.c_str()},
                                  std::vector<const char *> {"--settings", settings.c_str(), "-p", "30"}}) {
        const auto outcome = parse(arguments);
        ASSERT_EQ(outcome.action, runner::ParseOutcome::Action::Run);
        // 30 in both orders: the command line wins wherever it stands. function 3 and crossover 3
        // come from the file's names, and genes, set nowhere, is 5.
        EXPECT_EQ(outcome.options.population, 30);
        EXPECT_EQ(outcome.options.function, 3);
        EXPECT_EQ(outcome.options.crossover, 3);
        EXPECT_EQ(outcome.options.genes, 5);
    }
    // With --function griewank on the command line, what the file leaves unset follows Griewank
    // rather than the file's Shekel.
    const auto griewank = parse({"--settings", settings.c_str(), "--function", "griewank"});
    EXPECT_EQ(griewank.options.genes, 5);
    EXPECT_EQ(griewank.options.mutation_range, 12); // the Griewank default, not Shekel's 0.1

    // With an experiment, the command line changes the base; --runs and --seed the file's.
    const std::string study = file("study.toml", two_arms);
    // Population and encoding from the command line go into the base of both arms, but an arm's
    // own encoding stays. -r 4 replaces the file's 3 runs, while the seed stays the file's 40.
    const auto experiment =
        parse({"--experiment", study.c_str(), "--population", "33", "--encoding", "naive", "-r", "4"});
    ASSERT_EQ(experiment.action, runner::ParseOutcome::Action::Run);
    ASSERT_EQ(experiment.options.arms.size(), 2u);
    EXPECT_EQ(experiment.options.arms[0].settings.population, 33);
    EXPECT_EQ(experiment.options.arms[0].settings.encoding, 2);
    EXPECT_EQ(experiment.options.arms[1].settings.population, 33);
    EXPECT_EQ(experiment.options.arms[1].settings.encoding, 1); // the arm's own
    EXPECT_EQ(experiment.options.runs, 4);
    EXPECT_EQ(experiment.options.seed, 40u);
}

TEST_F(RunnerFiles, BadFilesAndShardsGetOneLine)
{
    // Only a path; no file is made.
    const std::string missing = file("missing.toml");
    const std::string bad = file("bad.toml", "function = \"shekel\"\n\ngenes = 7\n");
    const std::string bit = file("bit.toml", "mutation = \"bit\"\n");
    const std::string study = file("study.toml", "function = \"michalewicz\"\n\n[[arm]]\nname = \"a\"\n");
    struct Case
    {
        std::vector<std::string> arguments;
        std::string message;
    };
    // For --shard K/N, K must be below N and N at least 1: 2/2 is refused with the range 0 to 1,
    // 1/0 with 1 to 100000. 1/2/3 splits at the first slash and reads '2/3' as N.
    const Case cases[] = {
        {{"--settings", missing}, missing + ": No such file or directory"},
        {{"--experiment", missing}, missing + ": No such file or directory"},
        {{"--settings", bad},
         bad + ":3: genes: 7 is not accepted for The Shekel's Foxholes; accepted: 5 or 10"},
        {{"--settings", bit, "--encoding", "naive"},
         bit + ":1: mutation: accepted under Naive encoding: noise or none"},
        {{"--experiment", study, "--genes", "7"},
         study + ":3: genes: 7 is not accepted for The Michalewitz's function; accepted: 5 or 10"},
        {{"--settings", bit, "--experiment", study},
         "--settings: not with --experiment, whose file holds the base settings"},
        {{"--experiment", study, "--write-settings", bit},
         "--write-settings: not with --experiment, whose arms each have their settings"},
        {{"--experiment", study, "--csv", bit},
         "--csv: not with --experiment, as its rows have no arm; --results has one"},
        {{"--shard", "2/2"}, "--shard: 2 is not between 0 and 1"},
        {{"--shard", "1/0"}, "--shard: 0 is not between 1 and 100000"},
        {{"--shard", "-1/2"}, "--shard: -1 is not between 0 and 1"},
        {{"--shard", "3"}, "--shard: '3' is not K/N, as in 0/8"},
        {{"--shard", "1/2/3"}, "--shard: '2/3' is not a whole number"},
        {{"--results", ""}, "--results: the file name is empty"},
        {{"--write-settings", ""}, "--write-settings: the file name is empty"},
        {{"--write-settings", "-", "--results", "-"},
         "--write-settings: not to standard output when --results writes there"},
        {{"--summarize", bit, "--csv", bad},
         "--summarize: not with --csv; it reads results already made"},
        {{"--experiment", study, "--summarize", bit},
         "--summarize: not with --experiment; it reads results already made"},
        {{"--format", "json"}, "--format: only with --summarize"},
        {{"--summarize", bit, "--format", "xml"}, "--format: 'xml' is not text or json"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
        // The pointers point into the strings of the case, which outlive the parse call.
        std::vector<const char *> arguments;
        for (const std::string &argument : c.arguments)
            arguments.push_back(argument.c_str());
        std::string err;
        const auto outcome = parse(arguments, &err);
        EXPECT_EQ(outcome.exit_status, 2);
        // The whole of standard error is the one line, with the program's name in front.
        EXPECT_EQ(err, "varnelo-run: " + c.message + "\n");
    }
}

// --write-settings alone only writes; read back, the file gives the same runs, and written again
// it is the same file.
TEST_F(RunnerFiles, WrittenSettingsGiveTheSameRun)
{
    // Only the path; --write-settings makes the file.
    const std::string settings = file("written.toml");
    // No --mutation is given, yet the written file records noise, the mutation taken under naive
    // encoding.
    const std::string options = "--function michalewicz --genes 10 --encoding naive --mutation-range "
                                "0.05 --crossover-rate 0.7 --mutation-rate 0.03 -p 30 -n 40 "
                                "--sampling tournament --crossover two";
    const Command written = run_program(options + " --write-settings " + settings);
    ASSERT_EQ(written.status, 0) << written.out;
    EXPECT_EQ(written.out, ""); // no run
    EXPECT_NE(contents(settings).find("mutation = \"noise\"\n"), std::string::npos) << contents(settings);

    // The same seed, runs and threads are added to both commands, so their outputs can be
    // compared.
    const std::string runs = " -s 9 -r 3 -j 2 -q --results ";
    const Command direct = run_program(options + runs + file("direct.jsonl"));
    // This command reads the written file, writes it again to again.toml and runs. The checks
    // below compare summary, results and settings file.
    const Command read = run_program("--settings " + settings + " --write-settings "
                                     + file("again.toml") + runs + file("read.jsonl"));
    ASSERT_EQ(direct.status, 0) << direct.out;
    ASSERT_EQ(read.status, 0) << read.out;
    // The summary table's base row counts three runs.
    EXPECT_NE(direct.out.find("\nbase     3  "), std::string::npos) << direct.out;
    EXPECT_EQ(read.out, direct.out);
    EXPECT_EQ(contents(file("read.jsonl")), contents(file("direct.jsonl")));
    EXPECT_EQ(contents(file("again.toml")), contents(settings));
}

// Every arm runs the same seeds, and each arm's runs are those of its settings run alone.
TEST_F(RunnerFiles, ArmsRunTheSameSeedsAndResultsHoldEveryRun)
{
    // Both arms from one file, with results in JSON Lines, one line per run.
    const Command experiment = run_program("--experiment " + file("study.toml", two_arms)
                                           + " -q -j 2 --results " + file("arms.jsonl"));
    ASSERT_EQ(experiment.status, 0) << experiment.out;
    // The run lines come under a heading for each arm, and both arms begin at seed 40.
    EXPECT_NE(experiment.out.find("arm 0 \"binary\":\nrun 0 (seed 40)"), std::string::npos)
        << experiment.out;
    EXPECT_NE(experiment.out.find("arm 1 \"gray\":\nrun 0 (seed 40)"), std::string::npos);

    // Six lines: two arms of three runs, the binary arm's first.
    const auto lines = json_lines(contents(file("arms.jsonl")));
    ASSERT_EQ(lines.size(), 6u);
    const char *const names[] = {"binary", "gray"};
    // The options that give each arm's settings without a file: binary is the default encoding,
    // gray needs --encoding gray.
    const char *const alone[] = {"", " --encoding gray"};
    for (int arm = 0; arm < 2; ++arm) {
        SCOPED_TRACE(names[arm]);
        // The same runs outside any experiment; alone.jsonl is written anew for each arm.
        const Command plain = run_program("-f sphere -p 10 -n 25 -s 40 -r 3 -q" + std::string(alone[arm])
                                          + " --results " + file("alone.jsonl"));
        ASSERT_EQ(plain.status, 0) << plain.out;
        const auto plain_lines = json_lines(contents(file("alone.jsonl")));
        ASSERT_EQ(plain_lines.size(), 3u);
        for (int run = 0; run < 3; ++run) {
            nlohmann::json line = lines[static_cast<std::size_t>(arm * 3 + run)];
            EXPECT_EQ(line["arm"], names[arm]);
            EXPECT_EQ(line["arm_index"], arm);
            EXPECT_EQ(line["run"], run);
            EXPECT_EQ(line["seed"], 40 + run);
            // format, first_seed and runs are the experiment's and appear on every line.
            EXPECT_EQ(line["format"], 2);
            EXPECT_EQ(line["first_seed"], 40);
            EXPECT_EQ(line["runs"], 3);
            EXPECT_EQ(line["generations"], 26); // 0 to 25: Sphere's optimum is out of reach
            EXPECT_EQ(line["optimum_generation"], nullptr);
            // The best so far by its improvements: from generation 0, each one lower.
            const auto &best = line["improvements"];
            ASSERT_FALSE(best.empty());
            // The first improvement is at generation 0; after it the generations rise while the
            // best strictly falls.
            EXPECT_EQ(best.front()[0], 0);
            for (std::size_t i = 1; i < best.size(); ++i) {
                EXPECT_GT(best[i][0], best[i - 1][0]) << best;
                EXPECT_LT(best[i][1], best[i - 1][1]) << best;
            }
            // Improvements lie within generations 0 to 25, and the last one's value is the final
            // best.
            EXPECT_LT(best.back()[0], 26);
            EXPECT_EQ(line["final_best"], best.back()[1]);

            // Run alone, the run is the same but for its arm.
            EXPECT_EQ(plain_lines[static_cast<std::size_t>(run)]["arm"], nullptr);
            EXPECT_EQ(plain_lines[static_cast<std::size_t>(run)]["arm_index"], 0);
            // With arm and index cleared, the rest of the line, settings_hash included, must match
            // the run made alone.
            line["arm"] = nullptr;
            line["arm_index"] = 0;
            EXPECT_EQ(line, plain_lines[static_cast<std::size_t>(run)]);
        }
    }
    EXPECT_NE(lines[0]["improvements"], lines[3]["improvements"]); // the encodings differ
    // The arms differ only in encoding, and that alone changes the hash.
    EXPECT_NE(lines[0]["settings_hash"], lines[3]["settings_hash"]);
}

// The results of the shards, put together, are those of the whole experiment, field by field.
TEST_F(RunnerFiles, ShardsTogetherHoldTheWholeExperiment)
{
    const std::string study = file("study.toml", two_arms);
    // Five runs per arm, ten lines in all, made once whole and below in three shards.
    const Command whole = run_program("--experiment " + study + " -r 5 -q -j 2 --results " + file("whole.jsonl"));
    ASSERT_EQ(whole.status, 0) << whole.out;
    std::string joined;
    for (int k = 0; k < 3; ++k) {
        const std::string shard = file("shard-" + std::to_string(k) + ".jsonl");
        // The shards run without -j; their results must still match the whole run's.
        const Command part = run_program("--experiment " + study + " -r 5 -q --shard "
                                         + std::to_string(k) + "/3 --results " + shard);
        ASSERT_EQ(part.status, 0) << part.out;
        joined += contents(shard);
    }
    // The shard files, joined in shard order, need not list the runs in the whole's order, so both
    // sides are sorted by arm and run.
    const auto by_arm_and_run = [](const nlohmann::json &a, const nlohmann::json &b) {
        return std::pair(a["arm_index"], a["run"]) < std::pair(b["arm_index"], b["run"]);
    };
    auto expected = json_lines(contents(file("whole.jsonl")));
    auto together = json_lines(joined);
    ASSERT_EQ(expected.size(), 10u);
    std::sort(expected.begin(), expected.end(), by_arm_and_run);
    std::sort(together.begin(), together.end(), by_arm_and_run);
    EXPECT_EQ(together, expected);

    // --summarize of the shards says what the whole experiment says at its end; of one shard, it
    // says which runs are missing.
    std::string shards;
    for (int k = 0; k < 3; ++k)
        shards += " " + file("shard-" + std::to_string(k) + ".jsonl");
    const Command together_summary = run_program("--summarize" + shards);
    ASSERT_EQ(together_summary.status, 0) << together_summary.out;
    // Summarizing the three shard files gives exactly what summarizing the whole file gives.
    EXPECT_EQ(together_summary.out, run_program("--summarize " + file("whole.jsonl")).out);
    EXPECT_NE(together_summary.out.find("\ngray  "), std::string::npos) << together_summary.out;
    EXPECT_NE(together_summary.out.find("\ngray reached the optimum in "), std::string::npos);
    // The experiment's own output ends with that same summary, after its lines for each run.
    ASSERT_GT(whole.out.size(), together_summary.out.size());
    EXPECT_EQ(whole.out.substr(whole.out.size() - together_summary.out.size()),
              together_summary.out);
    // Shard 0 of 3 holds runs 0 and 3 of each arm here, so its note lists 1–2 and 4 as missing.
    const Command one_shard = run_program("--summarize " + file("shard-0.jsonl"));
    EXPECT_EQ(one_shard.status, 0);
    EXPECT_NE(one_shard.out.find("\nNote: binary: runs 1\u20132 and 4 missing\n"),
              std::string::npos)
        << one_shard.out;

    // For scripts, every figure as one JSON object.
    const Command json = run_program("--summarize" + shards + " --format json 2>/dev/null");
    ASSERT_EQ(json.status, 0) << json.out;
    const nlohmann::json summary = nlohmann::json::parse(json.out);
    EXPECT_EQ(summary["first_seed"], 40);
    EXPECT_EQ(summary["runs"], 5);
    ASSERT_EQ(summary["arms"].size(), 2u);
    EXPECT_EQ(summary["arms"][1]["name"], "gray");
    EXPECT_EQ(summary["arms"][1]["runs"], 5);
    // Two arms make a single pair, with one verdict, and the second arm carries the p_value.
    EXPECT_TRUE(summary["arms"][1]["p_value"].is_number());
    EXPECT_TRUE(summary["arms"][0]["final_best"]["median"].is_number());
    EXPECT_EQ(summary["pairs"].size(), 1u);
    EXPECT_EQ(summary["verdicts"].size(), 1u);

    // A shard beyond the runs has none to make, and says so.
    const Command empty = run_program("--experiment " + study + " -r 5 -q --shard 7/8 --results "
                                      + file("empty.jsonl"));
    EXPECT_EQ(empty.status, 0) << empty.out;
    EXPECT_EQ(contents(file("empty.jsonl")), "");
    EXPECT_NE(empty.out.find("shard 7/8 holds none of the 5 runs"), std::string::npos) << empty.out;
}

// What a shard left undone is made by --missing, itself shared out, and the files together say
// what the whole experiment says; files of another experiment are refused in one line.
TEST_F(RunnerFiles, MissingRunsCompleteAnExperiment)
{
    const std::string study = file("study.toml", two_arms);
    // The whole experiment once for reference, then only shard 0 of 3, which leaves runs 1, 2 and
    // 4 of each arm undone.
    ASSERT_EQ(
        run_program("--experiment " + study + " -r 5 -q --results " + file("whole.jsonl")).status,
        0);
    const std::string first = file("shard-0.jsonl");
    ASSERT_EQ(
        run_program("--experiment " + study + " -r 5 -q --shard 0/3 --results " + first).status, 0);
    std::string files = first;
    for (int k = 0; k < 2; ++k) {
        const std::string rest = file("rest-" + std::to_string(k) + ".jsonl");
        // --missing reads what shard 0 made and makes only the rest, split in turn over two
        // shards.
        const Command made =
            run_program("--experiment " + study + " -r 5 --missing " + first + " -q --shard "
                        + std::to_string(k) + "/2 --results " + rest);
        ASSERT_EQ(made.status, 0) << made.out;
        // Runs 1, 2 and 4 of each arm are missing; the first shard makes 1 and 4, the second 2.
        EXPECT_EQ(json_lines(contents(rest)).size(), k == 0 ? 4u : 2u);
        files += " " + rest;
    }
    // Shard 0's file and the two others together summarize like the whole.
    EXPECT_EQ(run_program("--summarize " + files).out,
              run_program("--summarize " + file("whole.jsonl")).out);
    // With every run present, nothing is run; the message is the whole output, and the status is
    // 0.
    const Command none = run_program("--experiment " + study + " -r 5 --missing " + files
                                     + " -q --results " + file("none.jsonl"));
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "no run is missing: the files hold every run\n");

    std::string other_text = two_arms;
    // Replaces the 17 characters of encoding = "gray", giving the arm of that name naive encoding.
    other_text.replace(other_text.find("encoding = \"gray\""), 17, "encoding = \"naive\"");
    const std::string other = file("other.toml", other_text);
    const struct
    {
        std::string arguments;
        std::string said;
    } refused[] = {
        {"--experiment " + study + " -r 5 -s 41",
         "the results were made from first seed 40, not 41"},
        {"--experiment " + study + " -r 6", "the results were made with 5 runs per arm, not 6"},
        {"--experiment " + other + " -r 5",
         "the runs of arm \"gray\" in the results were made with other settings than this "
         "experiment's arm of that name"},
        {"-s 40",
         "the results hold runs of arm \"binary\", which is not an arm of this "
         "experiment; name the experiment with --experiment"},
    };
    // Every refused command exits 2, prints only the one line, and never makes the results file.
    for (const auto &[arguments, said] : refused) {
        const Command command =
            run_program(arguments + " -q --missing " + first + " --results " + file("out.jsonl"));
        EXPECT_EQ(command.status, 2) << arguments;
        EXPECT_EQ(command.out, "varnelo-run: --missing: " + said + "\n") << arguments;
        EXPECT_FALSE(fs::exists(file("out.jsonl"))) << arguments;
    }
}

// Files of different experiments, or of other settings under one arm's name, are refused in one
// line that names both files; nothing else is printed.
TEST_F(RunnerFiles, SummarizeRefusesFilesThatDoNotBelongTogether)
{
    const std::string study = file("study.toml", two_arms);
    std::string other_text = two_arms;
    // Replaces the 15 characters of population = 10, so the other study differs from the first
    // only in population.
    other_text.replace(other_text.find("population = 10"), 15, "population = 12");
    const std::string other = file("other.toml", other_text);
    // Three results files: the study, the study with another population, and the study from seed
    // 41.
    ASSERT_EQ(run_program("--experiment " + study + " -q --results " + file("a.jsonl")).status, 0);
    ASSERT_EQ(run_program("--experiment " + other + " -q --results " + file("b.jsonl")).status, 0);
    ASSERT_EQ(
        run_program("--experiment " + study + " -q -s 41 --results " + file("c.jsonl")).status, 0);

    const Command settings = run_program("--summarize " + file("a.jsonl") + " " + file("b.jsonl"));
    EXPECT_EQ(settings.status, 2);
    EXPECT_EQ(settings.out,
              "varnelo-run: " + file("b.jsonl")
                  + ":1: settings_hash: arm \"binary\" has other settings here than in "
                  + file("a.jsonl") + ":1; runs of different settings are not merged\n");
    // a and c have the same settings but different first seeds, so they are different experiments.
    const Command seed = run_program("--summarize " + file("a.jsonl") + " " + file("c.jsonl"));
    EXPECT_EQ(seed.status, 2);
    EXPECT_EQ(seed.out,
              "varnelo-run: " + file("c.jsonl") + ":1: first_seed: 41 here, 40 in "
                  + file("a.jsonl") + ":1; runs of different experiments are not merged\n");
    // A file that does not exist is refused with the system's message.
    const Command missing = run_program("--summarize " + file("none.jsonl"));
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "varnelo-run: " + file("none.jsonl") + ": No such file or directory\n");
}

// A name read from a result file reaches the terminal escaped, in the table and in the verdict.
TEST_F(RunnerFiles, SummarizeEscapesNamesFromFiles)
{
    std::string lines;
    for (const char *arm : {"plain", "\\u001b[31mred"}) {
        for (int run = 0; run < 2; ++run)
            lines += std::string(R"({"arm":")") + arm + R"(","arm_index":0,"run":)"
                + std::to_string(run) + R"(,"seed":)" + std::to_string(run)
                + R"(,"final_best":1,"generations":1,"optimum_generation":null,"best_so_far":[1]})"
                + "\n";
    }
    const Command summary = run_program("--summarize " + file("names.jsonl", lines));
    ASSERT_EQ(summary.status, 0) << summary.out;
    EXPECT_EQ(summary.out.find('\x1b'), std::string::npos) << summary.out;
    EXPECT_NE(summary.out.find("\n\\u001B[31mred  "), std::string::npos) << summary.out;
    EXPECT_NE(summary.out.find("\n\\u001B[31mred reached the optimum in 0 of 2 runs"),
              std::string::npos)
        << summary.out;
}

// --results writes as --csv does: a failed write is a failure, and "-" is standard output, with
// the summary beside it on standard error.
TEST_F(RunnerFiles, ResultsGoToAFileOrToStandardOutput)
{
    // A failed write to /dev/full exits 1; a folder as target is refused up front with 2, as with
    // --csv.
    const Command full = run_program("-q -n 5 --results /dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.out.find("--results: writing /dev/full failed"), std::string::npos) << full.out;
    const Command folder = run_program("-q -n 5 --results " + m_folder.string());
    EXPECT_EQ(folder.status, 2);
    EXPECT_NE(folder.out.find("it is a folder"), std::string::npos) << folder.out;

    // Standard error folded in first, then standard output alone to the pipe or away.
    const Command out = run_program("-s 3 -r 4 -n 5 -q --results - 2>/dev/null");
    ASSERT_EQ(out.status, 0);
    const auto lines = json_lines(out.out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3]["seed"], 6);
    // With standard output discarded, what remains is the summary on standard error and no results
    // line.
    const Command err = run_program("-s 3 -r 4 -n 5 -q --results - >/dev/null");
    EXPECT_NE(err.out.find("\nbase     4  "), std::string::npos) << err.out;
    EXPECT_EQ(err.out.find("{\"arm\""), std::string::npos) << err.out;
}

// Ctrl-C in the second arm of an experiment: the old results file stays as it was.
TEST_F(RunnerFiles, AnInterruptedExperimentLeavesTheOldResults)
{
    // An old results file whose text must survive the interrupt.
    const std::string results = file("old.jsonl", "{\"earlier\": true}\n");
    // The first arm is over at once; the second never ends on its own.
    const std::string study = file("study.toml", "function = \"griewank\"\nruns = 1000\n"
                                                 "[[arm]]\nname = \"short\"\ngenerations = 0\n"
                                                 "[[arm]]\nname = \"long\"\n");
    const std::string log = file("log.txt");
    // exec again, so SIGINT reaches the runner and not the shell.
    const std::string command = "exec " + std::string(VARNELO_RUN) + " --experiment " + study
        + " -j 2 -q --results " + results + " > " + log + " 2>&1";
    const char *argv[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char **>(argv), environ), 0);

    // The second arm has begun once the temporary file holds more than the first arm's lines.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The temporary's name is the target's with a dot in front and a suffix after; it is matched
    // by that prefix and by holding a line of the arm long.
    const auto second_arm_written = [&] {
        for (const auto &entry : fs::directory_iterator(m_folder))
            if (entry.path().filename().string().starts_with(".old.jsonl.")
                && contents(entry.path().string()).find("\"long\"") != std::string::npos)
                return true;
        return false;
    };
    while (!second_arm_written() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(second_arm_written());
    ::kill(pid, SIGINT);

    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // 130 is 128 plus SIGINT's 2.
    EXPECT_EQ(WEXITSTATUS(status), 130);
    // The results file, byte for byte; the three entries counted below are old.jsonl, study.toml
    // and log.txt.
    EXPECT_EQ(contents(results), "{\"earlier\": true}\n");
    EXPECT_EQ(contents(log), "varnelo-run: interrupted, runs stopped; " + results + " is left as it was\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 3); // no temporary
}

namespace {

// The same reading as the fixture's contents, for snapshot outside the fixture.
std::string contents(const std::string &path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Every file in `folder` and its bytes; links as where they point.
std::map<std::string, std::string> snapshot(const fs::path &folder)
{
    // A std::map keeps the names sorted, so two snapshots compare equal exactly when every name
    // and content matches.
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // A link is recorded by the text it points to, not followed; a write through it shows in
        // its target's entry instead.
        if (entry.is_symlink())
            files[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            files[name] = contents(entry.path().string());
        else
            files[name] = "(not a file)";
    }
    return files;
}

} // namespace

// Files the runner must not take: each case is refused with one line and status 2 before anything
// is read or written, and every file in the folder is left as it was, byte for byte.
TEST_F(RunnerFiles, FilesItMustNotTakeAreRefusedAndLeftAlone)
{
    // lesson.toml is the experiment and, in the first case, also the results target.
    const std::string lesson = file("lesson.toml",
                                    "title = \"A lesson\"\nfunction = \"sphere\"\n"
                                    "seed = 4\n[[arm]]\nname = \"a\"\n");
    const std::string seedless = file("seedless.toml", "function = \"sphere\"\nruns = 3\n");
    const std::string settings = file("s.toml", "genes = 10\n");
    file("x.csv", "run,seed\n");
    file("y.toml", "population = 20\n");
    // link.toml points at s.toml, so a CSV written through it would overwrite the settings being
    // read.
    fs::create_symlink("s.toml", m_folder / "link.toml");
    const std::string fifo = file("fifo.toml");
    // Turns fifo.toml into a named pipe, with read and write for the owner only.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // One line a little under 1 MiB, with a key of k's; the message cuts the key to 40 characters
    // and three dots.
    const std::string huge = file("huge.toml", std::string((1 << 20) - 100, 'k') + " = 1\n");
    const std::string twice =
        file("twice.toml",
             "function = \"sphere\"\n\n[[arm]]\nname = \"a\"\n\n[[arm]]\nname = \"b\"\n"
             "genes = 10\n\"name\" = \"c\"\n");
    // A name whose TOML escapes give U+0000 and U+001B; the message reports the first.
    const std::string control = file("control.toml", "[[arm]]\nname = \"a\\u0000b\\u001b[31m\"\n");
    // A file seed can be at most 9223372036854775807, so with two runs the second run's seed would
    // go past it.
    const std::string far = file("far.toml", "runs = 2\nseed = 9223372036854775807\n");
    // Several paths below name a file under another spelling, with ./ or through the link, and
    // must still be recognized as that file.
    const std::string in = m_folder.string() + "/";

    struct Case
    {
        std::string arguments;
        int status;
        std::string line; // after "varnelo-run: "
    };
    // Paths are compared as the files they name, not as text: ./s.toml is s.toml, and new.csv is
    // caught though it does not exist. The command-line seed case traces 18446744073709551614 + 2
    // = 18446744073709551616, one past UINT64_MAX, so the first seed can be at most
    // 18446744073709551613.
    const Case cases[] = {
        {"--experiment " + lesson + " -n 5 --runs 1 -q --results " + lesson, 2,
         "--results: " + lesson + " is the file that --experiment reads; write to another file"},
        {"--settings " + settings + " -q --results " + in + "./s.toml", 2,
         "--results: " + in + "./s.toml is the file that --settings reads; write to another file"},
        {"--settings " + settings + " -q --csv " + in + "link.toml", 2,
         "--csv: " + in + "link.toml is the file that --settings reads; write to another file"},
        {"-n 5 -q --csv " + in + "x.csv --results " + in + "x.csv", 2,
         "--results: " + in + "x.csv is where --csv writes too"},
        {"-n 5 -q --write-settings " + in + "y.toml --results " + in + "./y.toml", 2,
         "--results: " + in + "./y.toml is where --write-settings writes too"},
        {"-n 5 -q --csv " + in + "new.csv --results " + in + "./new.csv", 2,
         "--results: " + in + "./new.csv is where --csv writes too"},
        {"-n 5 -q --csv - --results -", 2, "--results: standard output is where --csv writes too"},
        {"--experiment " + seedless + " --shard 0/2 -q", 2,
         "--shard: needs a seed, from --seed or the experiment file, so that every shard makes "
         "the runs of the same seeds"},
        {"-f sphere -n 5 --runs 3 --seed 18446744073709551614", 2,
         "--seed: 18446744073709551614 would take the last of 3 runs beyond the largest seed, "
         "18446744073709551615; the first seed can be at most 18446744073709551613"},
        {"--experiment " + far, 2,
         far
             + ":2: seed: 9223372036854775807 would take the last of 2 runs beyond the largest "
               "seed, 9223372036854775807; the first seed can be at most 9223372036854775806"},
        {"--experiment " + fifo, 2, fifo + ": not a regular file but a named pipe"},
        {"--settings " + fifo, 2, fifo + ": not a regular file but a named pipe"},
        {"--settings " + m_folder.string(), 2,
         m_folder.string() + ": not a regular file but a folder"},
        {"--settings /dev/zero", 2, "/dev/zero: not a regular file but a device"},
        {"--summarize " + fifo, 2, fifo + ": not a regular file but a named pipe"},
        {"--settings " + huge, 2, huge + ":1: " + std::string(40, 'k') + "...: unknown key"},
        {"--experiment " + twice, 2, twice + ":9: name: set twice (first at line 7)"},
        {"--experiment " + control, 2,
         control
             + ":2: name: holds the control character U+0000; it must be one line of plain text"},
        {"--function \"$(printf 'a\\033[31m\\001')\"", 2,
         "--function: 'a\\u001B[31m\\u0001' is not one of "},
    };
    // The snapshot is taken once, and every case must leave it unchanged.
    const auto before = snapshot(m_folder);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments);
        // A program that blocks fails here instead of hanging the suite.
        const Command command = run_program(c.arguments, "timeout 60");
        EXPECT_EQ(command.status, c.status);
        EXPECT_TRUE(command.out.starts_with("varnelo-run: " + c.line)) << command.out;
        EXPECT_EQ(std::count(command.out.begin(), command.out.end(), '\n'), 1) << command.out;
        EXPECT_LT(command.out.size(), 400u);
        EXPECT_EQ(snapshot(m_folder), before);
    }
}

// A reader that goes away ends the program with a message and status 1, and the CSV it was
// writing beside is left as it was, with no temporary file.
TEST_F(RunnerFiles, AClosedPipeIsAFailedWrite)
{
    // The CSV the run would replace, written beside results that go to the pipe.
    const std::string csv = file("old.csv", "run,seed\n");
    const std::string err = file("err.txt");
    const std::string status = file("status.txt");
    // pipefail makes the pipeline's status the runner's rather than head's. head reads one byte
    // and exits, closing the pipe while the runner still has 2000 runs to write.
    const std::string command = "bash -c 'set -o pipefail; " + std::string(VARNELO_RUN)
        + " -s 1 -r 2000 -n 20 -q --csv " + csv + " --results - 2>" + err
        + " | head -c 1 >/dev/null; echo $? >" + status + "'";
    // system returns 0 because the outer bash ends with echo; the runner's status is read from the
    // file instead.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(contents(status), "1\n");
    EXPECT_EQ(contents(err),
              "varnelo-run: --results: writing to standard output failed: Broken "
              "pipe; "
                  + csv + " is left as it was\n");
    EXPECT_EQ(contents(csv), "run,seed\n");
    // Three entries, old.csv, err.txt and status.txt, so no temporary is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 3);
}

// A link is written through, to a file not made yet too; what killed runs left beside the target
// is removed once it is a day old and no process holds it.
TEST_F(RunnerFiles, LinksAreWrittenThroughAndLeftoversRemoved)
{
    // The link points at made.jsonl, which does not exist yet.
    fs::create_symlink("made.jsonl", m_folder / "link.jsonl");
    // Makes a partial results file whose modification time is the given number of days back.
    const auto leftover = [&](const std::string &name, int days) {
        const std::string path = file(name, "{\"unfinished\":");
        const auto when = fs::file_time_type::clock::now() - std::chrono::hours(24 * days);
        fs::last_write_time(path, when);
        return path;
    };
    // The first three are named like the runner's temporaries; .bak is not.
    const std::string old = leftover(".made.jsonl.Ab12Cd", 2);
    const std::string fresh = leftover(".made.jsonl.Ef34Gh", 0);
    const std::string held = leftover(".made.jsonl.Ij56Kl", 2);
    const std::string other = leftover(".made.jsonl.bak", 2); // not one of ours
    // An exclusive flock on an open descriptor, held until after the run, marks the file as in
    // use.
    const int fd = ::open(held.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0); // as a runner still writing it holds it

    const Command run = run_program("-n 2 -q --results " + file("link.jsonl"));
    ::close(fd);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(fs::is_symlink(m_folder / "link.jsonl"));
    // One run, one line, written into the file the link names.
    EXPECT_EQ(json_lines(contents(file("made.jsonl"))).size(), 1u);
    // Only the two-day-old, unheld leftover goes; the fresh one, the held one and the .bak stay.
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(held));
    EXPECT_TRUE(fs::exists(other));
}
