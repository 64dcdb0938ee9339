// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "chartfigures.h"

#include "numbertext.h"
#include "portablemath.h"
#include "runlength.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace experiment {

namespace {

// NaN marks a value that does not exist: a table cell for an arm with no runs, or chart bounds
// when no run gave a finite value.
constexpr double none = std::numeric_limits<double>::quiet_NaN();

// Joins the parts with "; " and closes with a full stop: "A: no runs yet" and "B: median 3" give
// "A: no runs yet; B: median 3.".
std::string sentences(const std::vector<std::string> &parts)
{
    if (parts.empty())
        return "No runs yet.";
    std::string text;
    for (const std::string &part : parts)
        text += (text.empty() ? "" : "; ") + part;
    return text + ".";
}

// The values beyond the whiskers as dots: all of them, or chart_points evenly by rank from the
// least to the greatest (`sorted` ascends).
std::string generation_axis(bool logarithmic)
{
    // Only the label depends on the scale; the logarithmic one reads as generation + 1.
    return logarithmic ? "Generation + 1 (logarithmic)" : "Generation";
}

std::vector<double> shown_outliers(const std::vector<double> &sorted)
{
    const std::size_t n = sorted.size();
    if (n <= static_cast<std::size_t>(chart_points))
        return sorted;
    std::vector<double> shown;
    shown.reserve(chart_points);
    // Pick i takes rank round(i * (n - 1) / (chart_points - 1)), so the least and the greatest are
    // always shown; were chart_points 5 and n 9, ranks 0, 2, 4, 6 and 8 would be taken.
    for (int i = 0; i < chart_points; ++i)
        shown.push_back(sorted[static_cast<std::size_t>(std::llround(
            static_cast<double>(i) * static_cast<double>(n - 1) / (chart_points - 1)))]);
    return shown;
}

} // namespace

ArmStyle arm_style(int index)
{
    // Blue, vermilion, bluish green, orange (darkened to brown), reddish purple, sky blue
    // (darkened), yellow (darkened to olive), black.
    static constexpr ArmStyle styles[arm_style_count] = {
        {"#0072b2", Dash::solid, false},        {"#d55e00", Dash::dash, false},
        {"#006f50", Dash::dot, false},          {"#815900", Dash::dash_dot, false},
        {"#cc79a7", Dash::dash_dot_dot, false}, {"#4a9bc8", Dash::solid, true},
        {"#9a922a", Dash::dash, true},          {"#000000", Dash::dot, true},
    };
    // Taking the absolute value before the remainder maps any index, negative ones included, onto
    // the table, and styles repeat after arm_style_count: indices 1, -1 and arm_style_count + 1
    // share a style.
    return styles[std::abs(index) % arm_style_count];
}

std::string chart_number(double value, std::string_view separator, int digits)
{
    // Digits and the decimal separator are handled by numtext::general_text.
    return numtext::general_text(value, digits, separator);
}

FinalBestFigures final_best_figures(std::span<const ChartArm> arms, std::string_view separator)
{
    FinalBestFigures figures;
    // The extremes start at +infinity and -infinity so the first finite final best replaces both;
    // if no arm has one they stay infinite and become NaN below.
    figures.least = std::numeric_limits<double>::infinity();
    figures.most = -figures.least;
    ChartTable &table = figures.table;
    table.title = "Final best of every run (lower is better)";
    table.value_axis = "Final best";
    table.corner = "Arm";
    table.columns = {"Lower whisker", "Lower quartile", "Median", "Upper quartile",
                     "Upper whisker"};
    std::vector<std::string> said;
    for (const ChartArm &arm : arms) {
        std::vector<double> finals;
        for (const ResultLine &run : arm.runs)
            if (std::isfinite(run.outcome.final_best))
                finals.push_back(run.outcome.final_best);
        FinalBestFigures::Arm &shown = figures.arms.emplace_back();
        shown.box = stats::box_plot(finals);
        table.rows.push_back(arm.name);
        // An arm without a box still gets its row name and five NaN cells, so table.rows and
        // table.cells stay the same length.
        if (!shown.box) {
            table.cells.emplace_back(5, none);
            said.push_back(arm.name + ": no runs yet");
            continue;
        }
        const stats::BoxPlot &box = *shown.box;
        shown.shown_outliers = shown_outliers(box.outliers);
        // The description quotes the least and the greatest finals, which may lie beyond the
        // whiskers.
        const auto [least, most] = std::minmax_element(finals.begin(), finals.end());
        figures.least = std::min(figures.least, *least);
        figures.most = std::max(figures.most, *most);
        table.cells.push_back({box.lower_whisker, box.lower_quartile, box.median,
                               box.upper_quartile, box.upper_whisker});
        said.push_back(arm.name + ": median " + chart_number(box.median, separator) + ", from "
                       + chart_number(*least, separator) + " to " + chart_number(*most, separator));
    }
    if (!std::isfinite(figures.least)) {
        figures.least = none;
        figures.most = none;
    } else if (figures.least > 0 && figures.most / figures.least >= 100) {
        figures.logarithmic = true;
        table.value_axis = "Final best (logarithmic)";
        const double from = std::log10(figures.least);
        const double to = std::log10(figures.most);
        const double pad = std::max(0.05, (to - from) * 0.05);
        figures.low = pmath::pow(10, std::floor(from - pad));
        figures.high = pmath::pow(10, std::ceil(to + pad));
    }
    table.description = sentences(said);
    return figures;
}

