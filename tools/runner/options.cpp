// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "options.h"

#include "experimentfile.h"
#include "mergedresults.h"
#include "outputfile.h"
#include "plaintext.h"
#include "settingschanges.h"
#include "settingsfile.h"
#include "settingtext.h"
#include "varnelo/version.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <ostream>
#include <span>
#include <sstream>

namespace runner {

namespace {

using experiment::Choice;
using experiment::Setting;
using experiment::SettingsChanges;
using experiment::rule_of;

// Each choice appears as its short word followed by its text in quotes and parentheses, joined
// with ", ": choices a and b with texts A and B give `a ("A"), b ("B")`, and no choices give an
// empty string. wrap() keeps each parenthesised text together with the word in front of it.
std::string choice_list(std::span<const Choice> choices)
{
    std::string list;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i)
            list += ", ";
        list += std::string(choices[i].word) + " (\"" + std::string(choices[i].text) + "\")";
    }
    return list;
}

// "-p,--population" is written "--population" in messages.
std::string option_name(const std::string &names)
{
    // When there is no comma, rfind returns npos and npos + 1 wraps to 0, so a name with no short
    // form ("--preservation") comes back whole. "-p,--population" gives the text after the last
    // comma.
    return names.substr(names.rfind(',') + 1);
}

// A list option: the entry's text or its short word (any case), or its position from 0.
CLI::Option *add_choice(CLI::App &app, const std::string &name, Setting setting,
                        SettingsChanges &changes, const std::string &description)
{
    // The first choice becomes the shown default below, so every list setting given to this needs
    // at least one choice.
    const std::span<const Choice> choices = rule_of(setting).choices;
    auto *option = app.add_option_function<std::string>(
        name,
        [&changes, setting, name](const std::string &value) {
            double code = 0;
            // read_setting_text writes what it reads into `code` and returns a message when it
            // refuses the text. That message becomes a CLI11 validation error, which reaches the
            // ParseError handler at the end of parse_options.
            if (auto fault = experiment::read_setting_text(setting, value, code))
                throw CLI::ValidationError(option_name(name), *fault);
            // Only a value that was read without a fault is recorded. Repeating the option gives
            // the setting again.
            changes.give(setting, code);
        },
        description);
    option->type_name("WORD");
    option->default_str(std::string(choices[0].word));
    return option;
}

// A whole number as the window reads its edits (experiment::read_whole_text).
std::uint64_t whole_number(const std::string &name, const std::string &text, std::uint64_t low,
                           std::uint64_t high)
{
    // The fault, when there is one, is reported under `name`. Otherwise `value` holds the number
    // that read_whole_text accepted between `low` and `high`.
    std::uint64_t value = 0;
    if (auto fault = experiment::read_whole_text(text, low, high, value))
        throw CLI::ValidationError(name, *fault);
    return value;
}

// A whole-number option whose text is read as the window reads it and then handed to `store`,
// which decides where the number lands: a field of Options or a setting. The option takes a string
// rather than letting CLI11 convert it, so faults keep the window's own wording.
CLI::Option *add_whole(CLI::App &app, const std::string &name, std::uint64_t low,
                       std::uint64_t high, const std::string &description,
                       std::function<void(std::uint64_t)> store)
{
    // The long name is worked out once here and copied into the callback, rather than on every
    // value read.
    const std::string shown = option_name(name);
    auto *option = app.add_option_function<std::string>(
        name,
        [store = std::move(store), shown, low, high](const std::string &text) {
            store(whole_number(shown, text, low, high));
        },
        description);
    option->type_name("N");
    return option;
}

// A setting that is a whole number, within its range.
CLI::Option *add_whole(CLI::App &app, const std::string &name, Setting setting,
                       SettingsChanges &changes, const std::string &description)
{
    // The rule's bounds are cast to unsigned, so this overload suits settings whose low bound is
    // zero or more.
    return add_whole(app, name, static_cast<std::uint64_t>(rule_of(setting).low),
                     static_cast<std::uint64_t>(rule_of(setting).high), description,
                     [&changes, setting](std::uint64_t value) {
                         // The number goes in as a double, the one type that SettingsChanges::give
                         // takes here for every setting, list codes included.
                         changes.give(setting, static_cast<double>(value));
                     });
}

