// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A run whose memory runs out ends the program with the out-of-memory message and status 255.
// The test hook refuse_allocation makes one chosen allocation fail for real: each case runs in a
// child process, so the real allocation path, the message and the exit are all exercised.

#include "childprocess.h"
#include "define.h"
#include "environ.h"
#include "outofmemory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include <unistd.h>

namespace {

constexpr char expected_message[] = "Not enough memory! System halt!\b\n";

constexpr int population = 1000;
constexpr int genes = 100;

// Which allocation the hook refuses: the first `skip` allocations of `bytes` go through, the next
// fails. Set in the child only.
std::size_t refused_bytes = 0;
int refusals_to_skip = 0;

bool refuse_chosen(std::size_t bytes)
{
    return bytes == refused_bytes && refusals_to_skip-- == 0;
}

void refuse(std::size_t bytes, int skip)
{
    refused_bytes = bytes;
    refusals_to_skip = skip;
    refuse_allocation = refuse_chosen;
}

// The program's way: Train builds the run on the main thread and starts it; the body allocates the
// population on the run's thread.
void start_largest_run()
{
    define.population = population;
    define.codon_no = genes;
    define.max_generation = 1;
    auto *run = new Bench_Env(true, nullptr);
    run->set_free_on_terminate(true);
    run->start();
    platform::Thread::wait_for_all(std::chrono::seconds(60));
}

} // namespace

// The population's allocation fails on the run's thread: exactly the message on standard error,
// nothing else, and status 255.
TEST(OutOfMemoryRun, PopulationAllocationFailsWithTheMessageAndStatus255)
{
    const ChildOutcome outcome = run_in_child([] {
        refuse(population * sizeof(Chromosome), 0);
        start_largest_run(); // does not return when the refusal works
    });
    EXPECT_EQ(outcome.standard_error, std::string(expected_message, sizeof expected_message - 1));
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exit_status, 255);
}

// Every other allocation the run makes ends the same way.
TEST(OutOfMemoryRunDeathTest, EveryAllocationOfTheRunHalts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char *what;
        std::size_t bytes;
        int skip;
    };
    const Case cases[] = {
        // The run's own record chromosomes are built with it, on the main thread.
        {"the genes of the run's first record chromosome", genes * sizeof(Codon), 0},
        {"the genes of a population member", genes * sizeof(Codon), 4 + 500},
        {"the selection table", population * sizeof(float), 0},
        {"the selection's temporary population", population * sizeof(Chromosome), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                refuse(c.bytes, c.skip);
                start_largest_run();
                ::_exit(0);
            },
            ::testing::ExitedWithCode(255), "^Not enough memory! System halt!\b\n$");
    }
}
