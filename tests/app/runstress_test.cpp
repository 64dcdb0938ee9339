// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Many runs on a fast problem, started, suspended, resumed and terminated at random (seeded)
// moments, some ending by themselves in between. The window must follow its state table after
// every step, never crash, leak or hang, and Terminate must end within a poll or two. Prints the
// longest Terminate. VARNELO_STRESS_CYCLES overrides the number of cycles (200).

#include "apptesting.h"

#include "geneval.h"
#include "label.h"
#include "mainfu.h"
#include "message.h"
#include "qtmainthreadhost.h"
#include "thread.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QtTest>

#include <memory>
#include <random>

using namespace apptesting;

class RunStressTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void trainSuspendResumeTerminate();

private:
    std::unique_ptr<controls::QtMainThreadHost> m_host;
    std::unique_ptr<TMsgDlg> m_box;
    std::unique_ptr<TGV1> m_popup;
};

void RunStressTest::initTestCase()
{
    m_host = std::make_unique<controls::QtMainThreadHost>();
    m_box = std::make_unique<TMsgDlg>();
    m_popup = std::make_unique<TGV1>();
}

void RunStressTest::cleanupTestCase()
{
    m_popup.reset();
    m_box.reset();
    m_host.reset();
}

namespace {
// Lets the event loop carry out notifications for about `milliseconds`.
void spin(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    while (!deadline.hasExpired());
}
} // namespace

void RunStressTest::trainSuspendResumeTerminate()
{
    const int cycles = qEnvironmentVariableIsSet("VARNELO_STRESS_CYCLES")
        ? qEnvironmentVariableIntValue("VARNELO_STRESS_CYCLES")
        : 200;
    resetDefine();
    define.population = 10;
    define.codon_no = 16;
    auto form = std::make_unique<TMainForm>();
    TMainForm &f = *form;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    define.object_value = -1.0; // never reached: a run ends by itself only at its last generation
    define.delay = 0;

    std::mt19937 random(20240611);
    auto below = [&random](int n) {
        return int(random() % unsigned(n));
    };
    qint64 longestTerminate = 0;
    int terminates = 0;
    int endedByThemselves = 0;

    for (int cycle = 0; cycle < cycles; ++cycle) {
        const QString where = QStringLiteral("cycle %1").arg(cycle);
        // One run in four is short enough to end by itself somewhere in the cycle.
        const bool shortRun = below(4) == 0;
        define.max_generation = shortRun ? below(40) : 10000;
        f.BTrain->click();
        QString wrong = stateMismatch(f, Shown::Running);
        QVERIFY2(wrong.isEmpty(), qPrintable(where + ": after Train: " + wrong));

        Shown expected = Shown::Running;
        for (int steps = 1 + below(4); steps > 0; --steps) {
            QString step;
            switch (below(3)) {
            case 0:
                step = QStringLiteral("events");
                spin(below(15));
                break;
            case 1:
                step = QStringLiteral("Suspend");
                if (f.BSuspend->isEnabled()) {
                    f.BSuspend->click();
                    expected = Shown::Suspended;
                }
                break;
            default:
                step = QStringLiteral("Resume");
                if (f.BResume->isEnabled()) {
                    f.BResume->click();
                    expected = Shown::Running;
                }
                break;
            }
            // A long run can only be where the buttons put it, whatever the event loop carries
            // out meanwhile (the end of the previous run among it).
            if (!shortRun) {
                wrong = stateMismatch(f, expected);
                QVERIFY2(wrong.isEmpty(), qPrintable(where + ": after " + step + ": " + wrong));
            }
        }

        if (f.BTerminate->isEnabled()) {
            QElapsedTimer clock;
            clock.start();
            f.BTerminate->click();
            longestTerminate = std::max(longestTerminate, clock.elapsed());
            ++terminates;
        } else {
            ++endedByThemselves;
        }
        wrong = stateMismatch(f, Shown::Idle);
        QVERIFY2(wrong.isEmpty(), qPrintable(where + ": after the end: " + wrong));
        // The end-of-run step may still be queued; carried out, it leaves the window idle. Half
        // the time the next Train comes first.
        if (below(2) == 0) {
            spin(below(3));
            wrong = stateMismatch(f, Shown::Idle);
            QVERIFY2(wrong.isEmpty(), qPrintable(where + ": after the queued end: " + wrong));
        }
    }

    qInfo("%d cycles: %d terminated, %d ended by themselves; longest Terminate %lld ms", cycles,
          terminates, endedByThemselves, longestTerminate);
    // The wait gives up after 3 s; reaching that would mean a notification held the run.
    QVERIFY2(longestTerminate < 3000, "a Terminate waited its full 3 seconds");

    form.reset();
    QVERIFY(platform::Thread::wait_for_all(std::chrono::seconds(3)));
}

QTEST_MAIN(RunStressTest)
#include "runstress_test.moc"
