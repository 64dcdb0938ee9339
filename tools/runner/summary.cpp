// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "summary.h"

#include "plaintext.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ostream>

namespace runner {

namespace {

using nlohmann::ordered_json;

// Columns a terminal gives the text: UTF-8 continuation bytes take none ("–", "∞").
std::size_t shown_width(const std::string &text)
{
    // Counts every byte except UTF-8 continuation bytes (those of the form 10xxxxxx), so each
    // character counts as one column; a three-byte character such as "–" counts as 1. Wide or
    // combining characters are not treated specially.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

ordered_json number_or_null(const std::optional<double> &value)
{
    return value ? ordered_json(*value) : ordered_json(nullptr);
}

} // namespace

stats::ArmRuns arm_runs(const std::string &name, const std::vector<RunResult> &results)
{
    // The outcomes and seeds are pushed together, so index i of both describes the same run, in
    // the order of `results`.
    stats::ArmRuns arm {name, {}, {}};
    for (const RunResult &result : results) {
        arm.outcomes.push_back(outcome_of(result));
        arm.seeds.push_back(result.seed);
    }
    return arm;
}

std::vector<stats::ArmRuns> arm_runs(const experiment::MergedResults &merged)
{
    std::vector<stats::ArmRuns> arms;
    for (const experiment::MergedArm &arm : merged.arms) {
        stats::ArmRuns &runs = arms.emplace_back();
        // A merged arm without a name (runs made outside an experiment) is shown as "base".
        runs.name = arm.name.value_or(unnamed_arm);
        for (const experiment::ResultLine &line : arm.runs) {
            runs.outcomes.push_back(line.outcome);
            runs.seeds.push_back(line.seed);
        }
    }
    return arms;
}

void write_summary_table(std::ostream &out, const stats::ExperimentSummary &summary)
{
    // Row 0 holds the column titles. Every later row holds one escaped cell per column, so all
    // rows have summary_column_count entries.
    std::vector<std::vector<std::string>> rows(1);
    for (const stats::ColumnText &column : stats::summary_columns)
        rows[0].emplace_back(column.title);
    for (const stats::ArmSummary &arm : summary.arms) {
        std::vector<std::string> &row = rows.emplace_back();
        // A name read from a result file may hold anything; it reaches the terminal escaped.
        for (std::size_t c = 0; c < stats::summary_column_count; ++c)
            row.push_back(
                plaintext::escaped(stats::cell_text(arm, static_cast<stats::SummaryColumn>(c))));
    }
    // Widths are measured over the title row and every arm row alike, in shown columns, so the
    // titles line up with the figures.
    std::vector<std::size_t> widths(stats::summary_column_count, 0);
    for (const std::vector<std::string> &row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], shown_width(row[c]));
    }
    for (const std::vector<std::string> &row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            // This never goes negative, because widths[c] is the largest width in column c,
            // including this row's.
            const std::string padding(widths[c] - shown_width(row[c]), ' ');
            if (c > 0)
                line += "  ";
            // The first column (the arm's name) is padded after its text and the figures before
            // theirs. Columns are separated by two spaces.
            line += c == 0 ? row[c] + padding : padding + row[c];
        }
        // Trailing padding is cut off. On a line of spaces only, find_last_not_of gives npos, npos
        // + 1 wraps to 0, and the whole line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }
    // The empty separating line is written only when there is at least one verdict sentence.
    if (!summary.verdicts.empty())
        out << '\n';
    for (const std::string &sentence : summary.verdicts)
        out << plaintext::escaped(sentence) << '\n';
}

