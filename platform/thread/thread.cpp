// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "thread.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace {

// One call into the main thread. A thread's synchronous calls reuse the slot in its State; posted
// calls are allocated and deleted by run_pending_calls().
struct Call
{
    enum class Status { idle, pending, running, done, withdrawn };

    void (*fn)(void *) = nullptr;
    void *context = nullptr;
    void (*release)(void *) = nullptr;
    // The caller's condition variable, woken when the call is done; null for a posted call.
    std::condition_variable *waiter = nullptr;
    Call *prev = nullptr;
    Call *next = nullptr;
    Status status = Status::idle;
};

// The OS side of one started thread. It lives in the registry, not in the object, because an
// object freed on terminate is deleted by its own thread, and a joinable std::thread must not be.
struct OsThread
{
    std::thread handle;
    bool done = false;
    // The object's pointer to this entry (null for objects freed on terminate); cleared when the
    // entry is reaped, so wait() finds nothing left to join.
    OsThread **owner_slot = nullptr;
};

struct Shared
{
    // Guards everything below, and every thread's stop and suspend transitions, so that beginning
    // and withdrawing a call are decided in one place.
    std::mutex mutex;
    MainThreadHost *host = nullptr;
    // Whether a host is installed, readable without the lock: it changes only while no thread
    // runs, and a body making calls without a host must not take the one lock all threads share
    // at every call (several runs on several cores would queue on it).
    std::atomic<bool> hosted {false};
    Call *head = nullptr;
    Call *tail = nullptr;
    bool in_call = false;
    std::list<OsThread> threads;
    std::condition_variable thread_done;

    // Held while a thread deletes its own object (FreeOnTerminateGuard).
    std::mutex free_mutex;
};

// Never destroyed: threads may still be running while static objects are torn down at exit.
Shared &shared()
{
    static Shared *const instance = new Shared;
    return *instance;
}

void append(Shared &s, Call &c)
{
    c.prev = s.tail;
    c.next = nullptr;
    if (s.tail)
        s.tail->next = &c;
    else
        s.head = &c;
    s.tail = &c;
    c.status = Call::Status::pending;
}

void unlink(Shared &s, Call &c)
{
    if (c.prev)
        c.prev->next = c.next;
    else
        s.head = c.next;
    if (c.next)
        c.next->prev = c.prev;
    else
        s.tail = c.prev;
    c.prev = c.next = nullptr;
}

// Caller holds s.mutex. A call already begun is left alone: it runs to its end.
void withdraw(Shared &s, Call &c)
{
    if (c.status != Call::Status::pending)
        return;
    unlink(s, c);
    c.status = Call::Status::withdrawn;
}

// Caller holds s.mutex. Moves the handles of ended threads out for joining outside the lock.
void reap_finished(Shared &s, std::vector<std::thread> &out)
{
    for (auto it = s.threads.begin(); it != s.threads.end();) {
        if (!it->done) {
            ++it;
            continue;
        }
        if (it->owner_slot)
            *it->owner_slot = nullptr;
        out.push_back(std::move(it->handle));
        it = s.threads.erase(it);
    }
}

void join_all(std::vector<std::thread> &threads)
{
    for (auto &t : threads)
        t.join();
}

} // namespace

struct Thread::State
{
    Call call;
    // Wakes the body from a pause, a sleep or the wait for its call; used with Shared::mutex.
    std::condition_variable wake;
    OsThread *os = nullptr; // guarded by Shared::mutex
    bool body_ended = false; // guarded by Shared::mutex
    // The step under way has let the body on from a pause point where it would have waited; the
    // next step_point() ends it. Guarded by Shared::mutex.
    bool step_begun = false;
    bool started = false; // main thread only
};

void install_main_thread_host(MainThreadHost *host)
{
    auto &s = shared();
    std::lock_guard lock(s.mutex);
    s.host = host;
    s.hosted.store(host != nullptr, std::memory_order_release);
}

int run_pending_calls()
{
    auto &s = shared();
    std::unique_lock lock(s.mutex);
    // A call's nested event loop: what arrives now waits for the outer loop below, which goes on
    // to it once the current call has returned.
    if (s.in_call)
        return 0;
    int count = 0;
    while (Call *c = s.head) {
        unlink(s, *c);
        c->status = Call::Status::running;
        s.in_call = true;
        const bool posted = c->waiter == nullptr;
        lock.unlock();
        c->fn(c->context);
        if (posted) {
            if (c->release)
                c->release(c->context);
            delete c;
        }
        lock.lock();
        s.in_call = false;
        ++count;
        if (!posted) {
            c->status = Call::Status::done;
            // Under the lock: the caller (and an object that frees itself) cannot go on before.
            c->waiter->notify_all();
        }
    }
    return count;
}

