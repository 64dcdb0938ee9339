// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Our thread class, in place of a toolkit's: a virtual body and end hook, started at once or
// created suspended, a stop request, suspend and resume requests that take effect at the body's
// pause points, free-on-terminate, and a synchronous call into the main thread.
//
// The main-thread call goes through a MainThreadHost that the program installs: the window carries
// calls out from its Qt event loop, tests and the headless runner install their own. Rules:
//  - the calling thread waits until the main thread has carried the call out;
//  - a call the main thread has not begun when a stop is requested is withdrawn, never run, and
//    synchronize() returns false;
//  - a call not begun when a suspend is requested is withdrawn too; the caller waits at that point
//    and the call is made again after resume(), unless a stop came meanwhile (a stop does not end
//    the wait; the resume that follows it does, and the call then returns false). Beginning a call
//    and withdrawing it are decided under one lock, so once suspend() or request_stop() has
//    returned, run_pending_calls() cannot begin that thread's call;
//  - a call already begun always runs to its end;
//  - a call never runs inside another call, also when a call opens a nested event loop: the calls
//    that arrive meanwhile wait, and the outer run_pending_calls() carries them out after it.
// With no host installed, calls run directly on the calling thread (after the same stop and
// suspend checks), and posted calls run at once.
//
// A suspended thread can be stepped: step() lets the body go on from the pause point where it
// waits to its next step boundary, a pause point that the body marks with step_point() (the run
// marks the head of a generation), and suspends it there again. Rules:
//  - suspended() stays true throughout: to everyone but the body the thread is still suspended;
//    stepping() tells that a step is under way;
//  - during a step the body runs as in a running thread: pause_point() and the step_point()s
//    passed on the way do not wait, synchronize() makes its calls and they are carried out as
//    usual, sleep_for() sleeps;
//  - the step begins at the first pause point where the body would wait: where it waits, or,
//    when the body has not yet come to a pause since the suspend, the next one it comes to (a
//    step_point() there does not end the step). It ends at the next step_point() after that; the
//    body waits there, suspended;
//  - resume() during a step ends the step, and the thread runs on;
//  - suspend() during a step ends it too, and nothing more of it runs: the body waits at its next
//    pause point, and a call not yet begun is withdrawn and made again after the next step() or
//    resume();
//  - request_stop() during a step is seen as in a running thread: the next pause point returns
//    false, a call not yet begun is withdrawn, and the body ends without waiting for a resume (a
//    step_point() that ends a step after a stop returns false at once). So a self-freeing object
//    may be gone after a stop during a step, resumed or not: hold FreeOnTerminateGuard, or the
//    lock its end-of-run step takes, across the stop and what follows it;
//  - step() does nothing and returns false when the thread is not suspended, a step is already
//    under way, or the body has ended.
//
// Calls must not throw. synchronize(), pause_point(), step_point() and sleep_for() allocate
// nothing, nor do the requests: each thread has one call slot, and waiting calls form an
// intrusive list under one mutex.
//
// Only std::thread, std::mutex, std::condition_variable and std::atomic: ThreadSanitizer sees all
// of it. No Qt here.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <type_traits>

namespace platform {

class MainThreadHost
{
public:
    virtual ~MainThreadHost() = default;
    // Any thread: calls are waiting; arrange for run_pending_calls() to run on the main thread
    // soon, from its event loop. Must not block, and must not call back into this layer: it is
    // called with the layer's lock held. May be called more often than needed.
    virtual void wake() = 0;
};

// Installs (or, with nullptr, removes) the host. Main thread, while no thread runs. Posted calls
// still waiting stay queued for the next run_pending_calls().
void install_main_thread_host(MainThreadHost *host);

// Main thread: carries out the calls waiting now and those that arrive while it works, one after
// another, and returns how many ran. Does nothing (returns 0) when called from inside a call.
int run_pending_calls();

// Any thread: hands fn(context) to the main thread without waiting for it (the run's end-of-run
// step). It runs from run_pending_calls() like any call, and is never withdrawn. The call owns
// `context`: release(context) (if not null) runs right after fn, on the same thread. With no host
// both run at once on the calling thread.
void post_to_main_thread(void (*fn)(void *), void *context, void (*release)(void *));

class Thread
{
public:
    // The body begins only at start(), whatever create_suspended says: a body started from this
    // constructor would run on a half-built object. The flag is kept as the run's interface has it.
    explicit Thread(bool create_suspended);
    // For an object not freed on terminate whose thread was started: requests a stop, resumes it,
    // and waits for the thread to end. The derived part is already gone by then, so a class whose
    // body may still be running should do the same in its own destructor (request_stop(); resume();
    // wait();). Must not run inside a call that this thread's body is waiting for.
    virtual ~Thread();
    Thread(const Thread &) = delete;
    Thread &operator=(const Thread &) = delete;

