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
//    and the call is made again after resume() (unless a stop came meanwhile);
//  - a call already begun always runs to its end;
//  - a call never runs inside another call, also when a call opens a nested event loop.
// With no host installed, calls run directly on the calling thread.
//
// Only std::thread, std::mutex, std::condition_variable and std::atomic: ThreadSanitizer sees all of
// it. No Qt here.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <type_traits>

namespace platform {

class MainThreadHost
{
public:
    virtual ~MainThreadHost() = default;
    // Any thread: calls are waiting; arrange for run_pending_calls() to run on the main thread soon,
    // from its event loop. Must not block.
    virtual void wake() = 0;
};

// Installs (or, with nullptr, removes) the host. Main thread, while no thread runs.
void install_main_thread_host(MainThreadHost *host);

// Main thread: carries out the calls waiting now, one after another, and returns how many ran.
// Does nothing when called from inside a call.
int run_pending_calls();

// Any thread: hands `fn` to the main thread without waiting for it (the run's end-of-run step).
// It runs from run_pending_calls() like any call, and is never withdrawn. With no host it runs at
// once on the calling thread. Owns a copy of the callable.
void post_to_main_thread(void (*fn)(void *), void *context, void (*release)(void *));

class Thread
{
public:
    // The body begins only at start(), whatever create_suspended says: a body started from this
    // constructor would run on a half-built object. The flag is kept as the run's interface has it.
    explicit Thread(bool create_suspended);
    virtual ~Thread();
    Thread(const Thread &) = delete;
    Thread &operator=(const Thread &) = delete;

    // Starts the body. Does nothing if already started.
    void start();

    // Any thread. Withdraws a call not yet begun; wakes a pause or a sleep.
    void request_stop() noexcept;
    bool stop_requested() const noexcept { return m_stop.load(std::memory_order_acquire); }

    // Any thread. suspend() takes effect at the body's next pause point; suspended() is true from
    // the request until resume(). resume() of a thread that is not suspended does nothing.
    void suspend() noexcept;
    void resume() noexcept;
    bool suspended() const noexcept { return m_suspend.load(std::memory_order_acquire); }

    // When set (before start), the thread deletes its own object after the body and the end hook.
    void set_free_on_terminate(bool value) noexcept { m_free_on_terminate = value; }
    bool free_on_terminate() const noexcept { return m_free_on_terminate; }

    // True once the body and the end hook have returned (only for objects not freed on terminate).
    bool finished() const noexcept { return m_finished.load(std::memory_order_acquire); }

    // Waits for the OS thread of this object to end. Not for objects freed on terminate.
    void wait();

    // Waits for every thread this class started, freed-on-terminate ones included, to end; for the
    // program's exit and for tests. Returns false if some were still running at the deadline.
    static bool wait_for_all(std::chrono::milliseconds timeout);

protected:
    virtual void on_terminate() { }  // end hook, on this thread, after the body
    virtual void execute() = 0;      // the body

    // Body side. Waits while suspended; returns false when a stop has been requested.
    bool pause_point();

    // Body side. Sleeps, waking early on a stop request. 0 yields the rest of the time slice.
    void sleep_for(std::chrono::milliseconds duration);

    // Body side. Runs fn(context) on the main thread and waits. Returns true when the call ran,
    // false when it was withdrawn because of a stop request.
    bool synchronize(void (*fn)(void *), void *context);

    template<class F>
    bool synchronize(F &&callable)
    {
        using Callable = std::remove_reference_t<F>;
        return synchronize([](void *c) { (*static_cast<Callable *>(c))(); },
                           const_cast<void *>(static_cast<const void *>(&callable)));
    }

private:
    // Implementation state is the thread helper's to choose.
    struct State;
    State *m_state;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_suspend{false};
    std::atomic<bool> m_finished{false};
    bool m_free_on_terminate = false;
};

} // namespace platform