RunLengthFigures run_length_figures(std::span<const ChartArm> arms, bool logarithmic_generations,
                                    std::string_view separator)
{
    RunLengthFigures figures;
    ChartTable &table = figures.table;
    table.title = "Share of runs that reached the optimum, by generation";
    table.value_axis = "Share of runs";
    table.generation_axis = generation_axis(logarithmic_generations);
    table.corner = "Generation";
    std::vector<stats::RunLengthDistribution> distributions;
    for (const ChartArm &arm : arms) {
        std::vector<stats::RunOutcome> outcomes;
        outcomes.reserve(arm.runs.size());
        for (const ResultLine &run : arm.runs) {
            outcomes.push_back(run.outcome);
            // last is raised to the highest generations - 1 over every run of every arm, so all
            // lines end at the same generation.
            figures.last = std::max(figures.last, run.outcome.generations - 1);
        }
        distributions.push_back(stats::run_length_distribution(outcomes));
    }
    const int last = figures.last;
    std::vector<int> stepped; // the generations where a line steps up
    for (const stats::RunLengthDistribution &rld : distributions) {
        // Every arm gets a line, empty when it has no runs, so lines[a] belongs to arms[a].
        std::vector<std::pair<double, double>> &points = figures.lines.emplace_back();
        if (rld.run_count == 0)
            continue;
        const auto runs = static_cast<double>(rld.run_count);
        points.emplace_back(0, 0);
        double share = 0;
        // Two points per success draw a vertical step: 4 runs succeeding at generations 3 and 7
        // give (0, 0), (3, 0), (3, 0.25), (7, 0.25), (7, 0.5), then (last, 0.5) below.
        if (rld.success_generations.size() <= static_cast<std::size_t>(chart_points)) {
            // A step at each success: flat up to it, then up.
            for (std::size_t i = 0; i < rld.success_generations.size(); ++i) {
                const int generation = rld.success_generations[i];
                stepped.push_back(generation);
                points.emplace_back(generation, share);
                share = static_cast<double>(i + 1) / runs;
                points.emplace_back(generation, share);
            }
        } else {
            // Many successes: a step at each generation drawn, up to the share reached there.
            const std::vector<std::size_t> drawn = stats::sample_generations(
                static_cast<std::size_t>(last) + 1, chart_points, logarithmic_generations);
            for (const std::size_t g : drawn) {
                // upper_bound counts the successes at generation g or earlier, which relies on
                // success_generations ascending.
                const auto reached = static_cast<double>(
                    std::upper_bound(rld.success_generations.begin(), rld.success_generations.end(),
                                     static_cast<int>(g))
                    - rld.success_generations.begin());
                // A drawn generation where the share has not moved adds no points.
                if (reached / runs == share)
                    continue;
                stepped.push_back(static_cast<int>(g));
                points.emplace_back(static_cast<double>(g), share);
                share = reached / runs;
                points.emplace_back(static_cast<double>(g), share);
            }
        }
        // The line runs flat from its last step to the end of the axis.
        points.emplace_back(last, share);
    }
    // The table: the share of every arm at generation 0, at every step of a line, and at the
    // end of the axis.
    stepped.push_back(0);
    // Rows are generation 0, the axis end and every step of any line, sorted, each once.
    stepped.push_back(last);
    std::sort(stepped.begin(), stepped.end());
    stepped.erase(std::unique(stepped.begin(), stepped.end()), stepped.end());
    std::vector<std::string> said;
    for (std::size_t a = 0; a < arms.size(); ++a) {
        const std::string &name = arms[a].name;
        table.columns.push_back(name);
        const stats::RunLengthDistribution &rld = distributions[a];
        if (rld.run_count == 0)
            said.push_back(name + ": no runs yet");
        else if (rld.success_generations.empty())
            said.push_back(name + ": none of " + std::to_string(rld.run_count)
                           + " runs reached the optimum");
        else
            said.push_back(name + ": " + std::to_string(rld.success_generations.size()) + " of "
                           + std::to_string(rld.run_count) + " runs ("
                           + chart_number(stats::reached_fraction(rld, last) * 100, separator, 3)
                           + "%) reached the optimum, the last by generation "
                           + std::to_string(rld.success_generations.back()));
    }
    for (const int g : stepped) {
        table.rows.push_back(std::to_string(g));
        std::vector<double> &row = table.cells.emplace_back();
        for (const stats::RunLengthDistribution &rld : distributions)
            row.push_back(rld.run_count > 0 ? stats::reached_fraction(rld, g) : none);
    }
    table.description = sentences(said);
    return figures;
}

