// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A settings file: one full set of the window's settings in TOML, keyed by the runner's long
// option names:
//
//     function = "griewank"
//     genes = 10
//     crossover-rate = 0.6
//
// A list takes an entry's word, its text in the window (any case) or its position; a whole
// number a TOML integer; a real number an integer or a float. A setting left out takes the
// window's default, or follows the function and the encoding as in the window (genes, mutation,
// mutation-range).
//
// The file is read whole, then checked: every key on its own, then the settings together. The
// first fault in the file comes out as one line naming the file, the line and the key
// ("lesson.toml:7: genes: 7 is not accepted for The Shekel's Foxholes; accepted: 5 or 10"), a
// syntax error as "lesson.toml:3: ..."; and then the target is left as it was.

#include "settings.h"
#include "settingschanges.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace experiment {

// The settings the file gives, each placed at its line, for a caller that changes some of them
// afterwards (a command line). The file must hold a valid set on its own. `name` is the file's
// name in messages.
std::optional<SettingsError> parse_settings(std::string_view text, const std::string &name,
                                            SettingsChanges &target);
std::optional<SettingsError> read_settings_file(const std::string &path, SettingsChanges &target);

// The full settings the file gives.
std::optional<SettingsError> read_settings_file(const std::string &path, Settings &target);

// Every setting, one "key = value" line each in the order of setting_rules, after a comment
// line: a list as its word, a number so that it reads back exactly, in its shortest form. What
// the readers make of it equals `settings`. Check the stream afterwards.
void write_settings(std::ostream &out, const Settings &settings);
// The "key = value" lines of write_settings() without its comment line, in the same order: every
// setting, or with `unless_as_in` only those whose value differs from it (an arm's lines under
// its first arm's).
void write_setting_lines(std::ostream &out, const Settings &settings,
                         const Settings *unless_as_in = nullptr);
// One setting's value as write_settings() writes it: "\"gray\"", "32", "0.01", "1.0".
std::string setting_text(const Settings &settings, Setting setting);

} // namespace experiment