    // Main thread. Starts the body. Does nothing if already started. When free_on_terminate() is
    // set the object may be gone as soon as this returns.
    void start();

    // Any thread. Withdraws a call not yet begun and ends a sleep. It does not end a pause: a
    // suspended thread sees the stop only once resumed, so the object of a run that frees itself
    // is still there for the resume() that follows the stop.
    void request_stop() noexcept;
    bool stop_requested() const noexcept { return m_stop.load(std::memory_order_acquire); }

    // Any thread. suspend() withdraws a call not yet begun and takes effect at the body's next
    // pause point; suspended() is true from the request until resume(). resume() of a thread that
    // is not suspended does nothing.
    void suspend() noexcept;
    void resume() noexcept;
    bool suspended() const noexcept { return m_suspend.load(std::memory_order_acquire); }

    // Any thread. While suspended, not stepping, and the body has not ended: lets the body go on
    // from its pause to its next step_point() and suspends it there again (see the rules above),
    // and returns true. Otherwise does nothing and returns false.
    bool step() noexcept;
    // True from an accepted step() until the body reaches its step boundary, suspend() or
    // resume() ends the step, or the body ends.
    bool stepping() const noexcept { return m_step.load(std::memory_order_acquire); }

    // When set (before start), the thread deletes its own object after the body and the end hook.
    void set_free_on_terminate(bool value) noexcept { m_free_on_terminate = value; }
    bool free_on_terminate() const noexcept { return m_free_on_terminate; }

    // True once the body and the end hook have returned (only for objects not freed on terminate).
    bool finished() const noexcept { return m_finished.load(std::memory_order_acquire); }

    // Waits for the OS thread of this object to end and joins it. Returns at once if the thread was
    // never started or was already joined, or when called from the thread itself. Not for objects
    // freed on terminate.
    void wait();

    // Waits for every thread this class started, freed-on-terminate ones included, to end, and
    // joins them; for the program's exit and for tests. Returns false if some were still running at
    // the deadline (those stay registered).
    static bool wait_for_all(std::chrono::milliseconds timeout);

protected:
    virtual void on_terminate() { } // end hook, on this thread, after the body
    virtual void execute() = 0; // the body

    // Body side. Waits while suspended and not stepping (also when a stop came meanwhile); then
    // returns false when a stop has been requested.
    bool pause_point();

    // Body side. A pause point that is also the step boundary: a step under way ends here, and the
    // body waits as at any pause point; after a stop that came during the step it returns false
    // at once instead.
    bool step_point();

    // Body side. Sleeps, waking early on a stop request. 0 (or less) returns at once.
    void sleep_for(std::chrono::milliseconds duration);

    // Body side. Runs fn(context) on the main thread and waits. Returns true when the call ran,
    // false when it was withdrawn because of a stop request. While suspended and not stepping it
    // waits, like pause_point(), before (re)making the call.
    bool synchronize(void (*fn)(void *), void *context);

    template<class F> bool synchronize(F &&callable)
    {
        using Callable = std::remove_reference_t<F>;
        return synchronize([](void *c) { (*static_cast<Callable *>(c))(); },
                           const_cast<void *>(static_cast<const void *>(&callable)));
    }

private:
    struct State;
    // Under the layer's lock: the body need not wait (not suspended, or a step under way).
    bool may_go_on() const noexcept
    {
        return !m_suspend.load(std::memory_order_relaxed) || m_step.load(std::memory_order_relaxed);
    }
    // Under the layer's lock, given as `lock`: waits until may_go_on(), and notes that a step
    // under way has begun when it is what lets the body on.
    void wait_while_paused(std::unique_lock<std::mutex> &lock);
    static void thread_main(Thread *self, void *os_thread);

    State *m_state;
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_suspend {false};
    // Changed only under the layer's lock, like m_suspend; set only while m_suspend is.
    std::atomic<bool> m_step {false};
    std::atomic<bool> m_finished {false};
    bool m_free_on_terminate = false;
};

// While a guard exists, no thread freed on terminate deletes its object: one that gets there waits.
// The main thread holds one while it checks that a self-freeing run still exists (for example by a
// state the body sets before it returns) and sends it a request, so the object cannot vanish in
// between. Hold it briefly, never while waiting for a thread to end.
class FreeOnTerminateGuard
{
public:
    FreeOnTerminateGuard();
    ~FreeOnTerminateGuard();
    FreeOnTerminateGuard(const FreeOnTerminateGuard &) = delete;
    FreeOnTerminateGuard &operator=(const FreeOnTerminateGuard &) = delete;
};

} // namespace platform
