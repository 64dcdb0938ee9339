// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an experiment's results say, from one function: a row of figures per arm, every arm
// compared with every other on the seeds both ran, and the sentences a student reads. The window's
// table, the runner's summary and its JSON all show these figures, through the column table below.

#include "quantiles.h"
#include "runoutcome.h"
#include "verdict.h"
#include "wilsoninterval.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stats {

// One arm's runs: outcomes[i] is the run with seed seeds[i]. Each seed once; any order.
struct ArmRuns
{
    std::string name;
    std::vector<RunOutcome> outcomes;
    std::vector<std::uint64_t> seeds;
};

// The figures of one arm, over all its runs, and against the first arm.
struct ArmSummary
{
    std::string name;
    std::size_t runs = 0;
    std::size_t successes = 0; // runs that reached the optimum
    std::optional<ProportionInterval> success_interval; // Wilson, 95%; none without runs
    std::optional<Summary> final_best; // mean, median, best (minimum), worst (maximum)
    std::optional<double> generations_to_optimum; // the mean over the successes
    std::optional<double> expected_running_time; // none when no run reached the optimum
    // Against the first arm (none for the first arm itself), on the seeds both ran: the
    // Mann-Whitney p-value of the final values, two-sided and not adjusted, and the chance that
    // a run of this arm ends lower than one of the first arm, ties counting half (A12 of the
    // first arm's values against this arm's).
    std::optional<double> p_value;
    std::optional<double> a12;
};

// Two arms compared on the seeds both ran.
struct PairSummary
{
    std::size_t first = 0; // arm indices, first < second
    std::size_t second = 0;
    ArmComparison comparison; // `first`'s runs (a) against `second`'s, on the common seeds
    double p_holm = 1.0; // comparison.p_value, Holm-adjusted over every pair; NaN without runs
    std::optional<double> a12; // the chance that a run of `first` ends lower than one of `second`
};

struct ExperimentSummary
{
    std::vector<ArmSummary> arms;
    std::vector<PairSummary> pairs; // (0, 1), (0, 2), ..., (1, 2), ...
    // Two arms: verdict_sentence() of the second against the first. Three or more: the arms
    // ranked in plain words, by the Holm-adjusted p-values ("Gray and naive both beat binary;
    // between Gray and naive no clear difference in 30 runs."). Arms with no seed in common, or
    // without runs, "cannot be compared". When some pair was compared on fewer seeds than one of
    // its arms ran, a last sentence says on how many ("Compared on the 25 seeds both arms
    // ran."). Nothing for fewer than two arms.
    std::vector<std::string> verdicts;
};

ExperimentSummary summarize_arms(std::span<const ArmRuns> arms);

// The columns of the results table, in order; a column is added here and in cell_text().
enum class SummaryColumn {
    Arm,
    Runs,
    Successes,
    Mean,
    Median,
    Best,
    Worst,
    GenerationsToOptimum,
    ExpectedRunningTime,
    PValue,
    A12,
};
inline constexpr std::size_t summary_column_count = 11;

struct ColumnText
{
    std::string_view title;
    std::string_view tooltip; // empty when the title says it all
};

inline constexpr std::array<ColumnText, summary_column_count> summary_columns = {{
    {"Arm", ""},
    {"Runs", ""},
    {"Successes (95% CI)", ""},
    {"Mean", ""},
    {"Median", ""},
    {"Best", ""},
    {"Worst", ""},
    {"Generations to optimum", "Mean generations of the runs that reached the optimum"},
    {"Expected running time", "Generations of all runs per run that reached the optimum"},
    {"p (Mann-Whitney)", "Two-sided p-value of the final best against the first arm"},
    {"A12",
     "Vargha and Delaney's A12: the chance that a run of this arm ends lower than one of "
     "the first arm, ties counting half"},
}};

// The pairs table's columns: the two arms, the seeds they share, and the pair's figures.
inline constexpr std::array<ColumnText, 4> pair_columns = {{
    {"Arms", ""},
    {"Seeds", "The seeds both arms ran"},
    {"p (Holm)",
     "Two-sided Mann-Whitney p-value of the final best, adjusted for the number of pairs (Holm)"},
    {"A12",
     "The chance that a run of the first arm ends lower than one of the second, ties counting "
     "half"},
}};

// A cell as the table shows it, empty where there is no figure: runs as a whole number;
// successes as "27 (80–97%)", the Wilson interval in whole percent; final values in general-4
// ("0.0123", "1.5E-7"); generations to the optimum and the expected running time with one decimal,
// "∞" for the time when runs exist and none reached the optimum; the p-value as p_value_text()
// says it; A12 with two decimals. Fixed decimals are correctly rounded, halves away from zero.
std::string cell_text(const ArmSummary &arm, SummaryColumn column);

} // namespace stats
