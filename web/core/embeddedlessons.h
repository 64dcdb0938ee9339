// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in lessons (data/lessons/*.toml), compiled into the module when it is built.

#include <array>
#include <span>
#include <string_view>

struct EmbeddedLesson
{
    std::string_view id; // the file's name without ".toml": "02-gray-binary-sphere"
    std::string_view text; // the file, byte for byte
};

// Sorted by id, as the files sort by name.
extern const std::span<const EmbeddedLesson> embedded_lessons;
