// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mergedresults.h"

#include "tomlinput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <map>

namespace experiment {

namespace {

// An arm's name in a message: quoted, escaped and cut short as the files' strings are, or "the
// runs outside an experiment".
std::string shown_arm(const std::optional<std::string> &name)
{
    // An arm without a name holds runs made outside any experiment, and is named that way in
    // messages.
    return name ? "arm " + toml_input::shown_string(*name) : "the runs outside an experiment";
}

// Each run keeps the place it was read from, so that a later conflicting line can name both
// places.
struct PlacedRun
{
    ResultLine line;
    std::string place;
};

// The runs are keyed by run number, so a repeated run is found at once and finish emits each arm's
// runs in ascending order.
struct ArmState
{
    MergedArm arm;
    std::string hash_place; // where the arm's settings were first given
    std::map<int, PlacedRun> runs;
};

// Call add once per source, then call finish once. Across all sources they share the plan fixed by
// the first line with an identity and the arms in the order first met. Later lines and sources
// must agree with both.
class Merger
{
public:
    std::optional<SettingsError> add(const std::string &name, std::istream &in)
    {
        std::string text;
        // Blank lines are skipped but still counted, so each place names the line as a text editor
        // would.
        for (int number = 1;; ++number) {
            bool too_long = false;
            if (!next_line(in, text, too_long))
                break;
            const std::string place = name + ":" + std::to_string(number);
            if (too_long)
                return SettingsError {place,
                                      {},
                                      "a line longer than "
                                          + std::to_string(longest_result_line >> 20)
                                          + " MB; not a result file"};
            if (text.find_first_not_of(" \t\r") == std::string::npos)
                continue;
            ResultLine line;
            if (auto error = parse_result_line(text, line)) {
                // parse_result_line knows nothing of the file, so the error's place is replaced
                // with this line's.
                error->place = place;
                return error;
            }
            // Each file with older-format lines is noted once, however many such lines it holds.
            if (!line.identity
                && std::find(m_old_files.begin(), m_old_files.end(), name) == m_old_files.end())
                m_old_files.push_back(name);
            if (auto error = take(std::move(line), place))
                return error;
        }
        // bad() after the loop tells a failed read apart from a plain end of the stream.
        if (in.bad())
            return SettingsError {name, {}, "cannot read: " + std::string(std::strerror(errno))};
        return std::nullopt;
    }

    std::optional<SettingsError> finish(MergedResults &target)
    {
        MergedResults merged;
        // A plan is reported only when some line gave one; otherwise runs and first_seed stay
        // empty and no runs are counted missing.
        if (!m_plan_place.empty()) {
            merged.first_seed = m_first_seed;
            merged.runs = m_runs;
        }
        std::vector<ArmState *> order;
        for (ArmState &state : m_arms)
            order.push_back(&state);
        // The stable sort orders arms by the least index any of their lines gave. Arms with equal
        // indexes keep the order in which they were first met.
        std::stable_sort(order.begin(), order.end(), [](const ArmState *a, const ArmState *b) {
            return a->arm.arm_index < b->arm.arm_index;
        });
        for (const std::string &file : m_old_files)
            merged.notes.push_back(file
                                   + ": lines of an older format, without the experiment's "
                                     "seed, runs and settings; their arms are matched by "
                                     "name only");
        for (ArmState *state : order) {
            MergedArm arm = std::move(state->arm);
            for (auto &[run, placed] : state->runs) {
                // A first-format line must still fit the plan the other lines give.
                if (merged.runs && !placed.line.identity) {
                    // For example, with 30 runs per arm, run 30 is refused.
                    if (run >= *merged.runs)
                        return SettingsError {placed.place, "run",
                                              "run " + std::to_string(run) + " is beyond the "
                                                  + std::to_string(*merged.runs)
                                                  + " runs per arm of " + m_plan_place};
                    // For example, with first seed 1, run 4 must have seed 5.
                    if (placed.line.seed != *merged.first_seed + static_cast<std::uint64_t>(run))
                        return SettingsError {
                            placed.place, "seed",
                            std::to_string(placed.line.seed) + " is not the first seed "
                                + std::to_string(*merged.first_seed) + " of " + m_plan_place
                                + " plus run " + std::to_string(run)};
                }
                arm.runs.push_back(std::move(placed.line));
            }
            if (merged.runs) {
                arm.missing = missing_runs(arm.runs, *merged.runs);
                if (!arm.missing.empty())
                    merged.notes.push_back(missing_runs_text(arm.name.value_or(""), arm.missing));
            }
            merged.arms.push_back(std::move(arm));
        }
        target = std::move(merged);
        return std::nullopt;
    }

private:
    // The next line of `in` into `text`, without its line end; false at the end. A line beyond
    // longest_result_line is not read on: `too_long`.
    static bool next_line(std::istream &in, std::string &text, bool &too_long)
    {
        // The line is read one byte at a time through the stream buffer, so no more than
        // longest_result_line bytes are ever held. Only '\n' ends a line, and a '\r' before it
        // stays in `text`. A line of exactly the limit followed by '\n' is accepted, because the
        // length check comes after the line-end check.
        text.clear();
        std::streambuf *buffer = in.rdbuf();
        if (!in.good() || !buffer)
            return false;
        for (;;) {
            const int c = buffer->sbumpc();
            if (c == std::char_traits<char>::eof()) {
                // Setting eofbit makes the next call's good() test fail. A last line without a
                // line end is still returned when it is not empty.
                in.setstate(std::ios::eofbit);
                return !text.empty();
            }
            if (c == '\n')
                return true;
            if (text.size() == longest_result_line) {
                too_long = true;
                // The rest of the long line is left unread, and add returns an error at once.
                return true;
            }
            text += static_cast<char>(c);
        }
    }

