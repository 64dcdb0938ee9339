// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A timer that fires every 1000 ms (until setInterval changes it) while it is enabled. It is
// created disabled; timeout() is its event.

#include <QTimer>

namespace controls {

class Timer : public QTimer
{
    Q_OBJECT
public:
    explicit Timer(QObject *parent = nullptr);

    // true starts it (again from zero), false stops it.
    void setEnabled(bool enabled);
    bool enabled() const { return isActive(); }
};

} // namespace controls
