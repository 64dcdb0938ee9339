// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Result files put together: the shards of one experiment, a run that was cut short and its
// missing runs made later, classmates' files of the same experiment. Checked, never guessed:
// - every line is read by the result lines' reader (resultline.h); a line at fault is refused as
//   "shard-2.jsonl:7: seed: ...";
// - all the lines with an identity must agree on the experiment's first seed and runs per arm,
//   and the lines of one arm (by name) on its settings; otherwise the merge is refused with one
//   message that names both places;
// - the same run of an arm twice is kept once when the two lines are the same run with the same
//   results, and refused when they differ (or have other seeds: other first seeds);
// - lines of the first format, which carry no identity, are taken by their arm's name, with a
//   note, and must still fit the experiment's first seed and runs where other lines give them;
// - runs of the plan that no file holds are said per arm, in words.

#include "experimentfile.h"
#include "resultline.h"
#include "settings.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace experiment {

// One arm's runs, from every file.
struct MergedArm
{
    std::optional<std::string> name; // none for runs outside an experiment
    int arm_index = 0; // the lowest the lines give
    std::optional<std::string> settings_hash; // none when only first-format lines have it
    std::vector<ResultLine> runs; // ascending by run, each run once
    std::vector<int> missing; // runs of the plan no file holds, ascending; empty without a plan
};

struct MergedResults
{
    std::vector<MergedArm> arms; // by arm index, then in the order first met
    std::optional<std::uint64_t> first_seed; // the plan, when some line gives it
    std::optional<int> runs; // per arm
    std::vector<std::string> notes; // one line each: files of the first format, missing runs
};

// One source of lines, named as messages name it.
struct ResultSource
{
    std::string name;
    std::istream *in = nullptr;
};

// Lines longer than this are refused: a run of 10,000 generations in the first format takes
// about 200 KB, and a device such as /dev/zero has no line end.
inline constexpr std::size_t longest_result_line = std::size_t(64) << 20;

// Reads every line of every source (blank lines are passed over) and puts them together as said
// above. The first fault, placed at its file and line; `target` is assigned only when all is well.
std::optional<SettingsError> merge_results(std::span<const ResultSource> sources,
                                           MergedResults &target);
// The same for files; a file that cannot be read is a fault placed at its name.
std::optional<SettingsError> merge_result_files(std::span<const std::string> paths,
                                                MergedResults &target);

// The merged runs as the runs of `arms`, the arms of one experiment in order; a single arm with an
// empty name stands for runs made outside an experiment. `by_arm[i]` receives the runs of
// arms[i], ascending by run. Every merged arm must be one of `arms` by name, made with its
// settings where its lines say which; otherwise one line says which arm does not fit
// ("the results hold runs of arm \"naive\", which is not an arm of this experiment"), and
// `by_arm` is left as it was.
std::optional<std::string> runs_of_arms(MergedResults &merged, std::span<const Arm> arms,
                                        std::vector<std::vector<ResultLine>> &by_arm);

// The runs 0 to planned - 1 that `runs` does not hold, ascending; `runs` in any order.
std::vector<int> missing_runs(std::span<const ResultLine> runs, int planned);

// "Gray encoding: runs 12–19 missing", "run 4 missing", "runs 3, 7 and 12–19 missing": the runs
// as ranges, at most five of them and then how many more runs. `arm` may be empty for runs
// outside an experiment ("runs 3 and 4 missing").
std::string missing_runs_text(const std::string &arm, std::span<const int> missing);

} // namespace experiment
