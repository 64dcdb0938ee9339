// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The headless runner's command line: every setting of a run, named after the window's texts, with
// the window's defaults and ranges; settings and experiment files; what to write where.

#include "experiment.h"
#include "experimentfile.h"
#include "settings.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace runner {

// The settings of the run (experiment::Settings, complete and checked), and the runner's own.
struct Options : experiment::Settings
{
    // The experiment.
    std::optional<std::uint64_t> seed; // default: the experiment file's, or the time in seconds
    int runs = 1; // per arm
    int jobs = 1;
    Shard shard;
    // --experiment: every arm in the file's order, each checked as a whole, and the settings
    // above are not used; empty without an experiment.
    std::vector<experiment::Arm> arms;

    // --missing: result files of this experiment, whose runs are not made again. `only_runs`
    // then holds per arm (one arm for runs outside an experiment) the runs they lack, ascending;
    // empty without --missing.
    std::vector<std::string> missing;
    std::vector<std::vector<int>> only_runs;

    // Output. "-" stands for standard output in `results` and `write_settings`.
    std::string csv;
    std::string results;
    std::string write_settings;
    bool write_only = false; // --write-settings without --runs, --csv or --results: no run
    bool quiet = false;

    // --summarize: result files to merge and summarize instead of runs; --format json.
    std::vector<std::string> summarize;
    bool json = false;
};

struct ParseOutcome
{
    enum class Action { Run, Exit } action = Action::Run;
    int exit_status = 0;
    Options options;
};

// Parses argv, and reads the settings or experiment file it names. Numbers are plain decimal, as
// the window reads them. --help prints to `out`, its descriptions wrapped to `help_width` columns,
// and asks to exit 0, as --version does after printing the version and the licence; a bad value
// prints one line naming the option and its accepted range to `err` and asks to exit 2, as does a
// file that cannot be read or is not valid, naming the file, the line and the key.
ParseOutcome parse_options(int argc, const char *const *argv, std::ostream &out, std::ostream &err,
                           int help_width = 80);

// Writes the settings into `define` and makes the function current, as the window's controls would.
using experiment::apply_to_define;

} // namespace runner
