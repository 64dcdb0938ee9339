// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "chartfigures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using experiment::ChartArm;
using experiment::ResultLine;

namespace {

// A run that ends at `final_best` after `generations`, reaching the optimum at `reached` when
// given, its best so far falling from 10 to the end value at generation 1.
ResultLine run(double final_best, int generations, std::optional<int> reached = std::nullopt)
{
    ResultLine line;
    line.outcome = {final_best, generations, reached};
    line.best_so_far = {{0, 10.0}, {1, final_best}};
    return line;
}

TEST(ChartFigures, FinalBestBoxesAxisAndWords)
{
    const std::vector<ResultLine> spread = {run(0.01, 50), run(0.5, 50), run(3.0, 50)};
    const std::vector<ResultLine> near = {run(1, 50), run(2, 50), run(9, 50)};
    const std::vector<ResultLine> zero = {run(0, 50), run(0.5, 50), run(300, 50)};
    const std::vector<ResultLine> none;
    const struct
    {
        const char *what;
        std::vector<ChartArm> arms;
        bool logarithmic;
    } cases[] = {
        {"positive over two decades", {{"a", spread}, {"b", none}}, true},
        {"positive within a decade", {{"a", near}}, false},
        {"zero among them", {{"a", zero}}, false},
    };
    for (const auto &c : cases) {
        const experiment::FinalBestFigures figures = experiment::final_best_figures(c.arms);
        EXPECT_EQ(figures.logarithmic, c.logarithmic) << c.what;
        ASSERT_EQ(figures.arms.size(), c.arms.size()) << c.what;
        ASSERT_EQ(figures.table.rows.size(), c.arms.size()) << c.what;
        if (figures.logarithmic) {
            // Whole decades around the values, none of them on the edge.
            EXPECT_DOUBLE_EQ(figures.low, 0.001) << c.what;
            EXPECT_DOUBLE_EQ(figures.high, 10) << c.what;
            EXPECT_EQ(figures.table.value_axis, "Final best (logarithmic)");
        }
    }
    const experiment::FinalBestFigures figures = experiment::final_best_figures(cases[0].arms, ",");
    EXPECT_DOUBLE_EQ(figures.arms[0].box->median, 0.5);
    EXPECT_FALSE(figures.arms[1].box.has_value());
    EXPECT_TRUE(std::isnan(figures.table.cells[1][2])) << "no median without runs";
    EXPECT_EQ(figures.table.description, "a: median 0,5, from 0,01 to 3; b: no runs yet.");
}

// At most chart_points dots beyond the whiskers, the extremes among them.
TEST(ChartFigures, ManyOutliersAreThinnedByRank)
{
    std::vector<ResultLine> runs(10000, run(1, 10)); // no spread: every other value lies beyond
    for (int i = 0; i < 1000; ++i)
        runs.push_back(run(100 + i, 10));
    const std::vector<ChartArm> arms = {{"a", runs}};
    const experiment::FinalBestFigures figures = experiment::final_best_figures(arms);
    const std::vector<double> &dots = figures.arms[0].shown_outliers;
    ASSERT_EQ(dots.size(), static_cast<std::size_t>(experiment::chart_points));
    EXPECT_EQ(dots.front(), 100);
    EXPECT_EQ(dots.back(), 1099);
}

// A step at each run that reached the optimum, flat up to the end of the longest run; the table
// has a row at 0, at each step and at the end.
TEST(ChartFigures, RunLengthsStepAtEachSuccess)
{
    const std::vector<ResultLine> runs = {run(0, 4, 3), run(0, 8, 7), run(1, 20)};
    const std::vector<ChartArm> arms = {{"a", runs}, {"b", {}}};
    const experiment::RunLengthFigures figures = experiment::run_length_figures(arms, false);
    EXPECT_EQ(figures.last, 19);
    const std::vector<std::pair<double, double>> steps = {
        {0, 0}, {3, 0}, {3, 1.0 / 3}, {7, 1.0 / 3}, {7, 2.0 / 3}, {19, 2.0 / 3}};
    EXPECT_EQ(figures.lines[0], steps);
    EXPECT_TRUE(figures.lines[1].empty());
    EXPECT_EQ(figures.table.rows, (std::vector<std::string> {"0", "3", "7", "19"}));
    EXPECT_EQ(figures.table.generation_axis, "Generation");
    EXPECT_EQ(figures.table.description,
              "a: 2 of 3 runs (66.7%) reached the optimum, the last "
              "by generation 7; b: no runs yet.");
}

TEST(ChartFigures, BestSoFarBandOverTheLongestRun)
{
    const std::vector<ResultLine> runs = {run(1, 5), run(2, 5), run(3, 5)};
    const std::vector<ChartArm> arms = {{"a", runs}};
    const experiment::BestSoFarFigures figures = experiment::best_so_far_figures(arms, true);
    EXPECT_EQ(figures.longest, 5u);
    const experiment::BestSoFarFigures::Arm &arm = figures.arms[0];
    ASSERT_EQ(arm.generations.size(), arm.band.median.size());
    EXPECT_EQ(arm.band.median.front(), 10);
    EXPECT_EQ(arm.band.median.back(), 2);
    EXPECT_EQ(figures.least, 1.5) << "the lower quartile of 1, 2, 3";
    EXPECT_EQ(figures.table.generation_axis, "Generation + 1 (logarithmic)");
    EXPECT_EQ(figures.table.columns.size(), 3u);
    EXPECT_EQ(figures.table.description, "a: median 2 at generation 4.");
}

} // namespace
