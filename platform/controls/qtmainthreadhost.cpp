// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtmainthreadhost.h"

#include <QMetaObject>

namespace controls {

QtMainThreadHost::QtMainThreadHost(QObject *parent, std::chrono::milliseconds joinTimeout)
    : QObject(parent)
    , m_joinTimeout(joinTimeout)
{
    platform::install_main_thread_host(this);
}

QtMainThreadHost::~QtMainThreadHost()
{
    // The windows the calls would reach are gone by now; the threads have been asked to stop and
    // their waiting calls are withdrawn. The threads must end before the application object does.
    m_closing.store(true, std::memory_order_release);
    platform::Thread::wait_for_all(m_joinTimeout);
    platform::install_main_thread_host(nullptr);
}

void QtMainThreadHost::wake()
{
    if (m_closing.load(std::memory_order_acquire))
        return;
    // One request in the queue is enough: it carries out every call waiting when it runs.
    if (m_requestPosted.exchange(true, std::memory_order_acq_rel))
        return;
    QMetaObject::invokeMethod(this, &QtMainThreadHost::runPending, Qt::QueuedConnection);
}

void QtMainThreadHost::runPending()
{
    // Cleared before the calls run, so that a wake from now on posts a new request.
    m_requestPosted.store(false, std::memory_order_release);
    if (m_closing.load(std::memory_order_acquire))
        return;
    if (m_depth > 0) {
        // A call opened a nested event loop. Calls never run inside a call, so this request would
        // be lost; ask again once the running call has returned.
        m_missedWake = true;
        return;
    }
    ++m_depth;
    struct Leave
    {
        int &depth;
        ~Leave() { --depth; }
    } leave {m_depth};
    platform::run_pending_calls();
    if (m_missedWake) {
        m_missedWake = false;
        wake();
    }
}

} // namespace controls