// A setting that is a real number, as the window reads it. One whose range depends on other
// settings (the mutation range) is checked once every option has been read.
CLI::Option *add_real(CLI::App &app, const std::string &name, Setting setting,
                      SettingsChanges &changes, const std::string &description)
{
    const std::string shown = option_name(name);
    auto *option = app.add_option_function<std::string>(
        name,
        [&changes, setting, shown](const std::string &text) {
            double value = 0;
            // The value is checked against the setting's own rule as it is read. Only the range
            // that depends on other settings waits until every option is in.
            if (auto fault = experiment::read_setting_text(setting, text, value))
                throw CLI::ValidationError(shown, *fault);
            changes.give(setting, value);
        },
        description);
    option->type_name("X");
    return option;
}

// A file name that is not empty.
CLI::Option *add_file(CLI::App &app, const std::string &name, std::string &target,
                      const std::string &description)
{
    auto *option = app.add_option_function<std::string>(
        name,
        [&target, name](const std::string &value) {
            // An empty name is refused here, so it can never be mistaken for an option that was
            // left out.
            if (value.empty())
                throw CLI::ValidationError(name, "the file name is empty");
            target = value;
        },
        description);
    option->type_name("FILE");
    return option;
}

// "K/N": shard K of N, 0 <= K < N.
Shard shard_of(const std::string &text)
{
    // The text is split at the first slash. The count is read first so that it can bound the
    // index: "3/8" gives count 8 and checks index 3 against 0 to 7, "8/8" is refused, and "3" with
    // no slash is refused.
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos)
        throw CLI::ValidationError("--shard", "'" + text + "' is not K/N, as in 0/8");
    Shard shard;
    // The count is kept between 1 and 100000, so shard.count - 1 below is never negative.
    shard.count = static_cast<int>(whole_number("--shard", text.substr(slash + 1), 1, 100000));
    shard.index = static_cast<int>(whole_number("--shard", text.substr(0, slash), 0,
                                                static_cast<std::uint64_t>(shard.count - 1)));
    return shard;
}

// Faults found by this file's own checks after parsing, kept apart from CLI11's ParseError. Both
// end with exit status 2.
class OptionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Holds a reference to a name owned by Options or by a local of parse_options, so it must not
// outlive them.
struct FileOption
{
    const char *option;
    // An empty name means the option was not given.
    const std::string &name;
};

// An output that is an input, or another output, would replace it: refused before anything is
// read or written. Names are compared by the files they reach, so "./x" and a link to x are x.
void refuse_same_files(std::span<const FileOption> inputs,
                       std::initializer_list<FileOption> outputs)
{
    // A "-" output is shown as standard output in a clash between two outputs.
    const auto shown = [](const std::string &name) {
        return name == "-" ? std::string("standard output") : name;
    };
    // Each output is checked against every input and then against the outputs before it. A clash
    // between two outputs is therefore reported once, under the later option of the list.
    for (auto output = outputs.begin(); output != outputs.end(); ++output) {
        if (output->name.empty())
            continue;
        for (const FileOption &input : inputs) {
            if (!input.name.empty() && same_file(output->name, input.name))
                throw OptionError(std::string(output->option) + ": " + output->name
                                  + " is the file that " + input.option
                                  + " reads; write to another file");
        }
        for (auto earlier = outputs.begin(); earlier != output; ++earlier) {
            if (!earlier->name.empty() && same_file(output->name, earlier->name))
                throw OptionError(std::string(output->option) + ": " + shown(output->name)
                                  + " is where " + earlier->option + " writes too");
        }
    }
}

// A file's fault as the file says it; a setting of the command line as its option.
[[noreturn]] void refuse(const experiment::SettingsError &error)
{
    // A fault with no place but with a key came from the command line, so it is told as "--genes:
    // ..." under the option's name. Every other fault uses the message of the file that holds it.
    if (error.place.empty() && !error.key.empty())
        throw OptionError("--" + error.key + ": " + error.what);
    throw OptionError(error.message());
}

