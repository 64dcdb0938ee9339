// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Run control: Train, Suspend, Resume, Terminate, Close and a run that ends by itself, through the
// state table, the run-status texts and the progress labels, with real runs on small problems.

#include "apptesting.h"

#include "functions.h"
#include "geneval.h"
#include "imagebox.h"
#include "label.h"
#include "mainfu.h"
#include "message.h"
#include "qtmainthreadhost.h"
#include "thread.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>
#include <string>

using namespace apptesting;
using namespace std::chrono_literals;

// Each test opens a fresh main window in init and drops it in cleanup, and cleanup then needs
// every worker thread to finish within three seconds, so a run left going by one test fails that
// test instead of spilling into the next one.
class RunControlTest : public QObject, protected apptesting::MainWindowSuite
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void trainSuspendResumeTerminate();
    void terminateSuspendedRun();
    void runEndsByItself();
    void trainPutsDefineBackIntoTheLockedControls();
    void lateEndOfAnOldRunLeavesTheNewOneAlone();
    void endOfAForeignRunChangesNothing();
    void geneNumberZero();
    void geneNumberBarAfterARun_data();
    void geneNumberBarAfterARun();
    void closeWithoutRun();
    void closeDuringSuspendedRun();
    void closeBoxDuringRun();
    void destroyingTheWindowEndsItsRun();
    void clock();

private:
    // toInt gives 0 for text that is not a number, so a blank label reads as generation 0 and the
    // waits below simply keep polling.
    int shownGeneration() const { return m_form->LGeneration->text().toInt(); }
    // The six read-outs a run can change: generation, timer, performance, best, average and the
    // run-status text in panel 1. Tests take this list before a wait and compare it after, to show
    // that nothing of the run reached the window in between.
    QStringList progress() const;
    // The result goes through QVERIFY, so a thread still alive after three seconds fails the test.
    bool waitForEveryThread() { return platform::Thread::wait_for_all(3s); }
};

void RunControlTest::initTestCase()
{
    startSuite(WithMessageBox | WithGenePopup);
}

void RunControlTest::cleanupTestCase()
{
    endSuite();
}

void RunControlTest::init()
{
    // Population is set before the window opens so that its controls start from 20;
    // trainPutsDefineBackIntoTheLockedControls expects that value back after Train.
    resetDefine();
    define.population = 20;
    QVERIFY(openMainWindow());
    // The bit-counting function never goes below 0: the runs here end only when told to, or at
    // their last generation.
    define.object_value = -1.0;
    define.delay = 2;
}

void RunControlTest::cleanup()
{
    // The window goes first; the threads are awaited only afterwards, since destroying the window
    // asks its run to stop.
    m_form.reset();
    QVERIFY(waitForEveryThread());
}

QStringList RunControlTest::progress() const
{
    return {m_form->LGeneration->text(), m_form->LTimer->text(),   m_form->LPerformance->text(),
            m_form->LBest->text(),       m_form->LAverage->text(), m_form->SB1->panelText(1)};
}

