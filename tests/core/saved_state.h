#pragma once
// Keeps the settings and the current-function globals that a core test changes, and puts them back
// when the test ends, so that the tests do not depend on their order.

#include "chromosome.h"
#include "define.h"

#include <gtest/gtest.h>

#include <cstdint>

class SavedState
{
public:
    SavedState() = default;
    SavedState(const SavedState &) = delete;
    SavedState &operator=(const SavedState &) = delete;
    ~SavedState()
    {
        define.codon_no = m_codon_no;
        define.encode = m_encode;
        define.function_index = m_function_index;
        decode_low = m_low;
        decode_high = m_high;
        decode_step = m_step;
        bit_mode = m_bit_mode;
        objective = m_objective;
    }

private:
    std::int32_t m_codon_no = define.codon_no;
    std::int32_t m_encode = define.encode;
    std::int32_t m_function_index = define.function_index;
    double m_low = decode_low;
    double m_high = decode_high;
    double m_step = decode_step;
    bool m_bit_mode = bit_mode;
    ObjectiveFunction m_objective = objective;
};

// A test fixture that restores the state above after each test.
class CoreStateTest : public ::testing::Test
{
private:
    SavedState m_saved;
};
