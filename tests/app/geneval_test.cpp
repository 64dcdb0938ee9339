// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The gene-value popup: its form, and when, where and what it shows while a button is held on the
// strip.

#include "apptesting.h"

#include "bevel.h"
#include "environ.h"
#include "geneval.h"
#include "imagebox.h"
#include "label.h"
#include "mainfu.h"
#include "numbertext.h"
#include "qtmainthreadhost.h"
#include "thread.h"

#include <QtTest>

#include <memory>

using namespace apptesting;

class GenevalTest : public QObject, protected apptesting::MainWindowSuite
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void popupForm();
    void followsThePointer();
    void rightOfTheLastCell();
    void nothingWithoutARun();
    void beforeTheFirstBest_data();
    void beforeTheFirstBest();
    void showsTheRunsBest();

private:
    // A best chromosome of `genes` genes shown by hand, gene i at the top of the range when i is
    // even and at the bottom when odd; then the window is told a run is going.
    void pretendRun(int genes);
    void press(QPoint at);
    void move(QPoint at);
    void release(QPoint at);
    QPoint expectedPlace(QPoint at) const;
};

void GenevalTest::initTestCase()
{
    startSuite(WithGenePopup);
}

void GenevalTest::cleanupTestCase()
{
    endSuite();
}

void GenevalTest::init()
{
    resetDefine();
    QVERIFY(openMainWindow());
    pick(m_form->CBFunction, 1); // the Sphere model: -5 to 5
}

void GenevalTest::cleanup()
{
    m_form->run_state = 2;
    m_form.reset();
    m_popup->hide();
    QVERIFY(platform::Thread::wait_for_all(std::chrono::seconds(3)));
}

void GenevalTest::pretendRun(int genes)
{
    define.codon_no = genes;
    Bench_Env run(true, m_form.get());
    for (int i = 0; i < genes; ++i)
        run.best_chromosome.codons[i].code = i % 2 == 0 ? 0xFFFFFFFFu : 0u;
    run.cell_width = Bench_Env::strip_width / genes;
    m_form->show_best(run);
    m_form->run_state = 0;
}