void RunControlTest::trainSuspendResumeTerminate()
{
    TMainForm &f = *m_form;
    f.BTrain->click();
    // stateMismatch returns an empty string when the buttons and texts match the named state, and
    // otherwise a description of the difference, which QCOMPARE then prints.
    QCOMPARE(stateMismatch(f, Shown::Running), QString());
    // Train zeroes the timer and speed read-outs at once, before the run sends any notification.
    QCOMPARE(f.LTimer->text(), QStringLiteral("0"));
    QCOMPARE(f.LPerformance->text(), QStringLiteral("0"));
    QTRY_VERIFY_WITH_TIMEOUT(shownGeneration() >= 3, 10000);
    QVERIFY(f.LBest->text() != QStringLiteral("0"));
    QVERIFY(f.LAverage->text() != QStringLiteral("0"));

    f.BSuspend->click();
    QCOMPARE(stateMismatch(f, Shown::Suspended), QString());
    // Nothing of the run reaches the window between Suspend and Resume.
    const QStringList suspended = progress();
    // copy() takes the strip's pixels as they are now, so the later comparison is against the
    // moment of Suspend.
    const QImage strip = f.IBest->canvas().copy();
    // With a short delay a running run would pass several generations in 300 ms, so an unchanged
    // progress list means the run is really held.
    QTest::qWait(300);
    QCOMPARE(progress(), suspended);
    QCOMPARE(f.IBest->canvas(), strip);

    f.BResume->click();
    QCOMPARE(stateMismatch(f, Shown::Running), QString());
    // Compared against the generation shown at Resume, so the count has to move on by more than
    // two from there.
    const int resumedAt = shownGeneration();
    QTRY_VERIFY_WITH_TIMEOUT(shownGeneration() > resumedAt + 2, 10000);

    const QString average = f.LAverage->text();
    f.BTerminate->click();
    QCOMPARE(stateMismatch(f, Shown::Idle), QString());
    // Terminate zeroes these four at once but leaves the average as it was.
    for (QLabel *label : {f.LGeneration, f.LTimer, f.LBest, f.LPerformance})
        QCOMPARE(label->text(), QStringLiteral("0"));
    QCOMPARE(f.LAverage->text(), average);
    // After the threads are gone, the idle state and the zeroed generation still stand: no late
    // notification of the ended run wrote over them.
    QVERIFY(waitForEveryThread());
    QTest::qWait(50);
    QCOMPARE(stateMismatch(f, Shown::Idle), QString());
    QCOMPARE(f.LGeneration->text(), QStringLiteral("0"));
}

void RunControlTest::terminateSuspendedRun()
{
    TMainForm &f = *m_form;
    f.BTrain->click();
    QTRY_VERIFY_WITH_TIMEOUT(shownGeneration() >= 1, 10000);
    // Terminate comes straight after Suspend, with no event handled in between.
    f.BSuspend->click();
    f.BTerminate->click();
    QCOMPARE(stateMismatch(f, Shown::Idle), QString());
    QVERIFY(waitForEveryThread());
    // The run was resumed only to end: no progress after it.
    QTest::qWait(100);
    for (QLabel *label : {f.LGeneration, f.LTimer, f.LBest, f.LPerformance})
        QCOMPARE(label->text(), QStringLiteral("0"));
    QCOMPARE(stateMismatch(f, Shown::Idle), QString());
}

void RunControlTest::runEndsByItself()
{
    TMainForm &f = *m_form;
    // Max generation 3 means generations 0 to 3, four in all.
    f.EMax_generation->setText(QStringLiteral("3"));
    // Four generations, 0.4 s apart: the run lives past a second.
    f.EDelay->setText(localNumber("0.4"));
    f.BTrain->click();
    // The status text turning to "No Population" is the sign the run has ended by itself.
    QTRY_COMPARE_WITH_TIMEOUT(f.SB1->panelText(1), QStringLiteral("No Population"), 10000);
    QCOMPARE(stateMismatch(f, Shown::Idle), QString());
    QVERIFY(waitForEveryThread());

    // The last generation's read-outs stay until the next Train.
    QCOMPARE(f.LGeneration->text(), QStringLiteral("3"));
    // Three gaps of 0.4 s make about 1.2 s, so the timer must show at least 1.
    QVERIFY(f.LTimer->text().toInt() >= 1);
    QVERIFY(f.LBest->text() != QStringLiteral("0"));
    QVERIFY(f.LAverage->text() != QStringLiteral("0"));
    const QStringList finished = progress();
    QTest::qWait(50);
    QCOMPARE(progress(), finished);

    // Train clears the timer and speed at once; the rest waits for the new run's notifications.
    f.BTrain->click();
    QCOMPARE(f.LTimer->text(), QStringLiteral("0"));
    QCOMPARE(f.LPerformance->text(), QStringLiteral("0"));
    // Generation, best and average keep the finished run's values until the new run reports.
    QCOMPARE(f.LGeneration->text(), finished.at(0));
    QCOMPARE(f.LBest->text(), finished.at(3));
    QCOMPARE(f.LAverage->text(), finished.at(4));
    f.BTerminate->click();
}

