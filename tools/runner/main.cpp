// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// varnelo-run: Varnelo's engine from the command line, for experiments.
#include "experiment.h"
#include "options.h"
#include "outputfile.h"
#include "plaintext.h"
#include "settingsfile.h"
#include "summary.h"

#include <atomic>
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
#include <vector>

namespace {

// The signal may arrive on any thread, a run's included, while the main thread polls: a lock-free
// atomic is safe in the handler and shared between threads, where volatile sig_atomic_t is only
// the former.
std::atomic<int> received_signal {0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void on_signal(int number)
{
    received_signal.store(number, std::memory_order_relaxed);
}

// One line to standard error; a file name from the command line may hold anything, and reaches
// the terminal escaped.
void say(const std::string &message)
{
    std::cerr << "varnelo-run: " << plaintext::escaped(message) << "\n";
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

// A reader that goes away (`| head -1`) makes a write to standard output fail with EPIPE, which
// is said and ends the program like any failed write, removing the unfinished files, instead of
// killing it where it stands.
void survive_closed_pipes()
{
    struct sigaction action
    { };
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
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

void draw_progress(const std::string &label, const runner::Progress &progress)
{
    constexpr int width = 40;
    const int filled = static_cast<int>(progress.share * width);
    std::fprintf(stderr, "\r%s[%.*s%*s] %3d%% %d/%d runs", label.c_str(), filled,
                 "########################################", width - filled, "",
                 static_cast<int>(progress.share * 100), progress.runs_done, progress.runs);
    std::fflush(stderr);
}

// Where a file option writes: a file replaced only when complete, or standard output for "-".
class Output
{
public:
    Output(std::string option, const std::string &name)
        : m_option(std::move(option))
        , m_name(name)
    {
        if (name != "-")
            m_file.emplace(name);
    }

    bool ok() const { return m_file ? m_file->ok() : m_error.empty(); }
    std::ostream &stream() { return m_file ? m_file->stream() : std::cout; }
    // True while nothing has failed. Standard output is flushed, so that a reader of the stream
    // sees each line as it comes.
    bool good()
    {
        if (m_file)
            return m_file->good();
        if (m_error.empty() && !std::cout.flush())
            m_error = "writing to standard output failed: " + std::string(std::strerror(errno));
        return m_error.empty();
    }
    bool commit() { return m_file ? m_file->commit() : good(); }
    // True when an interruption or a failure leaves the old file as it was.
    bool keeps_old() const { return m_file && !m_file->direct(); }
    const std::string &name() const { return m_name; }
    // "--csv: cannot write results.csv: Permission denied"
    std::string error() const { return m_option + ": " + (m_file ? m_file->error() : m_error); }

private:
    std::string m_option;
    std::string m_name;
    std::optional<runner::OutputFile> m_file;
    std::string m_error; // standard output's
};

// "; a.csv and b.jsonl are left as they were", for the files that keep their old contents.
std::string kept(const std::vector<Output *> &outputs)
{
    std::vector<std::string> names;
    for (const Output *output : outputs) {
        if (output && output->keeps_old())
            names.push_back(output->name());
    }
    if (names.empty())
        return {};
    if (names.size() == 1)
        return "; " + names[0] + " is left as it was";
    return "; " + names[0] + " and " + names[1] + " are left as they were";
}

} // namespace

int main(int argc, char **argv)
{
    survive_closed_pipes();
    const runner::ParseOutcome parsed =
        runner::parse_options(argc, argv, std::cout, std::cerr, terminal_width());
    if (parsed.action == runner::ParseOutcome::Action::Exit) {
        std::cout.flush();
        if (!std::cout) {
            say("writing to standard output failed: " + std::string(std::strerror(errno)));
            return 1;
        }
        return parsed.exit_status;
    }
    const runner::Options &options = parsed.options;
    if (!options.summarize.empty()) {
        const int status =
            runner::summarize_files(options.summarize, options.json, std::cout, std::cerr);
        if (!std::cout.flush()) {
            say("writing the summary to standard output failed: "
                + std::string(std::strerror(errno)));
            return 1;
        }
        return status;
    }

    // Every file is opened before anything runs, so that a name that cannot be written costs no
    // time.
    std::optional<Output> settings;
    std::optional<Output> csv;
    std::optional<Output> results;
    const auto open = [](std::optional<Output> &output, const char *option, const std::string &name) {
        if (name.empty())
            return true;
        output.emplace(option, name);
        if (output->ok())
            return true;
        say(output->error());
        return false;
    };
    if (!open(settings, "--write-settings", options.write_settings) || !open(csv, "--csv", options.csv)
        || !open(results, "--results", options.results))
        return 2;

    if (settings) {
        experiment::write_settings(settings->stream(), options);
        if (!settings->commit()) {
            say(settings->error());
            return 1;
        }
        if (options.write_only)
            return 0;
    }
    if (csv)
        write_csv_header(csv->stream());

    catch_interruptions();
    const std::uint64_t seed =
        options.seed.value_or(static_cast<std::uint64_t>(std::time(nullptr)));
    const bool show_progress = !options.quiet && ::isatty(STDERR_FILENO);
    // Standard output carries data when a file option names it; the summary then goes beside it.
    const bool data_on_stdout = options.results == "-" || options.write_settings == "-";
    std::ostream &summary = data_on_stdout ? std::cerr : std::cout;

    // Without an experiment, the settings run as one unnamed arm.
    const bool is_experiment = !options.arms.empty();
    std::vector<experiment::Arm> arms = options.arms;
    if (!is_experiment)
        arms.push_back({{}, options});

    std::vector<std::vector<runner::RunResult>> arm_results;
    bool complete = true;
    std::size_t made = 0; // runs this process makes, of every arm
    for (std::size_t a = 0; a < arms.size() && complete; ++a) {
        const experiment::Arm &arm = arms[a];
        runner::apply_to_define(arm.settings);
        const std::optional<std::string> arm_name =
            is_experiment ? std::optional<std::string>(arm.name) : std::nullopt;
        const experiment::RunIdentity identity {experiment::settings_fingerprint(arm.settings),
                                                seed, options.runs};

        runner::ExperimentHooks hooks;
        hooks.keep_rows = csv.has_value() || results.has_value();
        hooks.finished = [&](const runner::RunResult &result) {
            if (csv) {
                runner::write_csv_rows(csv->stream(), result);
                if (!csv->good())
                    return false;
            }
            if (results) {
                experiment::write_result_line(
                    results->stream(),
                    runner::result_line(result, arm_name, static_cast<int>(a), identity));
                if (!results->good())
                    return false;
            }
            return true;
        };
        const std::string label = arms.size() > 1
            ? "arm " + std::to_string(a + 1) + "/" + std::to_string(arms.size()) + " "
            : std::string();
        if (show_progress)
            hooks.progress = [&label](const runner::Progress &p) { draw_progress(label, p); };
        hooks.stop = [] { return received_signal != 0; };
        const std::vector<int> runs = runner::runs_of_shard(
            options.only_runs.empty() ? runner::every_run(options.runs) : options.only_runs[a],
            options.shard);
        made += runs.size();
        runner::ExperimentOutcome outcome = runner::run_experiment(seed, runs, options.jobs, hooks);
        if (show_progress)
            std::fputs("\n", stderr);
        complete = outcome.complete;
        arm_results.push_back(std::move(outcome.results));
    }

    const std::vector<Output *> outputs {csv ? &*csv : nullptr, results ? &*results : nullptr};
    if (received_signal != 0) {
        say("interrupted, runs stopped" + kept(outputs));
        csv.reset(); // removes the unfinished files
        results.reset();
        return 128 + received_signal;
    }
    for (Output *output : outputs) {
        // Without an interruption, only a failed write ends the runs early.
        if (output && !(complete ? output->commit() : output->ok())) {
            say(output->error() + kept(outputs));
            return 1;
        }
    }

    if (made == 0 && !options.missing.empty()) {
        summary << (options.shard.count > 1 ? "this shard makes none of the missing runs"
                                            : "no run is missing: the files hold every run")
                << "\n";
        summary.flush();
        return summary ? 0 : 1;
    }
    if (made == 0 && options.shard.count > 1)
        summary << "shard " << options.shard.index << "/" << options.shard.count
                << " holds none of the " << options.runs << " runs\n";
    std::vector<stats::ArmRuns> arm_runs;
    for (std::size_t a = 0; a < arms.size(); ++a) {
        if (is_experiment)
            summary << (a ? "\n" : "") << "arm " << a << " \""
                    << plaintext::escaped(arms[a].name, std::string_view::npos, true) << "\":\n";
        runner::write_summary(summary, arm_results[a]);
        arm_runs.push_back(
            runner::arm_runs(is_experiment ? arms[a].name : runner::unnamed_arm, arm_results[a]));
    }
    summary << '\n';
    runner::write_summary_table(summary, stats::summarize_arms(arm_runs));
    summary.flush();
    if (!summary) {
        say("writing the summary to standard output failed: " + std::string(std::strerror(errno)));
        return 1;
    }
    return 0;
}