void GenevalTest::press(QPoint at)
{
    sendMouse(m_form->IBest, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
}

void GenevalTest::move(QPoint at)
{
    sendMouse(m_form->IBest, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
}

void GenevalTest::release(QPoint at)
{
    sendMouse(m_form->IBest, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

QPoint GenevalTest::expectedPlace(QPoint at) const
{
    return m_form->IBest->mapToGlobal(QPoint(0, 0)) + QPoint(at.x() + 15, at.y());
}

void GenevalTest::popupForm()
{
    TGV1 &p = *GV1;
    QCOMPARE(&p, m_popup.get());
    QCOMPARE(p.windowTitle(), QStringLiteral("Gene Value"));
    QCOMPARE(p.size(), QSize(129, 37));
    QVERIFY(!p.isVisible());
    const Qt::WindowFlags flags = p.windowFlags();
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(!(flags
              & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                 | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint)));
    QVERIFY(p.testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(p.LGene->geometry(), QRect(0, 20, 129, 17));
    QCOMPARE(p.LGene->text(), QStringLiteral("1111111111"));
    QVERIFY(p.LGene->alignment() & Qt::AlignHCenter);
    QCOMPARE(p.LGeneno->geometry(), QRect(72, 0, 25, 17));
    QCOMPARE(p.LGeneno->text(), QStringLiteral("100"));
    QCOMPARE(p.Label1->text(), QStringLiteral("Gene :"));
    QCOMPARE(p.Label1->pos(), QPoint(32, 0));
    QVERIFY(p.Label1->geometry().right() < p.LGeneno->x());
    QCOMPARE(p.Bevel1->geometry(), QRect(0, 16, 129, 9));
}

void GenevalTest::followsThePointer()
{
    pretendRun(10); // cells 50 pixels wide
    TGV1 &p = *GV1;

    press(QPoint(0, 12)); // column 0 is gene 0 for a press
    QVERIFY(m_form->mouse_down);
    QVERIFY(p.isVisible());
    QCOMPARE(p.LGeneno->text(), QStringLiteral("0"));
    QCOMPARE(p.LGene->text(), QStringLiteral("5"));
    QCOMPARE(p.pos(), expectedPlace(QPoint(0, 12)));

    move(QPoint(0, 12)); // ...but outside for a move
    QVERIFY(!p.isVisible());
    move(QPoint(60, 12));
    QVERIFY(p.isVisible());
    QCOMPARE(p.LGeneno->text(), QStringLiteral("1"));
    QCOMPARE(p.LGene->text(), QStringLiteral("-5"));
    QCOMPARE(p.pos(), expectedPlace(QPoint(60, 12)));

    // Leaving the strip on any side hides it; coming back shows it again.
    for (const QPoint outside : {QPoint(60, 0), QPoint(60, 25), QPoint(502, 12), QPoint(-3, 12),
                                 QPoint(60, -8), QPoint(700, 90)}) {
        move(QPoint(101, 3));
        QVERIFY(p.isVisible());
        move(outside);
        QVERIFY2(!p.isVisible(),
                 qPrintable(QStringLiteral("%1,%2").arg(outside.x()).arg(outside.y())));
    }
    move(QPoint(499, 24)); // the last cell's last inner column, the strip's last row
    QVERIFY(p.isVisible());
    QCOMPARE(p.LGeneno->text(), QStringLiteral("9"));
    QCOMPARE(p.pos(), expectedPlace(QPoint(499, 24)));
    move(QPoint(501, 12)); // right of the last cell, inside the strip
    QVERIFY(!p.isVisible());

    release(QPoint(700, 90)); // anywhere
    QVERIFY(!m_form->mouse_down);
    QVERIFY(!p.isVisible());
    move(QPoint(60, 12)); // no button held any more
    QVERIFY(!p.isVisible());
}

void GenevalTest::rightOfTheLastCell()
{
    pretendRun(7); // cells 71 pixels wide, covering the columns 0 to 497
    press(QPoint(499, 12));
    QVERIFY(!GV1->isVisible());
    move(QPoint(498, 12));
    QVERIFY(!GV1->isVisible());
    move(QPoint(497, 12)); // the last cell's shared edge belongs to gene 7, which is not there
    QVERIFY(!GV1->isVisible());
    move(QPoint(496, 12));
    QVERIFY(GV1->isVisible());
    QCOMPARE(GV1->LGeneno->text(), QStringLiteral("6"));
    release(QPoint(496, 12));
    QVERIFY(!GV1->isVisible());
}

void GenevalTest::nothingWithoutARun()
{
    pretendRun(10);
    m_form->run_state = 2; // the run has ended
    press(QPoint(60, 12));
    QVERIFY(m_form->mouse_down);
    QVERIFY(!GV1->isVisible());
    move(QPoint(120, 12));
    QVERIFY(!GV1->isVisible());
    release(QPoint(120, 12));
    QVERIFY(!m_form->mouse_down);
}

void GenevalTest::beforeTheFirstBest_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("value");

    QTest::newRow("binary: the low end") << 1 << 0 << "-5";
    QTest::newRow("Gray: the low end") << 1 << 1 << "-5";
    QTest::newRow("naive: the stored 0") << 1 << 2 << "0";
    QTest::newRow("bit string: bit 0") << 0 << 2 << "0";
}

void GenevalTest::beforeTheFirstBest()
{
    QFETCH(int, function);
    QFETCH(int, encoding);
    QFETCH(QString, value);

    if (function != 1)
        pick(m_form->CBFunction, function);
    if (encoding != 0)
        pick(m_form->CBEncode, encoding);
    define.delay = 50;
    m_form->BTrain->click();
    // The run's first show_best needs the event loop: until then the genes are as built.
    press(QPoint(2, 12));
    QVERIFY(GV1->isVisible());
    QCOMPARE(GV1->LGeneno->text(), QStringLiteral("0"));
    QCOMPARE(GV1->LGene->text(), value);
    release(QPoint(2, 12));
    m_form->BTerminate->click();
}

void GenevalTest::showsTheRunsBest()
{
    define.delay = 20;
    m_form->BTrain->click(); // 5 genes, cells 100 pixels wide
    QTRY_VERIFY_WITH_TIMEOUT(m_form->LBest->text() != QStringLiteral("0"), 10000);
    m_form->BSuspend->click();

    // The popup's value is the one the strip paints: its red is the value's place in the range.
    for (int gene = 0; gene < 5; ++gene) {
        const QPoint at(gene * 100 + 50, 12);
        press(at);
        QVERIFY(GV1->isVisible());
        QCOMPARE(GV1->LGeneno->text(), QString::number(gene));
        const auto value =
            numtext::parse_real(GV1->LGene->text().toStdString(), separator().toStdString());
        QVERIFY(value.ok());
        QVERIFY(value.value >= -5.0 && value.value <= 5.0);
        const int red = qRed(m_form->IBest->canvas().pixel(at));
        QVERIFY2(std::abs(red - int((value.value + 5.0) * 255 / 10)) <= 1,
                 qPrintable(GV1->LGene->text()));
        release(at);
    }
    m_form->BTerminate->click();
}

QTEST_MAIN(GenevalTest)
#include "geneval_test.moc"