BestSoFarFigures best_so_far_figures(std::span<const ChartArm> arms, bool logarithmic_generations,
                                     std::string_view separator)
{
    BestSoFarFigures figures;
    figures.least = std::numeric_limits<double>::infinity();
    figures.most = -figures.least;
    for (const ChartArm &arm : arms) {
        std::vector<std::span<const stats::CurveChange>> curves;
        curves.reserve(arm.runs.size());
        std::size_t length = 0;
        for (const ResultLine &run : arm.runs) {
            curves.push_back(run.best_so_far);
            // length is the most generations any run of the arm has; a negative count counts as 0.
            length =
                std::max(length, static_cast<std::size_t>(std::max(run.outcome.generations, 0)));
        }
        BestSoFarFigures::Arm &shown = figures.arms.emplace_back();
        shown.generations =
            stats::sample_generations(length, chart_points, logarithmic_generations);
        shown.band = stats::best_so_far_band_at(curves, shown.generations);
        // The sample is cut to the band's length, so index i names the same generation in both;
        // the band may hold fewer entries than generations drawn.
        shown.generations.resize(std::min(shown.generations.size(), shown.band.median.size()));
        if (!shown.band.median.empty())
            figures.longest = std::max(figures.longest, length);
        for (std::size_t i = 0; i < shown.band.median.size(); ++i) {
            // The value range spans the quartiles at every drawn generation, so the whole
            // middle-half band fits and the medians lie inside it.
            figures.least = std::min(figures.least, shown.band.lower_quartile[i]);
            figures.most = std::max(figures.most, shown.band.upper_quartile[i]);
        }
    }
    if (!std::isfinite(figures.least)) {
        figures.least = none;
        figures.most = none;
    }
    // The table: a row per generation drawn for some arm, the median and the quartiles of each
    // arm drawn there.
    ChartTable &table = figures.table;
    table.title = "Median best so far, with the middle half of the runs";
    table.value_axis = "Best so far";
    table.generation_axis = generation_axis(logarithmic_generations);
    table.corner = "Generation";
    std::vector<std::size_t> generations;
    std::vector<std::string> said;
    for (std::size_t a = 0; a < arms.size(); ++a) {
        const std::string &name = arms[a].name;
        table.columns.insert(
            table.columns.end(),
            {name + " median", name + " lower quartile", name + " upper quartile"});
        const BestSoFarFigures::Arm &shown = figures.arms[a];
        if (shown.band.median.empty()) {
            said.push_back(name + ": no runs yet");
            continue;
        }
        // The rows are the union of every arm's drawn generations, sorted with repeats removed
        // below.
        generations.insert(generations.end(), shown.generations.begin(), shown.generations.end());
        // The description gives each arm's median at its last drawn generation.
        said.push_back(name + ": median " + chart_number(shown.band.median.back(), separator)
                       + " at generation " + std::to_string(shown.generations.back()));
    }
    std::sort(generations.begin(), generations.end());
    generations.erase(std::unique(generations.begin(), generations.end()), generations.end());
    for (const std::size_t g : generations) {
        table.rows.push_back(std::to_string(g));
        std::vector<double> &row = table.cells.emplace_back();
        for (const BestSoFarFigures::Arm &shown : figures.arms) {
            // lower_bound looks g up in this arm's own drawn generations, relying on them
            // ascending; an arm not drawn at g gets three NaN cells, keeping three cells per arm
            // in every row.
            const auto at = std::lower_bound(shown.generations.begin(), shown.generations.end(), g);
            if (at == shown.generations.end() || *at != g) {
                row.insert(row.end(), {none, none, none});
                continue;
            }
            const auto i = static_cast<std::size_t>(at - shown.generations.begin());
            row.insert(
                row.end(),
                {shown.band.median[i], shown.band.lower_quartile[i], shown.band.upper_quartile[i]});
        }
    }
    table.description = sentences(said);
    return figures;
}

} // namespace experiment
