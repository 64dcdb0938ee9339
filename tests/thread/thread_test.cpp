// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using platform::run_pending_calls;

namespace {

// A main thread that the test drives by hand: wake() only counts, and the test itself calls
// run_pending_calls() when it wants the calls carried out.
class ManualHost : public platform::MainThreadHost
{
public:
    void wake() override
    {
        std::lock_guard lock(m_mutex);
        ++m_wakes;
        m_woken.notify_all();
    }

    // Waits until wake() has been called `count` times in all; false at the deadline.
    bool wait_for_wakes(int count, std::chrono::milliseconds timeout = 10s)
    {
        std::unique_lock lock(m_mutex);
        return m_woken.wait_for(lock, timeout, [&] { return m_wakes >= count; });
    }

    int wakes()
    {
        std::lock_guard lock(m_mutex);
        return m_wakes;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_woken;
    int m_wakes = 0;
};

// Polls `done` until it holds or the deadline passes.
template<class Predicate> bool eventually(Predicate done, std::chrono::milliseconds timeout = 10s)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Terminate's wait: the run must end with no event handling on this thread. If it does not, the
// waiting calls are run so that the test can still end.
bool ends_without_event_handling(const platform::Thread &t)
{
    if (eventually([&] { return t.finished(); }))
        return true;
    while (!t.finished())
        run_pending_calls();
    return false;
}

// A thread whose body the test gives; it stops and joins in its own destructor, as a derived class
// whose body may still run should.
class TestThread : public platform::Thread
{
public:
    using Body = std::function<void(TestThread &)>;

    explicit TestThread(Body body)
        : platform::Thread(false)
        , m_body(std::move(body))
    { }
    ~TestThread() override
    {
        if (!free_on_terminate()) {
            request_stop();
            resume();
            wait();
        }
    }

    using platform::Thread::pause_point;
    using platform::Thread::sleep_for;
    using platform::Thread::step_point;
    using platform::Thread::synchronize;

protected:
    void execute() override { m_body(*this); }

private:
    Body m_body;
};

class ThreadTest : public ::testing::Test
{
protected:
    void SetUp() override { platform::install_main_thread_host(&host); }
    void TearDown() override
    {
        EXPECT_TRUE(platform::Thread::wait_for_all(10s));
        platform::install_main_thread_host(nullptr);
        run_pending_calls(); // nothing may be left behind for the next test
    }