// --missing: the files must be runs of this experiment (its arms and settings, its runs per arm,
// its first seed, which they give when nothing else does); `only_runs` becomes what they lack.
// `runs_fixed`: the runs per arm come from --runs or the experiment file, not the default of 1.
void take_missing(Options &o, bool runs_fixed)
{
    // merge_result_files reads every --missing file into one set of results. Its fault ends the
    // parse like any settings fault.
    experiment::MergedResults merged;
    if (auto error = experiment::merge_result_files(o.missing, merged))
        refuse(*error);
    // The seed the files give fills in a seed the options left out. A different seed from --seed
    // or the experiment file is refused, and with no seed from either side there is nothing to
    // make the runs from.
    if (merged.first_seed) {
        if (!o.seed)
            o.seed = merged.first_seed;
        else if (*o.seed != *merged.first_seed)
            throw OptionError("--missing: the results were made from first seed "
                              + std::to_string(*merged.first_seed) + ", not "
                              + std::to_string(*o.seed));
    } else if (!o.seed) {
        throw OptionError("--missing: the results do not say the experiment's first seed; give "
                          "it with --seed");
    }
    // The runs per arm the files give replace the default of 1 silently, but a clash with a count
    // the user fixed is refused.
    if (merged.runs && *merged.runs != o.runs) {
        if (runs_fixed)
            throw OptionError("--missing: the results were made with "
                              + std::to_string(*merged.runs) + " runs per arm, not "
                              + std::to_string(o.runs));
        o.runs = *merged.runs;
    }
    // Without arms, the settings count as one unnamed arm, just as main runs them, so the files
    // are matched against the arms main will make.
    std::vector<experiment::Arm> arms = o.arms;
    if (arms.empty())
        arms.push_back({{}, o});
    std::vector<std::vector<experiment::ResultLine>> by_arm;
    // runs_of_arms gives each arm's result lines, or a fault when the files do not fit the arms.
    // The hint about --experiment is added only when no experiment was named.
    if (auto fault = experiment::runs_of_arms(merged, arms, by_arm))
        throw OptionError("--missing: " + *fault
                          + (o.arms.empty() ? "; name the experiment with --experiment" : ""));
    // One list per arm, in the order of the arms, which main reads as only_runs[a].
    o.only_runs.clear();
    for (const auto &runs : by_arm)
        o.only_runs.push_back(experiment::missing_runs(runs, o.runs));
}

// Breaks `text` into lines of at most `width` characters at its spaces, but not inside
// parentheses nor before one, so that a list entry and its quoted text stay together when they fit.
std::string wrap(const std::string &text, std::size_t width)
{
    std::vector<std::string> words;
    std::string word;
    // Counts the parentheses still open. Any space while the count is above zero stays inside the
    // current word.
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        // A space just before "(" is kept as well, so "bit (\"Bit\")" stays one word.
        const bool keep = depth > 0 || (i + 1 < text.size() && text[i + 1] == '(');
        if (c == ' ' && !keep) {
            words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word is pushed even when empty, so the loop below sees at least one word.
    words.push_back(std::move(word));

    std::string wrapped;
    std::size_t line = 0;
    const auto add = [&](const std::string &w) {
        // A word that would pass `width`, counting the space before it, starts a new line. The
        // first word of a line is always placed, which is why longer words are split before they
        // get here.
        if (line > 0 && line + 1 + w.size() > width) {
            wrapped += '\n';
            line = 0;
        } else if (line > 0) {
            wrapped += ' ';
            ++line;
        }
        wrapped += w;
        line += w.size();
    };
    for (const std::string &w : words) {
        // A word longer than the line, such as a long parenthesised group, is split at each space
        // inside it. A single piece still wider than `width` sits alone on its line, past the
        // width.
        if (w.size() <= width) {
            add(w);
            continue;
        }
        std::istringstream pieces(w); // wider than a line: broken at every space
        for (std::string piece; pieces >> piece;)
            add(piece);
    }
    return wrapped;
}

} // namespace

