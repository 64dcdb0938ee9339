// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The generation loop calls synchronize() every generation: the call, the pause point and a sleep
// of 0 must not allocate. The global operator new is replaced here to count the allocations made
// on the body's thread (the array forms of the library go through it), so this file is a
// program of its own.
#include "thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

namespace {
thread_local bool counting = false;
thread_local int allocations = 0;
} // namespace

// Not inlined: g++ 12 at -O1 otherwise sees the library's free() meet our new and warns of a
// mismatch that is not there.
[[gnu::noinline]] void *operator new(std::size_t size)
{
    if (counting)
        ++allocations;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void *p) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using namespace std::chrono_literals;

class NoteHost : public platform::MainThreadHost
{
public:
    void wake() override { m_woken.store(true, std::memory_order_release); }
    bool take() { return m_woken.exchange(false, std::memory_order_acq_rel); }

private:
    std::atomic<bool> m_woken {false};
};

class LoopThread : public platform::Thread
{
public:
    LoopThread()
        : platform::Thread(false)
    { }
    ~LoopThread() override
    {
        request_stop();
        resume();
        wait();
    }

    int calls_made = 0;
    int allocations_seen = -1;

protected:
    void execute() override
    {
        int value = 0;
        auto call = [&value] {
            ++value;
        };
        synchronize(call); // the first use may set things up
        counting = true;
        // The step boundary passes through the same waits as a pause point, stepped or not.
        for (int i = 0; i < 200 && step_point() && pause_point(); ++i) {
            if (synchronize(call))
                ++calls_made;
            sleep_for(0ms);
        }
        counting = false;
        allocations_seen = allocations;
    }
};

TEST(ThreadAllocation, CallPausePointAndSleepAllocateNothing)
{
    for (bool stepped : {false, true})
        for (bool with_host : {false, true}) {
            SCOPED_TRACE(with_host ? "with a main thread" : "without a host");
            SCOPED_TRACE(stepped ? "suspended and stepped" : "running");
            NoteHost host;
            if (with_host)
                platform::install_main_thread_host(&host);
            LoopThread t;
            if (stepped)
                t.suspend();
            t.start();
            const auto deadline = std::chrono::steady_clock::now() + 30s;
            while (!t.finished() && std::chrono::steady_clock::now() < deadline) {
                platform::run_pending_calls();
                if (stepped)
                    t.step();
                std::this_thread::yield();
            }
            ASSERT_TRUE(t.finished());
            t.wait();
            platform::install_main_thread_host(nullptr);
            EXPECT_EQ(t.calls_made, 200);
            EXPECT_EQ(t.allocations_seen, 0);
        }
}

} // namespace
