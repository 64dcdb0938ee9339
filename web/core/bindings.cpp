// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's module: the settings, the lessons and the run of the layers below Qt, bound for
// JavaScript with embind (web/src/core.d.ts is the page's view of it). The page only forwards what
// the user did and shows what comes back; every rule, message and shown number is made here, by
// the same code the window and the runner use.
//
// The run is driven without a thread: the page calls step() from a Web Worker. The engine's
// settings (`define`), the decode range and the random source are global, so a run puts its own
// back before each piece of work and keeps its random state afterwards; several runs may then be
// alive at once without disturbing one another.

#include "armnames.h"
#include "armsummary.h"
#include "beststrip.h"
#include "chartfigures.h"
#include "chromosome.h"
#include "define.h"
#include "embeddedlessons.h"
#include "environ.h"
#include "experimentfile.h"
#include "mergedresults.h"
#include "numbertext.h"
#include "pace.h"
#include "plaintext.h"
#include "quantiles.h"
#include "random.h"
#include "resultline.h"
#include "settings.h"
#include "settingschanges.h"
#include "settingsfile.h"
#include "settingtext.h"
#include "stopreason.h"
#include "verdict.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

using emscripten::val;
using experiment::Setting;
using experiment::Settings;

namespace {

// The characters of what the page typed that a message quotes, and the largest lesson file a
// link may carry: as for files (experiment/tomlinput.h).
constexpr std::size_t longest_shown = 40;
constexpr std::size_t largest_file = 1 << 20;

// --- settings between JavaScript and C++ ---

struct FieldName
{
    Setting setting;
    const char *js; // the field of core.d.ts's Settings
};

constexpr FieldName field_names[] = {
    {Setting::Function, "function"},
    {Setting::Encoding, "encoding"},
    {Setting::Genes, "genes"},
    {Setting::Population, "population"},
    {Setting::Preservation, "preservation"},
    {Setting::Sampling, "sampling"},
    {Setting::Crossover, "crossover"},
    {Setting::Mutation, "mutation"},
    {Setting::CrossoverRate, "crossoverRate"},
    {Setting::MutationRate, "mutationRate"},
    {Setting::MutationRange, "mutationRange"},
    {Setting::Generations, "generations"},
    {Setting::Delay, "delay"},
};

// A setting as JavaScript gets it. A float field holding 0.6f goes out as 0.6, the shortest
// number that reads back as the same float, so that the page never shows 0.6000000238418579
// and what comes back is stored exactly.
double js_number(const Settings &settings, Setting setting)
{
    const double value = experiment::setting_value(settings, setting);
    if ((setting == Setting::CrossoverRate || setting == Setting::MutationRate)
        && std::isfinite(value)) {
        const numtext::Parsed<double> shortest =
            numtext::parse_real(numtext::shortest_text(static_cast<float>(value)));
        if (shortest.ok())
            return shortest.value;
    }
    return value;
}

val to_js(const Settings &settings)
{
    val object = val::object();
    for (const FieldName &field : field_names)
        object.set(field.js, js_number(settings, field.setting));
    return object;
}

// Anything the page sends becomes Settings: a field that is missing or not a number is NaN, which
// check_settings() refuses like any value out of range.
Settings from_js(const val &object)
{
    Settings settings;
    const bool is_object = object.typeOf().as<std::string>() == "object" && !object.isNull();
    for (const FieldName &field : field_names) {
        double value = std::numeric_limits<double>::quiet_NaN();
        if (is_object) {
            const val member = object[field.js];
            if (member.isNumber())
                value = member.as<double>();
        }
        experiment::set_setting(settings, field.setting, value);
    }
    return settings;
}

val success(const val &value)
{
    val outcome = val::object();
    outcome.set("ok", true);
    outcome.set("value", value);
    return outcome;
}

val failure(const std::string &error)
{
    val outcome = val::object();
    outcome.set("ok", false);
    outcome.set("error", error);
    return outcome;
}

// A fault of settings as the runner says one of its command line: "--genes: 7 is not accepted
// for The Shekel's Foxholes; accepted: 5 or 10"; a fault placed in a file as the file says it.
std::string runner_message(const experiment::SettingsError &error)
{
    if (error.place.empty() && !error.key.empty())
        return "--" + error.key + ": " + error.what;
    return error.message();
}

// What the page sent is echoed in a message, and may hold anything: one line, a name kept short.
std::string shown_name(const std::string &text)
{
    return plaintext::escaped(text, longest_shown);
}

// A fault that echoes a typed value, escaped as the runner escapes its messages.
std::string shown_fault(const std::string &fault)
{
    return plaintext::escaped(fault);
}

// --- the settings' rules ---

val rules()
{
    val list = val::array();
    for (int i = 0; i < experiment::setting_count; ++i) {
        const experiment::SettingRule &rule = experiment::setting_rules[std::size_t(i)];
        val entry = val::object();
        entry.set("name", std::string(rule.name));
        entry.set("label", std::string(experiment::setting_labels[std::size_t(i)]));
        val choices = val::array();
        for (const experiment::Choice &choice : rule.choices)
            choices.call<void>("push", std::string(choice.text));
        entry.set("choices", choices);
        entry.set("keptDuringRun",
                  experiment::kept_during_run(static_cast<experiment::Setting>(i)));
        switch (rule.kind) {
        case experiment::SettingKind::List:
            entry.set("kind", std::string("list"));
            entry.set("low", 0);
            entry.set("high", int(rule.choices.size()) - 1);
            break;
        case experiment::SettingKind::Whole:
        case experiment::SettingKind::Real:
            entry.set("kind",
                      std::string(rule.kind == experiment::SettingKind::Whole ? "whole" : "real"));
            entry.set("low", rule.low);
            // The mutation range's bound follows the function: check() says it.
            entry.set("high", rule.ranged ? rule.high : std::numeric_limits<double>::infinity());
            break;
        }
        list.call<void>("push", entry);
    }
    return list;
}

val default_settings()
{
    return to_js(Settings {});
}

val change(const val &settings_js, const std::string &name, const std::string &text)
{
    const std::optional<Setting> setting = experiment::find_setting(name);
    if (!setting)
        return failure("no setting is named '" + shown_name(name) + "'");
    double value = 0;
    if (auto fault = experiment::read_setting_text(*setting, text, value))
        return failure("--" + name + ": " + shown_fault(*fault));
    const Settings changed = experiment::with_change(from_js(settings_js), *setting, value);
    if (auto error = experiment::check_settings(changed))
        return failure(runner_message(*error));
    return success(to_js(changed));
}

std::string check(const val &settings_js)
{
    if (auto error = experiment::check_settings(from_js(settings_js)))
        return runner_message(*error);
    return {};
}

std::string number_text(double value)
{
    return numtext::general_text(value, 15);
}

std::string settings_toml(const val &settings_js)
{
    const Settings settings = from_js(settings_js);
    // The writer takes valid settings only: a list entry out of range has no word.
    if (experiment::check_settings(settings))
        return {};
    std::ostringstream out;
    experiment::write_settings(out, settings);
    return out.str();
}

val read_settings(const std::string &toml, const std::string &file_name)
{
    experiment::SettingsChanges changes;
    if (auto error = experiment::parse_settings(toml, file_name, changes))
        return failure(error->message());
    Settings settings;
    if (auto error = experiment::resolve(changes, settings))
        return failure(error->message());
    return success(to_js(settings));
}

// --- lessons ---

// A lesson file as the Lesson tab opens it: read and checked whole, Train's settings those of the
// first arm at the lesson's own pace.
val lesson_of(const std::string &toml, const std::string &file_name, const val &id)
{
    experiment::ExperimentFile file;
    if (auto error = experiment::parse_experiment(toml, file_name, file))
        return failure(error->message());
    std::vector<experiment::Arm> arms;
    if (auto error = experiment::resolve_arms(file, {}, arms))
        return failure(error->message());
    Settings train = arms.empty() ? Settings {} : arms.front().settings;
    if (file.train_delay)
        train.delay = *file.train_delay;
    val lesson = val::object();
    lesson.set("id", id);
    lesson.set("title", file.title);
    lesson.set("text", file.text);
    lesson.set("settings", to_js(train));
    lesson.set("experimentToml", file.arms.empty() ? val::null() : val(toml));
    return success(lesson);
}

val lesson_ids()
{
    val ids = val::array();
    for (const EmbeddedLesson &lesson : embedded_lessons)
        ids.call<void>("push", std::string(lesson.id));
    return ids;
}

val lesson(const std::string &id)
{
    for (const EmbeddedLesson &lesson : embedded_lessons) {
        if (lesson.id == id)
            return lesson_of(std::string(lesson.text), std::string(lesson.id) + ".toml",
                             val(std::string(lesson.id)));
    }
    return failure("no built-in lesson is named '" + shown_name(id) + "'");
}

val read_lesson(const std::string &toml, const std::string &file_name)
{
    return lesson_of(toml, file_name, val::null());
}

// A lesson in a link: the file's bytes in base64url (RFC 4648, section 5), without padding, so
// that the value needs no escaping in a URL's query or fragment.
constexpr char base64url[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string link_of_lesson(const std::string &toml)
{
    std::string link;
    link.reserve((toml.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < toml.size(); i += 3) {
        std::uint32_t group = std::uint32_t(static_cast<unsigned char>(toml[i])) << 16;
        if (i + 1 < toml.size())
            group |= std::uint32_t(static_cast<unsigned char>(toml[i + 1])) << 8;
        if (i + 2 < toml.size())
            group |= static_cast<unsigned char>(toml[i + 2]);
        const std::size_t chars = std::min<std::size_t>(toml.size() - i, 3) + 1;
        for (std::size_t c = 0; c < chars; ++c)
            link += base64url[(group >> (18 - 6 * c)) & 63];
    }
    return link;
}

val lesson_from_link(const std::string &param)
{
    const std::string name = "lesson link";
    // The longest file a reader takes, in link characters.
    if (param.size() > largest_file / 3 * 4)
        return failure(name + ": longer than any lesson file");
    if (param.size() % 4 == 1)
        return failure(name + ": cut short (" + std::to_string(param.size())
                       + " characters cannot be a whole file)");
    std::string toml;
    toml.reserve(param.size() / 4 * 3 + 2);
    std::uint32_t group = 0;
    int bits = 0;
    for (std::size_t i = 0; i < param.size(); ++i) {
        const char c = param[i];
        int value = -1;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '-')
            value = 62;
        else if (c == '_')
            value = 63;
        if (value < 0)
            return failure(name + ": character " + std::to_string(i + 1) + " ('"
                           + shown_name(std::string(1, c))
                           + "') is not one a link carries; was the link cut or changed?");
        group = (group << 6) | std::uint32_t(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            toml += static_cast<char>((group >> bits) & 0xff);
        }
    }
    if (toml.empty())
        return failure(name + ": empty");
    return lesson_of(toml, name, val::null());
}

// --- the run ---

// One run of the engine, made generation by generation. It records what the runner records
// (tools/runner/experiment.cpp), so that its result line is the runner's for the same settings
// and seed.
class WebRun
{
public:
    WebRun(const Settings &settings, std::uint64_t seed)
        : m_state(std::make_unique<State>(settings, seed))
    { }

    bool step(int generations)
    {
        State &s = *m_state;
        if (s.over)
            return false;
        const double best_before = s.run.best_value;
        activate();
        for (int i = 0; i < generations && !s.over; ++i) {
            if (!s.run.run_generation())
                finish();
        }
        s.random = rng::detail::generator;
        s.improved = s.run.best_value < best_before;
        return !s.over;
    }

    // Settings changed while the run goes, as a teacher changes them in the window: they take
    // effect at the next generation. Those the run keeps must stay as they are.
    std::string change(const val &settings_js)
    {
        State &s = *m_state;
        const Settings next = from_js(settings_js);
        for (int i = 0; i < experiment::setting_count; ++i) {
            const auto setting = static_cast<experiment::Setting>(i);
            if (experiment::kept_during_run(setting)
                && experiment::setting_value(next, setting)
                    != experiment::setting_value(s.settings, setting))
                return std::string(experiment::setting_labels[std::size_t(i)])
                    + " stays as it is while a run exists";
        }
        if (const auto fault = experiment::check_settings(next))
            return runner_message(*fault);
        s.settings = next;
        return {};
    }

    void terminate()
    {
        State &s = *m_state;
        if (s.over)
            return;
        s.run.request_stop();
        step(1);
    }

    int generation() const { return m_state->run.generation; }
    // Before the first generation has been evaluated there is nothing to show: NaN.
    double best_so_far() const
    {
        return std::isnan(m_state->run.gen_best.fitness) ? m_state->run.gen_best.fitness
                                                         : m_state->run.best_value;
    }
    double generation_best() const { return m_state->run.gen_best.fitness; }
    double average() const { return m_state->run.average; }
    double worst() const { return m_state->run.gen_worst.fitness; }
    double optimum() const { return m_state->optimum; }
    bool improved() const { return m_state->improved; }
    // The timer and the speed as the engine keeps them for the window: whole seconds since the
    // run began, and generations per second, both brought up to date at a generation, the speed
    // at most once a second.
    double elapsed() const { return m_state->run.elapsed; }
    double speed() const { return m_state->run.speed; }

    val best_genes() const
    {
        const std::vector<double> &genes = m_state->shown_genes;
        return val::global("Float64Array")
            .new_(emscripten::typed_memory_view(genes.size(), genes.data()));
    }

    std::string gene_text(int index) const
    {
        const std::vector<double> &genes = m_state->shown_genes;
        if (index < 0 || std::size_t(index) >= genes.size())
            return {};
        return gene_words(index, genes[std::size_t(index)]);
    }

    std::string strip_summary_text() const
    {
        return strip_summary(numtext::general_text(m_state->run.best_value, 15),
                             m_state->shown_genes.size());
    }

    std::string gene_shade_text(int index)
    {
        const std::vector<double> &genes = m_state->shown_genes;
        if (index < 0 || std::size_t(index) >= genes.size())
            return {};
        activate(); // the decode range is this run's
        return "rgb(" + std::to_string(gene_shade(genes[std::size_t(index)])) + ", 0, 0)";
    }

    std::string stop_reason() const { return stop_reason_text(m_state->run.stop_reason()); }

    std::string result_line() const
    {
        const State &s = *m_state;
        if (!s.over)
            return {};
        experiment::ResultLine line;
        line.seed = s.seed;
        line.outcome.final_best = s.run.best_value;
        line.outcome.generations = s.generations;
        line.outcome.optimum_generation = s.optimum_generation;
        line.best_so_far = stats::curve_changes(s.curve);
        line.arm = s.arm;
        line.arm_index = s.arm_index;
        line.run = s.run_number;
        line.identity = s.arm
            ? experiment::RunIdentity {experiment::settings_fingerprint(s.settings), s.first_seed,
                                       s.runs}
            : experiment::RunIdentity {experiment::settings_fingerprint(s.settings), s.seed, 1};
        return experiment::result_line_text(line);
    }

    std::string seed() const { return std::to_string(m_state->seed); }

    // The run as run `run` of the arm `arm` at `arm_index` of an experiment of `runs` runs per arm
    // from `first_seed` on; its seed is first_seed + run.
    void set_arm(const std::string &arm, int arm_index, std::uint64_t first_seed, int runs, int run)
    {
        State &s = *m_state;
        s.arm = arm;
        s.arm_index = arm_index;
        s.first_seed = first_seed;
        s.runs = runs;
        s.run_number = run;
    }

private:
    struct State;

    // Records the generations as the runner's recorder does; the three notifications run on this
    // thread, at once, since no main-thread host is installed.
    struct Recorder : RunObserver
    {
        explicit Recorder(State &state_)
            : state(state_)
        { }
        void show_best(Bench_Env &run) override;
        void show_timing(Bench_Env &) override { }
        void show_generation(Bench_Env &run) override;
        void RunFinished(Bench_Env &) override { }
        State &state;
    };

    struct State
    {
        State(const Settings &settings_, std::uint64_t seed_)
            : settings(settings_)
            , seed(seed_)
            , recorder(*this)
            , run((apply(settings_), true), &recorder)
        {
            optimum = define.object_value;
            rng::seed(seed);
            run.init_run();
            random = rng::detail::generator;
            // The first evaluation sets these; until then the read-outs say there is nothing.
            const double nothing = std::numeric_limits<double>::quiet_NaN();
            run.gen_best.fitness = nothing;
            run.gen_worst.fitness = nothing;
            run.average = nothing;
        }

        // The engine's globals as this run's settings have them. The page keeps the pace, so
        // the engine never sleeps between generations.
        static void apply(const Settings &settings)
        {
            experiment::apply_to_define(settings);
            define.delay = 0;
        }

        Settings settings;
        std::uint64_t seed;
        std::optional<std::string> arm; // none outside an experiment
        int arm_index = 0;
        std::uint64_t first_seed = 0;
        int runs = 1;
        int run_number = 0;
        rng::Xoshiro128 random;
        double optimum = 0;
        bool improved = false;
        bool over = false;
        std::vector<double> curve; // the best so far of every generation, as the runner keeps it
        int generations = 0;
        std::optional<int> optimum_generation;
        std::vector<double> shown_genes; // the best chromosome's genes, decoded when it came
        Recorder recorder;
        Bench_Env run;
    };

    // This run's settings, decode range and random state become the engine's.
    void activate()
    {
        State &s = *m_state;
        State::apply(s.settings);
        rng::detail::generator = s.random;
    }

    // After the loop has ended: the runner's RunFinished.
    void finish()
    {
        State &s = *m_state;
        s.over = true;
        s.generations = s.run.generation; // the loop counts a generation after its operators
        if (s.run.best_value <= define.object_value) {
            // The run ends before it shows the generation that reached the optimum.
            s.optimum_generation = s.run.generation;
            s.generations = s.run.generation + 1;
            s.curve.push_back(s.run.best_value);
        }
    }

    std::unique_ptr<State> m_state;
};

void WebRun::Recorder::show_best(Bench_Env &run)
{
    const int genes = run.best_chromosome.size();
    state.shown_genes.resize(std::size_t(std::max(genes, 0)));
    for (int i = 0; i < genes; ++i)
        state.shown_genes[std::size_t(i)] = decode_codon(run.best_chromosome.codons[i]);
}

void WebRun::Recorder::show_generation(Bench_Env &run)
{
    state.curve.push_back(run.best_value);
}

val start_run(const val &settings_js, const std::string &seed_text)
{
    const Settings settings = from_js(settings_js);
    if (auto error = experiment::check_settings(settings))
        return failure(runner_message(*error));
    std::uint64_t seed = 0;
    if (seed_text.empty()) {
        // As the runner: the time in seconds.
        seed = static_cast<std::uint64_t>(std::time(nullptr));
    } else if (auto fault = experiment::read_whole_text(
                   seed_text, 0, std::numeric_limits<std::uint64_t>::max(), seed)) {
        return failure("--seed: " + shown_fault(*fault));
    }
    return success(val(WebRun(settings, seed)));
}

// --- experiments ---

// An arm as the page holds it: {name, settings}, the name "" while the arm goes by its made name.
struct PageArm
{
    std::string name;
    Settings settings;
};

std::vector<PageArm> page_arms(const val &list)
{
    std::vector<PageArm> arms;
    if (!list.isArray())
        return arms;
    const auto count = list["length"].as<unsigned>();
    for (unsigned i = 0; i < count; ++i) {
        const val entry = list[i];
        PageArm &arm = arms.emplace_back();
        if (entry.typeOf().as<std::string>() == "object" && !entry.isNull()) {
            if (entry["name"].isString())
                arm.name = entry["name"].as<std::string>();
            arm.settings = from_js(entry["settings"]);
        } else {
            arm.settings = from_js(val::null());
        }
    }
    return arms;
}

val to_js(const PageArm &arm)
{
    val entry = val::object();
    entry.set("name", arm.name);
    entry.set("settings", to_js(arm.settings));
    return entry;
}

// The names the arms are shown by, as the desktop's Experiment tab makes them: the arm's own, or
// how it differs from the first (the first by its own values of what the others change).
std::vector<std::string> shown_names(const std::vector<PageArm> &arms)
{
    std::vector<std::string> names;
    std::vector<Settings> others;
    for (std::size_t i = 1; i < arms.size(); ++i)
        others.push_back(arms[i].settings);
    for (std::size_t i = 0; i < arms.size(); ++i) {
        if (!arms[i].name.empty())
            names.push_back(arms[i].name);
        else if (i == 0)
            names.push_back(experiment::first_arm_name(arms[0].settings, others));
        else
            names.push_back(experiment::difference_name(arms[i].settings, arms[0].settings));
    }
    return names;
}

val string_array(const std::vector<std::string> &texts)
{
    val list = val::array();
    for (const std::string &text : texts)
        list.call<void>("push", text);
    return list;
}

// Texts of files and names, each escaped as the runner escapes what it shows.
val escaped_array(const std::vector<std::string> &texts)
{
    val list = val::array();
    for (const std::string &text : texts)
        list.call<void>("push", plaintext::escaped(text));
    return list;
}

val arm_names(const val &arms_js)
{
    return string_array(shown_names(page_arms(arms_js)));
}

// The arms of the experiment, checked and named; the runner's message for an arm at fault.
std::optional<std::string> experiment_arms(const val &arms_js, std::vector<experiment::Arm> &arms)
{
    const std::vector<PageArm> page = page_arms(arms_js);
    if (page.empty())
        return "the experiment has no arms: add the current settings as its first arm";
    const std::vector<std::string> names = shown_names(page);
    std::vector<experiment::Arm> checked;
    for (std::size_t i = 0; i < page.size(); ++i) {
        if (auto error = experiment::check_settings(page[i].settings))
            return "arm \"" + shown_name(names[i]) + "\": " + runner_message(*error);
        if (auto fault = experiment::plain_line_fault(names[i]))
            return "arm name: " + *fault;
        checked.push_back({names[i], page[i].settings});
    }
    arms = std::move(checked);
    return std::nullopt;
}

// The arms with arm `index` named `typed`, as the desktop's arms table takes a name typed over
// one: without the spaces around it, refused in the desktop's words when it cannot be a name, and
// back to the made name when empty or the made name itself.
val rename_arm(const val &arms_js, int index, const std::string &typed)
{
    std::vector<PageArm> arms = page_arms(arms_js);
    if (index < 0 || static_cast<std::size_t>(index) >= arms.size())
        return failure("There is no arm " + std::to_string(index + 1) + " to rename.");
    const auto first = typed.find_first_not_of(" \t\r\n");
    const std::string name =
        first == std::string::npos ? std::string() : typed.substr(first, typed.find_last_not_of(" \t\r\n") - first + 1);
    if (auto fault = experiment::plain_line_fault(name))
        return failure("Arm name: " + plaintext::escaped(*fault) + ".");
    PageArm &arm = arms[static_cast<std::size_t>(index)];
    arm.name.clear();
    if (name != shown_names(arms)[static_cast<std::size_t>(index)])
        arm.name = name;
    // Results and files tell the arms apart by their names.
    const std::vector<std::string> names = shown_names(arms);
    for (std::size_t other = 0; other < names.size(); ++other)
        if (other != static_cast<std::size_t>(index) && names[other] == names[static_cast<std::size_t>(index)])
            return failure("Arm name: \"" + shown_name(names[other]) + "\""
                           + " is the name of arm " + std::to_string(other + 1) + " already.");
    val list = val::array();
    for (const PageArm &each : arms)
        list.call<void>("push", to_js(each));
    return success(list);
}

// Result lines ("" for none) with the runs of the arm named `from` under the name `to`, written
// again as the runner writes them: the results follow their arm's new name.
val renamed_lines(const val &lines_js, const std::string &from, const std::string &to)
{
    std::vector<std::string> lines;
    if (lines_js.isArray())
        for (const std::string &text : emscripten::vecFromJSArray<std::string>(lines_js)) {
            experiment::ResultLine line;
            if (!text.empty() && !experiment::parse_result_line(text, line) && line.arm == from) {
                line.arm = to;
                lines.push_back(experiment::result_line_text(line));
            } else {
                lines.push_back(text);
            }
        }
    return string_array(lines);
}

// The arms with `settings` added as the last, or the desktop's refusal of settings that are an
// arm already.
val add_arm(const val &arms_js, const val &settings_js)
{
    std::vector<PageArm> arms = page_arms(arms_js);
    const Settings settings = from_js(settings_js);
    if (auto error = experiment::check_settings(settings))
        return failure(runner_message(*error));
    const std::vector<std::string> names = shown_names(arms);
    for (std::size_t i = 0; i < arms.size(); ++i) {
        if (arms[i].settings == settings)
            return failure(experiment::same_arm_message(shown_name(names[i])));
    }
    arms.push_back({{}, settings});
    val list = val::array();
    for (const PageArm &arm : arms)
        list.call<void>("push", to_js(arm));
    return success(list);
}

// The runs per arm and first seed the page typed, checked as an experiment file checks them.
std::optional<std::string> read_plan(const std::string &runs_text, const std::string &seed_text,
                                     int &runs, std::uint64_t &seed)
{
    std::uint64_t whole = 0;
    if (auto fault = experiment::read_whole_text(runs_text, 1, 100000, whole))
        return "--runs: " + shown_fault(*fault);
    runs = static_cast<int>(whole);
    if (auto fault = experiment::read_whole_text(seed_text, 0, experiment::largest_file_seed, seed))
        return "--seed: " + shown_fault(*fault);
    if (auto fault = experiment::seeds_fault(seed, runs, experiment::largest_file_seed))
        return "--seed: " + *fault;
    return std::nullopt;
}

val experiment_toml(const val &arms_js, const std::string &runs_text, const std::string &seed_text,
                    const std::string &title)
{
    std::vector<experiment::Arm> arms;
    if (auto fault = experiment_arms(arms_js, arms))
        return failure(*fault);
    int runs = 0;
    std::uint64_t seed = 0;
    if (auto fault = read_plan(runs_text, seed_text, runs, seed))
        return failure(*fault);
    if (auto fault = experiment::plain_line_fault(title))
        return failure("title: " + *fault);
    experiment::Plan plan;
    plan.title = title;
    plan.runs = runs;
    plan.seed = seed;
    std::ostringstream out;
    experiment::write_experiment(out, plan, arms);
    return success(val(out.str()));
}

val read_experiment(const std::string &toml, const std::string &file_name)
{
    experiment::ExperimentFile file;
    if (auto error = experiment::parse_experiment(toml, file_name, file))
        return failure(error->message());
    std::vector<experiment::Arm> arms;
    if (auto error = experiment::resolve_arms(file, {}, arms))
        return failure(error->message());
    val experiment = val::object();
    experiment.set("title", file.title);
    experiment.set("runs", file.runs);
    experiment.set("seed", file.seed ? std::to_string(*file.seed) : std::string());
    val list = val::array();
    for (const experiment::Arm &arm : arms)
        list.call<void>("push", to_js(PageArm {arm.name, arm.settings}));
    experiment.set("arms", list);
    return success(experiment);
}

// Run `run` of arm `arm_index`, with seed first_seed + run; its result line is the one
// `varnelo-run --experiment` writes for it.
val start_arm_run(const val &arms_js, int arm_index, const std::string &runs_text,
                  const std::string &seed_text, int run)
{
    std::vector<experiment::Arm> arms;
    if (auto fault = experiment_arms(arms_js, arms))
        return failure(*fault);
    int runs = 0;
    std::uint64_t first_seed = 0;
    if (auto fault = read_plan(runs_text, seed_text, runs, first_seed))
        return failure(*fault);
    if (arm_index < 0 || std::size_t(arm_index) >= arms.size())
        return failure("there is no arm " + std::to_string(arm_index + 1));
    if (run < 0 || run >= runs)
        return failure("there is no run " + std::to_string(run) + " of " + std::to_string(runs));
    const experiment::Arm &arm = arms[std::size_t(arm_index)];
    WebRun made(arm.settings, first_seed + std::uint64_t(run));
    made.set_arm(arm.name, arm_index, first_seed, runs, run);
    return success(val(std::move(made)));
}

// --- the experiment's charts ---

// One copy out of the module's memory, not a call into JavaScript per number.
val number_array(const std::vector<double> &values)
{
    return val::global("Array").call<val>(
        "from", val(emscripten::typed_memory_view(values.size(), values.data())));
}

val number_or_null(double value)
{
    return std::isfinite(value) ? val(value) : val::null();
}

// A chart's table with its figures written as the desktop's tables write them, "" where none.
val table_of(const experiment::ChartTable &table)
{
    val shown = val::object();
    shown.set("title", plaintext::escaped(table.title));
    shown.set("valueAxis", plaintext::escaped(table.value_axis));
    shown.set("generationAxis", plaintext::escaped(table.generation_axis));
    shown.set("corner", plaintext::escaped(table.corner));
    shown.set("columns", escaped_array(table.columns));
    shown.set("rows", escaped_array(table.rows));
    val cells = val::array();
    for (const std::vector<double> &row : table.cells) {
        std::vector<std::string> texts;
        for (double cell : row)
            texts.push_back(std::isnan(cell) ? std::string() : experiment::chart_number(cell, "."));
        cells.call<void>("push", string_array(texts));
    }
    shown.set("cells", cells);
    shown.set("description", plaintext::escaped(table.description));
    return shown;
}

// How the arms are drawn, as in the desktop's charts: colour, dash and markers, arm by arm; they
// repeat after these.
val arm_styles()
{
    static constexpr const char *dashes[] = {"solid", "dash", "dot", "dashDot", "dashDotDot"};
    val styles = val::array();
    for (int i = 0; i < experiment::arm_style_count; ++i) {
        const experiment::ArmStyle style = experiment::arm_style(i);
        val shown = val::object();
        shown.set("colour", std::string(style.colour));
        shown.set("dash", std::string(dashes[static_cast<int>(style.dash)]));
        shown.set("markers", style.markers);
        styles.call<void>("push", shown);
    }
    return styles;
}

// The three charts' figures, as the desktop's Experiment tab draws them.
val charts_of(std::span<const experiment::ChartArm> arms, bool logarithmic_generations)
{
    val charts = val::object();
    std::vector<std::string> names;
    for (const experiment::ChartArm &arm : arms)
        names.push_back(arm.name);
    charts.set("names", escaped_array(names));

    const experiment::FinalBestFigures final_best = experiment::final_best_figures(arms);
    val boxes = val::array();
    for (const experiment::FinalBestFigures::Arm &arm : final_best.arms) {
        if (!arm.box) {
            boxes.call<void>("push", val::null());
            continue;
        }
        val box = val::object();
        box.set("lowerWhisker", arm.box->lower_whisker);
        box.set("lowerQuartile", arm.box->lower_quartile);
        box.set("median", arm.box->median);
        box.set("upperQuartile", arm.box->upper_quartile);
        box.set("upperWhisker", arm.box->upper_whisker);
        box.set("outliers", number_array(arm.shown_outliers));
        boxes.call<void>("push", box);
    }
    val shown = val::object();
    shown.set("boxes", boxes);
    shown.set("least", number_or_null(final_best.least));
    shown.set("most", number_or_null(final_best.most));
    shown.set("logarithmic", final_best.logarithmic);
    shown.set("low", final_best.low);
    shown.set("high", final_best.high);
    shown.set("table", table_of(final_best.table));
    charts.set("finalBest", shown);

    const experiment::RunLengthFigures run_lengths =
        experiment::run_length_figures(arms, logarithmic_generations);
    val lines = val::array();
    for (const auto &corners : run_lengths.lines) {
        std::vector<double> generations;
        std::vector<double> shares;
        for (const auto &[generation, share] : corners) {
            generations.push_back(generation);
            shares.push_back(share);
        }
        val line = val::object();
        line.set("generations", number_array(generations));
        line.set("shares", number_array(shares));
        lines.call<void>("push", line);
    }
    shown = val::object();
    shown.set("last", run_lengths.last);
    shown.set("lines", lines);
    shown.set("table", table_of(run_lengths.table));
    charts.set("runLengths", shown);

    const experiment::BestSoFarFigures best =
        experiment::best_so_far_figures(arms, logarithmic_generations);
    val bands = val::array();
    for (const experiment::BestSoFarFigures::Arm &arm : best.arms) {
        val band = val::object();
        band.set("generations",
                 number_array(std::vector<double>(arm.generations.begin(), arm.generations.end())));
        band.set("lowerQuartile", number_array(arm.band.lower_quartile));
        band.set("median", number_array(arm.band.median));
        band.set("upperQuartile", number_array(arm.band.upper_quartile));
        bands.call<void>("push", band);
    }
    shown = val::object();
    shown.set("longest", static_cast<double>(best.longest));
    shown.set("least", number_or_null(best.least));
    shown.set("most", number_or_null(best.most));
    shown.set("bands", bands);
    shown.set("table", table_of(best.table));
    charts.set("bestSoFar", shown);
    return charts;
}

// Result files read and merged (mergedresults.h), and, given the experiment's arms, checked
// against them as the desktop checks the files it opens; then the figures as the runner's
// --summarize and the desktop's tables show them.
val summarize_results(const val &files_js, const val &arms_js, const val &options)
{
    const bool is_object = options.typeOf().as<std::string>() == "object" && !options.isNull();
    const auto flag = [&](const char *name) {
        return is_object && options[name].typeOf().as<std::string>() == "boolean"
            && options[name].as<bool>();
    };
    const bool logarithmic_generations = flag("logGenerations");
    const bool with_lines = flag("lines");
    std::vector<std::istringstream> streams;
    std::vector<experiment::ResultSource> sources;
    if (files_js.isArray()) {
        const auto count = files_js["length"].as<unsigned>();
        streams.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            const val file = files_js[i];
            const bool is_file = file.typeOf().as<std::string>() == "object" && !file.isNull();
            const std::string name = is_file && file["name"].isString()
                ? file["name"].as<std::string>()
                : "file " + std::to_string(i + 1);
            const std::string text =
                is_file && file["text"].isString() ? file["text"].as<std::string>() : "";
            streams.emplace_back(text);
            sources.push_back({name, nullptr});
        }
        for (std::size_t i = 0; i < streams.size(); ++i)
            sources[i].in = &streams[i];
    }
    experiment::MergedResults merged;
    if (auto error = experiment::merge_results(sources, merged))
        return failure(plaintext::escaped(error->message()));

    std::vector<stats::ArmRuns> arm_runs;
    std::vector<std::string> missing;
    std::vector<std::vector<experiment::ResultLine>> by_arm;
    std::vector<const std::vector<experiment::ResultLine> *> lines_of_arm; // for the charts
    const bool checked = arms_js.isArray();
    if (checked) {
        std::vector<experiment::Arm> arms;
        if (auto fault = experiment_arms(arms_js, arms))
            return failure(*fault);
        if (auto fault = experiment::runs_of_arms(merged, arms, by_arm)) {
            std::string said = *fault;
            if (!said.empty() && said[0] >= 'a' && said[0] <= 'z')
                said[0] = char(said[0] - 'a' + 'A');
            return failure(plaintext::escaped(said) + ".");
        }
        for (std::size_t a = 0; a < arms.size(); ++a) {
            stats::ArmRuns &runs = arm_runs.emplace_back();
            runs.name = arms[a].name;
            lines_of_arm.push_back(&by_arm[a]);
            for (const experiment::ResultLine &line : by_arm[a]) {
                runs.outcomes.push_back(line.outcome);
                runs.seeds.push_back(line.seed);
            }
            if (merged.runs) {
                const std::vector<int> absent = experiment::missing_runs(by_arm[a], *merged.runs);
                if (!absent.empty())
                    missing.push_back(experiment::missing_runs_text(arms[a].name, absent));
            }
        }
    } else {
        for (const experiment::MergedArm &arm : merged.arms) {
            stats::ArmRuns &runs = arm_runs.emplace_back();
            runs.name = arm.name.value_or("base"); // as the runner names runs outside one
            lines_of_arm.push_back(&arm.runs);
            for (const experiment::ResultLine &line : arm.runs) {
                runs.outcomes.push_back(line.outcome);
                runs.seeds.push_back(line.seed);
            }
        }
    }
    const stats::ExperimentSummary summary = stats::summarize_arms(arm_runs);

    // The merged lines written again as the runner writes them, arm by arm and run by run. Checked
    // against arms with a known plan, run r of arm a has the place a * runs + r ("" while missing),
    // so that the page can make the missing runs into their places; a line beyond the plan follows.
    std::vector<std::string> lines;
    std::vector<std::string> beyond;
    const int planned = checked && merged.runs ? *merged.runs : 0;
    if (with_lines && planned > 0)
        lines.assign(lines_of_arm.size() * static_cast<std::size_t>(planned), std::string());
    for (std::size_t a = 0; with_lines && a < lines_of_arm.size(); ++a) {
        std::vector<const experiment::ResultLine *> sorted;
        for (const experiment::ResultLine &line : *lines_of_arm[a])
            sorted.push_back(&line);
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto *x, const auto *y) { return x->run < y->run; });
        for (const experiment::ResultLine *line : sorted) {
            if (line->run >= 0 && line->run < planned)
                lines[a * static_cast<std::size_t>(planned) + static_cast<std::size_t>(line->run)] =
                    experiment::result_line_text(*line);
            else
                (planned > 0 ? beyond : lines).push_back(experiment::result_line_text(*line));
        }
    }
    lines.insert(lines.end(), beyond.begin(), beyond.end());

    val result = val::object();
    result.set("runs", merged.runs ? val(*merged.runs) : val::null());
    result.set("firstSeed",
               merged.first_seed ? val(std::to_string(*merged.first_seed)) : val::null());
    std::vector<std::string> columns;
    for (const stats::ColumnText &column : stats::summary_columns)
        columns.emplace_back(column.title);
    result.set("columns", string_array(columns));
    val rows = val::array();
    for (const stats::ArmSummary &arm : summary.arms) {
        std::vector<std::string> row;
        for (std::size_t c = 0; c < stats::summary_column_count; ++c)
            row.push_back(stats::cell_text(arm, static_cast<stats::SummaryColumn>(c)));
        rows.call<void>("push", escaped_array(row));
    }
    result.set("rows", rows);
    // The pairs as the desktop's pairs table has them.
    std::vector<std::string> pair_columns;
    for (const stats::ColumnText &column : stats::pair_columns)
        pair_columns.emplace_back(column.title);
    result.set("pairColumns", string_array(pair_columns));
    val pairs = val::array();
    for (const stats::PairSummary &pair : summary.pairs) {
        pairs.call<void>(
            "push",
            string_array({plaintext::escaped(summary.arms[pair.first].name + " / "
                                             + summary.arms[pair.second].name),
                          std::to_string(pair.comparison.runs), stats::p_value_text(pair.p_holm),
                          pair.a12 ? numtext::fixed_text(*pair.a12, 2) : std::string()}));
    }
    result.set("pairs", pairs);
    result.set("verdicts", escaped_array(summary.verdicts));
    result.set("notes", escaped_array(merged.notes));
    result.set("missing", string_array(missing));
    result.set("lines", string_array(lines));
    std::vector<experiment::ChartArm> chart_arms;
    for (std::size_t a = 0; a < arm_runs.size(); ++a)
        chart_arms.push_back({arm_runs[a].name, *lines_of_arm[a]});
    result.set("charts", charts_of(chart_arms, logarithmic_generations));
    return success(result);
}

