// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The headless runner's command line: every setting of a run, named after the window's texts, with
// the window's defaults and ranges.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace runner {

struct Options
{
    // Settings, as codes of the window's lists.
    int function = 0;
    int encoding = 0;
    int genes = -1; // -1: the function's default gene number
    int population = 50;
    int preservation = 0; // "Pure preservative", "Elitist preservative", ...
    int sampling = 0; // "Proporational", "Ranking", "Binary tournament"
    int crossover = 0; // "One point" ... "None"
    int mutation = -1; // define's mutation code; -1: the encoding's first entry
    float crossover_rate = 0.6f;
    float mutation_rate = 0.01f;
    double mutation_range = -1; // -1: the window's default for the function
    int last_generation = 10000;
    double delay = 0.0; // seconds

    // The experiment.
    std::optional<std::uint64_t> seed; // default: the time in seconds
    int runs = 1;
    int jobs = 1;
    std::string csv;
    bool quiet = false;
};

struct ParseOutcome
{
    enum class Action { Run, Exit } action = Action::Run;
    int exit_status = 0;
    Options options;
};

// Parses argv. Numbers are plain decimal, as the window reads them. --help prints to `out`, its
// descriptions wrapped to `help_width` columns, and asks to exit 0; a bad value prints one line
// naming the option and its accepted range to `err` and asks to exit 2.
ParseOutcome parse_options(int argc, const char *const *argv, std::ostream &out, std::ostream &err,
                           int help_width = 80);

// Writes the options into `define` and makes the function current, as the window's controls would.
void apply_to_define(const Options &options);

} // namespace runner