    std::optional<SettingsError> take(ResultLine line, const std::string &place)
    {
        if (line.identity) {
            // The first line with an identity fixes the plan's first seed and run count. Every
            // later identity line must match both, whichever file it comes from.
            if (m_plan_place.empty()) {
                m_first_seed = line.identity->first_seed;
                m_runs = line.identity->runs;
                m_plan_place = place;
            } else if (line.identity->first_seed != m_first_seed) {
                return SettingsError {place, "first_seed",
                                      std::to_string(line.identity->first_seed) + " here, "
                                          + std::to_string(m_first_seed) + " in " + m_plan_place
                                          + "; runs of different experiments are not merged"};
            } else if (line.identity->runs != m_runs) {
                return SettingsError {place, "runs",
                                      std::to_string(line.identity->runs) + " runs per arm here, "
                                          + std::to_string(m_runs) + " in " + m_plan_place
                                          + "; runs of different experiments are not merged"};
            }
        }

        ArmState &state = arm_of(line);
        // The arm's index is the least any of its lines gives, which finish uses to order the
        // arms.
        state.arm.arm_index = std::min(state.arm.arm_index, line.arm_index);
        if (line.identity) {
            // Only lines with an identity carry a settings hash. The first hash recorded is the
            // one every later line of the arm must match.
            if (!state.arm.settings_hash) {
                state.arm.settings_hash = line.identity->settings_hash;
                state.hash_place = place;
            } else if (*state.arm.settings_hash != line.identity->settings_hash) {
                return SettingsError {place, "settings_hash",
                                      shown_arm(line.arm) + " has other settings here than in "
                                          + state.hash_place
                                          + "; runs of different settings are not merged"};
            }
        }

        const auto [at, inserted] = state.runs.try_emplace(line.run);
        if (inserted) {
            at->second = {std::move(line), place};
            return std::nullopt;
        }
        const PlacedRun &earlier = at->second;
        const std::string run = "run " + std::to_string(line.run) + " of " + shown_arm(line.arm);
        // The seeds are compared before same_run, so that a run from another first seed gets a
        // more specific message.
        if (earlier.line.seed != line.seed)
            return SettingsError {place, "seed",
                                  run + " has seed " + std::to_string(line.seed) + " here and "
                                      + std::to_string(earlier.line.seed) + " in " + earlier.place
                                      + "; runs of different first seeds are not merged"};
        if (!earlier.line.same_run(line))
            return SettingsError {place,
                                  {},
                                  run + " differs from the same run in " + earlier.place
                                      + "; one of the two is not what varnelo-run made"};
        return std::nullopt; // the same run twice: kept once
    }

    ArmState &arm_of(const ResultLine &line)
    {
        // Arms are matched by name alone; two lines with no name both match the same arm.
        for (ArmState &state : m_arms) {
            if (state.arm.name == line.arm)
                return state;
        }
        ArmState &state = m_arms.emplace_back();
        state.arm.name = line.arm;
        state.arm.arm_index = line.arm_index;
        return state;
    }