void post_to_main_thread(void (*fn)(void *), void *context, void (*release)(void *))
{
    auto &s = shared();
    std::unique_lock lock(s.mutex);
    MainThreadHost *host = s.host;
    if (!host) {
        lock.unlock();
        fn(context);
        if (release)
            release(context);
        return;
    }
    auto *c = new Call;
    c->fn = fn;
    c->context = context;
    c->release = release;
    append(s, *c);
    // Woken under the lock, so a host being uninstalled (and destroyed) cannot be woken after.
    host->wake();
}

Thread::Thread(bool /*create_suspended*/)
    : m_state(new State)
{ }

Thread::~Thread()
{
    if (!m_free_on_terminate && m_state->started) {
        request_stop();
        resume();
        wait();
    }
    delete m_state;
}

void Thread::start()
{
    if (m_state->started)
        return;
    m_state->started = true;
    auto &s = shared();
    std::vector<std::thread> reaped;
    {
        std::lock_guard lock(s.mutex);
        reap_finished(s, reaped);
        OsThread &os = s.threads.emplace_back();
        if (!m_free_on_terminate) {
            os.owner_slot = &m_state->os;
            m_state->os = &os;
        }
        try {
            // From here on an object freed on terminate may be deleted at any moment: only the
            // registry entry is touched below.
            os.handle = std::thread(&Thread::thread_main, this, &os);
        } catch (...) {
            m_state->os = nullptr;
            m_state->started = false;
            s.threads.pop_back();
            throw;
        }
    }
    join_all(reaped);
}

void Thread::thread_main(Thread *self, void *os_thread)
{
    auto *os = static_cast<OsThread *>(os_thread);
    self->execute();
    {
        // No step can be under way, or begin, once the body is over.
        std::lock_guard lock(shared().mutex);
        self->m_state->body_ended = true;
        self->m_step.store(false, std::memory_order_release);
    }
    self->on_terminate();
    if (self->m_free_on_terminate) {
        std::lock_guard guard(shared().free_mutex);
        delete self;
    } else {
        self->m_finished.store(true, std::memory_order_release);
    }
    // The object may be gone now; only the registry entry is left to touch.
    auto &s = shared();
    std::lock_guard lock(s.mutex);
    os->done = true;
    s.thread_done.notify_all();
}

void Thread::request_stop() noexcept
{
    auto &s = shared();
    std::lock_guard lock(s.mutex);
    m_stop.store(true, std::memory_order_release);
    withdraw(s, m_state->call);
    m_state->wake.notify_all();
}

void Thread::suspend() noexcept
{
    auto &s = shared();
    std::lock_guard lock(s.mutex);
    m_suspend.store(true, std::memory_order_release);
    // A step under way ends here: the body waits at its next pause point.
    m_step.store(false, std::memory_order_release);
    withdraw(s, m_state->call);
    m_state->wake.notify_all();
}

void Thread::resume() noexcept
{
    auto &s = shared();
    std::lock_guard lock(s.mutex);
    if (!m_suspend.load(std::memory_order_relaxed))
        return;
    m_suspend.store(false, std::memory_order_release);
    m_step.store(false, std::memory_order_release);
    m_state->wake.notify_all();
}

bool Thread::step() noexcept
{
    auto &s = shared();
    std::lock_guard lock(s.mutex);
    if (!m_suspend.load(std::memory_order_relaxed) || m_step.load(std::memory_order_relaxed)
        || m_state->body_ended)
        return false;
    m_step.store(true, std::memory_order_release);
    m_state->step_begun = false;
    m_state->wake.notify_all();
    return true;
}

void Thread::wait_while_paused(std::unique_lock<std::mutex> &lock)
{
    m_state->wake.wait(lock, [this] { return may_go_on(); });
    if (m_suspend.load(std::memory_order_relaxed) && m_step.load(std::memory_order_relaxed))
        m_state->step_begun = true;
}

