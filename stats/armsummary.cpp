// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "armsummary.h"

#include "effectsize.h"
#include "holm.h"
#include "mannwhitney.h"
#include "numbertext.h"
#include "runlength.h"

#include <algorithm>
#include <limits>
#include <map>

namespace stats {

namespace {

// Two arms' runs on the seeds both ran, in the order of the seeds.
struct CommonRuns
{
    std::vector<RunOutcome> first;
    std::vector<RunOutcome> second;
};

// Indexes b's seeds by position, keeps a's runs whose seed b also ran, sorts them by seed and
// pairs the outcomes, so first[k] and second[k] are the two arms' runs of the same seed. Entries
// past the shorter of an arm's seeds and outcomes are ignored. Example: a seeds {7, 3, 5} and b
// seeds {5, 7} give both = {(5, 2), (7, 0)}, so first is a's runs 2 then 0, and second is b's runs
// 0 then 1.
CommonRuns common_runs(const ArmRuns &a, const ArmRuns &b)
{
    // emplace keeps the first index when b lists a seed twice.
    std::map<std::uint64_t, std::size_t> of_b;
    for (std::size_t i = 0; i < b.seeds.size() && i < b.outcomes.size(); ++i)
        of_b.emplace(b.seeds[i], i);
    std::vector<std::pair<std::uint64_t, std::size_t>> both; // a's seed, a's index
    for (std::size_t i = 0; i < a.seeds.size() && i < a.outcomes.size(); ++i) {
        if (of_b.count(a.seeds[i]))
            both.emplace_back(a.seeds[i], i);
    }
    // Seed order makes the common runs independent of the order in which either arm listed its
    // runs.
    std::sort(both.begin(), both.end());
    CommonRuns common;
    for (const auto &[seed, i] : both) {
        common.first.push_back(a.outcomes[i]);
        // of_b holds every seed in both, because of the count() check above, so operator[] never
        // inserts here.
        common.second.push_back(b.outcomes[of_b[seed]]);
    }
    return common;
}

// Builds one arm's row from all its runs, whatever seeds the other arms ran.
ArmSummary row_of(const ArmRuns &arm)
{
    ArmSummary row;
    row.name = arm.name;
    row.runs = arm.outcomes.size();
    row.successes = success_count(arm.outcomes);
    row.success_interval = wilson_interval(row.successes, row.runs);
    row.final_best = summarize(final_values(arm.outcomes));
    // Without successes there is no mean to take, and generations_to_optimum stays empty rather
    // than dividing by zero.
    if (row.successes > 0) {
        double sum = 0.0;
        for (const RunOutcome &run : arm.outcomes) {
            if (run.optimum_generation)
                sum += *run.optimum_generation;
        }
        // Example: two successes at generations 10 and 30 give 40 / 2 = 20.
        row.generations_to_optimum = sum / static_cast<double>(row.successes);
    }
    row.expected_running_time = expected_running_time(arm.outcomes);
    return row;
}

// "a", "a and b", "a, b and c".
std::string names_text(const std::vector<std::string> &names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

std::string runs_text(std::size_t runs)
{
    return std::to_string(runs) + (runs == 1 ? " run" : " runs");
}

// Two arms with no seed both ran: "<first> and <second> cannot be compared: ...".
std::string not_comparable(const ArmSummary &first, const ArmSummary &second)
{
    std::string clause = first.name + " and " + second.name + " cannot be compared: ";
    // Checked in this order so that the last case is reached only when exactly one arm has no
    // runs, and that arm is the one named.
    if (first.runs > 0 && second.runs > 0)
        return clause + "they ran no seed in common";
    if (first.runs == 0 && second.runs == 0)
        return clause + "neither has any runs";
    return clause + (first.runs == 0 ? first.name : second.name) + " has no runs";
}

// The ranking of three or more arms, one sentence.
std::string ranking_sentence(const ExperimentSummary &summary)
{
    const std::size_t count = summary.arms.size();
    // winners[loser]: the arms that beat it, in arm order.
    std::vector<std::vector<std::size_t>> winners(count);
    std::vector<const PairSummary *> undecided;
    for (const PairSummary &pair : summary.pairs) {
        const PairComparison &pairs = pair.comparison.pairs;
        // A pair decides the ranking only if its Holm-adjusted p passes clear_difference, it had
        // pairs to count, and the counts differ. a_lower > a_higher means the first arm ended
        // lower more often, so it is recorded as a winner over the second.
        const bool clear =
            clear_difference(pair.p_holm) && pairs.pairs > 0 && pairs.a_lower != pairs.a_higher;
        if (!clear)
            undecided.push_back(&pair);
        else if (pairs.a_lower > pairs.a_higher)
            winners[pair.second].push_back(pair.first);
        else
            winners[pair.first].push_back(pair.second);
    }
    // Sorting puts the winners in arm order for the text, and makes equal winner sets compare
    // equal at the grouping below.
    for (std::vector<std::size_t> &beaten_by : winners)
        std::sort(beaten_by.begin(), beaten_by.end());

    std::vector<std::string> clauses;
    // Losers with the same winners share a clause: "Gray and naive both beat binary".
    std::vector<bool> said(count, false);
    // Each loser not yet said collects every later loser with the same winners. Example:
    // winners[1] = winners[2] = {0} gives one clause, "<arm 0> beats <arm 1> and <arm 2>".
    for (std::size_t loser = 0; loser < count; ++loser) {
        if (said[loser] || winners[loser].empty())
            continue;
        std::vector<std::string> losers;
        for (std::size_t other = loser; other < count; ++other) {
            if (!said[other] && winners[other] == winners[loser]) {
                losers.push_back(summary.arms[other].name);
                said[other] = true;
            }
        }
        std::vector<std::string> beating;
        for (const std::size_t w : winners[loser])
            beating.push_back(summary.arms[w].name);
        // The verb follows the number of winners: 1, 2, or more.
        const char *verb = beating.size() == 1 ? " beats "
            : beating.size() == 2              ? " both beat "
                                               : " all beat ";
        clauses.push_back(names_text(beating) + verb + names_text(losers));
    }

    // True when every undecided pair shares at least one seed; a pair without one needs its own
    // "cannot be compared" clause.
    const bool all_compared =
        std::all_of(undecided.begin(), undecided.end(),
                    [](const PairSummary *pair) { return pair->comparison.runs > 0; });
    // With no clear win anywhere, one sentence replaces the per-pair clauses. The run count is
    // given only when every pair used the same number, e.g. all on 30 seeds gives "No two arms
    // show a clear difference in 30 runs; try more runs."
    if (clauses.empty() && all_compared) {
        std::size_t least = std::numeric_limits<std::size_t>::max();
        std::size_t most = 0;
        for (const PairSummary *pair : undecided) {
            least = std::min(least, pair->comparison.runs);
            most = std::max(most, pair->comparison.runs);
        }
        return "No two arms show a clear difference"
            + (least == most ? " in " + runs_text(least) : std::string()) + "; try more runs.";
    }
    // Otherwise each undecided pair follows the wins as its own clause.
    for (const PairSummary *pair : undecided) {
        const ArmSummary &first = summary.arms[pair->first];
        const ArmSummary &second = summary.arms[pair->second];
        if (pair->comparison.runs == 0)
            clauses.push_back(not_comparable(first, second));
        else
            clauses.push_back("between " + first.name + " and " + second.name
                              + " no clear difference in " + runs_text(pair->comparison.runs));
    }
    // Clauses are joined by "; " into one sentence ending with a period.
    std::string sentence;
    for (std::size_t i = 0; i < clauses.size(); ++i)
        sentence += (i > 0 ? "; " : "") + clauses[i];
    return sentence + ".";
}

// When some pair was compared on fewer seeds than one of its arms ran: on how many. Pairs with no
// seed in common are left to the verdict.
std::optional<std::string> partial_sentence(const ExperimentSummary &summary)
{
    // least and most span only the pairs with common seeds. partial turns true as soon as one such
    // pair has fewer common seeds than either of its arms ran.
    bool partial = false;
    std::size_t least = std::numeric_limits<std::size_t>::max();
    std::size_t most = 0;
    for (const PairSummary &pair : summary.pairs) {
        const std::size_t common = pair.comparison.runs;
        if (common == 0) // not compared at all: the verdict says so
            continue;
        partial = partial || common < summary.arms[pair.first].runs
            || common < summary.arms[pair.second].runs;
        least = std::min(least, common);
        most = std::max(most, common);
    }
    if (!partial)
        return std::nullopt;
    const auto seeds = [](std::size_t n) {
        return std::to_string(n) + (n == 1 ? " seed" : " seeds");
    };
    // One pair names its count, equal counts name one number, and otherwise the range is given,
    // e.g. 20 and 25 common seeds give "from 20 to 25 seeds."
    if (summary.pairs.size() == 1)
        return "Compared on the " + seeds(least) + " both arms ran.";
    if (least == most)
        return "Each pair compared on the " + seeds(least) + " both of its arms ran.";
    return "Each pair compared on the seeds both of its arms ran: from " + std::to_string(least)
        + " to " + seeds(most) + ".";
}

} // namespace

// Fills one row per arm, then every pair i < j in the order (0, 1), (0, 2), …, (1, 2). The
// p-values are collected in that same order, so adjusted[k] belongs to pairs[k].
ExperimentSummary summarize_arms(std::span<const ArmRuns> arms)
{
    ExperimentSummary summary;
    for (const ArmRuns &arm : arms)
        summary.arms.push_back(row_of(arm));

    std::vector<double> p_values;
    for (std::size_t i = 0; i < arms.size(); ++i) {
        for (std::size_t j = i + 1; j < arms.size(); ++j) {
            const CommonRuns common = common_runs(arms[i], arms[j]);
            PairSummary pair;
            pair.first = i;
            pair.second = j;
            pair.comparison = compare_arms(arms[i].name, common.first, arms[j].name, common.second);
            // Lower is better: the chance that the first arm's run ends below the second's.
            pair.a12 = vargha_delaney_a12(final_values(common.second), final_values(common.first));
            p_values.push_back(pair.comparison.p_value);
            summary.pairs.push_back(std::move(pair));
        }
    }
    // Holm adjustment runs over all pairs at once, so a pair's p_holm depends on how many arms
    // were compared.
    const std::vector<double> adjusted = holm_adjusted(p_values);
    for (std::size_t k = 0; k < summary.pairs.size(); ++k)
        summary.pairs[k].p_holm = adjusted[k];

    // Each arm against the first.
    for (std::size_t j = 1; j < arms.size(); ++j) {
        // Arm j comes first here, so values are its final values and baseline holds arm 0's final
        // values on the same seeds.
        const CommonRuns common = common_runs(arms[j], arms[0]);
        const std::vector<double> values = final_values(common.first);
        const std::vector<double> baseline = final_values(common.second);
        ArmSummary &row = summary.arms[j];
        // p_value stays empty when mann_whitney_u gives no result.
        if (const auto test = mann_whitney_u(values, baseline))
            row.p_value = test->p_value;
        // Lower is better: the chance that this arm's run ends below the first arm's.
        row.a12 = vargha_delaney_a12(baseline, values);
    }

    // Two arms: both have runs but no common seed gives "cannot be compared"; otherwise, if either
    // has runs, compare_arms with the second arm as a gives the verdict. Neither having runs gives
    // no verdict.
    if (arms.size() == 2) {
        const CommonRuns common = common_runs(arms[1], arms[0]);
        if (common.first.empty() && !arms[0].outcomes.empty() && !arms[1].outcomes.empty())
            summary.verdicts.push_back(not_comparable(summary.arms[1], summary.arms[0]) + ".");
        else if (!arms[0].outcomes.empty() || !arms[1].outcomes.empty())
            summary.verdicts.push_back(verdict_sentence(
                compare_arms(arms[1].name, common.first, arms[0].name, common.second)));
    } else if (arms.size() > 2) {
        // Three or more arms are ranked from the Holm-adjusted pairs filled in above, so this must
        // come after the adjustment loop.
        summary.verdicts.push_back(ranking_sentence(summary));
    }
    if (arms.size() >= 2) {
        // The partial-seeds sentence, when there is one, always follows the verdict or ranking.
        if (auto partial = partial_sentence(summary))
            summary.verdicts.push_back(std::move(*partial));
    }
    return summary;
}

// Each case returns an empty string where the row has no figure for that column.
std::string cell_text(const ArmSummary &arm, SummaryColumn column)
{
    const auto general = [](double value) {
        return numtext::general_text(value, 4);
    };
    switch (column) {
    case SummaryColumn::Arm:
        return arm.name;
    case SummaryColumn::Runs:
        return std::to_string(arm.runs);
    case SummaryColumn::Successes:
        if (!arm.success_interval)
            return {};
        // The interval bounds are fractions shown as whole percent, e.g. 5 successes with bounds
        // 0.2 and 0.6 give "5 (20–60%)".
        return std::to_string(arm.successes) + " ("
            + numtext::fixed_text(arm.success_interval->lower * 100, 0) + "\u2013"
            + numtext::fixed_text(arm.success_interval->upper * 100, 0) + "%)";
    case SummaryColumn::Mean:
        return arm.final_best ? general(arm.final_best->mean) : std::string();
    case SummaryColumn::Median:
        return arm.final_best ? general(arm.final_best->median) : std::string();
    case SummaryColumn::Best:
        return arm.final_best ? general(arm.final_best->minimum) : std::string();
    case SummaryColumn::Worst:
        return arm.final_best ? general(arm.final_best->maximum) : std::string();
    case SummaryColumn::GenerationsToOptimum:
        return arm.generations_to_optimum ? numtext::fixed_text(*arm.generations_to_optimum, 1)
                                          : std::string();
    case SummaryColumn::ExpectedRunningTime:
        if (arm.expected_running_time)
            return numtext::fixed_text(*arm.expected_running_time, 1);
        // With runs but no expected running time, the time is shown as infinite; with no runs the
        // cell is empty.
        return arm.runs > 0 ? "\u221e" : std::string();
    case SummaryColumn::PValue:
        return arm.p_value ? p_value_text(*arm.p_value) : std::string();
    case SummaryColumn::A12:
        return arm.a12 ? numtext::fixed_text(*arm.a12, 2) : std::string();
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

} // namespace stats
