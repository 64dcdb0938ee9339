// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts from files and command lines, made safe to show: a name that holds a NUL or a colour
// escape must not reach a terminal as it is, and a megabyte of it must not reach a message.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace plaintext {

// The C0 controls, DEL and the C1 controls: the code points a terminal may act on.
bool is_control(char32_t c);

// The first control character of UTF-8 `text`, if any. Bytes that are not UTF-8 count as
// controls too (as U+FFFD): a terminal may read them as the start of an escape.
std::optional<char32_t> first_control(std::string_view text);

// "U+001B", the way a message names a character.
std::string code_point_name(char32_t c);

// `text` with every control character written as an escape ("\n", "\t", "\r", else "\u001B"), a
// byte that is not UTF-8 as "\xFF", and for a `quoted` text the quote and the backslash escaped
// too; cut after `longest` characters, with "..." for the rest.
std::string escaped(std::string_view text, std::size_t longest = std::string_view::npos,
                    bool quoted = false);

} // namespace plaintext
