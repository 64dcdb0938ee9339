// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A random source that hands out scripted draws, so a test can pin the exact cut points, indices
// and roulette numbers an operation sees.

#include "random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <initializer_list>

struct Draw
{
    enum Kind { Rand, Rand31 } kind;
    std::int32_t value;
};

inline Draw r15(int value)
{
    return {Draw::Rand, value};
}
inline Draw r31(std::int32_t value)
{
    return {Draw::Rand31, value};
}

// Replaces this thread's source while it lives. Each draw must match the next scripted one in kind;
// a draw past the script, or of the wrong kind, fails the test and returns 0.
class ScriptedSource : public rng::Source
{
public:
    ScriptedSource(std::initializer_list<Draw> draws)
        : m_draws(draws)
        , m_scope(*this)
    { }
    ~ScriptedSource() override
    {
        EXPECT_TRUE(m_draws.empty()) << m_draws.size() << " scripted draws left unused";
    }

    int rand() override { return take(Draw::Rand); }
    std::int32_t rand31() override { return take(Draw::Rand31); }

    void add(Draw draw) { m_draws.push_back(draw); }
    std::size_t left() const { return m_draws.size(); }

private:
    std::int32_t take(Draw::Kind kind)
    {
        if (m_draws.empty()) {
            ADD_FAILURE() << "an unscripted " << (kind == Draw::Rand ? "rand()" : "rand31()")
                          << " draw";
            return 0;
        }
        const Draw draw = m_draws.front();
        m_draws.pop_front();
        EXPECT_EQ(draw.kind, kind)
            << "scripted a " << (draw.kind == Draw::Rand ? "rand()" : "rand31()")
            << " draw, the operation made the other kind";
        return draw.value;
    }

    std::deque<Draw> m_draws;
    rng::ScopedSource m_scope;
};

// Counts the draws of a real generator, so a test can tell how many operations ran.
class CountingSource : public rng::Source
{
public:
    explicit CountingSource(std::uint64_t seed)
        : m_generator(seed)
    { }

    int rand() override
    {
        ++count;
        return static_cast<int>(m_generator.next() >> 17);
    }
    std::int32_t rand31() override
    {
        ++count;
        return static_cast<std::int32_t>(m_generator.next() >> 1);
    }

    int count = 0;

private:
    rng::Xoshiro128 m_generator;
    rng::ScopedSource m_scope {*this};
};
