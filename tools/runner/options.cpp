// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "options.h"

#include "chromosome.h"
#include "define.h"
#include "functions.h"
#include "numbertext.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <cmath>
#include <ostream>
#include <sstream>

namespace runner {

namespace {

// One entry of a window list: its text and a short word that is easier to type.
struct Choice
{
    const char *text;
    const char *word;
};

constexpr std::array<Choice, function_count> function_choices = {{
    {"The Uniary function", "uniary"},
    {"The Sphere model", "sphere"},
    {"The Griewank's function", "griewank"},
    {"The Shekel's Foxholes", "shekel"},
    {"The Michalewitz's function", "michalewicz"},
    {"The Langerman's function", "langerman"},
    {"De John's Test function 1", "dejong1"},
    {"De John's Test function 2", "dejong2"},
    {"De John's Test function 3", "dejong3"},
    {"De John's Test function 4", "dejong4"},
    {"De John's Test function 5", "dejong5"},
}};
constexpr std::array<Choice, 3> encoding_choices = {
    {{"Binary encoding", "binary"}, {"Gary encoding", "gray"}, {"Naive encoding", "naive"}}};
constexpr std::array<Choice, 4> preservation_choices = {{{"Pure preservative", "pure"},
                                                         {"Elitist preservative", "elitist"},
                                                         {"Right extinctive", "right"},
                                                         {"Left extinctive", "left"}}};
constexpr std::array<Choice, 3> sampling_choices = {{{"Proporational", "proportional"},
                                                     {"Ranking", "ranking"},
                                                     {"Binary tournament", "tournament"}}};
constexpr std::array<Choice, 5> crossover_choices = {{{"One point", "one"},
                                                      {"Two point", "two"},
                                                      {"Multi-point", "multi"},
                                                      {"Uniform", "uniform"},
                                                      {"None", "none"}}};
// Mutation codes: 0 "Bit complement", 1 "Noise", 2 "None".
constexpr std::array<Choice, 3> mutation_choices = {
    {{"Bit complement", "bit"}, {"Noise", "noise"}, {"None", "none"}}};

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

template<std::size_t N> std::string choice_list(const std::array<Choice, N> &choices)
{
    std::string list;
    for (std::size_t i = 0; i < N; ++i) {
        if (i)
            list += ", ";
        list += std::string(choices[i].word) + " (\"" + choices[i].text + "\")";
    }
    return list;
}

// "-p,--population" is written "--population" in messages.
std::string option_name(const std::string &names)
{
    return names.substr(names.rfind(',') + 1);
}

// A list option: the entry's text (any case), its short word, or its position from 0.
template<std::size_t N>
CLI::Option *add_choice(CLI::App &app, const std::string &name, int &code,
                        const std::array<Choice, N> &choices, const std::string &description)
{
    auto *option = app.add_option_function<std::string>(
        name,
        [&code, &choices, name](const std::string &value) {
            const std::string wanted = lower(value);
            for (std::size_t i = 0; i < N; ++i) {
                if (wanted == lower(choices[i].text) || wanted == choices[i].word
                    || wanted == std::to_string(i)) {
                    code = static_cast<int>(i);
                    return;
                }
            }
            std::string words;
            for (const Choice &choice : choices)
                words += std::string(choice.word) + ", ";
            throw CLI::ValidationError(option_name(name),
                                       "'" + value + "' is not one of " + words
                                           + "their texts in the window, or 0 to "
                                           + std::to_string(N - 1));
        },
        description);
    option->type_name("WORD");
    option->default_str(choices[static_cast<std::size_t>(code < 0 ? 0 : code)].word);
    return option;
}

// "between 1 and 1000", with the bounds written as a person would.
std::string between(double low, double high)
{
    return "between " + numtext::general_text(low, 15) + " and " + numtext::general_text(high, 15);
}

// A whole number as the window reads its edits: plain decimal with an optional sign; "050" is 50,
// "0x10", "1e3" and "12abc" are not numbers. Every range here starts at 0 or above, so a negative
// number is simply out of range. A value beyond 64 bits reads as out of range too, never wrapped.
std::uint64_t whole_number(const std::string &name, const std::string &text, std::uint64_t low,
                           std::uint64_t high)
{
    if (text.empty())
        throw CLI::ValidationError(name, "the value is empty; give a whole number between "
                                             + std::to_string(low) + " and " + std::to_string(high));
    const bool negative = text[0] == '-';
    const std::size_t first = text[0] == '+' || negative ? 1 : 0;
    const bool digits = first < text.size()
        && std::all_of(text.begin() + first, text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits)
        throw CLI::ValidationError(name, "'" + text + "' is not a whole number");
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data() + first, text.data() + text.size(), value);
    const bool zero = error == std::errc {} && value == 0;
    if (error != std::errc {} || (negative && !zero) || value < low || value > high) {
        // The bounds of a seed are beyond a double's exact integers, so they are written as integers.
        throw CLI::ValidationError(name, text + " is not between " + std::to_string(low) + " and "
                                             + std::to_string(high));
    }
    return value;
}

template<class T>
CLI::Option *add_whole(CLI::App &app, const std::string &name, T &target, std::uint64_t low,
                       std::uint64_t high, const std::string &description)
{
    const std::string shown = option_name(name);
    auto *option = app.add_option_function<std::string>(
        name,
        [&target, shown, low, high](const std::string &text) {
            target = static_cast<T>(whole_number(shown, text, low, high));
        },
        description);
    option->type_name("N");
    return option;
}

// A decimal number as the window reads it: "." as separator, an optional exponent; no "inf",
// "nan" or hexadecimal.
double real_number(const std::string &name, const std::string &text)
{
    const numtext::Parsed<double> parsed = numtext::parse_real(text);
    if (parsed.status == numtext::ParseStatus::Empty)
        throw CLI::ValidationError(name, "the value is empty; give a number");
    if (!parsed.ok())
        throw CLI::ValidationError(name, "'" + text + "' is not a number");
    return parsed.value;
}

template<class T>
CLI::Option *add_real(CLI::App &app, const std::string &name, T &target, double low, double high,
                      const std::string &description)
{
    const std::string shown = option_name(name);
    auto *option = app.add_option_function<std::string>(
        name,
        [&target, shown, low, high](const std::string &text) {
            const double value = real_number(shown, text);
            if (!(value >= low && value <= high))
                throw CLI::ValidationError(shown, text + " is not " + between(low, high));
            target = static_cast<T>(value);
        },
        description);
    option->type_name("X");
    return option;
}

class OptionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

void check(bool ok, const std::string &message)
{
    if (!ok)
        throw OptionError(message);
}

double decode_width(int function)
{
    const FunctionSpec &row = function_specs[function];
    return row.upper - row.lower;
}

// The mutation range the window sets when a function is chosen: a hundredth of the decode range,
// as the three-digit text it shows, or 1 for the bit-counting function.
double default_mutation_range(int function)
{
    if (function_specs[function].real_valued == 0)
        return 1.0;
    return numtext::parse_real(numtext::general_text(decode_width(function) * 0.01, 3)).value;
}

// Settings that depend on each other, checked once every option has been read.
void validate(Options &o, std::optional<double> mutation_range)
{
    const FunctionSpec &row = function_specs[o.function];
    if (o.genes < 0)
        o.genes = row.codon_choices[0];
    if (row.choice_count != -1) {
        std::string accepted = std::to_string(row.codon_choices[0]);
        bool ok = o.genes == row.codon_choices[0];
        if (row.choice_count == 2) {
            accepted += " or " + std::to_string(row.codon_choices[1]);
            ok = ok || o.genes == row.codon_choices[1];
        }
        check(ok,
              "--genes: " + std::to_string(o.genes) + " is not accepted for "
                  + function_choices[o.function].text + "; accepted: " + accepted);
    }

    // The window offers "Bit complement" only under binary and Gray, "Noise" only under naive.
    const bool naive = o.encoding == NaiveEncoding;
    if (o.mutation < 0)
        o.mutation = naive ? 1 : 0;
    check(o.mutation == 2 || (o.mutation == 1) == naive,
          std::string("--mutation: accepted under ") + encoding_choices[o.encoding].text + ": "
              + (naive ? "noise or none" : "bit or none"));

    const double width = decode_width(o.function);
    if (mutation_range) {
        check(*mutation_range >= 0 && *mutation_range <= width,
              "--mutation-range: " + numtext::general_text(*mutation_range, 15) + " is not "
                  + between(0, width) + " for " + function_choices[o.function].text);
        o.mutation_range = *mutation_range;
    } else {
        o.mutation_range = default_mutation_range(o.function);
    }
}

// Breaks `text` into lines of at most `width` characters at its spaces, but not inside
// parentheses nor before one, so that a list entry and its quoted text stay together when they fit.
std::string wrap(const std::string &text, std::size_t width)
{
    std::vector<std::string> words;
    std::string word;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        const bool keep = depth > 0 || (i + 1 < text.size() && text[i + 1] == '(');
        if (c == ' ' && !keep) {
            words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    words.push_back(std::move(word));

    std::string wrapped;
    std::size_t line = 0;
    const auto add = [&](const std::string &w) {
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

    constexpr std::size_t name_column = 30;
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

    add_choice(app, "-f,--function", o.function, function_choices,
               text("Function: " + choice_list(function_choices)));
    add_choice(app, "-e,--encoding", o.encoding, encoding_choices,
               text("Gene Encoding: " + choice_list(encoding_choices)));
    add_whole(app, "-g,--genes", o.genes, 0, 100,
              text("Gene Number: 0 to 100, or one of the function's own numbers (default: the "
                   "function's default)"));
    add_whole(app, "-p,--population", o.population, 1, 1000, text("Population Size, 1 to 1000"))
        ->default_str("50");
    add_choice(app, "--preservation", o.preservation, preservation_choices,
               text("Selection, preservation: " + choice_list(preservation_choices)));
    add_choice(app, "--sampling", o.sampling, sampling_choices,
               text("Selection, sampling: " + choice_list(sampling_choices)));
    add_choice(app, "-c,--crossover", o.crossover, crossover_choices,
               text("Crossover: " + choice_list(crossover_choices)));
    add_choice(app, "-m,--mutation", o.mutation, mutation_choices,
               text("Mutation: " + choice_list(mutation_choices)
                    + "; bit under binary and Gray, noise under naive"))
        ->default_str("bit, or noise under naive");
    add_real(app, "--crossover-rate", o.crossover_rate, 0.0, 1.0, text("Crossover Rate, 0 to 1"))
        ->default_str("0.6");
    add_real(app, "--mutation-rate", o.mutation_rate, 0.0, 1.0, text("Mutation Rate, 0 to 1"))
        ->default_str("0.01");
    // Its range depends on the function, so it is checked once every option has been read.
    std::optional<double> mutation_range;
    app.add_option_function<std::string>(
           "--mutation-range",
           [&mutation_range](const std::string &value) {
               mutation_range = real_number("--mutation-range", value);
           },
           text("Mutation Range: 0 to the width of the decode range (default: a hundredth of "
                "it)"))
        ->type_name("X");
    add_whole(app, "-n,--generations", o.last_generation, 0, 10000,
              text("Generation Number: the last generation run, 0 to 10000"))
        ->default_str("10000");
    add_real(app, "--delay", o.delay, 0.0, 10.0, text("Delay (sec) after every generation, 0 to 10"))
        ->default_str("0");
    add_whole(app, "-s,--seed", o.seed, 0, std::numeric_limits<std::uint64_t>::max(),
              text("Seed of the first run, 0 to 18446744073709551615 (default: the time in "
                   "seconds)"));
    add_whole(app, "-r,--runs", o.runs, 1, 100000, text("Runs, 1 to 100000; run i uses seed + i"))
        ->default_str("1");
    add_whole(app, "-j,--jobs", o.jobs, 1, 256, text("Runs at once, each on its own thread, 1 to 256"))
        ->default_str("1");
    app.add_option_function<std::string>(
           "--csv",
           [&o](const std::string &value) {
               if (value.empty())
                   throw CLI::ValidationError("--csv", "the file name is empty");
               o.csv = value;
           },
           text("Write one row per generation and run to this file; it is replaced only once "
                "every run has ended"))
        ->type_name("FILE");
    app.add_flag("-q,--quiet", o.quiet, "No progress bar");

    try {
        app.parse(argc, argv);
        validate(o, mutation_range);
    } catch (const CLI::CallForHelp &) {
        out << app.help();
        outcome.action = ParseOutcome::Action::Exit;
        outcome.exit_status = 0;
    } catch (const CLI::ParseError &e) {
        std::string message = e.what();
        message.erase(std::remove(message.begin(), message.end(), '\n'), message.end());
        err << "varnelo-run: " << message << "\n";
        outcome.action = ParseOutcome::Action::Exit;
        outcome.exit_status = 2;
    } catch (const OptionError &e) {
        err << "varnelo-run: " << e.what() << "\n";
        outcome.action = ParseOutcome::Action::Exit;
        outcome.exit_status = 2;
    }
    return outcome;
}

void apply_to_define(const Options &o)
{
    define.function_index = o.function;
    select_function();
    const FunctionSpec &row = function_specs[o.function];
    define.codon_no = o.genes;
    define.object_value = (row.choice_count == 2 && o.genes == row.codon_choices[1])
        ? row.object_value2
        : row.object_value;
    define.encode = o.encoding;
    define.population = o.population;
    define.selection = o.preservation * 3 + o.sampling;
    define.crossover_op = o.crossover;
    define.mutation_op = o.mutation;
    define.crossover_rate = o.crossover_rate;
    define.mutate_rate = o.mutation_rate;
    define.mutate_range = static_cast<float>(o.mutation_range);
    define.max_generation = o.last_generation;
    define.delay = static_cast<int>(o.delay * 1000);
}

} // namespace runner
