// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One finished run as one line of JSON, so that a file of such lines (JSON Lines) is read the
// same way by jq, pandas and the window:
//
//   {"arm":"gray","arm_index":1,"run":0,"seed":1,"final_best":0.5,"generations":101,
//    "optimum_generation":null,"best_so_far":[3.25,2.5,...]}
//
// "arm" is the arm's name, null outside an experiment (then "arm_index" is 0); "run" counts from
// 0 within the arm and "seed" is the run's seed; "optimum_generation" is null when the optimum
// was not reached; "best_so_far" holds one value per generation evaluated. Numbers are written so
// that they read back exactly.

#include "experiment.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace runner {

// Writes the line and its newline. The run's rows must be kept (ExperimentHooks::keep_rows).
void write_result_line(std::ostream &out, const RunResult &result,
                       const std::optional<std::string> &arm, int arm_index);

} // namespace runner
