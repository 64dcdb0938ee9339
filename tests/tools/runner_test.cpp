// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "experiment.h"
#include "options.h"

#include "define.h"
#include "functions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Command
{
    int status;
    std::string out;
};

// Runs varnelo-run with `arguments` (shell words, redirections included), standard error folded
// into the output; `environment` goes before the program's name.
Command run_program(const std::string &arguments, const std::string &environment = {})
{
    const std::string command =
        environment + " " + std::string(VARNELO_RUN) + " 2>&1 " + arguments;
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {-1, {}};
    std::string out;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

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
    EXPECT_EQ(define.crossover_rate, 0.6f);
    EXPECT_EQ(define.mutate_rate, 0.01f);
    EXPECT_EQ(define.mutate_range, 1.0f);
    EXPECT_EQ(define.max_generation, 10000);
    EXPECT_EQ(define.delay, 0);
    EXPECT_EQ(define.object_value, 0.0);
}

TEST(RunnerOptions, ChoicesByTextWordOrPosition)
{
    const auto outcome = parse({"--function", "The Michalewitz's function", "--genes", "10", "-e",
                                "naive", "--preservation", "3", "--sampling", "ranking", "-m", "none",
                                "--mutation-range", "0.5"});
    ASSERT_EQ(outcome.action, runner::ParseOutcome::Action::Run);
    runner::apply_to_define(outcome.options);
    EXPECT_EQ(define.function_index, 4);
    EXPECT_EQ(define.codon_no, 10);
    EXPECT_EQ(define.object_value, -9.66); // the optimum of the second gene number
    EXPECT_EQ(define.encode, 2);
    EXPECT_EQ(define.selection, 10);
    EXPECT_EQ(define.mutation_op, 2);
    EXPECT_EQ(define.mutate_range, 0.5f);
}

TEST(RunnerOptions, BadValuesNameTheOptionAndItsRange)
{
    struct Case
    {
        std::vector<const char *> arguments;
        const char *expected;
    };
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
        SCOPED_TRACE(c.arguments.front());
        std::string err;
        const auto outcome = parse(c.arguments, &err);
        EXPECT_EQ(outcome.action, runner::ParseOutcome::Action::Exit);
        EXPECT_EQ(outcome.exit_status, 2);
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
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
        if (!c.refusal) {
            EXPECT_EQ(outcome.action, runner::ParseOutcome::Action::Run) << err;
            continue;
        }
        EXPECT_EQ(outcome.exit_status, 2);
        EXPECT_NE(err.find(c.refusal), std::string::npos) << err;
    }
    EXPECT_EQ(parse({"--population", "050"}).options.population, 50);
    EXPECT_EQ(parse({"--genes", "08"}).options.genes, 8);
    EXPECT_EQ(parse({"--seed", "18446744073709551615"}).options.seed, UINT64_MAX);
    EXPECT_EQ(parse({"--mutation-rate", "1e-2"}).options.mutation_rate, 0.01f);
}

TEST(RunnerProgram, HelpListsEverySettingWrappedToTheTerminal)
{
    const Command help = run_program("--help", "COLUMNS=72");
    EXPECT_EQ(help.status, 0);
    for (const char *option : {"--function", "--encoding", "--genes", "--population", "--preservation",
                               "--sampling", "--crossover", "--mutation", "--crossover-rate",
                               "--mutation-rate", "--mutation-range", "--generations", "--delay",
                               "--seed", "--runs", "--jobs", "--csv", "Proporational", "Gary encoding",
                               "dejong5 (\"De John's Test function 5\")"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 72u) << line;

    const Command bad = run_program("--population 0");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.out.find("--population"), std::string::npos) << bad.out;
}

// A write that fails is a failure, whether it is the summary or the data file.
TEST(RunnerProgram, FailedWritesExitNonZeroWithAMessage)
{
    const Command summary = run_program("-q -n 5 > /dev/full");
    EXPECT_EQ(summary.status, 1);
    EXPECT_NE(summary.out.find("No space left on device"), std::string::npos) << summary.out;

    const Command csv = run_program("-q -n 5 --csv /dev/full");
    EXPECT_EQ(csv.status, 1);
    EXPECT_NE(csv.out.find("--csv: writing /dev/full failed"), std::string::npos) << csv.out;

    const Command folder = run_program("-q -n 5 --csv " + ::testing::TempDir());
    EXPECT_EQ(folder.status, 2);
    EXPECT_NE(folder.out.find("it is a folder"), std::string::npos) << folder.out;
}

