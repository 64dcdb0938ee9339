// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One finished run as one line of JSON, written and read here, so that a file of such lines (JSON
// Lines) means the same to the runner, the window, jq and pandas:
//
//   {"format":2,"arm":"gray","arm_index":1,"run":0,"seed":1,"first_seed":1,"runs":30,
//    "settings_hash":"5d1f0c3b9a7e2846","final_best":0.5,"generations":101,
//    "optimum_generation":null,"improvements":[[0,3.25],[4,2.5],[37,0.5]]}
//
// - "format" is the line's format, 2. Lines without it are of the first format: no "first_seed",
//   "runs" or "settings_hash", and "best_so_far" with one value per generation in place of
//   "improvements". Both read.
// - "arm" is the arm's name, null outside an experiment (then "arm_index" is 0); "run" counts from
//   0 within the arm and "seed" is the run's seed, first_seed + run (modulo 2^64), the exact
//   64-bit number.
// - What ties the run to its experiment and arm: "first_seed" and "runs" (per arm) of the
//   experiment, and "settings_hash", a fingerprint of the arm's full settings
//   (settings_fingerprint). Lines that agree on all three are runs of the same arm. The three go
//   together: a line has all of them or none (the first format has none).
// - "optimum_generation" is null when the optimum was not reached; "generations" counts the
//   generations evaluated; "improvements" is the best-so-far curve by its changes
//   (stats/curveband.h): [generation, value] from generation 0, then at every improvement.
// Numbers are written so that they read back exactly.

#include "curveband.h"
#include "runoutcome.h"
#include "settings.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace experiment {

// The format write_result_line() writes.
inline constexpr int result_format = 2;

// What ties a run to its experiment and arm.
struct RunIdentity
{
    std::string settings_hash; // settings_fingerprint() of the arm's settings
    std::uint64_t first_seed = 0;
    int runs = 0; // per arm

    bool operator==(const RunIdentity &) const = default;
};

// One finished run of one arm, as a result line holds it.
struct ResultLine
{
    std::optional<std::string> arm; // the arm's name; none outside an experiment
    int arm_index = 0;
    int run = 0;
    std::uint64_t seed = 0;
    stats::RunOutcome outcome;
    std::vector<stats::CurveChange> best_so_far; // by its changes, from generation 0
    std::optional<RunIdentity> identity; // none in lines of the first format
    int format = result_format; // the format it was read in

    // The same run with the same results, whatever the line's format and arm index.
    bool same_run(const ResultLine &other) const;
};

// A fingerprint of every setting of `settings`: 16 hexadecimal digits, the same on every machine
// and in every version that writes the settings alike, different for any setting that differs.
std::string settings_fingerprint(const Settings &settings);

// The line, without its newline. An arm's name that is not valid UTF-8 is written with
// replacement characters, not refused.
std::string result_line_text(const ResultLine &line);
// The line and its newline.
void write_result_line(std::ostream &out, const ResultLine &line);

// Reads one line of either format into `target`, checked whole: every key of its format present
// with a value of its kind and range, the seed first_seed + run and the run below runs, the
// optimum's generation among those evaluated, the curve's generations ascending from 0 and
// within those evaluated (a first-format curve one value per generation), every number finite.
// Keys this program does not know are passed over. The first fault is given with its key and no
// place (the caller knows the file and the line); `target` is then left as it was.
std::optional<SettingsError> parse_result_line(std::string_view text, ResultLine &target);

} // namespace experiment
