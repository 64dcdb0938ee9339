// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The figures of an experiment's three charts, worked out from the arms' runs so far, for every
// front end to draw as it draws:
//  - final best: a box plot per arm (type 7 quartiles, whiskers at the furthest values within
//    1.5 interquartile ranges, the values beyond them as dots), on a logarithmic axis when every
//    value is positive and they span two decades or more;
//  - run lengths: per arm the share of its runs that had reached the optimum by each generation,
//    a step line that stays below 1 while some runs never reached it;
//  - best so far: per arm the median of its runs' best-so-far curves, in the interquartile band,
//    over the generations of the arm's longest run.
// Each comes with its table (a row per arm or per generation drawn) and a sentence per arm for a
// screen reader, from the very figures drawn. The cost is bounded whatever the number of runs:
// long curves are drawn by a few hundred generations (stats::sample_generations, keeping the
// first and the last), the band is computed only there, and at most chart_points dots per arm
// show the values beyond the whiskers (evenly by rank, the extremes always among them).

#include "curveband.h"
#include "quantiles.h"
#include "resultline.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace experiment {

// Points per curve above which curves are thinned.
inline constexpr int chart_points = 400;

// How arm `index` is drawn in every chart. Its colour comes from Okabe and Ito's palette,
// darkened where needed so that every colour keeps 3:1 against white and the eight stay apart
// under deuteranopia, protanopia and tritanopia: "#0072b2". Its cue tells its line apart besides
// the colour: a dash pattern and whether its points are marked; no two of the first eight arms
// share one. Both repeat after eight arms.
enum class Dash { solid, dash, dot, dash_dot, dash_dot_dot };
struct ArmStyle
{
    std::string_view colour;
    Dash dash = Dash::solid;
    bool markers = false;
};
inline constexpr int arm_style_count = 8;
ArmStyle arm_style(int index);

// One arm's runs, as the charts read them.
struct ChartArm
{
    std::string name;
    std::span<const ResultLine> runs;
};

// A chart's words, and its figures as a table. A row per row, a figure per column; NaN: none.
struct ChartTable
{
    std::string title; // the chart's
    std::string value_axis; // the value axis' title
    std::string generation_axis; // the generation axis' title; none under the box plots
    std::string corner; // the first column's title: what the rows are
    std::vector<std::string> columns; // the other columns' titles
    std::vector<std::string> rows; // each row's first cell
    std::vector<std::vector<double>> cells;
    std::string description;
};

struct FinalBestFigures
{
    struct Arm
    {
        std::optional<stats::BoxPlot> box; // nothing without runs
        std::vector<double> shown_outliers; // the dots drawn beyond the whiskers
    };
    std::vector<Arm> arms;
    // The least and the greatest final best of all the arms; NaN without runs.
    double least;
    double most;
    // A logarithmic axis from `low` to `high`, whole decades: a twentieth of the span, at least a
    // twentieth of a decade, beyond the values, so that no dot sits on the plot's edge.
    bool logarithmic = false;
    double low = 0.0;
    double high = 0.0;
    ChartTable table;
};

struct RunLengthFigures
{
    int last = 1; // the last generation the longest run reached, at least 1
    // Per arm the corners of its step line, (generation, share), from generation 0 to `last`;
    // empty without runs.
    std::vector<std::vector<std::pair<double, double>>> lines;
    ChartTable table;
};

struct BestSoFarFigures
{
    struct Arm
    {
        std::vector<std::size_t> generations; // those drawn, one per point of the band
        stats::CurveBand band;
    };
    std::vector<Arm> arms;
    std::size_t longest = 1; // generations of the longest run with a band
    // The least lower quartile and the greatest upper quartile drawn; NaN without runs.
    double least;
    double most;
    ChartTable table;
};

// Numbers in the tables' words: `value` to `digits` significant digits with `separator`.
std::string chart_number(double value, std::string_view separator, int digits = 6);

FinalBestFigures final_best_figures(std::span<const ChartArm> arms,
                                    std::string_view separator = ".");
// On logarithmic generations a long line is drawn by generations spread evenly in log(g + 1).
RunLengthFigures run_length_figures(std::span<const ChartArm> arms, bool logarithmic_generations,
                                    std::string_view separator = ".");
BestSoFarFigures best_so_far_figures(std::span<const ChartArm> arms, bool logarithmic_generations,
                                     std::string_view separator = ".");

} // namespace experiment
