// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "resultline.h"

#include "settingsfile.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <ostream>

namespace experiment {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// A fault of the line: thrown inside the reader, handed back as a SettingsError.
struct LineFault
{
    // The key the fault belongs to, or empty when the line as a whole is at fault (not JSON, not
    // an object); SettingsError::message() then leaves it out.
    std::string key;
    std::string what;
};

// A value as a message shows it, cut so that the message stays on one line.
std::string found(const json &value)
{
    // Non-ASCII text is escaped and bytes that are not valid UTF-8 are replaced, so dumping never
    // throws. The cut keeps 37 characters plus "...", 40 in all.
    std::string text = value.dump(-1, ' ', true, json::error_handler_t::replace);
    if (text.size() > 40)
        text = text.substr(0, 37) + "...";
    return "found " + text;
}

// A key whose value is null counts as present; callers that accept null test for it themselves.
const json &member(const json &object, const char *key)
{
    const auto at = object.find(key);
    if (at == object.end())
        throw LineFault {key, "missing"};
    return *at;
}

// Only JSON integers pass, so 1.0 is refused. Negative numbers are refused before the unsigned
// comparison, because the || stops at them. For an int field `high` is the largest int, which
// keeps the later cast to int in range.
std::uint64_t read_unsigned(const json &value, const char *key, std::uint64_t high)
{
    const bool negative =
        !value.is_number_unsigned() && value.is_number_integer() && value.get<std::int64_t>() < 0;
    if (!value.is_number_integer() || negative || value.get<std::uint64_t>() > high)
        throw LineFault {
            key, "expected a whole number from 0 to " + std::to_string(high) + ", " + found(value)};
    return value.get<std::uint64_t>();
}

// The key must be present, with a whole number from 0 to the largest int.
int read_int(const json &object, const char *key)
{
    return static_cast<int>(
        read_unsigned(member(object, key), key, std::numeric_limits<int>::max()));
}

// Integers are accepted as well as reals. isfinite refuses any NaN or infinite value the parser
// may hand back.
double read_real(const json &value, const char *key)
{
    if (!value.is_number() || !std::isfinite(value.get<double>()))
        throw LineFault {key, "expected a finite number, " + found(value)};
    return value.get<double>();
}

// Worked example with generations 101: [[0,3.25],[4,2.5],[37,0.5]] passes. [[1,2]] is refused as
// beginning at 1. [[0,3],[4,2],[4,1]] is refused because 4 follows 4. [[0,3],[101,2]] is refused
// as beyond the 101 generations. An empty list passes only when generations is 0.
std::vector<stats::CurveChange> read_changes(const json &value, const char *key, int generations)
{
    if (!value.is_array())
        throw LineFault {key, "expected a list of [generation, value] pairs, " + found(value)};
    std::vector<stats::CurveChange> changes;
    changes.reserve(value.size());
    for (const json &pair : value) {
        if (!pair.is_array() || pair.size() != 2)
            throw LineFault {key, "expected a [generation, value] pair, " + found(pair)};
        const int generation =
            static_cast<int>(read_unsigned(pair[0], key, std::numeric_limits<int>::max()));
        // The -1 is never used: while the list is empty, the test below checks for generation 0
        // instead.
        const int previous = changes.empty() ? -1 : changes.back().generation;
        if (changes.empty() ? generation != 0 : generation <= previous)
            throw LineFault {key,
                             changes.empty()
                                 ? "the curve begins at generation " + std::to_string(generation)
                                     + ", not 0"
                                 : "generation " + std::to_string(generation) + " follows "
                                     + std::to_string(previous) + "; they must ascend"};
        if (generation >= generations)
            throw LineFault {key,
                             "generation " + std::to_string(generation) + " is beyond the "
                                 + std::to_string(generations) + " generations evaluated"};
        changes.push_back({generation, read_real(pair[1], key)});
    }
    if (changes.empty() && generations > 0)
        throw LineFault {key, "no values for " + std::to_string(generations) + " generations"};
    return changes;
}

// The first-format curve must hold exactly one value per generation. It is turned into changes so
// that both formats end up in best_so_far alike.
std::vector<stats::CurveChange> read_old_curve(const json &value, const char *key, int generations)
{
    if (!value.is_array())
        throw LineFault {key, "expected a list of numbers, " + found(value)};
    if (value.size() != static_cast<std::size_t>(generations))
        throw LineFault {key,
                         std::to_string(value.size()) + " values for " + std::to_string(generations)
                             + " generations"};
    std::vector<double> curve;
    curve.reserve(value.size());
    for (const json &number : value)
        curve.push_back(read_real(number, key));
    return stats::curve_changes(curve);
}

// The checks run in the order of the keys below, so a line with several faults reports the first
// one met in that order.
ResultLine read_line(std::string_view text)
{
    // With exceptions off, text that is not JSON comes back as a discarded value instead of
    // throwing.
    const json object = json::parse(text.begin(), text.end(), nullptr, false);
    if (object.is_discarded())
        throw LineFault {"", "not a line of JSON"};
    if (!object.is_object())
        throw LineFault {"", "not a JSON object"};

    ResultLine line;
    line.format = 1;
    if (const auto format = object.find("format"); format != object.end()) {
        // A missing "format" means format 1. The bound of 1000000 only keeps the cast to int in
        // range; the test below narrows it to 1..result_format.
        line.format = static_cast<int>(read_unsigned(*format, "format", 1000000));
        if (line.format < 1 || line.format > result_format)
            throw LineFault {"format",
                             "format " + std::to_string(line.format)
                                 + " is not one this program reads (1 or "
                                 + std::to_string(result_format) + ")"};
    }

    // "arm" must be present even when null; a null arm leaves line.arm empty.
    const json &arm = member(object, "arm");
    if (!arm.is_null() && !arm.is_string())
        throw LineFault {"arm", "expected a name or null, " + found(arm)};
    if (arm.is_string())
        line.arm = arm.get<std::string>();
    line.arm_index = read_int(object, "arm_index");
    line.run = read_int(object, "run");
    line.seed =
        read_unsigned(member(object, "seed"), "seed", std::numeric_limits<std::uint64_t>::max());
    // Lines of the first format, and lines written without an experiment's plan, have none.
    if (object.contains("settings_hash") || object.contains("first_seed")
        || object.contains("runs")) {
        RunIdentity identity;
        identity.first_seed = read_unsigned(member(object, "first_seed"), "first_seed",
                                            std::numeric_limits<std::uint64_t>::max());
        identity.runs = read_int(object, "runs");
        const json &hash = member(object, "settings_hash");
        if (!hash.is_string() || hash.get<std::string>().empty())
            throw LineFault {"settings_hash", "expected the settings' fingerprint, " + found(hash)};
        identity.settings_hash = hash.get<std::string>();
        // With runs 30, runs 0 to 29 pass and run 30 is refused.
        if (line.run >= identity.runs)
            throw LineFault {"run",
                             "run " + std::to_string(line.run) + " is beyond the "
                                 + std::to_string(identity.runs) + " runs per arm"};
        // The sum is unsigned and wraps modulo 2^64: a first_seed of 2^64 - 1 with run 1 expects
        // seed 0.
        if (line.seed != identity.first_seed + static_cast<std::uint64_t>(line.run))
            throw LineFault {"seed",
                             std::to_string(line.seed) + " is not first_seed "
                                 + std::to_string(identity.first_seed) + " plus run "
                                 + std::to_string(line.run)};
        line.identity = std::move(identity);
    }

    line.outcome.final_best = read_real(member(object, "final_best"), "final_best");
    line.outcome.generations = read_int(object, "generations");
    const json &optimum = member(object, "optimum_generation");
    // Null means the optimum was not reached. A value must lie below generations: with 101
    // generations, 100 passes and 101 is refused.
    if (!optimum.is_null()) {
        const int generation = static_cast<int>(
            read_unsigned(optimum, "optimum_generation", std::numeric_limits<int>::max()));
        if (generation >= line.outcome.generations)
            throw LineFault {"optimum_generation",
                             std::to_string(generation) + " is beyond the "
                                 + std::to_string(line.outcome.generations)
                                 + " generations evaluated"};
        line.outcome.optimum_generation = generation;
    }
    // Format 2 and above read only "improvements", format 1 only "best_so_far"; the other key, if
    // present, is passed over.
    line.best_so_far = line.format >= 2
        ? read_changes(member(object, "improvements"), "improvements", line.outcome.generations)
        : read_old_curve(member(object, "best_so_far"), "best_so_far", line.outcome.generations);
    return line;
}

} // namespace

