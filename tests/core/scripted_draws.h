// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A tiny scripted random source for the core tests: it hands out the listed rand() and rand31()
// values in order and replaces this thread's source while it lives. A draw of the other kind, or
// one past the end of the script, fails the test.

#include "random.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

class ScriptedDraws : public rng::Source
{
public:
    enum Kind { Rand, Rand31 };
    struct Draw
    {
        Kind kind;
        std::int32_t value;
    };

    ScriptedDraws(std::initializer_list<Draw> draws)
        : m_draws(draws)
        , m_scope(*this)
    { }
    ~ScriptedDraws() override { EXPECT_EQ(m_next, m_draws.size()) << "scripted draws left over"; }

    int rand() override { return take(Rand); }
    std::int32_t rand31() override { return take(Rand31); }

    std::size_t used() const { return m_next; }

private:
    std::int32_t take(Kind kind)
    {
        if (m_next == m_draws.size()) {
            ADD_FAILURE() << "an unscripted " << (kind == Rand ? "rand()" : "rand31()") << " draw";
            return 0;
        }
        const Draw draw = m_draws[m_next++];
        EXPECT_EQ(draw.kind, kind) << "draw " << m_next - 1 << " is of the other kind";
        return draw.value;
    }

    std::vector<Draw> m_draws;
    std::size_t m_next = 0;
    rng::ScopedSource m_scope;
};

inline ScriptedDraws::Draw r15(int value)
{
    return {ScriptedDraws::Rand, value};
}

inline ScriptedDraws::Draw r31(std::int32_t value)
{
    return {ScriptedDraws::Rand31, value};
}
