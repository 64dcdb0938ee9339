// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settingschanges.h"

#include <algorithm>

namespace experiment {

// Each setting has one slot at its enum position, so giving a setting again overwrites both its
// earlier value and its place.
void SettingsChanges::give(Setting setting, double value, std::string place)
{
    m_given[index(setting)] = Given {value, std::move(place)};
}

bool SettingsChanges::empty() const
{
    return std::none_of(m_given.begin(), m_given.end(),
                        [](const std::optional<Given> &given) { return given.has_value(); });
}

// Slots are matched by position; a slot that `over` leaves empty keeps what is here, so merging an
// empty layer changes nothing.
void SettingsChanges::merge(const SettingsChanges &over)
{
    for (std::size_t i = 0; i < m_given.size(); ++i) {
        if (over.m_given[i])
            m_given[i] = over.m_given[i];
    }
}

// Only the places change; values stay, and settings never given stay empty.
void SettingsChanges::move_to(const std::string &place)
{
    for (std::optional<Given> &given : m_given) {
        if (given)
            given->place = place;
    }
}

// Given values are applied in the enum's order onto the window's defaults, before any dependent
// default is filled in, so a given function or encoding decides those defaults.
std::optional<SettingsError> resolve(const SettingsChanges &changes, Settings &target)
{
    Settings settings;
    for (int i = 0; i < setting_count; ++i) {
        const auto setting = static_cast<Setting>(i);
        if (changes.gives(setting))
            set_setting(settings, setting, changes.value(setting));
    }
    // The dependent defaults need a function and an encoding the tables hold.
    const bool known = settings.function >= 0 && settings.function < function_count
        && settings.encoding >= 0 && settings.encoding < int(encoding_choices.size());
    // An out-of-table function or encoding skips the defaults that index its tables, and the fault
    // is left for check_settings() to report.
    if (known && !changes.gives(Setting::Genes))
        settings.genes = default_genes(settings.function);
    if (known && !changes.gives(Setting::Mutation))
        settings.mutation = default_mutation(settings.encoding);
    if (known && !changes.gives(Setting::MutationRange))
        settings.mutation_range = default_mutation_range(settings.function);

    // A fault is mapped back through its key: for genes = 7 given at "lesson.toml:7" under
    // Shekel's Foxholes, the key "genes" finds Setting::Genes, which was given, so the error is
    // placed there. A fault in a setting that was left out keeps an empty place.
    if (std::optional<SettingsError> error = check_settings(settings)) {
        if (const std::optional<Setting> setting = find_setting(error->key);
            setting && changes.gives(*setting))
            error->place = changes.place(*setting);
        return error;
    }
    target = settings;
    return std::nullopt;
}

} // namespace experiment
