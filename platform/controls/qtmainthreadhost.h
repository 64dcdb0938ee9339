// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Qt side of the main-thread call: wake() posts a request to the Qt event loop of the thread
// that made the host (the main thread), which then carries out the waiting calls; nested event
// loops (modal dialogs) carry them out too, outside any call that is running.
//
// Make one in main() before the windows and let it go after them: the constructor installs it,
// the destructor stops carrying out calls, waits a few seconds for every started thread to end
// (the program asks its runs to stop before that), then uninstalls it.

#include "thread.h"

#include <QObject>
#include <atomic>
#include <chrono>

namespace controls {

class QtMainThreadHost : public QObject, public platform::MainThreadHost
{
    Q_OBJECT
public:
    explicit QtMainThreadHost(QObject *parent = nullptr,
                              std::chrono::milliseconds joinTimeout = std::chrono::seconds(3));
    ~QtMainThreadHost() override;
    QtMainThreadHost(const QtMainThreadHost &) = delete;
    QtMainThreadHost &operator=(const QtMainThreadHost &) = delete;

    // Any thread. At most one request waits in the event queue at a time.
    void wake() override;

private:
    void runPending();

    std::chrono::milliseconds m_joinTimeout;
    std::atomic<bool> m_requestPosted {false};
    std::atomic<bool> m_closing {false};
    int m_depth = 0; // runPending() frames on the stack (main thread only)
    bool m_missedWake = false; // a request came while a call was running
};

} // namespace controls