void RunControlTest::trainPutsDefineBackIntoTheLockedControls()
{
    TMainForm &f = *m_form;
    // Any message box shown from here on is collected, and the test expects none.
    MessageCatcher catcher;
    typeInto(f.EPopulation, QString());
    typeInto(f.CBCodon_no->lineEdit(), QString());
    QCOMPARE(f.EPopulation->text(), QString());
    QCOMPARE(f.CBCodon_no->text(), QString());

    // Train writes the current define values back into the emptied controls, so the blanks never
    // reach the run.
    f.BTrain->click();
    QCOMPARE(f.EPopulation->text(), QStringLiteral("20"));
    QCOMPARE(f.CBCodon_no->text(), QStringLiteral("32"));
    QCOMPARE(f.CBFunction->text(), QStringLiteral("The Uniary function"));
    QCOMPARE(catcher.texts(), QStringList());
    f.BTerminate->click();
}

void RunControlTest::lateEndOfAnOldRunLeavesTheNewOneAlone()
{
    TMainForm &f = *m_form;
    f.BTrain->click();
    QTRY_VERIFY_WITH_TIMEOUT(shownGeneration() >= 1, 10000);
    // The first run's end-of-run step is posted while Terminate waits; Train comes before the
    // event loop carries it out.
    f.BTerminate->click();
    f.BTrain->click();
    QCOMPARE(stateMismatch(f, Shown::Running), QString());
    // The wait lets the stale end step run; the state stays Running, so that step leaves the new
    // run alone.
    QTest::qWait(100);
    QCOMPARE(stateMismatch(f, Shown::Running), QString());
    QTRY_VERIFY_WITH_TIMEOUT(shownGeneration() >= 1, 10000);
    f.BTerminate->click();
    QCOMPARE(stateMismatch(f, Shown::Idle), QString());
}

void RunControlTest::endOfAForeignRunChangesNothing()
{
    TMainForm &f = *m_form;
    f.BTrain->click();
    QTRY_VERIFY_WITH_TIMEOUT(shownGeneration() >= 1, 10000);
    {
        Bench_Env stranger(true, &f); // never started
        // A Bench_Env that never ran reports its end; run_state keeps 0, the value it holds during
        // the live run.
        f.RunFinished(stranger);
    }
    QCOMPARE(f.run_state.load(), 0);
    QTest::qWait(50);
    QCOMPARE(stateMismatch(f, Shown::Running), QString());
    f.BTerminate->click();
    QCOMPARE(stateMismatch(f, Shown::Idle), QString());
}

void RunControlTest::geneNumberZero()
{
    TMainForm &f = *m_form;
    // Typing into the combo's edit sets define.codon_no at once, without Train.
    typeInto(f.CBCodon_no->lineEdit(), QStringLiteral("0"));
    QCOMPARE(define.codon_no.load(), 0);
    f.BTrain->click();
    QCOMPARE(stateMismatch(f, Shown::Running), QString());
    QTRY_VERIFY_WITH_TIMEOUT(shownGeneration() >= 2, 10000);

    // No cell to paint and none to point at.
    const QImage &strip = f.IBest->canvas();
    // With zero genes no cell is drawn, so every pixel of the strip stays white.
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            QCOMPARE(strip.pixel(x, y), qRgb(255, 255, 255));
    // A press and drag on the strip would show the gene popup over a cell; with no cells GV1 stays
    // hidden.
    sendMouse(f.IBest, QEvent::MouseButtonPress, QPoint(1, 1), Qt::LeftButton, Qt::LeftButton);
    sendMouse(f.IBest, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton, Qt::LeftButton);
    QVERIFY(!GV1->isVisible());
    sendMouse(f.IBest, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::LeftButton, Qt::NoButton);

    f.BTerminate->click();
    QCOMPARE(stateMismatch(f, Shown::Idle), QString());
}

void RunControlTest::geneNumberBarAfterARun_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<bool>("freeGeneNumber");

    // One row per function, named after it; the gene number is free only when the function's
    // choice_count is -1.
    for (int function = 0; function < function_count; ++function) {
        const std::string_view name = function_names[std::size_t(function)];
        QTest::newRow(std::string(name).c_str())
            << function << (function_specs[function].choice_count == -1);
    }
}

