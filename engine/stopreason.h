// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why a run stopped, and the words the window and the runner show for it.

#include <cstdint>
#include <string>

enum class StopCause {
    Running, // the run has not ended (yet)
    Optimum, // a generation's best reached the known optimum
    LastGeneration, // the generation after the last one came up
    Terminated, // a stop request: Terminate, Close, an interrupted runner
};

struct StopReason
{
    StopCause cause = StopCause::Running;
    // The generation the words name: the one that reached the optimum, the last one run, or, for
    // a stop, the last one the run finished (the last show_generation); 0 when none was finished.
    // The limit may have been lowered during the run, so the last one run may be past it.
    std::int32_t generation = 0;
    // The limit in force when the run ended (define.max_generation), for LastGeneration.
    std::int32_t last_generation = 0;

    friend bool operator==(const StopReason &, const StopReason &) = default;
};

// "Optimum reached at generation 57", "Last generation (10000) reached", "Terminated at generation
// 812"; empty for a run that has not ended.
std::string stop_reason_text(const StopReason &reason);
