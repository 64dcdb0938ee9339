// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every setting and the current function (decode range, step, bit mode, objective), taken when the
// object is built and put back when it goes, so that tests do not depend on their order.

#include "chromosome.h"
#include "define.h"

#include <gtest/gtest.h>

#include <cstdint>

class SavedSettings
{
public:
    SavedSettings() = default;
    SavedSettings(const SavedSettings &) = delete;
    SavedSettings &operator=(const SavedSettings &) = delete;
    ~SavedSettings()
    {
        define.codon_no = m_codon_no;
        define.population = m_population;
        define.upper = m_upper;
        define.lower = m_lower;
        define.crossover_rate = m_crossover_rate;
        define.mutate_rate = m_mutate_rate;
        define.mutate_range = m_mutate_range;
        define.max_generation = m_max_generation;
        define.function_index = m_function_index;
        define.encode = m_encode;
        define.selection = m_selection;
        define.crossover_op = m_crossover_op;
        define.mutation_op = m_mutation_op;
        define.delay = m_delay;
        define.object_value = m_object_value;
        decode_low = m_decode_low;
        decode_high = m_decode_high;
        decode_step = m_decode_step;
        bit_mode = m_bit_mode;
        objective = m_objective;
    }

private:
    std::int32_t m_codon_no = define.codon_no;
    std::int32_t m_population = define.population;
    double m_upper = define.upper;
    double m_lower = define.lower;
    float m_crossover_rate = define.crossover_rate;
    float m_mutate_rate = define.mutate_rate;
    float m_mutate_range = define.mutate_range;
    std::int32_t m_max_generation = define.max_generation;
    std::int32_t m_function_index = define.function_index;
    std::int32_t m_encode = define.encode;
    std::int32_t m_selection = define.selection;
    std::int32_t m_crossover_op = define.crossover_op;
    std::int32_t m_mutation_op = define.mutation_op;
    std::int32_t m_delay = define.delay;
    double m_object_value = define.object_value;
    double m_decode_low = decode_low;
    double m_decode_high = decode_high;
    double m_decode_step = decode_step;
    bool m_bit_mode = bit_mode;
    ObjectiveFunction m_objective = objective;
};

// A fixture whose tests may change any setting: they are put back after each test.
class SavedSettingsTest : public ::testing::Test
{
private:
    SavedSettings m_saved;
};
