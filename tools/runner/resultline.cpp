// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "resultline.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace runner {

void write_result_line(std::ostream &out, const RunResult &result,
                       const std::optional<std::string> &arm, int arm_index)
{
    // Ordered, so that every line reads in the same order as the documentation.
    nlohmann::ordered_json line;
    line["arm"] = arm ? nlohmann::ordered_json(*arm) : nlohmann::ordered_json(nullptr);
    line["arm_index"] = arm_index;
    line["run"] = result.run;
    line["seed"] = result.seed;
    line["final_best"] = result.final_best;
    line["generations"] = result.generations;
    line["optimum_generation"] = result.optimum_generation >= 0
        ? nlohmann::ordered_json(result.optimum_generation)
        : nlohmann::ordered_json(nullptr);
    nlohmann::ordered_json best = nlohmann::ordered_json::array();
    for (const GenerationRow &row : result.rows)
        best.push_back(row.best_so_far);
    line["best_so_far"] = std::move(best);
    // An arm's name that is not valid UTF-8 is written with replacement characters, not refused.
    out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

} // namespace runner