void Thread::wait()
{
    auto &s = shared();
    std::thread handle;
    {
        std::unique_lock lock(s.mutex);
        if (!m_state->os || m_state->os->handle.get_id() == std::this_thread::get_id())
            return;
        // Read the entry anew after every wake: wait_for_all() or another wait() may reap it.
        s.thread_done.wait(lock, [this] { return !m_state->os || m_state->os->done; });
        OsThread *os = m_state->os;
        if (!os)
            return; // joined by someone else
        handle = std::move(os->handle);
        m_state->os = nullptr;
        s.threads.remove_if([os](const OsThread &t) { return &t == os; });
    }
    handle.join();
}

bool Thread::wait_for_all(std::chrono::milliseconds timeout)
{
    auto &s = shared();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<std::thread> reaped;
    bool all_done;
    {
        std::unique_lock lock(s.mutex);
        all_done = s.thread_done.wait_until(lock, deadline, [&s] {
            return std::all_of(s.threads.begin(), s.threads.end(),
                               [](const OsThread &t) { return t.done; });
        });
        reap_finished(s, reaped);
    }
    join_all(reaped);
    return all_done;
}

bool Thread::pause_point()
{
    // The generation loop passes here every generation: no lock unless a suspend is pending. A
    // suspend that lands just after this test is still honoured before the next call.
    if (!m_suspend.load(std::memory_order_acquire))
        return !m_stop.load(std::memory_order_acquire);
    auto &s = shared();
    std::unique_lock lock(s.mutex);
    wait_while_paused(lock);
    return !m_stop.load(std::memory_order_relaxed);
}

bool Thread::step_point()
{
    if (!m_suspend.load(std::memory_order_acquire))
        return !m_stop.load(std::memory_order_acquire);
    auto &s = shared();
    std::unique_lock lock(s.mutex);
    // A step made while the body was still on its way to the pause it was suspended at begins
    // here instead, so that it too makes the body's work of one whole step.
    if (m_step.load(std::memory_order_relaxed) && m_state->step_begun) {
        m_step.store(false, std::memory_order_release);
        m_state->step_begun = false;
        // The stop came while the body was running: it ends as a running thread would, without
        // waiting for a resume.
        if (m_stop.load(std::memory_order_relaxed))
            return false;
    }
    wait_while_paused(lock);
    return !m_stop.load(std::memory_order_relaxed);
}

void Thread::sleep_for(std::chrono::milliseconds duration)
{
    // No pause asked for: nothing to wait for. A yield here would hand the core away once per
    // generation, and on a machine busy with other work the run would lose whole time slices.
    if (duration <= std::chrono::milliseconds::zero())
        return;
    auto &s = shared();
    std::unique_lock lock(s.mutex);
    m_state->wake.wait_for(lock, duration,
                           [this] { return m_stop.load(std::memory_order_relaxed); });
}

bool Thread::synchronize(void (*fn)(void *), void *context)
{
    auto &s = shared();
    // Without a host the call runs here, after the stop and suspend checks, which need no lock
    // when neither is pending (as at a pause point).
    if (!s.hosted.load(std::memory_order_acquire) && !m_suspend.load(std::memory_order_acquire)
        && !m_stop.load(std::memory_order_acquire)) {
        fn(context);
        return true;
    }
    Call &call = m_state->call;
    std::unique_lock lock(s.mutex);
    for (;;) {
        // Waiting here rather than in the queue is what keeps a suspended run from being called.
        wait_while_paused(lock);
        if (m_stop.load(std::memory_order_relaxed))
            return false;
        MainThreadHost *host = s.host;
        if (!host) {
            lock.unlock();
            fn(context);
            return true;
        }
        call.fn = fn;
        call.context = context;
        call.waiter = &m_state->wake;
        append(s, call);
        // Woken under the lock, so a host being uninstalled (and destroyed) cannot be woken after.
        host->wake();
        m_state->wake.wait(lock, [&call] {
            return call.status == Call::Status::done || call.status == Call::Status::withdrawn;
        });
        const bool done = call.status == Call::Status::done;
        call.status = Call::Status::idle;
        if (done)
            return true;
        // Withdrawn by a stop or a suspend: the head of the loop tells which.
    }
}

FreeOnTerminateGuard::FreeOnTerminateGuard()
{
    shared().free_mutex.lock();
}

FreeOnTerminateGuard::~FreeOnTerminateGuard()
{
    shared().free_mutex.unlock();
}

} // namespace platform
