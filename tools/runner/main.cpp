// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// varnelo-run: Varnelo's engine from the command line, for experiments.
#include "experiment.h"
#include "options.h"
#include "outputfile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <optional>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t received_signal = 0;

extern "C" void on_signal(int number)
{
    received_signal = number;
}

// Ctrl-C and SIGTERM stop the runs and leave the files as they were. A second signal changes
// nothing: the stop takes at most a generation, and `timeout` or a shell may send the same signal
// to the process and to its group.
void catch_interruptions()
{
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int terminal_width()
{
    winsize size {};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    if (const char *columns = std::getenv("COLUMNS"))
        return std::atoi(columns) > 0 ? std::atoi(columns) : 80;
    return 80;
}

void draw_progress(const runner::Progress &progress)
{
    constexpr int width = 40;
    const int filled = static_cast<int>(progress.share * width);
    std::fprintf(stderr, "\r[%.*s%*s] %3d%% %d/%d runs", filled,
                 "########################################", width - filled, "",
                 static_cast<int>(progress.share * 100), progress.runs_done, progress.runs);
    std::fflush(stderr);
}

} // namespace

int main(int argc, char **argv)
{
    const runner::ParseOutcome parsed =
        runner::parse_options(argc, argv, std::cout, std::cerr, terminal_width());
    if (parsed.action == runner::ParseOutcome::Action::Exit) {
        std::cout.flush();
        if (!std::cout) {
            std::cerr << "varnelo-run: writing to standard output failed: " << std::strerror(errno)
                      << "\n";
            return 1;
        }
        return parsed.exit_status;
    }
    const runner::Options &options = parsed.options;

    std::optional<runner::OutputFile> csv;
    if (!options.csv.empty()) {
        csv.emplace(options.csv);
        if (!csv->ok()) {
            std::cerr << "varnelo-run: --csv: " << csv->error() << "\n";
            return 2;
        }
        write_csv_header(csv->stream());
    }

    catch_interruptions();
    runner::apply_to_define(options);
    const std::uint64_t seed =
        options.seed.value_or(static_cast<std::uint64_t>(std::time(nullptr)));
    const bool show_progress = !options.quiet && ::isatty(STDERR_FILENO);

    runner::ExperimentHooks hooks;
    hooks.keep_rows = csv.has_value();
    hooks.finished = [&csv](const runner::RunResult &result) {
        if (!csv)
            return true;
        runner::write_csv_rows(csv->stream(), result);
        return csv->good();
    };
    if (show_progress)
        hooks.progress = draw_progress;
    hooks.stop = [] { return received_signal != 0; };
    const runner::ExperimentOutcome outcome =
        runner::run_experiment(seed, options.runs, options.jobs, hooks);
    if (show_progress)
        std::fputs("\n", stderr);

    const auto kept = [&] {
        return csv && !csv->direct() ? "; " + options.csv + " is left as it was" : std::string();
    };
    if (received_signal != 0) {
        std::cerr << "varnelo-run: interrupted, runs stopped" << kept() << "\n";
        csv.reset(); // removes the unfinished file
        return 128 + received_signal;
    }
    if (csv && !(outcome.complete && csv->commit())) {
        std::cerr << "varnelo-run: --csv: " << csv->error() << kept() << "\n";
        return 1;
    }

    runner::write_summary(std::cout, outcome.results);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "varnelo-run: writing the summary to standard output failed: "
                  << std::strerror(errno) << "\n";
        return 1;
    }
    return 0;
}
