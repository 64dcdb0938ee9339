// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The headless runner's command line under arbitrary input: each line of the input is one argument
// after the program's name. Whatever comes in, runner::parse_options must return (never crash,
// never throw), ask for exit status 0 or 2 only, say why in one line on a status of 2 (a settings
// or experiment file that is missing or bad included, with whatever it echoes escaped), and hand
// out only settings that the window could hold, for every arm of an experiment too; written into
// `define`, they must stay within the ranges the window's controls enforce.

#include "define.h"
#include "functions.h"
#include "options.h"
#include "plaintext.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "options_fuzzer: %s\n", what);
    std::abort();
}

void expect(bool ok, const char *what)
{
    if (!ok)
        fail(what);
}

bool within(double value, double low, double high)
{
    return value >= low && value <= high; // false for NaN
}

bool gene_number_accepted(int function, int genes)
{
    const FunctionSpec &row = function_specs[function];
    if (row.choice_count == -1)
        return genes >= 0 && genes <= 100;
    for (int i = 0; i < row.choice_count; ++i)
        if (genes == row.codon_choices[i])
            return true;
    return false;
}

void check_window_settings(const experiment::Settings &o)
{
    expect(o.function >= 0 && o.function < function_count, "function");
    expect(o.encoding >= 0 && o.encoding <= 2, "encoding");
    expect(gene_number_accepted(o.function, o.genes), "genes");
    expect(o.population >= 1 && o.population <= 1000, "population");
    expect(o.preservation >= 0 && o.preservation <= 3, "preservation");
    expect(o.sampling >= 0 && o.sampling <= 2, "sampling");
    expect(o.crossover >= 0 && o.crossover <= 4, "crossover");
    // Bit complement under binary and Gray, noise under naive, none under any.
    expect(o.mutation == 2 || o.mutation == (o.encoding == NaiveEncoding ? 1 : 0), "mutation");
    expect(within(o.crossover_rate, 0, 1), "crossover rate");
    expect(within(o.mutation_rate, 0, 1), "mutation rate");
    const FunctionSpec &row = function_specs[o.function];
    expect(within(o.mutation_range, 0, row.upper - row.lower), "mutation range");
    expect(o.last_generation >= 0 && o.last_generation <= 10000, "generations");
    expect(within(o.delay, 0, 10), "delay");
}

void check_options(const runner::Options &o)
{
    check_window_settings(o);
    for (const experiment::Arm &arm : o.arms)
        check_window_settings(arm.settings);
    expect(o.runs >= 1 && o.runs <= 100000, "runs");
    expect(o.jobs >= 1 && o.jobs <= 256, "jobs");
    expect(o.shard.count >= 1 && o.shard.index >= 0 && o.shard.index < o.shard.count, "shard");
    expect(!o.write_only || !o.write_settings.empty(), "write only without a file");
}

void check_define()
{
    expect(define.function_index >= 0 && define.function_index < function_count,
           "define.function_index");
    expect(define.encode >= 0 && define.encode <= 2, "define.encode");
    expect(define.codon_no >= 0 && define.codon_no <= 100, "define.codon_no");
    expect(define.population >= 1 && define.population <= 1000, "define.population");
    expect(define.selection >= 0 && define.selection <= 11, "define.selection");
    expect(define.crossover_op >= 0 && define.crossover_op <= 4, "define.crossover_op");
    expect(define.mutation_op >= 0 && define.mutation_op <= 2, "define.mutation_op");
    expect(within(define.crossover_rate, 0, 1), "define.crossover_rate");
    expect(within(define.mutate_rate, 0, 1), "define.mutate_rate");
    expect(within(define.mutate_range, 0, decode_high - decode_low), "define.mutate_range");
    expect(define.max_generation >= 0 && define.max_generation <= 10000, "define.max_generation");
    expect(define.delay >= 0 && define.delay <= 10000, "define.delay");
    expect(std::isfinite(define.object_value), "define.object_value");
}

} // namespace

// A file option may name /dev/stdin; it then reads an empty file instead of waiting for a terminal.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (!std::freopen("/dev/null", "r", stdin))
        fail("cannot read /dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    std::vector<std::string> arguments {"varnelo-run"};
    for (std::size_t start = 0; start <= input.size() && arguments.size() < 64;) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        arguments.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    if (size == 0)
        arguments.pop_back(); // no argument at all
    std::vector<const char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(argument.c_str());

    std::ostringstream out;
    std::ostringstream err;
    runner::ParseOutcome outcome;
    try {
        outcome = runner::parse_options(int(argv.size()), argv.data(), out, err);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "options_fuzzer: parse_options threw: %s\n", e.what());
        std::abort();
    } catch (...) {
        fail("parse_options threw");
    }

    if (outcome.action == runner::ParseOutcome::Action::Run) {
        expect(outcome.exit_status == 0, "a run with a non-zero status");
        expect(err.str().empty(), "a run with an error message");
        check_options(outcome.options);
        runner::apply_to_define(outcome.options);
        check_define();
        for (const experiment::Arm &arm : outcome.options.arms) {
            runner::apply_to_define(arm.settings);
            check_define();
        }
        return 0;
    }
    expect(outcome.exit_status == 0 || outcome.exit_status == 2, "exit status other than 0 or 2");
    if (outcome.exit_status == 0) {
        expect(!out.str().empty() && err.str().empty(), "help");
    } else {
        const std::string message = err.str();
        expect(message.starts_with("varnelo-run: ") && message.find('\n') == message.size() - 1,
               "an error that is not one line");
        expect(!plaintext::first_control(std::string_view(message).substr(0, message.size() - 1)),
               "an error that echoes a control character");
    }
    return 0;
}
