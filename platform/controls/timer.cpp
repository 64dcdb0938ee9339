// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer.h"

namespace controls {

Timer::Timer(QObject *parent)
    : QTimer(parent)
{
    setInterval(1000);
}

void Timer::setEnabled(bool enabled)
{
    if (enabled)
        start();
    else
        stop();
}

} // namespace controls
