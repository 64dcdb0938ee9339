// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt main-thread host: run threads call into the main thread while it spins its event loop,
// also while a modal dialog's nested loop is open, and also when a call itself opens one.

#include "qtmainthreadhost.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

using controls::QtMainThreadHost;
using namespace std::chrono_literals;

namespace {

class Worker : public platform::Thread
{
public:
    explicit Worker(std::function<void(Worker &)> body)
        : Thread(false)
        , m_body(std::move(body))
    { }
    ~Worker() override
    {
        // The body uses m_body: it must end before this object's members go.
        if (!free_on_terminate()) {
            request_stop();
            wait();
        }
    }

    template<class F> bool call(F &&callable) { return synchronize(std::forward<F>(callable)); }
    using Thread::sleep_for;

protected:
    void execute() override { m_body(*this); }

private:
    std::function<void(Worker &)> m_body;
};

// Runs the event loop as the program does (QTest's waits sleep between their rounds) until `done`
// holds or the time is up; returns `done`.
bool spinUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout = 20s)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    poll.start(5);
    if (!done())
        loop.exec();
    return done();
}

bool onMainThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Counts the requests that reach an object's event queue.
class MetaCallCounter : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MetaCall)
            ++count;
        return false;
    }
};

} // namespace

class QtMainThreadHostTest : public QObject
{
    Q_OBJECT
private slots:
    void callsRunOnTheMainThread();
    void fastThreadsLoseNoWake();
    void wakesAreCoalesced();
    void callsRunInAModalLoop();
    void callsWaitForACallThatOpensAModalLoop();
    void destructorJoinsStoppedThreads();
};

void QtMainThreadHostTest::callsRunOnTheMainThread()
{
    QtMainThreadHost host;
    int count = 0;
    bool allOnMain = true;
    Worker worker([&](Worker &self) {
        for (int i = 0; i < 200; ++i)
            self.call([&] {
                allOnMain = allOnMain && onMainThread();
                ++count;
            });
    });
    worker.start();
    QVERIFY(spinUntil([&] { return worker.finished(); }));
    QCOMPARE(count, 200);
    QVERIFY(allOnMain);
}

// A wake that comes while run_pending_calls() works must not be lost, or a caller waits forever.
void QtMainThreadHostTest::fastThreadsLoseNoWake()
{
    QtMainThreadHost host;
    constexpr int threads = 4, calls = 1000;
    std::vector<int> counts(threads, 0);
    std::vector<std::unique_ptr<Worker>> workers;
    for (int t = 0; t < threads; ++t)
        workers.push_back(std::make_unique<Worker>([&counts, t](Worker &self) {
            for (int i = 0; i < calls; ++i)
                self.call([&counts, t] { ++counts[t]; });
        }));
    for (auto &w : workers)
        w->start();
    QVERIFY(spinUntil([&] {
        return std::all_of(workers.begin(), workers.end(),
                           [](const auto &w) { return w->finished(); });
    }));
    QCOMPARE(counts, std::vector<int>(threads, calls));
}

void QtMainThreadHostTest::wakesAreCoalesced()
{
    QtMainThreadHost host;
    MetaCallCounter counter;
    host.installEventFilter(&counter);
    std::thread waker([&host] {
        for (int i = 0; i < 1000; ++i)
            host.wake();
    });
    waker.join();
    for (int i = 0; i < 1000; ++i)
        host.wake();
    QCoreApplication::processEvents();
    QCOMPARE(counter.count, 1);
    host.wake(); // once served, a wake posts anew
    QCoreApplication::processEvents();
    QCOMPARE(counter.count, 2);
    host.removeEventFilter(&counter);
}

// A message box or a dialog shown modally runs a nested event loop; the run goes on through it.
void QtMainThreadHostTest::callsRunInAModalLoop()
{
    QtMainThreadHost host;
    QDialog dialog;
    int count = 0;
    bool allInModal = true;
    Worker worker([&](Worker &self) {
        for (int i = 0; i < 50; ++i)
            self.call([&] {
                allInModal = allInModal && QApplication::activeModalWidget() == &dialog;
                ++count;
            });
    });
    QTimer closer;
    connect(&closer, &QTimer::timeout, &dialog, [&] {
        if (worker.finished())
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
    });
    closer.start(10);
    worker.start(); // no event is handled before exec(): every call runs inside the dialog's loop
    dialog.exec();
    QCOMPARE(count, 50);
    QVERIFY(allInModal);
}

// A call that opens a modal message box: another thread's call waits for it to return, and then
// runs with no further wake.
void QtMainThreadHostTest::callsWaitForACallThatOpensAModalLoop()
{
    QtMainThreadHost host;
    QStringList order;
    bool insideFirst = false;
    std::atomic<bool> secondAsked {false};
    Worker second([&](Worker &self) {
        secondAsked = true;
        self.call([&] { order << (insideFirst ? "second inside first" : "second"); });
    });
    Worker first([&](Worker &self) {
        self.call([&] {
            insideFirst = true;
            order << "first begins";
            QMessageBox box(QMessageBox::Information, "Message", "Please input a valid number");
            QTimer closer;
            int ticks = 0;
            connect(&closer, &QTimer::timeout, &box, [&] {
                // Give the second call time to arrive and be refused by the nested loop.
                if (secondAsked && ++ticks == 10)
                    if (QWidget *modal = QApplication::activeModalWidget())
                        modal->close();
            });
            closer.start(10);
            second.start();
            box.exec();
            order << "first ends";
            insideFirst = false;
        });
    });
    first.start();
    QVERIFY(spinUntil([&] { return first.finished() && second.finished(); }));
    QCOMPARE(order, QStringList({"first begins", "first ends", "second"}));
}

// The program's close: stop the run, let the host go; the host joins the threads.
void QtMainThreadHostTest::destructorJoinsStoppedThreads()
{
    std::atomic<int> count {0};
    {
        QtMainThreadHost host;
        auto *worker = new Worker([&count](Worker &self) {
            while (self.call([&count] { ++count; }))
                self.sleep_for(1ms);
        });
        worker->set_free_on_terminate(true);
        worker->start();
        QVERIFY(spinUntil([&] { return count >= 3; }));
        worker->request_stop(); // the object is gone once its thread ends
    }
    QVERIFY(platform::Thread::wait_for_all(0ms));
}

QTEST_MAIN(QtMainThreadHostTest)
#include "qtmainthreadhost_test.moc"