    ManualHost host;
};

TEST_F(ThreadTest, CallRunsOnTheMainThreadWhileTheCallerWaits)
{
    std::thread::id ran_on;
    std::atomic<bool> returned {false};
    bool result = false;
    TestThread t([&](TestThread &self) {
        result = self.synchronize([&] { ran_on = std::this_thread::get_id(); });
        returned = true;
    });
    t.start();
    ASSERT_TRUE(host.wait_for_wakes(1));
    EXPECT_FALSE(returned) << "the caller went on before the main thread ran its call";

    EXPECT_EQ(run_pending_calls(), 1);
    t.wait();
    EXPECT_TRUE(result);
    EXPECT_EQ(ran_on, std::this_thread::get_id());
    EXPECT_EQ(run_pending_calls(), 0);
}

// Terminate polls for the run's end without handling events: a stop must free a waiting caller.
TEST_F(ThreadTest, StopWithdrawsACallNotYetBegun)
{
    int ran = 0;
    std::atomic<int> result {-1};
    TestThread t([&](TestThread &self) { result = self.synchronize([&] { ++ran; }); });
    t.start();
    ASSERT_TRUE(host.wait_for_wakes(1));

    t.request_stop();
    EXPECT_TRUE(ends_without_event_handling(t));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(run_pending_calls(), 0);
    EXPECT_EQ(ran, 0);
}

TEST_F(ThreadTest, SuspendWithdrawsACallAndResumeMakesItAgain)
{
    int ran = 0;
    std::atomic<bool> returned {false};
    bool result = false;
    TestThread t([&](TestThread &self) {
        result = self.synchronize([&] { ++ran; });
        returned = true;
    });
    t.start();
    ASSERT_TRUE(host.wait_for_wakes(1));

    // The main thread suspends and then handles its events: the call must not run.
    t.suspend();
    EXPECT_TRUE(t.suspended());
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(run_pending_calls(), 0);
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(returned);

    t.resume();
    EXPECT_FALSE(t.suspended());
    ASSERT_TRUE(host.wait_for_wakes(2));
    EXPECT_EQ(run_pending_calls(), 1);
    t.wait();
    EXPECT_TRUE(result);
    EXPECT_EQ(ran, 1);
}

TEST_F(ThreadTest, PausePointWaitsWhileSuspended)
{
    std::atomic<bool> entered {false};
    std::atomic<int> result {-1};
    TestThread t([&](TestThread &self) {
        entered = true;
        result = self.pause_point();
    });
    t.suspend(); // before the start: the first pause point already waits
    t.start();
    ASSERT_TRUE(eventually([&] { return entered.load(); }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(result, -1) << "pause_point returned while suspended";

    t.resume();
    t.wait();
    EXPECT_EQ(result, 1);
}

// A stop made while paused takes effect at the resume that follows it: until then the object of a
// run that frees itself must stay, since the window resumes it after the stop.
TEST_F(ThreadTest, StopWhileSuspendedTakesEffectAtResume)
{
    for (bool in_call : {false, true}) {
        SCOPED_TRACE(in_call ? "suspended with a call waiting" : "suspended at a pause point");
        int ran = 0;
        std::atomic<bool> entered {false};
        std::atomic<int> result {-1};
        TestThread t([&](TestThread &self) {
            entered = true;
            result = in_call ? self.synchronize([&] { ++ran; }) : self.pause_point();
        });
        const int wakes = host.wakes();
        if (!in_call)
            t.suspend();
        t.start();
        if (in_call) {
            ASSERT_TRUE(host.wait_for_wakes(wakes + 1));
            t.suspend();
        }
        ASSERT_TRUE(eventually([&] { return entered.load(); }));

        t.request_stop();
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(run_pending_calls(), 0);
        EXPECT_EQ(result, -1) << "the stop ended the pause before the resume";
        EXPECT_FALSE(t.finished());

        t.resume();
        EXPECT_TRUE(ends_without_event_handling(t));
        EXPECT_EQ(result, 0);
        EXPECT_EQ(run_pending_calls(), 0);
        EXPECT_EQ(ran, 0);
    }
}

TEST_F(ThreadTest, ACallBegunRunsToItsEnd)
{
    bool reached_end = false;
    bool first = false;
    std::atomic<int> second {-1};
    TestThread t([&](TestThread &self) {
        first = self.synchronize([&] {
            self.suspend();
            self.request_stop();
            reached_end = true;
        });
        second = self.synchronize([] { ADD_FAILURE() << "a call was made after the stop"; });
    });
    t.start();
    ASSERT_TRUE(host.wait_for_wakes(1));
    EXPECT_EQ(run_pending_calls(), 1);
    t.resume();
    EXPECT_TRUE(ends_without_event_handling(t));
    EXPECT_TRUE(reached_end);
    EXPECT_TRUE(first);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(host.wakes(), 1) << "the second call was queued";
    EXPECT_EQ(run_pending_calls(), 0);
}

// A call that opens a nested event loop (a modal message box): the nested loop must not run the
// other thread's call, and that call must not be lost either.
TEST_F(ThreadTest, NestedEventLoopInsideACallRunsNoOtherCall)
{
    std::vector<std::string> order; // written on this thread only
    int nested = -1;
    bool a_result = false, b_result = false;
    TestThread b(
        [&](TestThread &self) { b_result = self.synchronize([&] { order.push_back("b"); }); });
    TestThread a([&](TestThread &self) {
        a_result = self.synchronize([&] {
            order.push_back("a begins");
            b.start();
            EXPECT_TRUE(host.wait_for_wakes(2));
            nested = run_pending_calls();
            order.push_back("a ends");
        });
    });
    a.start();
    ASSERT_TRUE(host.wait_for_wakes(1));

    EXPECT_EQ(run_pending_calls(), 2);
    a.wait();
    b.wait();
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(order, (std::vector<std::string> {"a begins", "a ends", "b"}));
    EXPECT_TRUE(a_result);
    EXPECT_TRUE(b_result);
}

struct PostLog
{
    std::thread::id fn_on;
    std::vector<std::string> events;
};

void post_logged(PostLog *log)
{
    platform::post_to_main_thread(
        [](void *c) {
            auto *l = static_cast<PostLog *>(c);
            l->fn_on = std::this_thread::get_id();
            l->events.push_back("fn");
        },
        log, [](void *c) { static_cast<PostLog *>(c)->events.push_back("release"); });
}

TEST_F(ThreadTest, PostedCallRunsOnceOnTheMainThreadAndIsNeverWithdrawn)
{
    PostLog log;
    TestThread t([&](TestThread &self) {
        post_logged(&log);
        self.request_stop(); // a stop does not withdraw what was posted
    });
    t.start();
    t.wait();
    EXPECT_TRUE(log.events.empty()) << "the posted call did not wait for the main thread";

    EXPECT_EQ(run_pending_calls(), 1);
    EXPECT_EQ(log.fn_on, std::this_thread::get_id());
    EXPECT_EQ(log.events, (std::vector<std::string> {"fn", "release"}));
    EXPECT_EQ(run_pending_calls(), 0);
}

TEST(ThreadWithoutHost, CallsRunDirectlyOnTheCallingThread)
{
    std::thread::id body_on, call_on;
    PostLog log;
    bool result = false;
    std::atomic<int> after_stop {-1};
    TestThread t([&](TestThread &self) {
        body_on = std::this_thread::get_id();
        result = self.synchronize([&] { call_on = std::this_thread::get_id(); });
        post_logged(&log);
        self.request_stop();
        after_stop = self.synchronize([] { ADD_FAILURE() << "a call was made after the stop"; });
    });
    t.start();
    // Joined here rather than by t.wait(): the registry lets go of t, whose destructor then finds
    // nothing left to join.
    EXPECT_TRUE(platform::Thread::wait_for_all(10s));
    EXPECT_TRUE(result);
    EXPECT_EQ(call_on, body_on);
    EXPECT_EQ(log.fn_on, body_on);
    EXPECT_EQ(log.events, (std::vector<std::string> {"fn", "release"}));
    EXPECT_EQ(after_stop, 0);
}

// Counts how often the hook and the destructor ran, in that order, for objects freed on terminate.
class FreedThread : public platform::Thread
{
public:
    FreedThread(std::atomic<int> *hooks, std::atomic<int> *destroyed, int sleep_ms)
        : platform::Thread(false)
        , m_hooks(hooks)
        , m_destroyed(destroyed)
        , m_sleep_ms(sleep_ms)
    {
        set_free_on_terminate(true);
    }
    ~FreedThread() override
    {
        EXPECT_TRUE(m_hook_ran);
        ++*m_destroyed;
    }

protected:
    void execute() override { sleep_for(std::chrono::milliseconds(m_sleep_ms)); }
    void on_terminate() override
    {
        m_hook_ran = true;
        ++*m_hooks;
    }

private:
    std::atomic<int> *m_hooks;
    std::atomic<int> *m_destroyed;
    int m_sleep_ms;
    bool m_hook_ran = false;
};

TEST(ThreadLifetime, FreeOnTerminateDeletesTheObjectAfterTheHook)
{
    std::atomic<int> hooks {0}, destroyed {0};
    constexpr int count = 24;
    for (int i = 0; i < count; ++i) {
        // Bodies of 0 ms end while start() is still returning; start() must not touch the object.
        auto *t = new FreedThread(&hooks, &destroyed, i % 3);
        t->start();
    }
    EXPECT_TRUE(platform::Thread::wait_for_all(10s));
    EXPECT_EQ(hooks, count);
    EXPECT_EQ(destroyed, count);
}

TEST(ThreadLifetime, GuardHoldsBackTheSelfDeletion)
{
    std::atomic<int> hooks {0}, destroyed {0};
    {
        platform::FreeOnTerminateGuard guard;
        (new FreedThread(&hooks, &destroyed, 0))->start();
        ASSERT_TRUE(eventually([&] { return hooks.load() == 1; }));
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_TRUE(platform::Thread::wait_for_all(10s));
    EXPECT_EQ(destroyed, 1);
}

// A derived class that leaves the stop and the join to the base destructor. Its body keeps what it
// needs in locals, since the derived part is gone while the body finishes.
class BareThread : public platform::Thread
{
public:
    BareThread(std::atomic<bool> *started, std::atomic<bool> *ended)
        : platform::Thread(false)
        , m_started(started)
        , m_ended(ended)
    { }

protected:
    void execute() override
    {
        std::atomic<bool> *ended = m_ended;
        m_started->store(true);
        while (pause_point())
            sleep_for(1ms);
        ended->store(true);
    }

private:
    std::atomic<bool> *m_started;
    std::atomic<bool> *m_ended;
};

TEST(ThreadLifetime, DestructorStopsAndJoinsARunningThread)
{
    for (bool suspended : {false, true}) {
        SCOPED_TRACE(suspended ? "suspended" : "running");
        std::atomic<bool> started {false}, ended {false};
        auto *t = new BareThread(&started, &ended);
        t->start();
        ASSERT_TRUE(eventually([&] { return started.load(); }));
        if (suspended)
            t->suspend();
        delete t;
        EXPECT_TRUE(ended);
    }
    EXPECT_TRUE(platform::Thread::wait_for_all(10s));
}

TEST(ThreadSleep, SleepWakesOnStop)
{
    std::atomic<bool> entered {false};
    TestThread t([&](TestThread &self) {
        entered = true;
        self.sleep_for(30s);
    });
    t.start();
    ASSERT_TRUE(eventually([&] { return entered.load(); }));
    t.request_stop();
    EXPECT_TRUE(eventually([&] { return t.finished(); }, 10s));
}

TEST(ThreadSleep, SleepLastsItsTimeAndZeroReturns)
{
    std::chrono::steady_clock::duration slept {}, zero {};
    TestThread t([&](TestThread &self) {
        auto t0 = std::chrono::steady_clock::now();
        self.sleep_for(20ms);
        auto t1 = std::chrono::steady_clock::now();
        self.sleep_for(0ms);
        zero = std::chrono::steady_clock::now() - t1;
        slept = t1 - t0;
    });
    t.start();
    t.wait();
    EXPECT_GE(slept, 20ms);
    EXPECT_LT(zero, 5s); // a bound against hanging, not a speed test
}

// Many runs whose bodies make calls in a loop, while the main thread suspends, resumes and stops
// them at random moments, also from inside their calls. Half of them free themselves.
class StressThread;

struct RunRecord
{
    // body side
    std::atomic<int> made {0};
    std::atomic<int> returned_true {0};
    std::atomic<int> returned_false {0};
    std::atomic<bool> stop_seen {false};
    std::atomic<bool> body_ended {false};
    // main side
    StressThread *thread = nullptr;
    bool freed = false;
    int carried_out = 0;
    bool stop_sent = false;
    bool suspend_sent = false;
    int age = 0;
    int stop_age = 0;
    bool done = false;
};

std::atomic<int> stress_destroyed {0};

class StressThread : public platform::Thread
{
public:
    StressThread(RunRecord *record, std::mt19937 *main_rng)
        : platform::Thread(false)
        , m_record(record)
        , m_main_rng(main_rng)
    { }
    ~StressThread() override
    {
        if (!free_on_terminate()) {
            request_stop();
            resume();
            wait();
        }
        ++stress_destroyed;
    }

protected:
    void execute() override
    {
        RunRecord &r = *m_record;
        int n = 0;
        while (pause_point()) {
            ++r.made;
            if (!synchronize([this] { on_main_thread(); })) {
                ++r.returned_false;
                break;
            }
            ++r.returned_true;
            if (++n % 4 == 0)
                sleep_for(0ms);
        }
        r.stop_seen = true;
        r.body_ended = true;
    }

private:
    void on_main_thread()
    {
        RunRecord &r = *m_record;
        EXPECT_FALSE(r.stop_seen) << "a call ran after the body saw the stop";
        EXPECT_FALSE(r.stop_sent) << "a call began after a stop";
        EXPECT_FALSE(suspended()) << "a call began while suspended";
        ++r.carried_out;
        // A call already begun runs to its end, whatever it asks for.
        switch ((*m_main_rng)() % 40) {
        case 0:
            r.stop_sent = true;
            request_stop();
            break;
        case 1:
            r.suspend_sent = true;
            suspend();
            break;
        default:
            break;
        }
    }

    RunRecord *m_record;
    std::mt19937 *m_main_rng;
};

TEST_F(ThreadTest, StressStopsAndSuspendsAtRandomMoments)
{
    constexpr unsigned seed = 20240611;
    constexpr int total = 200;
    constexpr int concurrent = 4;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    stress_destroyed = 0;

    std::vector<std::unique_ptr<RunRecord>> records;
    std::vector<RunRecord *> active;
    int seen_wakes = 0;
    const auto deadline = std::chrono::steady_clock::now() + 60s;

    while (records.size() < total || !active.empty()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "runs did not end";
        while (active.size() < concurrent && records.size() < total) {
            auto &r = records.emplace_back(std::make_unique<RunRecord>());
            r->freed = rng() % 2 == 0;
            r->stop_age = static_cast<int>(rng() % 100);
            r->thread = new StressThread(r.get(), &rng);
            r->thread->set_free_on_terminate(r->freed);
            if (rng() % 8 == 0) {
                r->suspend_sent = true;
                r->thread->suspend();
            }
            r->thread->start();
            active.push_back(r.get());
        }

        // Requests come before or after the main thread handles its calls, so that they meet
        // calls both waiting and not yet made.
        host.wait_for_wakes(seen_wakes + 1, 1ms);
        seen_wakes = host.wakes();
        const bool requests_first = rng() % 2 == 0;
        if (!requests_first)
            run_pending_calls();

        for (RunRecord *r : active) {
            // A self-freeing run exists while its body has not ended; the guard keeps it so.
            std::unique_ptr<platform::FreeOnTerminateGuard> guard;
            if (r->freed)
                guard = std::make_unique<platform::FreeOnTerminateGuard>();
            if (r->body_ended) {
                if (!r->freed) {
                    r->thread->wait();
                    EXPECT_TRUE(r->thread->finished());
                    delete r->thread;
                }
                r->done = true;
                continue;
            }
            ++r->age;
            const unsigned action = rng() % 40;
            if (r->age >= r->stop_age || action == 0) {
                if (!r->stop_sent) {
                    r->stop_sent = true;
                    r->thread->request_stop();
                } else if (action % 4 == 0) {
                    r->thread->resume(); // a paused run sees the stop once resumed
                }
            } else if (action < 3) {
                r->suspend_sent = true;
                r->thread->suspend();
            } else if (action < 6) {
                r->thread->resume();
            }
        }
        std::erase_if(active, [](RunRecord *r) { return r->done; });
        if (requests_first)
            run_pending_calls();
    }

    EXPECT_TRUE(platform::Thread::wait_for_all(10s));
    EXPECT_EQ(stress_destroyed, total);
    int carried = 0, withdrawn = 0;
    for (const auto &r : records) {
        EXPECT_EQ(r->made, r->returned_true + r->returned_false);
        EXPECT_EQ(r->carried_out, r->returned_true) << "a call not carried out exactly once";
        EXPECT_LE(r->returned_false, 1);
        if (r->returned_false > 0) {
            EXPECT_TRUE(r->stop_sent) << "a call withdrawn without a stop";
        }
        carried += r->carried_out;
        withdrawn += r->returned_false;
    }
    // The mix must have exercised both outcomes.
    EXPECT_GT(carried, total);
    EXPECT_GT(withdrawn, 0);
}

// --- steps ---

// What a stepped body did: it arrives at its step boundary (a "head"), then makes a "generation"
// of two pause points with a call each.
struct Generations
{
    std::atomic<int> heads {0}; // boundaries arrived at
    std::atomic<int> calls {0}; // calls carried out
    std::atomic<int> generations {0}; // generations finished
    std::atomic<bool> ended {false};
    std::atomic<bool> call_while_paused {false}; // a call ran while suspended and not stepping
    std::function<void(TestThread &)> in_call; // runs inside every call, on the main thread
};

void make_generations(TestThread &self, Generations &g)
{
    for (;;) {
        ++g.heads;
        if (!self.step_point())
            break;
        bool go_on = true;
        for (int k = 0; k < 2 && go_on; ++k) {
            go_on = self.pause_point() && self.synchronize([&] {
                if (self.suspended() && !self.stepping())
                    g.call_while_paused = true;
                ++g.calls;
                if (g.in_call)
                    g.in_call(self);
            });
        }
        if (!go_on)
            break;
        ++g.generations;
    }
    g.ended = true;
}

// Carries calls out until `done` holds; false at the deadline.
template<class Predicate> bool pump_until(Predicate done, std::chrono::milliseconds timeout = 10s)
{
    return eventually(
        [&] {
            run_pending_calls();
            return done();
        },
        timeout);
}

// A suspended thread waiting at its first boundary, which the test then steps.
class ThreadStep : public ThreadTest
{
protected:
    void SetUp() override
    {
        ThreadTest::SetUp();
        thread =
            std::make_unique<TestThread>([this](TestThread &self) { make_generations(self, g); });
        thread->suspend();
        thread->start();
        ASSERT_TRUE(eventually([&] { return g.heads == 1; }));
    }
    void TearDown() override
    {
        thread.reset();
        EXPECT_FALSE(g.call_while_paused) << "a call ran while the thread was paused";
        ThreadTest::TearDown();
    }

    Generations g;
    std::unique_ptr<TestThread> thread;
};

TEST_F(ThreadStep, AStepRunsToTheNextBoundaryWithItsCallsAndStaysSuspended)
{
    TestThread &t = *thread;
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        bool suspended_in_calls = true;
        g.in_call = [&](TestThread &self) {
            suspended_in_calls = suspended_in_calls && self.suspended();
        };
        EXPECT_TRUE(t.step());
        EXPECT_TRUE(t.suspended());
        EXPECT_TRUE(t.stepping());
        EXPECT_FALSE(t.step()) << "a second step while one is under way";
        ASSERT_TRUE(pump_until([&] { return !t.stepping(); }));
        EXPECT_TRUE(t.suspended());
        EXPECT_TRUE(suspended_in_calls) << "suspended() was false during the step";
        EXPECT_EQ(g.generations, step);
        EXPECT_EQ(g.calls, 2 * step);
        EXPECT_EQ(g.heads, step + 1);

        // It waits at the boundary: nothing more happens until the next request.
        const int wakes = host.wakes();
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(run_pending_calls(), 0);
        EXPECT_EQ(host.wakes(), wakes);
        EXPECT_EQ(g.heads, step + 1);
    }
}

// Suspended and stepped from inside the generation's last call, the body has not yet come to the
// pause it was suspended at: that pause is its boundary, and the step begins there rather than
// ending at once.
TEST_F(ThreadTest, AStepMadeBeforeTheBodyPausesMakesAWholeStep)
{
    Generations g;
    TestThread t([&](TestThread &self) { make_generations(self, g); });
    g.in_call = [&](TestThread &self) {
        if (g.calls == 4) {
            self.suspend();
            EXPECT_TRUE(self.step());
        }
    };
    t.start();
    ASSERT_TRUE(pump_until([&] { return g.calls >= 4 && !t.stepping(); }));
    EXPECT_EQ(g.generations, 3);
    EXPECT_EQ(g.calls, 6);
    EXPECT_EQ(g.heads, 4);
    EXPECT_TRUE(t.suspended());
}

TEST_F(ThreadStep, ResumeDuringAStepRunsOn)
{
    TestThread &t = *thread;
    ASSERT_TRUE(t.step());
    ASSERT_TRUE(host.wait_for_wakes(1));
    t.resume();
    EXPECT_FALSE(t.stepping());
    EXPECT_FALSE(t.suspended());
    EXPECT_FALSE(t.step()) << "a step of a running thread";
    ASSERT_TRUE(pump_until([&] { return g.generations >= 5; }));
}

TEST_F(ThreadStep, SuspendDuringAStepEndsIt)
{
    TestThread &t = *thread;
    ASSERT_TRUE(t.step());
    ASSERT_TRUE(host.wait_for_wakes(1));
    t.suspend(); // withdraws the waiting call: nothing more of the step runs
    EXPECT_FALSE(t.stepping());
    EXPECT_TRUE(t.suspended());
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(run_pending_calls(), 0);
    EXPECT_EQ(g.calls, 0);

    // The next step makes the call again and runs on to the boundary.
    ASSERT_TRUE(t.step());
    ASSERT_TRUE(pump_until([&] { return !t.stepping(); }));
    EXPECT_EQ(g.calls, 2);
    EXPECT_EQ(g.generations, 1);
    EXPECT_EQ(g.heads, 2);
}

// A stop during a step ends the body as in a running thread: no resume is needed, and no call
// is made after it. The stop may come while a call waits (withdrawn), or from inside the step's
// last call, so that the body next meets its boundary.
TEST_F(ThreadStep, StopDuringAStepEndsTheBodyWithoutAResume)
{
    TestThread &t = *thread;
    ASSERT_TRUE(t.step());
    ASSERT_TRUE(host.wait_for_wakes(1));
    t.request_stop();
    EXPECT_TRUE(ends_without_event_handling(t));
    EXPECT_EQ(run_pending_calls(), 0);
    EXPECT_EQ(g.calls, 0);
    EXPECT_EQ(g.generations, 0);
    EXPECT_TRUE(t.suspended());
}

TEST_F(ThreadStep, StopInTheStepsLastCallEndsTheBodyAtTheBoundary)
{
    TestThread &t = *thread;
    g.in_call = [&](TestThread &self) {
        if (g.calls == 2)
            self.request_stop();
    };
    ASSERT_TRUE(t.step());
    ASSERT_TRUE(host.wait_for_wakes(1));
    EXPECT_EQ(run_pending_calls(), 1);
    ASSERT_TRUE(host.wait_for_wakes(2));
    EXPECT_EQ(run_pending_calls(), 1);
    EXPECT_TRUE(ends_without_event_handling(t));
    EXPECT_EQ(g.generations, 1);
    EXPECT_EQ(g.heads, 2);
    EXPECT_FALSE(t.stepping());
}

TEST_F(ThreadTest, StepDoesNothingUnlessSuspended)
{
    Generations g;
    TestThread t([&](TestThread &self) { make_generations(self, g); });
    EXPECT_FALSE(t.step()) << "a step before start, not suspended";
    t.start();
    ASSERT_TRUE(pump_until([&] { return g.generations >= 2; }));
    EXPECT_FALSE(t.step());
    EXPECT_FALSE(t.stepping());
    EXPECT_FALSE(t.suspended());
    t.request_stop();
    EXPECT_TRUE(ends_without_event_handling(t));
    t.suspend();
    EXPECT_FALSE(t.step()) << "a step of a thread whose body has ended";
    EXPECT_FALSE(t.stepping());
}

// Many stepped threads while the main thread suspends, resumes, steps and stops them at random.
// After a suspend a body arrives at no more boundaries than the steps accepted since, plus the
// one it was heading for; a step left alone ends; no call runs while paused or after a stop; and
// every thread ends. Half of the threads free themselves.
struct SteppedRecord
{
    Generations g;
    TestThread *thread = nullptr;
    bool freed = false;
    bool stop_sent = false;
    bool paused = false; // suspended by the main thread and not resumed since
    int heads_at_suspend = 0;
    int steps_since_suspend = 0;
    int age = 0;
    int stop_age = 0;
};

TEST_F(ThreadTest, StressStepsAmongSuspendsResumesAndStops)
{
    constexpr unsigned seed = 20261217;
    constexpr int total = 150;
    constexpr int concurrent = 4;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);

    std::vector<std::unique_ptr<SteppedRecord>> records;
    std::vector<SteppedRecord *> active;
    int steps_accepted = 0, steps_seen_to_end = 0;
    const auto deadline = std::chrono::steady_clock::now() + 60s;

    while (records.size() < total || !active.empty()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "threads did not end";
        while (active.size() < concurrent && records.size() < total) {
            auto &r = records.emplace_back(std::make_unique<SteppedRecord>());
            SteppedRecord *record = r.get();
            r->freed = rng() % 2 == 0;
            r->stop_age = 20 + static_cast<int>(rng() % 200);
            r->g.in_call = [record](TestThread &) {
                EXPECT_FALSE(record->stop_sent) << "a call began after a stop";
            };
            r->thread =
                new TestThread([record](TestThread &self) { make_generations(self, record->g); });
            r->thread->set_free_on_terminate(r->freed);
            if (rng() % 2 == 0) {
                r->paused = true;
                r->thread->suspend();
            }
            r->thread->start();
            active.push_back(r.get());
        }

        host.wait_for_wakes(host.wakes() + 1, 1ms);
        if (rng() % 2 == 0)
            run_pending_calls();

        for (SteppedRecord *r : active) {
            // A self-freeing thread exists while its body has not ended; the guard keeps it so.
            std::unique_ptr<platform::FreeOnTerminateGuard> guard;
            if (r->freed)
                guard = std::make_unique<platform::FreeOnTerminateGuard>();
            if (r->g.ended) {
                if (!r->freed)
                    delete r->thread;
                r->thread = nullptr;
                continue;
            }
            TestThread &t = *r->thread;
            if (r->paused && !r->stop_sent) {
                EXPECT_LE(r->g.heads - r->heads_at_suspend, r->steps_since_suspend + 1)
                    << "a step ran past its boundary";
            }
            ++r->age;
            const unsigned action = rng() % 16;
            if (r->age >= r->stop_age || action == 0) {
                if (!r->stop_sent) {
                    r->stop_sent = true;
                    t.request_stop();
                } else {
                    t.resume(); // a paused thread sees the stop once resumed
                    r->paused = false;
                }
            } else if (action < 3) {
                t.suspend();
                if (!r->paused) {
                    r->paused = true;
                    r->heads_at_suspend = r->g.heads;
                    r->steps_since_suspend = 0;
                }
            } else if (action < 5) {
                t.resume();
                r->paused = false;
            } else if (action < 12) {
                // Only the body ends a step on its own, so one not under way before the request
                // is not under way at it.
                const bool stepping_before = t.stepping();
                const bool accepted = t.step();
                if (!r->paused) {
                    EXPECT_FALSE(accepted) << "a step of a running thread";
                } else if (!stepping_before) {
                    EXPECT_TRUE(accepted) << "a step of a paused thread refused";
                }
                if (accepted) {
                    ++steps_accepted;
                    ++r->steps_since_suspend;
                    // Left alone, the step ends at the boundary, its calls carried out.
                    if (action == 11 && !r->stop_sent) {
                        EXPECT_TRUE(pump_until([&] { return !t.stepping(); }, 10s))
                            << "a step did not end";
                        ++steps_seen_to_end;
                    }
                }
            }
        }
        std::erase_if(active, [](SteppedRecord *r) { return r->thread == nullptr; });
        run_pending_calls();
    }

    EXPECT_TRUE(platform::Thread::wait_for_all(10s));
    for (const auto &r : records)
        EXPECT_FALSE(r->g.call_while_paused) << "a call ran while the thread was paused";
    EXPECT_GT(steps_accepted, total);
    EXPECT_GT(steps_seen_to_end, 0);
}

} // namespace
