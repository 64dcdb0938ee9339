// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Settings and experiment files under arbitrary input, read both ways. Whatever the text, the
// readers must return (never crash, never throw); a fault is one line that begins with the file's
// name, quotes the file only cut short and escaped, and the target is then left as it was; settings
// handed out pass check_settings(), and written again they read back equal.

#include "experimentfile.h"
#include "plaintext.h"
#include "settingsfile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

void expect(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "settingsfile_fuzzer: %s\n", what);
        std::abort();
    }
}

void expect_fault(const experiment::SettingsError &error)
{
    const std::string message = error.message();
    expect(message.starts_with("f.toml:") && message.find('\n') == std::string::npos,
           "a fault that is not one line naming the file");
    // What a message quotes of the file is cut and escaped, whatever the file holds.
    expect(message.size() < 1000, "a fault that quotes too much of the file");
    expect(!plaintext::first_control(message), "a fault with a control character");
}

void read_as_settings(const std::string &text)
{
    experiment::SettingsChanges changes;
    changes.give(experiment::Setting::Population, 77);
    if (const auto error = experiment::parse_settings(text, "f.toml", changes)) {
        expect_fault(*error);
        expect(changes.value(experiment::Setting::Population) == 77
                   && changes.place(experiment::Setting::Population).empty(),
               "a bad file changed the target");
        return;
    }
    experiment::Settings settings;
    expect(!experiment::resolve(changes, settings), "a file read whole that does not resolve");
    expect(!experiment::check_settings(settings), "settings out of range");
    std::ostringstream written;
    experiment::write_settings(written, settings);
    experiment::SettingsChanges again;
    experiment::Settings back;
    expect(!experiment::parse_settings(written.str(), "f.toml", again)
               && !experiment::resolve(again, back) && back == settings,
           "written settings do not read back equal");
}

void read_as_experiment(const std::string &text)
{
    experiment::ExperimentFile file;
    file.title = "before";
    if (const auto error = experiment::parse_experiment(text, "f.toml", file)) {
        expect_fault(*error);
        expect(file.title == "before" && file.arms.empty(), "a bad file changed the target");
        return;
    }
    std::vector<experiment::Arm> arms;
    expect(!experiment::resolve_arms(file, {}, arms),
           "an experiment read whole that does not resolve");
    expect(!arms.empty(), "no arm");
    for (const experiment::Arm &arm : arms)
        expect(!experiment::check_settings(arm.settings), "an arm out of range");
    expect(file.runs >= 1 && file.runs <= 100000, "runs");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    try {
        read_as_settings(text);
        read_as_experiment(text);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "settingsfile_fuzzer: a reader threw: %s\n", e.what());
        std::abort();
    }
    return 0;
}
