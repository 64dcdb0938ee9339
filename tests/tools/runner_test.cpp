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
#include <sys/wait.h>
#include <vector>

namespace {

struct Command
{
    int status;
    std::string out;
};

// Runs varnelo-run with `arguments`, standard error folded into the output.
Command run_program(const std::string &arguments)
{
    const std::string command = std::string(VARNELO_RUN) + " " + arguments + " 2>&1";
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
        {{"--mutation-range", "2"}, "[0 - 1]"},
        {{"--encoding", "naive", "--mutation", "bit"}, "noise or none"},
        {{"--function", "nothing"}, "--function"},
        {{"--generations", "10001"}, "--generations"},
        {{"--delay", "11"}, "--delay"},
        {{"--jobs", "0"}, "--jobs"},
        {{"--runs", "x"}, "--runs"},
        {{"--no-such-option"}, "no-such-option"},
        // CLI::Range lets NaN through; a seed would wrap round to 2^64 - 1.
        {{"--crossover-rate", "nan"}, "--crossover-rate"},
        {{"--mutation-rate", "nan"}, "--mutation-rate"},
        {{"--delay", "nan"}, "--delay"},
        {{"--seed", "-1"}, "--seed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.front());
        std::string err;
        const auto outcome = parse(c.arguments, &err);
        EXPECT_EQ(outcome.action, runner::ParseOutcome::Action::Exit);
        EXPECT_EQ(outcome.exit_status, 2);
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

TEST(RunnerProgram, HelpListsEverySettingAndBadValuesExitWithStatus2)
{
    const Command help = run_program("--help");
    EXPECT_EQ(help.status, 0);
    for (const char *option : {"--function", "--encoding", "--genes", "--population", "--preservation",
                               "--sampling", "--crossover", "--mutation", "--crossover-rate",
                               "--mutation-rate", "--mutation-range", "--generations", "--delay",
                               "--seed", "--runs", "--jobs", "--csv", "Proporational", "Gary encoding"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;

    const Command bad = run_program("--population 0");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.out.find("--population"), std::string::npos) << bad.out;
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

TEST(RunnerExperiment, ResultsOfASeedDoNotDependOnJobs)
{
    const auto outcome = parse({"--function", "sphere", "--generations", "60"});
    runner::apply_to_define(outcome.options);
    const auto one = runner::run_experiment(100, 3, 1, true);
    const auto three = runner::run_experiment(100, 3, 3, true);
    ASSERT_EQ(one.size(), three.size());
    for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i].final_best, three[i].final_best);
        ASSERT_EQ(one[i].rows.size(), three[i].rows.size());
        for (std::size_t g = 0; g < one[i].rows.size(); ++g)
            EXPECT_EQ(one[i].rows[g].average, three[i].rows[g].average);
    }
    EXPECT_EQ(one[0].rows.size(), 61u);
}
