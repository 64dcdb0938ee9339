// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Names for an experiment's arms, made from their settings so that a student reads what was
// changed: an arm is named by how it differs from the first ("Gray encoding", "Mutation rate 0",
// two differences joined with ", "), the first by its own values of the settings the others
// change ("Binary encoding"), or "Base" when nothing differs. And the settings the window holds.

#include "settings.h"

#include <span>
#include <string>
#include <string_view>

namespace experiment {

// The window's current settings, read from `define` (what apply_to_define() writes).
Settings settings_from_define();

// One setting of `settings` said in words: "Gray encoding", "Population size 100",
// "Elitist preservative", "No mutation", "Mutation rate 0.01".
std::string setting_phrase(const Settings &settings, Setting setting);

// The phrases of every setting in which `arm` differs from `first`, in the order of the window's
// controls, joined with ", "; "Same as the first" when none differs.
std::string difference_name(const Settings &arm, const Settings &first);

// The first arm's phrases for every setting in which some other arm differs from it, joined with
// ", "; "Base" when no other arm differs.
std::string first_arm_name(const Settings &first, std::span<const Settings> others);

// The refusal of an arm whose settings are those of the arm named `arm_name` already.
std::string same_arm_message(std::string_view arm_name);

} // namespace experiment
