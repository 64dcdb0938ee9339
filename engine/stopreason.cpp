// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "stopreason.h"

std::string stop_reason_text(const StopReason &reason)
{
    // Optimum and Terminated name `generation`; LastGeneration names `last_generation`, the limit
    // in force when the run ended.
    switch (reason.cause) {
    case StopCause::Optimum:
        return "Optimum reached at generation " + std::to_string(reason.generation);
    case StopCause::LastGeneration:
        return "Last generation (" + std::to_string(reason.last_generation) + ") reached";
    case StopCause::Terminated:
        return "Terminated at generation " + std::to_string(reason.generation);
    case StopCause::Running:
        break;
    }
    // Running, and any cause value outside the four named ones, gives the empty string.
    return {};
}