ParseOutcome parse_options(int argc, const char *const *argv, std::ostream &out, std::ostream &err,
                           int help_width)
{
    ParseOutcome outcome;
    Options &o = outcome.options;
    // The command line's settings are collected apart so that they can be laid over a settings
    // file or an experiment's base settings after parsing, wherever they stand on the line.
    SettingsChanges given; // the settings the command line gives
    // Left empty unless --runs is given, since the default depends on the mode: 1 alone, the
    // experiment file's count with --experiment.
    std::optional<int> runs;
    std::string settings_file;
    std::string experiment_file;

    constexpr std::size_t name_column = 30;
    // A negative width counts as 0, and the width is raised to at least name_column + 30 and then
    // lowered by one. A terminal of 80 gives 79 columns, 49 of them for text; width 0 gives 59.
    const std::size_t line_width =
        std::max<std::size_t>(static_cast<std::size_t>(std::max(help_width, 0)), name_column + 30) - 1;
    CLI::App app {wrap("Evolves a population with Varnelo's engine, without the window, and reports "
                       "what happened.",
                       line_width)
                      + "\n"
                      + wrap("Settings take the window's list texts, a short word, or a position; "
                             "numbers are decimal.",
                             line_width),
                  "varnelo-run"};
    app.get_formatter()->column_width(name_column);
    const std::size_t text_width = line_width - name_column;
    const auto text = [text_width](const std::string &description) {
        return wrap(description, text_width);
    };
    const auto list = [](Setting setting) { return choice_list(rule_of(setting).choices); };

    add_choice(app, "-f,--function", Setting::Function, given,
               text("Function: " + list(Setting::Function)));
    add_choice(app, "-e,--encoding", Setting::Encoding, given,
               text("Gene Encoding: " + list(Setting::Encoding)));
    add_whole(app, "-g,--genes", Setting::Genes, given,
              text("Gene Number: 0 to 100, or one of the function's own numbers (default: the "
                   "function's default)"));
    add_whole(app, "-p,--population", Setting::Population, given, text("Population Size, 1 to 1000"))
        ->default_str("50");
    add_choice(app, "--preservation", Setting::Preservation, given,
               text("Selection, preservation: " + list(Setting::Preservation)));
    add_choice(app, "--sampling", Setting::Sampling, given,
               text("Selection, sampling: " + list(Setting::Sampling)));
    add_choice(app, "-c,--crossover", Setting::Crossover, given,
               text("Crossover: " + list(Setting::Crossover)));
    add_choice(app, "-m,--mutation", Setting::Mutation, given,
               text("Mutation: " + list(Setting::Mutation)
                    + "; bit under binary and Gray, noise under naive"))
        ->default_str("bit, or noise under naive");
    add_real(app, "--crossover-rate", Setting::CrossoverRate, given, text("Crossover Rate, 0 to 1"))
        ->default_str("0.6");
    add_real(app, "--mutation-rate", Setting::MutationRate, given, text("Mutation Rate, 0 to 1"))
        ->default_str("0.01");
    add_real(app, "--mutation-range", Setting::MutationRange, given,
             text("Mutation Range: 0 to the width of the decode range (default: a hundredth of "
                  "it)"));
    add_whole(app, "-n,--generations", Setting::Generations, given,
              text("Generation Number: the last generation run, 0 to 10000"))
        ->default_str("10000");
    add_real(app, "--delay", Setting::Delay, given, text("Delay (sec) after every generation, 0 to 10"))
        ->default_str("0");

    // Option pointers are kept so that count() can later tell whether an option was given at all.
    auto *settings_option = add_file(
        app, "--settings", settings_file,
        text("Take the settings from this TOML file, keyed by the long options' names, as in "
             "genes = 10; the options given here change them, wherever they stand"));
    auto *write_option = add_file(
        app, "--write-settings", o.write_settings,
        text("Write the settings in effect to this TOML file, or with - to standard output, "
             "and stop; with --runs, --csv or --results, make the runs too"));
    add_file(
        app, "--experiment", experiment_file,
        text("Run every arm of this TOML experiment file, one arm after another, all with the "
             "same seeds; the options given here change its base settings, not what an arm "
             "sets, and --runs and --seed replace the file's"));
    // Any 64-bit seed is accepted here. seeds_fault later checks that seed + runs - 1 still fits.
    add_whole(app, "-s,--seed", 0, std::numeric_limits<std::uint64_t>::max(),
              text("Seed of the first run, 0 to 18446744073709551615 less the runs after it, "
                   "whose seeds follow (default: the time in seconds)"),
              [&o](std::uint64_t value) { o.seed = value; });
    // The count goes into the local `runs`, not o.runs, which is set only once the mode's default
    // is known.
    auto *runs_option = add_whole(
        app, "-r,--runs", 1, 100000,
        text("Runs, 1 to 100000; run i uses seed + i; with --experiment, the runs of every "
             "arm, by default the file's or 30"),
        [&runs](std::uint64_t value) { runs = static_cast<int>(value); });
    runs_option->default_str("1");
    add_whole(app, "-j,--jobs", 1, 256, text("Runs at once, each on its own thread, 1 to 256"),
              [&o](std::uint64_t value) { o.jobs = static_cast<int>(value); })
        ->default_str("1");
    auto *shard_option =
        app.add_option_function<std::string>(
               "--shard", [&o](const std::string &value) { o.shard = shard_of(value); },
               text("Make only the runs i for which i modulo N is K, 0 <= K < N, the same in "
                    "every arm, so that N machines share the work; their --results files "
                    "together hold every run. Every shard needs the same seed, from --seed or "
                    "the experiment file"))
            ->type_name("K/N");
    // The files are appended to o.missing directly. The flag below tells whether any were given.
    auto *missing_option =
        app.add_option("--missing", o.missing,
                       text("Make only the runs that these --results files of the experiment "
                            "lack (a shard that failed, runs cut short), with the files' seed "
                            "and runs; --summarize then reads the files and the new --results "
                            "together. With --shard, the missing runs are shared out"))
            ->type_name("FILE");
    auto *csv_option = add_file(
        app, "--csv", o.csv,
        text("Write one row per generation and run to this file; it is replaced only once "
             "every run has ended"));
    auto *results_option = add_file(
        app, "--results", o.results,
        text("Write one JSON object per run to this file as runs end (JSON Lines), replaced "
             "only once every run has ended; with - they go to standard output, and the "
             "summary to standard error"));
    app.add_flag("-q,--quiet", o.quiet, "No progress bar");
    auto *summarize_option =
        app.add_option("--summarize", o.summarize,
                       text("Make no runs: read these --results files (the shards of an "
                            "experiment, or several people's runs of it), check that they belong "
                            "together, and print the arms' table and the verdict, as at the end "
                            "of --experiment"))
            ->type_name("FILE");
    auto *format_option = app.add_option_function<std::string>(
        "--format",
        [&o](const std::string &value) {
            if (value != "text" && value != "json")
                throw CLI::ValidationError("--format", "'" + value + "' is not text or json");
            o.json = value == "json";
        },
        text("With --summarize: text (the default) or json, one JSON object with every figure"));
    format_option->type_name("WORD");
    app.set_version_flag("--version", varnelo::version_text("varnelo-run"),
                         text("Print the version and the licence, and exit"));


    try {
        // A callback that throws a validation error stops the parse there, and the error reaches
        // the ParseError handler.
        app.parse(argc, argv);
        // --summarize reads results that already exist, so every option that makes or writes runs
        // is refused with it. --shard counts only with more than one shard, so "0/1" passes.
        if (summarize_option->count()) {
            const std::pair<bool, const char *> others[] = {
                {!experiment_file.empty(), "--experiment"},
                {!settings_file.empty(), "--settings"},
                {write_option->count() > 0, "--write-settings"},
                {csv_option->count() > 0, "--csv"},
                {results_option->count() > 0, "--results"},
                {runs_option->count() > 0, "--runs"},
                {o.shard.count > 1, "--shard"},
                {missing_option->count() > 0, "--missing"}};
            for (const auto &[given_too, name] : others) {
                if (given_too)
                    throw OptionError(std::string("--summarize: not with ") + name
                                      + "; it reads results already made");
            }
        } else if (format_option->count()) {
            throw OptionError("--format: only with --summarize");
        }
        // The experiment file holds the base settings and each arm's settings, and its CSV rows
        // would carry no arm, so these three options are refused with it.
        if (!experiment_file.empty()) {
            if (settings_option->count())
                throw OptionError("--settings: not with --experiment, whose file holds the base "
                                  "settings");
            if (write_option->count())
                throw OptionError("--write-settings: not with --experiment, whose arms each have "
                                  "their settings");
            if (csv_option->count())
                throw OptionError("--csv: not with --experiment, as its rows have no arm; "
                                  "--results has one");
        }
        if (o.write_settings == "-" && o.results == "-")
            throw OptionError("--write-settings: not to standard output when --results writes "
                              "there");
        // Every file read (settings, experiment, each --missing file) is checked against the
        // outputs before anything is read or written.
        std::vector<FileOption> inputs {{"--settings", settings_file},
                                        {"--experiment", experiment_file}};
        for (const std::string &name : o.missing)
            inputs.push_back({"--missing", name});
        refuse_same_files(
            inputs,
            {{"--write-settings", o.write_settings}, {"--csv", o.csv}, {"--results", o.results}});

        if (!experiment_file.empty()) {
            experiment::ExperimentFile plan;
            // Reading and resolving the arms may fail with a file's fault. The command line's
            // settings change the base settings, not what an arm sets.
            if (auto error = experiment::read_experiment_file(experiment_file, plan))
                refuse(*error);
            if (auto error = experiment::resolve_arms(plan, given, o.arms))
                refuse(*error);
            o.runs = runs.value_or(plan.runs);
            // The file's seed is used only when --seed was not given.
            if (!o.seed)
                o.seed = plan.seed;
        } else {
            SettingsChanges changes;
            if (!settings_file.empty()) {
                if (auto error = experiment::read_settings_file(settings_file, changes))
                    refuse(*error);
            }
            // The file's settings come first and the command line's are merged over them, so an
            // option beats the file whatever its place on the line.
            changes.merge(given);
            if (auto error = experiment::resolve(changes, o))
                refuse(*error);
            o.runs = runs.value_or(1);
        }
        // Done once the seed and runs of the mode are settled. The runs count as fixed when --runs
        // or an experiment file gave them.
        if (missing_option->count())
            take_missing(o, runs.has_value() || !experiment_file.empty());
        if (o.seed) {
            // The first seed and the runs after it must all fit in 64 bits, since run i uses seed
            // + i.
            if (auto fault = experiment::seeds_fault(*o.seed, o.runs,
                                                     std::numeric_limits<std::uint64_t>::max()))
                throw OptionError("--seed: " + *fault);
        } else if (shard_option->count()) {
            // Each shard would take its seed from its own clock: together they would not be
            // the experiment.
            throw OptionError("--shard: needs a seed, from --seed or the experiment file, so that "
                              "every shard makes the runs of the same seeds");
        }
        // Writing settings alone stops after the write. Asking for runs, a CSV or results as well
        // makes the runs too.
        o.write_only = !o.write_settings.empty() && !runs_option->count() && !csv_option->count()
            && !results_option->count();
    } catch (const CLI::CallForHelp &) {
        out << app.help();
        outcome.action = ParseOutcome::Action::Exit;
        outcome.exit_status = 0;
    } catch (const CLI::CallForVersion &e) {
        out << e.what();
        outcome.action = ParseOutcome::Action::Exit;
        outcome.exit_status = 0;
    } catch (const CLI::ParseError &e) {
        std::string message = e.what();
        // CLI11's message may span lines; it is made one line and escaped before printing.
        message.erase(std::remove(message.begin(), message.end(), '\n'), message.end());
        // What the command line gave is echoed, and may hold anything.
        err << "varnelo-run: " << plaintext::escaped(message) << "\n";
        outcome.action = ParseOutcome::Action::Exit;
        // Status 2 marks a fault in the command line, unlike help and version, which exit with 0.
        outcome.exit_status = 2;
    } catch (const OptionError &e) {
        err << "varnelo-run: " << plaintext::escaped(e.what()) << "\n";
        outcome.action = ParseOutcome::Action::Exit;
        outcome.exit_status = 2;
    }
    return outcome;
}

} // namespace runner