// --- the runs' pace ---

// "Time left: 1 min 05 s" for `runs_left` runs at the pace of the runs that arrived at
// `arrivals_js` (milliseconds, ascending, on the clock of `now_ms`).
std::string time_left(const val &arrivals_js, double now_ms, int runs_left)
{
    std::vector<std::int64_t> arrivals;
    if (arrivals_js.isArray())
        for (double at : emscripten::vecFromJSArray<double>(arrivals_js))
            if (std::isfinite(at))
                arrivals.push_back(static_cast<std::int64_t>(at));
    if (!std::is_sorted(arrivals.begin(), arrivals.end()) || !std::isfinite(now_ms))
        return experiment::time_left_text(std::nullopt);
    return experiment::time_left_text(
        experiment::seconds_left(arrivals, static_cast<std::int64_t>(now_ms), runs_left));
}

std::string done_text(double seconds)
{
    return experiment::done_text(seconds);
}

std::string lesson_refusal(bool run_exists, bool experiment_running)
{
    return experiment::lesson_refusal(run_exists, experiment_running).value_or("");
}

} // namespace

EMSCRIPTEN_BINDINGS(varnelo_core)
{
    using namespace emscripten;
    class_<WebRun>("Run")
        .function("step", &WebRun::step)
        .function("terminate", &WebRun::terminate)
        .property("generation", &WebRun::generation)
        .property("bestSoFar", &WebRun::best_so_far)
        .property("generationBest", &WebRun::generation_best)
        .property("average", &WebRun::average)
        .property("worst", &WebRun::worst)
        .property("optimum", &WebRun::optimum)
        .property("improved", &WebRun::improved)
        .property("elapsed", &WebRun::elapsed)
        .property("speed", &WebRun::speed)
        .function("bestGenes", &WebRun::best_genes)
        .function("geneText", &WebRun::gene_text)
        .function("stripSummary", &WebRun::strip_summary_text)
        .function("geneShade", &WebRun::gene_shade_text)
        .function("stopReason", &WebRun::stop_reason)
        .function("resultLine", &WebRun::result_line)
        .function("change", &WebRun::change)
        .function("seed", &WebRun::seed);

    function("rules", &rules);
    function("defaultSettings", &default_settings);
    function("change", &change);
    function("check", &check);
    function("startRun", &start_run);
    function("numberText", &number_text);
    function("lessonIds", &lesson_ids);
    function("lesson", &lesson);
    function("readLesson", &read_lesson);
    function("readSettings", &read_settings);
    function("settingsToml", &settings_toml);
    function("lessonFromLink", &lesson_from_link);
    function("linkOfLesson", &link_of_lesson);
    function("armNames", &arm_names);
    function("addArm", &add_arm);
    function("renameArm", &rename_arm);
    function("renamedLines", &renamed_lines);
    function("experimentToml", &experiment_toml);
    function("readExperiment", &read_experiment);
    function("startArmRun", &start_arm_run);
    function("summarizeResults", &summarize_results);
    function("timeLeft", &time_left);
    function("doneText", &done_text);
    function("lessonRefusal", &lesson_refusal);
    function("armStyles", &arm_styles);
}