// arm_index, identity and format are left out of the comparison. A first-format line and a
// format-2 line of the same run therefore compare equal.
bool ResultLine::same_run(const ResultLine &other) const
{
    return arm == other.arm && run == other.run && seed == other.seed && outcome == other.outcome
        && best_so_far == other.best_so_far;
}

std::string settings_fingerprint(const Settings &settings)
{
    // FNV-1a over the settings as a settings file writes them: fixed on every platform.
    std::uint64_t hash = 14695981039346656037u;
    const auto add = [&hash](std::string_view text) {
        for (const char c : text) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211u;
        }
    };
    // The settings are fed in setting order as "name=text\n". A change of any setting's name,
    // order or written text changes the fingerprint.
    for (int i = 0; i < setting_count; ++i) {
        const auto setting = static_cast<Setting>(i);
        add(rule_of(setting).name);
        add("=");
        add(setting_text(settings, setting));
        add("\n");
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    // The lowest four bits go to the last digit, so the text is the hash in hexadecimal with
    // leading zeros kept, always 16 digits.
    for (int i = 15; i >= 0; --i, hash >>= 4)
        text[static_cast<std::size_t>(i)] = digits[hash & 15];
    return text;
}

std::string result_line_text(const ResultLine &line)
{
    // Ordered, so that every line reads in the same order as the documentation.
    ordered_json out;
    // Lines are always written in the current format, with "improvements". A line read in format 1
    // is therefore written back in format 2.
    out["format"] = result_format;
    out["arm"] = line.arm ? ordered_json(*line.arm) : ordered_json(nullptr);
    out["arm_index"] = line.arm_index;
    out["run"] = line.run;
    out["seed"] = line.seed;
    // The three identity keys are written together or not at all, which matches the all-or-none
    // rule read_line applies.
    if (line.identity) {
        out["first_seed"] = line.identity->first_seed;
        out["runs"] = line.identity->runs;
        out["settings_hash"] = line.identity->settings_hash;
    }
    out["final_best"] = line.outcome.final_best;
    out["generations"] = line.outcome.generations;
    out["optimum_generation"] = line.outcome.optimum_generation
        ? ordered_json(*line.outcome.optimum_generation)
        : ordered_json(nullptr);
    ordered_json changes = ordered_json::array();
    for (const stats::CurveChange &change : line.best_so_far)
        changes.push_back({change.generation, change.value});
    out["improvements"] = std::move(changes);
    // Unlike found(), non-ASCII text is kept as UTF-8, and only invalid bytes are replaced.
    return out.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

void write_result_line(std::ostream &out, const ResultLine &line)
{
    out << result_line_text(line) << '\n';
}

std::optional<SettingsError> parse_result_line(std::string_view text, ResultLine &target)
{
    try {
        // read_line builds a fresh line, so `target` is assigned only once the whole line has
        // passed.
        target = read_line(text);
    } catch (const LineFault &fault) {
        // The place is left empty; the caller adds the file and line.
        return SettingsError {{}, fault.key, fault.what};
    }
    return std::nullopt;
}

} // namespace experiment
