// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "plaintext.h"

#include <array>
#include <cstdio>

namespace plaintext {

namespace {

// Above every code point (the largest is 0x10FFFF), so it cannot be mistaken for a decoded
// character.
constexpr char32_t not_utf8 = 0xFFFFFFFF;

// The code point that begins at text[at] and its length in bytes; a byte that does not begin a
// well-formed UTF-8 sequence is `not_utf8`, one byte long.
std::pair<char32_t, std::size_t> decode(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) {
        return static_cast<unsigned char>(text[i]);
    };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0; // below it, the sequence is overlong
    // Lead bytes 110xxxxx, 1110xxxx and 11110xxx start two-, three- and four-byte sequences; a
    // stray continuation byte (10xxxxxx) or a byte from F8 up falls to the else.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
        least = 0x10000;
    } else {
        return {not_utf8, 1};
    }
    // A sequence cut short by the end of the text is rejected one byte at a time, so the caller
    // moves on to the next byte.
    if (at + length > text.size())
        return {not_utf8, 1};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return {not_utf8, 1};
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below 0x80), values past 0x10FFFF and UTF-16
    // surrogates.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {not_utf8, 1};
    return {c, length};
}

} // namespace

bool is_control(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

std::optional<char32_t> first_control(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const auto [c, length] = decode(text, at);
        // An undecodable byte is reported as U+FFFD, the replacement character.
        if (c == not_utf8)
            return 0xFFFD;
        if (is_control(c))
            return c;
        at += length;
    }
    return std::nullopt;
}

std::string code_point_name(char32_t c)
{
    std::array<char, 16> name;
    // At least four hex digits: 0x1B gives "U+001B", 0x1F600 gives "U+1F600".
    std::snprintf(name.data(), name.size(), "U+%04X", static_cast<unsigned>(c));
    return name.data();
}

std::string escaped(std::string_view text, std::size_t longest, bool quoted)
{
    std::string out;
    std::size_t count = 0;
    // Counts characters, not bytes, with each bad byte as one: "abc" at longest 2 is "ab...", at
    // longest 3 "abc".
    for (std::size_t at = 0; at < text.size(); ++count) {
        if (count == longest) {
            out += "...";
            break;
        }
        const auto [c, length] = decode(text, at);
        std::array<char, 16> code;
        if (c == not_utf8) {
            std::snprintf(code.data(), code.size(), "\\x%02X",
                          static_cast<unsigned char>(text[at]));
            out += code.data();
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (is_control(c)) {
            std::snprintf(code.data(), code.size(), "\\u%04X", static_cast<unsigned>(c));
            out += code.data();
        } else if (quoted && (c == '"' || c == '\\')) {
            out += '\\';
            out += static_cast<char>(c);
        } else {
            // Copies the sequence's own bytes unchanged.
            out.append(text.substr(at, length));
        }
        at += length;
    }
    return out;
}

} // namespace plaintext
