// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pace.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Arrival times in milliseconds from `from` to `to` inclusive; every(0, 60000, 2000) gives 31
// times.
std::vector<std::int64_t> every(std::int64_t from, std::int64_t to, std::int64_t step)
{
    std::vector<std::int64_t> times;
    for (std::int64_t t = from; t <= to; t += step)
        times.push_back(t);
    return times;
}

// The time left comes from the pace of the last half minute: the workers' start is left out,
// and a change of pace (a faster arm) is followed.
TEST(Pace, TimeLeftFollowsTheLatestRuns)
{
    // One run every 2 s until 60 s, then one every 0.5 s up to 90 s, so the last 30 s give 0.5 s a
    // run, or 50 s for 100 runs.
    std::vector<std::int64_t> faster = every(0, 60000, 2000);
    for (std::int64_t t : every(60500, 90000, 500))
        faster.push_back(t);
    const struct
    {
        const char *what;
        std::vector<std::int64_t> arrivals;
        std::int64_t now;
        std::optional<double> left; // for 100 runs
    } cases[] = {
        {"no run yet", {}, 5000, std::nullopt},
        {"one run: no pace yet", {3000}, 5000, std::nullopt},
        {"a run a second after a slow start", every(10000, 20000, 1000), 20000, 100.0},
        {"twice as fast for the last half minute", faster, 90000, 50.0},
        {"nothing for half a minute", every(0, 10000, 1000), 50000, std::nullopt},
    };
    for (const auto &c : cases) {
        // In the slow-start case, runs arrive 1 s apart from 10 s, so 100 runs take 100 s; the 10
        // s before the first arrival is not counted.
        const std::optional<double> left = experiment::seconds_left(c.arrivals, c.now, 100);
        ASSERT_EQ(left.has_value(), c.left.has_value()) << c.what;
        if (left) {
            EXPECT_NEAR(*left, *c.left, 1e-9) << c.what;
        }
    }
}

TEST(Pace, Words)
{
    const struct
    {
        std::optional<double> seconds;
        const char *said;
    } cases[] = {
        {std::nullopt, "Time left: -"},   {0.2, "Time left: 0 s"},
        {59.4, "Time left: 59 s"},        {59.6, "Time left: 1 min 00 s"},
        {65, "Time left: 1 min 05 s"},    {7380, "Time left: 2 h 03 min"},
        {1e12, "Time left: 99 h 59 min"},
    };
    // 59.6 s rounds to 60 and is shown as 1 min 00 s; beyond an hour the text is in hours and
    // minutes, capped at 99 h 59 min.
    for (const auto &c : cases)
        EXPECT_EQ(experiment::time_left_text(c.seconds), c.said);
    // The total time is given to one decimal place.
    EXPECT_EQ(experiment::done_text(12.34), "Done in 12.3 s");
}

} // namespace
