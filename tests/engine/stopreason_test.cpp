// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "stopreason.h"

#include <gtest/gtest.h>

namespace {

TEST(StopReasonText, SaysWhyInTheWindowsWords)
{
    struct Case
    {
        StopReason reason;
        const char *text;
    };
    const Case cases[] = {
        {{StopCause::Optimum, 57, 10000}, "Optimum reached at generation 57"},
        {{StopCause::Optimum, 0, 100}, "Optimum reached at generation 0"},
        {{StopCause::LastGeneration, 10000, 10000}, "Last generation (10000) reached"},
        // The limit in force at the end, even when it was lowered below the generations made.
        {{StopCause::LastGeneration, 499, 100}, "Last generation (100) reached"},
        {{StopCause::Terminated, 812, 10000}, "Terminated at generation 812"},
        {{StopCause::Running, 3, 10}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(stop_reason_text(c.reason), c.text);
    }
}

} // namespace
