// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything the Evolution window and its tabs may ask of the main window, and nothing more: they
// know the main window only through this door, so that they can be tested against a small fake
// and the main window keeps its controls and its run to itself. The main window is the one real
// door (mainfu.h). Main thread only.

#include "settings.h"

#include <cstdint>
#include <optional>
#include <string>

class MainWindowDoor
{
public:
    virtual ~MainWindowDoor() = default;

    // A run exists, going or suspended: the controls that shape a population are locked.
    virtual bool runExists() const = 0;
    virtual bool runSuspended() const = 0;
    // One generation of the suspended run, which stays suspended; nothing without one.
    virtual void step() = 0;

    // The seed every Train uses while it is set; nothing: each Train takes the clock's.
    virtual std::optional<std::uint64_t> nextTrainSeed() const = 0;
    virtual void setNextTrainSeed(std::optional<std::uint64_t> seed) = 0;

    // The settings the controls hold now.
    virtual experiment::Settings currentSettings() const = 0;
    // Why `settings` cannot be typed into the controls exactly (a number too long for its box);
    // nothing when they can.
    virtual std::optional<std::string> cannotTake(const experiment::Settings &settings) const = 0;
    // Sets every control to `settings` as a user would, each control's own handler included.
    // `settings` must pass check_settings() and cannotTake(); only while no run exists.
    virtual void applySettings(const experiment::Settings &settings) = 0;
};