// Ctrl-C or SIGTERM in the middle of a long experiment: the runs stop, the old file is left byte
// for byte, no temporary file stays behind, and the exit status tells which signal came.
TEST(RunnerProgram, AnInterruptedRunLeavesTheOldFileAsItWas)
{
    for (const int signal_number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal_number);
        const fs::path folder = fs::path(::testing::TempDir()) / "varnelo_interrupted";
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path csv = folder / "old.csv";
        const std::string old_contents = "the student's earlier data\n";
        std::ofstream(csv) << old_contents;
        const fs::path log = folder.string() + ".log";

        // Long enough never to end on its own: 1000 Griewank runs of 10000 generations. exec puts
        // the runner in the shell's place, so the signal reaches the runner itself.
        const std::string command = "exec " + std::string(VARNELO_RUN)
            + " -f griewank -r 1000 -j 2 -q --csv " + csv.string() + " > " + log.string() + " 2>&1";
        const char *argv[] = {"sh", "-c", command.c_str(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char **>(argv), environ),
                  0);

        // Rows are on their way once the temporary file has grown.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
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
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal_number);

        std::ifstream in(csv);
        const std::string contents((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(contents, old_contents);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
        std::ifstream log_in(log);
        const std::string message((std::istreambuf_iterator<char>(log_in)), {});
        EXPECT_EQ(message,
                  "varnelo-run: interrupted, runs stopped; " + csv.string() + " is left as it was\n");
        fs::remove_all(folder);
        fs::remove(log);
    }
}

TEST(RunnerProgram, UniaryReachesItsOptimumAndWritesCsv)
{
    const std::string csv = ::testing::TempDir() + "varnelo_runner_test.csv";
    const Command result = run_program("--seed 7 --runs 4 --jobs 2 --quiet --csv " + csv);
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find("optimum reached in 4 (100%)"), std::string::npos) << result.out;

    std::ifstream in(csv);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "run,seed,generation,best_so_far,generation_best,average,worst,elapsed_seconds");
    int rows = 0;
    std::string last;
    while (std::getline(in, line)) {
        ++rows;
        last = line;
    }
    EXPECT_GT(rows, 4);
    EXPECT_EQ(last.rfind("3,10,", 0), 0u) << last; // the last run, seeded 7 + 3
    std::remove(csv.c_str());
}

// Runs are handed on in their order, with every row, whatever the number of threads; the progress
// counts up to every run.
TEST(RunnerExperiment, RunsAreHandedOnInOrderAndDoNotDependOnJobs)
{
    const auto outcome = parse({"--function", "sphere", "--generations", "60"});
    runner::apply_to_define(outcome.options);
    const auto experiment = [](int jobs) {
        std::vector<runner::RunResult> handed;
        std::vector<runner::Progress> progress;
        runner::ExperimentHooks hooks;
        hooks.keep_rows = true;
        hooks.finished = [&handed](const runner::RunResult &result) {
            handed.push_back(result);
            return true;
        };
        hooks.progress = [&progress](const runner::Progress &p) { progress.push_back(p); };
        const runner::ExperimentOutcome out = runner::run_experiment(100, 7, jobs, hooks);
        EXPECT_TRUE(out.complete);
        EXPECT_EQ(out.results.size(), 7u);
        for (const runner::RunResult &result : out.results)
            EXPECT_TRUE(result.rows.empty()); // freed once handed on
        EXPECT_EQ(progress.back().runs_done, 7);
        EXPECT_EQ(progress.back().share, 1.0);
        for (std::size_t i = 1; i < progress.size(); ++i)
            EXPECT_LE(progress[i - 1].runs_done, progress[i].runs_done);
        return handed;
    };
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
    runner::apply_to_define(parse({"--function", "griewank"}).options);
    int handed = 0;
    runner::ExperimentHooks failing;
    failing.finished = [&handed](const runner::RunResult &) { return ++handed < 2; };
    const auto failed = runner::run_experiment(1, 1000, 2, failing);
    EXPECT_FALSE(failed.complete);
    EXPECT_EQ(handed, 2);
    EXPECT_EQ(failed.results.size(), 2u);

    runner::ExperimentHooks stopping;
    stopping.stop = [] { return true; };
    const auto stopped = runner::run_experiment(1, 1000, 2, stopping);
    EXPECT_FALSE(stopped.complete);
    EXPECT_LT(stopped.results.size(), 1000u);
}

TEST(RunnerSummary, SaysWhichGenerationsRan)
{
    runner::RunResult reached;
    reached.seed = 3;
    reached.final_best = 0;
    reached.generations = 58;
    reached.optimum_generation = 57;
    runner::RunResult missed = reached;
    missed.run = 1;
    missed.seed = 4;
    missed.final_best = 1.5;
    missed.generations = 10001;
    missed.optimum_generation = -1;
    runner::RunResult single = missed;
    single.run = 2;
    single.generations = 1;

    std::ostringstream out;
    runner::write_summary(out, {reached, missed, single});
    const std::string summary = out.str();
    EXPECT_NE(summary.find("run 0 (seed 3): best 0, optimum reached at generation 57\n"),
              std::string::npos) << summary;
    EXPECT_NE(summary.find("run 1 (seed 4): best 1.5, optimum not reached in generations 0 to 10000\n"),
              std::string::npos) << summary;
    EXPECT_NE(summary.find("optimum not reached in generation 0\n"), std::string::npos) << summary;
}