    std::vector<ArmState> m_arms; // in the order first met
    std::vector<std::string> m_old_files;
    std::uint64_t m_first_seed = 0;
    int m_runs = 0;
    std::string m_plan_place; // where the plan was first given; empty while none has
};

} // namespace

std::optional<SettingsError> merge_results(std::span<const ResultSource> sources,
                                           MergedResults &target)
{
    Merger merger;
    // One Merger serves every source, so a plan or arm given in one source binds the others. The
    // first error stops the merge.
    for (const ResultSource &source : sources) {
        if (auto error = merger.add(source.name, *source.in))
            return error;
    }
    return merger.finish(target);
}

std::optional<SettingsError> merge_result_files(std::span<const std::string> paths,
                                                MergedResults &target)
{
    Merger merger;
    for (const std::string &path : paths) {
        // Only regular files: a named pipe would block, a device may never end, and a folder
        // reads as empty.
        if (auto error = toml_input::check_regular_file(path))
            return error;
        // Opening in binary mode leaves the bytes untranslated, so next_line sees every '\r' as it
        // is.
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return SettingsError {path, {}, "cannot open: " + std::string(std::strerror(errno))};
        if (auto error = merger.add(path, in))
            return error;
    }
    return merger.finish(target);
}

std::optional<std::string> runs_of_arms(MergedResults &merged, std::span<const Arm> arms,
                                        std::vector<std::vector<ResultLine>> &by_arm)
{
    // Runs without an arm name match only when the experiment is a single arm with an empty name.
    const bool outside = arms.size() == 1 && arms[0].name.empty();
    std::vector<std::size_t> place_of; // per merged arm, its arm in `arms`
    for (const MergedArm &arm : merged.arms) {
        std::size_t at = 0;
        while (at < arms.size() && !(arm.name ? *arm.name == arms[at].name : outside))
            ++at;
        if (at == arms.size())
            return "the results hold runs of " + shown_arm(arm.name)
                + ", which is not an arm of this experiment";
        // An arm from older-format lines has no hash and is matched by name alone.
        if (arm.settings_hash && *arm.settings_hash != settings_fingerprint(arms[at].settings))
            return "the runs of " + shown_arm(arm.name)
                + " in the results were made with other settings than this experiment's arm "
                  "of that name";
        place_of.push_back(at);
    }
    // The runs are moved only after every merged arm has matched. On a refusal, therefore, both
    // `merged` and `by_arm` stay as they were. An arm of the experiment with no runs gets an empty
    // list.
    std::vector<std::vector<ResultLine>> taken(arms.size());
    for (std::size_t i = 0; i < merged.arms.size(); ++i)
        taken[place_of[i]] = std::move(merged.arms[i].runs);
    by_arm = std::move(taken);
    return std::nullopt;
}

std::vector<int> missing_runs(std::span<const ResultLine> runs, int planned)
{
    // A planned count of zero or less yields no missing runs. Run numbers outside 0 to planned - 1
    // are ignored. For example, 5 planned runs holding {0, 2, 3} leave {1, 4} missing.
    std::vector<bool> held(static_cast<std::size_t>(std::max(planned, 0)), false);
    for (const ResultLine &run : runs) {
        if (run.run >= 0 && run.run < planned)
            held[static_cast<std::size_t>(run.run)] = true;
    }
    std::vector<int> missing;
    for (int run = 0; run < planned; ++run) {
        if (!held[static_cast<std::size_t>(run)])
            missing.push_back(run);
    }
    return missing;
}

std::string missing_runs_text(const std::string &arm, std::span<const int> missing)
{
    constexpr std::size_t shown_ranges = 5;
    std::vector<std::string> ranges;
    std::size_t shown_runs = 0;
    std::size_t i = 0;
    // Consecutive runs merge into one range, and at most five ranges are shown. For example, {1,
    // 2, 3, 7} for arm "gray" becomes "gray: runs 1–3 and 7 missing".
    while (i < missing.size() && ranges.size() < shown_ranges) {
        std::size_t j = i;
        while (j + 1 < missing.size() && missing[j + 1] == missing[j] + 1)
            ++j;
        ranges.push_back(j == i
                             ? std::to_string(missing[i])
                             : std::to_string(missing[i]) + "\u2013" + std::to_string(missing[j]));
        shown_runs += j - i + 1;
        i = j + 1;
    }
    std::string text = arm.empty() ? std::string() : arm + ": ";
    text += missing.size() == 1 ? "run " : "runs ";
    const std::size_t more = missing.size() - shown_runs;
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        if (r > 0)
            text += r + 1 == ranges.size() && more == 0 ? " and " : ", ";
        text += ranges[r];
    }
    if (more > 0)
        text += " and " + std::to_string(more) + (more == 1 ? " more run" : " more runs");
    return text + " missing";
}

} // namespace experiment
