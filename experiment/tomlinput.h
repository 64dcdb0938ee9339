// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pieces the settings and experiment readers share: reading a file whole, parsing it with
// toml++, and taking one value of it, each fault said as a SettingsError placed at
// "file:line". Internal to the library: its users never see toml++.

#include "settings.h"
#include "settingschanges.h"

#include <toml++/toml.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace experiment::toml_input {

// Files larger than this are refused before they are read: no settings file comes near it, and
// a device such as /dev/zero never ends.
inline constexpr std::size_t largest_file = 1 << 20;

// Nothing when `path` is a regular file; otherwise what it is, or why it cannot be looked at,
// placed at its name ("fifo.toml: not a regular file but a named pipe"). Looks, never opens.
std::optional<SettingsError> check_regular_file(const std::string &path);

// The characters of a key or a string that a message quotes; the rest is cut.
inline constexpr std::size_t longest_shown = 40;

// Reads `path` whole into `text`: a regular file only, so that a named pipe, a device or a folder
// is refused at once instead of blocking. A fault is placed at the file's name.
std::optional<SettingsError> read_file(const std::string &path, std::string &text);

// Parses TOML `text` into `table`; a syntax error is placed at `name`:line, and a key given
// twice in a table is said as "name: set twice (first at line 7)".
std::optional<SettingsError> parse(std::string_view text, const std::string &name,
                                   toml::table &table);

// "lesson.toml:7": where the node begins.
std::string place_of(const std::string &name, const toml::node &node);

// The table's keys and values in the order they stand in the file, so that of several faults the
// first one in the file is reported.
std::vector<std::pair<std::string_view, const toml::node *>>
in_file_order(const toml::table &table);

// A key or a string of the file as a message shows it: a bare key as it is, anything else quoted,
// with control characters escaped; both cut after `longest_shown` characters, so that a message
// stays on one short line whatever the file holds.
std::string shown_key(std::string_view key);
std::string shown_string(std::string_view text);
// What a value is, for "found ...": "\"five\"", "7.5", "true", "a table".
std::string found(const toml::node &node);

// Reads `node` as the value of `setting`, checked on its own (the settings that depend on each
// other are checked when resolved), and gives it to `changes` at `place`. A list takes an entry's
// word, its text or its position (as an integer or a string); a whole number an integer; a real
// number an integer or a float.
std::optional<SettingsError> read_setting(Setting setting, const toml::node &node,
                                          const std::string &place, SettingsChanges &changes);

// An integer from `low` to `high`.
std::optional<SettingsError> read_whole(std::string_view key, const toml::node &node,
                                        const std::string &place, std::int64_t low,
                                        std::int64_t high, std::int64_t &value);

// A string.
std::optional<SettingsError> read_string(std::string_view key, const toml::node &node,
                                         const std::string &place, std::string &value);

} // namespace experiment::toml_input
