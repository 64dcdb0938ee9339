// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "outofmemory.h"

#include "childprocess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr char expected_message[] = "Not enough memory! System halt!\b\n";

} // namespace

TEST(OutOfMemoryDeathTest, PrintsTheMessageAndExitsWithMinusOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The whole of standard error: the text, a backspace and a line end, nothing else.
    EXPECT_EXIT(out_of_memory(), ::testing::ExitedWithCode(255),
                "^Not enough memory! System halt!\b\n$");
}

TEST(OutOfMemory, ExactBytesOnStandardError)
{
    const ChildOutcome outcome = run_in_child([] { out_of_memory(); });
    EXPECT_EQ(outcome.standard_error, std::string(expected_message, sizeof expected_message - 1));
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exit_status, 255);
}
