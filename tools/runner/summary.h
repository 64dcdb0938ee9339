// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the runner says at the end of an experiment, and what --summarize says of result files:
// the arms' table and the verdict of stats::summarize_arms (armsummary.h), as the window's
// Experiment tab shows them, or the same figures as one JSON object for scripts.

#include "experiment.h"
#include "mergedresults.h"

#include "armsummary.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace runner {

// The name an arm without one is shown by (runs outside an experiment), as an experiment file
// without arms names its base.
inline constexpr const char *unnamed_arm = "base";

// One arm's runs for the statistics.
stats::ArmRuns arm_runs(const std::string &name, const std::vector<RunResult> &results);
std::vector<stats::ArmRuns> arm_runs(const experiment::MergedResults &merged);

// The table, one row per arm under the columns' titles (the arm's name left-aligned, the figures
// right-aligned), then each verdict sentence on its own line after an empty one.
void write_summary_table(std::ostream &out, const stats::ExperimentSummary &summary);

// One JSON object on one line: the experiment's plan when known, every arm's figures (numbers
// exact, null where there is none), every pair of arms, the verdict sentences and the notes.
void write_summary_json(std::ostream &out, const stats::ExperimentSummary &summary,
                        const experiment::MergedResults &merged);

// --summarize: merges the files (mergedresults.h) and writes their summary to `out`, as a table
// with the merge's notes under it, or as JSON. A file that cannot be read or merged is one line
// on `err`. The exit status: 0, or 2 for files refused.
int summarize_files(const std::vector<std::string> &files, bool json, std::ostream &out,
                    std::ostream &err);

} // namespace runner
