// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's paints while a run goes: the progress labels change with every generation, the
// screen follows them at a bounded pace and ends on their latest texts; a repaint asked for at
// once still happens at once and takes every change made so far with it.

#include "apptesting.h"

#include "environ.h"
#include "label.h"
#include "mainfu.h"
#include "qtmainthreadhost.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace apptesting;

namespace {

// Counts the paints of a label and notes the text each one drew.
class PaintLog : public QObject
{
public:
    explicit PaintLog(controls::Label *label)
        : m_label(label)
    {
        label->installEventFilter(this);
    }

    int count = 0;
    QString lastText;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label && event->type() == QEvent::Paint) {
            ++count;
            lastText = m_label->text();
        }
        return false;
    }

private:
    controls::Label *m_label;
};

} // namespace

class PaintPaceTest : public QObject, protected apptesting::MainWindowSuite
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void fastRunIsPaintedAtAPaceAndEndsOnTheLastTexts();
    void bestIsPaintedBeforeItsNotificationReturns();
};

void PaintPaceTest::initTestCase()
{
    startSuite();
}

void PaintPaceTest::cleanupTestCase()
{
    endSuite();
}

void PaintPaceTest::init()
{
    resetDefine();
    QVERIFY(openMainWindow());
}

void PaintPaceTest::cleanup()
{
    m_form.reset();
}

void PaintPaceTest::fastRunIsPaintedAtAPaceAndEndsOnTheLastTexts()
{
    constexpr int generations = 3000;
    m_form->EDelay->setText(QStringLiteral("0"));
    m_form->EMax_generation->setText(QString::number(generations - 1));
    define.object_value = -1e300; // never reached: the run goes the full length
    PaintLog generation(m_form->LGeneration);
    PaintLog average(m_form->LAverage);

    // A plain event loop, as the program's: QTest::qWait would sleep between its passes, and every
    // generation would wait for one.
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (m_form->BTrain->isEnabled())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(120000, &loop, [&loop] { loop.exit(1); });
    QElapsedTimer timer;
    timer.start();
    m_form->BTrain->click();
    QCOMPARE(loop.exec(), 0);
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(m_form->LGeneration->text(), QString::number(generations - 1));

    // The last texts reach the screen once the held-back paint is due.
    QTRY_COMPARE(generation.lastText, m_form->LGeneration->text());
    QTRY_COMPARE(average.lastText, m_form->LAverage->text());

    // Painted every generation, the labels would take thousands of paints. At a pace of one paint
    // per 25 ms, plus those that repaints at once (a new best, the clock) take along, far fewer.
    const qint64 bound = elapsed / 25 + 100;
    QVERIFY2(generation.count <= bound,
             qPrintable(QStringLiteral("%1 paints of LGeneration in %2 ms")
                            .arg(generation.count)
                            .arg(elapsed)));
}

void PaintPaceTest::bestIsPaintedBeforeItsNotificationReturns()
{
    // As inside a run: every paint that is not asked for at once is paced.
    m_form->run_state = 0;
    PaintLog best(m_form->LBest);
    PaintLog generation(m_form->LGeneration);

    Bench_Env run(true, m_form.get());
    run.cell_width = Bench_Env::strip_width / define.codon_no;
    run.generation = 7;
    run.average = 2.5;
    m_form->show_generation(run);
    run.best_value = 1.25;
    m_form->show_best(run);

    // No event was handled in between: the paints were made within show_best.
    QCOMPARE(best.lastText, QStringLiteral("1.25"));
    QCOMPARE(generation.lastText, QStringLiteral("7"));
    m_form->run_state = 2;
}

QTEST_MAIN(PaintPaceTest)
#include "paintpace_test.moc"
