#include "options.h"

#include "chromosome.h"
#include "define.h"
#include "functions.h"
#include "numbertext.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cctype>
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

// A list option: the entry's text (any case), its short word, or its position from 0.
template<std::size_t N>
CLI::Option *add_choice(CLI::App &app, const std::string &name, int &code,
                        const std::array<Choice, N> &choices, const std::string &what)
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
            throw CLI::ValidationError(name,
                                       "'" + value + "' is not one of: " + choice_list(choices)
                                           + ", or 0 to " + std::to_string(N - 1));
        },
        what + ": " + choice_list(choices));
    option->default_str(choices[static_cast<std::size_t>(code < 0 ? 0 : code)].word);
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

void validate(Options &o)
{
    const FunctionSpec &row = function_specs[o.function];
    if (o.genes < 0)
        o.genes = row.codon_choices[0];
    if (row.choice_count == -1) {
        check(o.genes <= 100, "--genes: " + std::to_string(o.genes) + " is out of range [0 - 100]");
    } else {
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
    if (o.mutation_range < 0)
        o.mutation_range = default_mutation_range(o.function);
    check(o.mutation_range <= width,
          "--mutation-range: " + numtext::general_text(o.mutation_range, 15)
              + " is out of range [0 - " + numtext::general_text(width, 15) + "]");
    check(o.jobs >= 1, "--jobs: out of range [1 - 256]");
    // CLI::Range lets NaN through, since no comparison with it is true.
    check(!std::isnan(o.crossover_rate), "--crossover-rate: NAN is out of range [0 - 1]");
    check(!std::isnan(o.mutation_rate), "--mutation-rate: NAN is out of range [0 - 1]");
    check(!std::isnan(o.delay), "--delay: NAN is out of range [0 - 10]");
}

} // namespace

ParseOutcome parse_options(int argc, const char *const *argv, std::ostream &out, std::ostream &err)
{
    ParseOutcome outcome;
    Options &o = outcome.options;

    CLI::App app {
        "Evolves a population with Varnelo's engine, without the window, and reports what "
        "happened.\nSettings take the window's list texts, a short word, or a position.",
        "varnelo-run"};
    app.get_formatter()->column_width(34);

    add_choice(app, "-f,--function", o.function, function_choices, "Function");
    add_choice(app, "-e,--encoding", o.encoding, encoding_choices, "Gene Encoding");
    app.add_option("-g,--genes", o.genes,
                   "Gene Number: 0 to 100, or one of the function's own numbers (default: the "
                   "function's default)")
        ->check(CLI::Range(0, 100));
    app.add_option("-p,--population", o.population, "Population Size")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    add_choice(app, "--preservation", o.preservation, preservation_choices,
               "Selection, preservation");
    add_choice(app, "--sampling", o.sampling, sampling_choices, "Selection, sampling");
    add_choice(app, "-c,--crossover", o.crossover, crossover_choices, "Crossover");
    auto *mutation = add_choice(app, "-m,--mutation", o.mutation, mutation_choices,
                                "Mutation (bit under binary and Gray, noise under naive)");
    mutation->default_str("bit, or noise under naive");
    app.add_option("--crossover-rate", o.crossover_rate, "Crossover Rate")
        ->check(CLI::Range(0.0, 1.0))
        ->capture_default_str();
    app.add_option("--mutation-rate", o.mutation_rate, "Mutation Rate")
        ->check(CLI::Range(0.0, 1.0))
        ->capture_default_str();
    app.add_option(
           "--mutation-range", o.mutation_range,
           "Mutation Range: 0 to the width of the decode range (default: a hundredth of it)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("-n,--generations", o.last_generation,
                   "Generation Number: the last generation run")
        ->check(CLI::Range(0, 10000))
        ->capture_default_str();
    app.add_option("--delay", o.delay, "Delay (sec) after every generation")
        ->check(CLI::Range(0.0, 10.0))
        ->capture_default_str();
    app.add_option("-s,--seed", o.seed, "Seed of the first run (default: the time in seconds)")
        ->check([](const std::string &value) {
            // The conversion to 64 bits would take "-1" as 2^64 - 1.
            return value.find('-') == std::string::npos ? std::string()
                                                        : std::string("a seed is not negative");
        });
    app.add_option("-r,--runs", o.runs, "Runs; run i uses seed + i")
        ->check(CLI::Range(1, 100000))
        ->capture_default_str();
    app.add_option("-j,--jobs", o.jobs, "Runs at once, each on its own thread")
        ->check(CLI::Range(1, 256))
        ->capture_default_str();
    app.add_option("--csv", o.csv, "Write one row per generation and run to this file");
    app.add_flag("-q,--quiet", o.quiet, "No progress bar");

    try {
        app.parse(argc, argv);
        validate(o);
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
