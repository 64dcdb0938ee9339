// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "plaintext.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// What reaches a terminal: C0, DEL and C1 controls and bytes that are not UTF-8 are escaped;
// other text, accents and wide characters included, is kept; the cut counts characters.
TEST(PlainText, EscapesWhatATerminalWouldActOn)
{
    struct Case
    {
        std::string text;
        std::size_t longest;
        bool quoted;
        std::string shown;
        std::optional<char32_t> control;
    };
    const Case cases[] = {
        {"plain", 40, false, "plain", std::nullopt},
        {std::string("a\0b\x1b[31m", 8), 40, false, "a\\u0000b\\u001B[31m", 0},
        {"line\nbreak\ttab\rcr", 40, false, "line\\nbreak\\ttab\\rcr", '\n'},
        {"del\x7f", 40, false, "del\\u007F", 0x7F},
        {"csi \xc2\x9b" "31m", 40, false, "csi \\u009B31m", 0x9B},
        {"bad \xff\xc3", 40, false, "bad \\xFF\\xC3", 0xFFFD},
        {"overlong \xc0\xaf", 40, false, "overlong \\xC0\\xAF", 0xFFFD},
        {"Gr\xc3\xb6\xc3\x9f" "e \xe2\x82\xac \xf0\x9f\x8e\x89", 40, false,
         "Gr\xc3\xb6\xc3\x9f" "e \xe2\x82\xac \xf0\x9f\x8e\x89", std::nullopt},
        {"say \"hi\" \\", 40, true, "say \\\"hi\\\" \\\\", std::nullopt},
        {"say \"hi\" \\", 40, false, "say \"hi\" \\", std::nullopt},
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 3, false, "\xc3\xa9\xc3\xa9\xc3\xa9...", std::nullopt},
        {"abc", 3, false, "abc", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(plaintext::escaped(c.text, c.longest, c.quoted), c.shown);
        EXPECT_EQ(plaintext::first_control(c.text), c.control);
    }
    EXPECT_EQ(plaintext::code_point_name(0x1B), "U+001B");
}
