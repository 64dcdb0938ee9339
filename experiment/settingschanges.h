// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Some of the settings, each with the place it was given: what a settings file, an experiment's
// arm or a command line says. Layers of them are merged (a command line over a file, an arm over
// its base), and the result is resolved into full Settings, checked as a whole.

#include "settings.h"

#include <array>
#include <optional>
#include <string>

namespace experiment {

class SettingsChanges
{
public:
    // Gives `setting` the value (as setting_value() has it), said at `place` ("lesson.toml:7", or
    // empty for a command line). A setting given again takes the later value.
    void give(Setting setting, double value, std::string place = {});
    bool gives(Setting setting) const { return m_given[index(setting)].has_value(); }
    // Only for a setting given.
    double value(Setting setting) const { return m_given[index(setting)]->value; }
    const std::string &place(Setting setting) const { return m_given[index(setting)]->place; }
    bool empty() const;

    // Every setting `over` gives replaces the one given here.
    void merge(const SettingsChanges &over);
    // Every setting given is said to be given at `place`.
    void move_to(const std::string &place);

private:
    struct Given
    {
        double value;
        std::string place;
    };
    static std::size_t index(Setting setting) { return static_cast<std::size_t>(setting); }

    std::array<std::optional<Given>, setting_count> m_given;
};

// The window's defaults with the changes over them; a gene number, mutation or mutation range
// not given follows the function and the encoding, as in the window. The result is checked with
// check_settings(); a fault is placed where its setting was given. `target` is assigned only when
// all is well.
std::optional<SettingsError> resolve(const SettingsChanges &changes, Settings &target);

} // namespace experiment