void RunControlTest::geneNumberBarAfterARun()
{
    QFETCH(int, function);
    QFETCH(bool, freeGeneNumber);
    TMainForm &f = *m_form;
    pick(f.CBFunction, function);
    QCOMPARE(f.TBCodon_no->isEnabled(), freeGeneNumber); // as choosing the function leaves it
    f.nextSeed = 5;

    // A run that ends by itself.
    define.max_generation = 3;
    f.BTrain->click();
    QTRY_VERIFY_WITH_TIMEOUT(f.BTrain->isEnabled(), 10000);
    QCOMPARE(f.TBCodon_no->isEnabled(), freeGeneNumber);
    QCOMPARE(stateMismatch(f, Shown::Idle), QString());

    // A run that is terminated.
    define.max_generation = 10000;
    // A longer delay keeps the second run alive long enough for Terminate to find it enabled.
    define.delay = 20;
    f.BTrain->click();
    QTRY_VERIFY_WITH_TIMEOUT(shownGeneration() >= 1, 10000);
    QVERIFY(f.BTerminate->isEnabled());
    f.BTerminate->click();
    QCOMPARE(f.TBCodon_no->isEnabled(), freeGeneNumber);
    QCOMPARE(stateMismatch(f, Shown::Idle), QString());

    if (freeGeneNumber) {
        // The bar still sets the gene number.
        moveThumb(f.TBCodon_no, 7);
        QCOMPARE(define.codon_no.load(), 7);
        QCOMPARE(f.CBCodon_no->text(), QStringLiteral("7"));
    }
}

void RunControlTest::closeWithoutRun()
{
    TMainForm &f = *m_form;
    QElapsedTimer clock;
    clock.start();
    f.BitBtn4->click();
    // With no run there is nothing to wait for, so Close must return well within a second.
    QVERIFY2(clock.elapsed() < 1000, "Close waited with no run");
    QCOMPARE(f.SB1->panelText(1), QStringLiteral("Closing..."));
    QVERIFY(!f.isVisible());
}

void RunControlTest::closeDuringSuspendedRun()
{
    TMainForm &f = *m_form;
    f.BTrain->click();
    QTRY_VERIFY_WITH_TIMEOUT(shownGeneration() >= 1, 10000);
    f.BSuspend->click();
    f.BitBtn4->click();
    QVERIFY(!f.isVisible());
    // run_state reads 2 once the window has closed during a suspended run.
    QCOMPARE(f.run_state.load(), 2);
    QVERIFY(waitForEveryThread());
    // The run's end no longer reaches the closing window.
    QTest::qWait(50);
    QCOMPARE(f.SB1->panelText(1), QStringLiteral("Closing..."));
}

void RunControlTest::closeBoxDuringRun()
{
    TMainForm &f = *m_form;
    f.BTrain->click();
    QTRY_VERIFY_WITH_TIMEOUT(shownGeneration() >= 1, 10000);
    const QStringList before = progress();
    // close() returns true, so the window accepted the close box.
    QVERIFY(f.close()); // the title bar's close box: no handler, no wait
    QVERIFY(!f.isVisible());
    QVERIFY(waitForEveryThread());
    QTest::qWait(50);
    // Nothing of the run reaches the closing window.
    QCOMPARE(progress(), before);
}

void RunControlTest::destroyingTheWindowEndsItsRun()
{
    m_form->BTrain->click();
    QTRY_VERIFY_WITH_TIMEOUT(shownGeneration() >= 1, 10000);
    m_form->BSuspend->click();
    // Resetting destroys the window while its run is suspended.
    m_form.reset(); // asks the run to stop and waits until it has let go of the window
    QVERIFY(waitForEveryThread());
}

void RunControlTest::clock()
{
    // Panel 3 ends in exactly ten spaces, no more.
    const QString before = m_form->SB1->panelText(3);
    QVERIFY(before.endsWith(QString(10, QLatin1Char(' '))));
    QVERIFY(!before.endsWith(QString(11, QLatin1Char(' '))));
    const QDate today = QDate::currentDate();
    const QString date = QLocale::system().toString(today, QLocale::ShortFormat);
    // The panel starts with today's date in the system's short format, then a space.
    QVERIFY2(before.startsWith(date + QLatin1Char(' ')), qPrintable(before));
    // The panel's text has to change within three seconds, so the clock goes on ticking on its
    // own.
    QTRY_VERIFY_WITH_TIMEOUT(m_form->SB1->panelText(3) != before, 3000);
}

QTEST_MAIN(RunControlTest)
#include "runcontrol_test.moc"
