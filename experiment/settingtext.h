// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A setting's value typed as text, read the way the window's edits read it, and the words for a
// text that cannot be taken: the runner says them after the option's name ("--genes: 'five' is
// not a whole number"), the browser after the setting's. Also what follows a change of one
// setting in the window.

#include "settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace experiment {

// A whole number: plain decimal with an optional sign; "050" is 50, "0x10", "1e3" and "12abc" are
// not numbers. A negative number other than 0 is out of range (every range here starts at 0 or
// above), as is a value beyond 64 bits, never wrapped. Nothing when `text` is a number from `low`
// to `high` (then in `value`); else "'12abc' is not a whole number", "500 is not between 0 and
// 100" or "the value is empty; give a whole number between 0 and 100".
std::optional<std::string> read_whole_text(std::string_view text, std::uint64_t low,
                                           std::uint64_t high, std::uint64_t &value);

// A decimal number: "." as separator, an optional exponent; no "inf", "nan" or hexadecimal.
// Nothing when it is one (then in `value`); else "'x' is not a number" or "the value is empty;
// give a number".
std::optional<std::string> read_real_text(std::string_view text, double &value);

// The value of `setting` typed as `text`, checked on its own: a list entry's text, word or
// position (find_choice), a whole number in its range, a real number in its range (the mutation
// range in any, since its bound depends on the function). Nothing when taken (then in `value`,
// as setting_value() has it).
std::optional<std::string> read_setting_text(Setting setting, std::string_view text, double &value);

// `settings` with `setting` at `value`, and what the window changes with it: a new function
// brings its first gene number and its mutation range (default_mutation_range); a new encoding
// brings its first mutation (default_mutation), and under naive encoding a function that is not
// real-valued a mutation range of 1. An entry chosen again brings the same, as a pick from the
// window's lists runs its handler whatever was picked before.
Settings with_change(Settings settings, Setting setting, double value);

} // namespace experiment