void write_summary_json(std::ostream &out, const stats::ExperimentSummary &summary,
                        const experiment::MergedResults &merged)
{
    ordered_json json;
    json["first_seed"] =
        merged.first_seed ? ordered_json(*merged.first_seed) : ordered_json(nullptr);
    json["runs"] = merged.runs ? ordered_json(*merged.runs) : ordered_json(nullptr);
    ordered_json arms = ordered_json::array();
    for (std::size_t a = 0; a < summary.arms.size(); ++a) {
        const stats::ArmSummary &row = summary.arms[a];
        ordered_json arm;
        arm["name"] = row.name;
        // Summary arms are matched to merged arms by position. An arm beyond the merged list gets
        // a null settings_hash and an empty missing_runs array.
        const experiment::MergedArm *from = a < merged.arms.size() ? &merged.arms[a] : nullptr;
        arm["settings_hash"] = from && from->settings_hash ? ordered_json(*from->settings_hash)
                                                           : ordered_json(nullptr);
        arm["runs"] = row.runs;
        arm["missing_runs"] = from ? ordered_json(from->missing) : ordered_json::array();
        arm["successes"] = row.successes;
        arm["success_interval"] = row.success_interval
            ? ordered_json::array({row.success_interval->lower, row.success_interval->upper})
            : ordered_json(nullptr);
        if (row.final_best) {
            const stats::Summary &f = *row.final_best;
            // The minimum is reported under "best" and the maximum under "worst".
            arm["final_best"] = {{"mean", f.mean},
                                 {"median", f.median},
                                 {"best", f.minimum},
                                 {"worst", f.maximum},
                                 {"lower_quartile", f.lower_quartile},
                                 {"upper_quartile", f.upper_quartile}};
        } else {
            arm["final_best"] = nullptr;
        }
        arm["generations_to_optimum"] = number_or_null(row.generations_to_optimum);
        arm["expected_running_time"] = number_or_null(row.expected_running_time);
        arm["p_value"] = number_or_null(row.p_value);
        arm["a12"] = number_or_null(row.a12);
        arms.push_back(std::move(arm));
    }
    json["arms"] = std::move(arms);
    ordered_json pairs = ordered_json::array();
    for (const stats::PairSummary &pair : summary.pairs) {
        // A pair with no runs on either side has no test, so its p values are written as null
        // rather than as whatever the comparison holds.
        const bool tested = pair.comparison.runs > 0 && pair.comparison.baseline_runs > 0;
        pairs.push_back({{"first", summary.arms[pair.first].name},
                         {"second", summary.arms[pair.second].name},
                         {"runs", pair.comparison.runs},
                         {"p_value", tested ? ordered_json(pair.comparison.p_value) : nullptr},
                         {"p_holm", tested ? ordered_json(pair.p_holm) : nullptr},
                         {"a12", number_or_null(pair.a12)}});
    }
    json["pairs"] = std::move(pairs);
    json["verdicts"] = summary.verdicts;
    json["notes"] = merged.notes;
    // ASCII only, so that no name's control character reaches a terminal as it is.
    out << json.dump(-1, ' ', true, ordered_json::error_handler_t::replace) << '\n';
}

int summarize_files(const std::vector<std::string> &files, bool json, std::ostream &out,
                    std::ostream &err)
{
    experiment::MergedResults merged;
    // On a merge failure, only one escaped line goes to `err` and nothing goes to `out`. The
    // status 2 matches the runner's exit status for a bad option.
    if (auto error = experiment::merge_result_files(files, merged)) {
        err << "varnelo-run: " << plaintext::escaped(error->message()) << "\n";
        return 2;
    }
    // The summary is computed before the output is chosen, so the JSON and the table always report
    // the same figures.
    const stats::ExperimentSummary summary = stats::summarize_arms(arm_runs(merged));
    if (json) {
        // The notes are already inside the JSON object, so this path ends without the "Note:"
        // lines or the empty-result sentence.
        write_summary_json(out, summary, merged);
        return 0;
    }
    // When the merge holds no arms, a sentence is written instead of a table that would have
    // titles only. The wording follows the number of files given.
    if (merged.arms.empty())
        out << "No runs in " << (files.size() == 1 ? "the file" : "the files") << ".\n";
    else
        write_summary_table(out, summary);
    // The notes follow after one empty line, each one escaped and prefixed "Note: ".
    if (!merged.notes.empty())
        out << '\n';
    for (const std::string &note : merged.notes)
        out << "Note: " << plaintext::escaped(note) << '\n';
    return 0;
}

} // namespace runner
