// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The best-chromosome strip and the gene map, pixel by pixel.

#include "apptesting.h"

#include "environ.h"
#include "functions.h"
#include "imagebox.h"
#include "label.h"
#include "mainfu.h"
#include "qtmainthreadhost.h"
#include "thread.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QtTest>

#include <memory>

using namespace apptesting;

namespace {
const QRgb black = qRgb(0, 0, 0);
const QRgb white = qRgb(255, 255, 255);

// Codes that decode to the top, the middle and the bottom of the decode range, red 255, 127, 0.
constexpr std::uint32_t codes[3] = {0xFFFFFFFFu, 0x80000000u, 0u};
const QRgb fills[3] = {qRgb(255, 0, 0), qRgb(127, 0, 0), black};
} // namespace

class StripTest : public QObject, protected apptesting::MainWindowSuite
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void geneMap();
    void strip_data();
    void strip();
    void stripFollowsTheDecodeRange();
    void trainClearsTheStrip();
    void keyboardReadsTheGenes();

private:
    // show_best of a run that was never started, its best chromosome set by hand.
    void showBest(int genes, double bestValue, const std::function<std::uint32_t(int)> &code);
};

void StripTest::initTestCase()
{
    startSuite();
}

void StripTest::cleanupTestCase()
{
    endSuite();
}

void StripTest::init()
{
    resetDefine();
    QVERIFY(openMainWindow());
    pick(m_form->CBFunction, 1); // the Sphere model: -5 to 5, binary encoding
}

void StripTest::cleanup()
{
    m_form.reset();
    QVERIFY(platform::Thread::wait_for_all(std::chrono::seconds(3)));
}

void StripTest::showBest(int genes, double bestValue, const std::function<std::uint32_t(int)> &code)
{
    define.codon_no = genes;
    Bench_Env run(true, m_form.get());
    for (int i = 0; i < genes; ++i)
        run.best_chromosome.codons[i].code = code(i);
    run.cell_width = Bench_Env::strip_width / genes;
    run.best_value = bestValue;
    m_form->show_best(run);
}

void StripTest::geneMap()
{
    const QImage map = m_form->IMap->canvas();
    QCOMPARE(map.size(), QSize(128, 25));
    for (int x = 0; x < 128; ++x)
        for (int y = 0; y < 25; ++y)
            QCOMPARE(map.pixel(x, y), qRgb(2 * x, 0, 0));
    // And the control shows it.
    const QImage shown = m_form->IMap->grab().toImage();
    QCOMPARE(shown.pixel(0, 12), black);
    QCOMPARE(shown.pixel(127, 0), qRgb(254, 0, 0));
    QCOMPARE(shown.pixel(64, 24), qRgb(128, 0, 0));
}

void StripTest::strip_data()
{
    QTest::addColumn<int>("genes");
    QTest::addColumn<int>("cellWidth");
    QTest::addColumn<int>("lastEdge"); // column of the last cell's right outline

    QTest::newRow("32 genes") << 32 << 15 << 480;
    QTest::newRow("100 genes") << 100 << 5 << 500;
    QTest::newRow("1 gene") << 1 << 502 << 502; // outside the image
}

void StripTest::strip()
{
    QFETCH(int, genes);
    QFETCH(int, cellWidth);
    QFETCH(int, lastEdge);

    showBest(genes, 2.5, [](int i) { return codes[i % 3]; });
    QCOMPARE(m_form->LBest->text(), localNumber("2.5"));

    const QImage strip = m_form->IBest->canvas();
    QCOMPARE(strip.size(), QSize(502, 25));
    for (int i = 0; i < genes; ++i) {
        const int left = i * cellWidth;
        const int right = std::min(left + cellWidth, 502);
        const QString where = QStringLiteral("gene %1").arg(i);
        // The outline: the left column, the top and bottom rows, the shared right column.
        for (int y = 0; y < 25; ++y)
            QVERIFY2(strip.pixel(left, y) == black, qPrintable(where));
        for (int x = left; x < right; ++x) {
            QVERIFY2(strip.pixel(x, 0) == black, qPrintable(where));
            QVERIFY2(strip.pixel(x, 24) == black, qPrintable(where));
        }
        // The inside, in the gene's colour.
        for (int x = left + 1; x < right; ++x)
            for (int y = 1; y < 24; ++y)
                QVERIFY2(strip.pixel(x, y) == fills[i % 3], qPrintable(where));
    }
    if (lastEdge < 502) {
        for (int y = 0; y < 25; ++y)
            QCOMPARE(strip.pixel(lastEdge, y), black);
    }
    // Columns right of the last cell keep the white of a fresh strip.
    for (int x = lastEdge + 1; x < 502; ++x)
        for (int y = 0; y < 25; ++y)
            QCOMPARE(strip.pixel(x, y), white);

    // The control shows its picture at once.
    const QImage shown = m_form->IBest->grab().toImage();
    QCOMPARE(shown.pixel(1, 12), fills[0]);
    QCOMPARE(shown.pixel(501, 12), genes == 1 ? fills[0] : white);
}

void StripTest::stripFollowsTheDecodeRange()
{
    // Griewank, -600 to 600: decode_low is black whatever the range, decode_high full red, and a
    // value one step over the middle still rounds down to 127.
    pick(m_form->CBFunction, 2);
    showBest(4, 1e-5, [](int i) { return i == 3 ? 0x80000001u : codes[i % 3]; });
    QCOMPARE(m_form->LBest->text(), localNumber("1E-5"));
    const QImage strip = m_form->IBest->canvas();
    const int cell = 502 / 4;
    QCOMPARE(strip.pixel(1, 12), fills[0]);
    QCOMPARE(strip.pixel(cell + 1, 12), fills[1]);
    QCOMPARE(strip.pixel(2 * cell + 1, 12), black);
    QCOMPARE(strip.pixel(3 * cell + 1, 12), fills[1]);
    QCOMPARE(strip.pixel(4 * cell + 1, 12), white);
}

void StripTest::trainClearsTheStrip()
{
    showBest(32, 2.5, [](int) { return codes[0]; });
    QCOMPARE(m_form->IBest->canvas().pixel(1, 1), fills[0]);

    define.codon_no = 32;
    m_form->BTrain->click();
    // Before the run's first show_best can reach the window the strip is white again.
    const QImage strip = m_form->IBest->canvas();
    for (int x = 0; x < 502; ++x)
        for (int y = 0; y < 25; ++y)
            QCOMPARE(strip.pixel(x, y), white);
    // Then the run paints its best, one black-outlined cell per gene.
    QTRY_COMPARE_WITH_TIMEOUT(m_form->IBest->canvas().pixel(0, 12), black, 10000);
    QCOMPARE(m_form->IBest->canvas().pixel(480, 12), black);
    QCOMPARE(m_form->IBest->canvas().pixel(481, 12), white);
    m_form->BTerminate->click();
}

// After every other control, Tab reaches the strip and then the map; on the strip, the arrow keys
// read the genes, in the words of the popup, and the strip as a whole says the best value.
void StripTest::keyboardReadsTheGenes()
{
    QList<QWidget *> chain;
    for (QWidget *w = m_form->nextInFocusChain(); w != m_form.get(); w = w->nextInFocusChain())
        if (m_form->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
            chain << w;
    QVERIFY(chain.size() > 2);
    QCOMPARE(chain.mid(chain.size() - 2), (QList<QWidget *> {m_form->IBest, m_form->IMap}));

    QAccessibleInterface *strip = QAccessible::queryAccessibleInterface(m_form->IBest);
    QVERIFY(strip);
    QCOMPARE(strip->text(QAccessible::Name), QStringLiteral("Best chromosome"));
    QCOMPARE(strip->text(QAccessible::Description),
             QStringLiteral("No chromosome yet: press Train"));
    showBest(4, 2.5, [](int i) { return codes[i % 3]; });
    QVERIFY2(strip->text(QAccessible::Description)
                 .startsWith(QStringLiteral("Best value %1; 4 genes").arg(localNumber("2.5"))),
             qPrintable(strip->text(QAccessible::Description)));

    m_form->IBest->setFocus(Qt::TabFocusReason);
    const struct
    {
        Qt::Key key;
        QString said;
    } steps[] = {
        {Qt::Key_Right, QStringLiteral("Gene 0: 5")}, {Qt::Key_Right, QStringLiteral("Gene 1: ")},
        {Qt::Key_End, QStringLiteral("Gene 3: 5")},   {Qt::Key_Right, QStringLiteral("Gene 3: 5")},
        {Qt::Key_Left, QStringLiteral("Gene 2: -5")}, {Qt::Key_Home, QStringLiteral("Gene 0: 5")}};
    for (const auto &[key, said] : steps) {
        QTest::keyClick(m_form->IBest, key);
        QVERIFY2(strip->text(QAccessible::Name).startsWith(said),
                 qPrintable(strip->text(QAccessible::Name)));
    }
    QTest::keyClick(m_form->IBest, Qt::Key_Escape);
    QCOMPARE(strip->text(QAccessible::Name), QStringLiteral("Best chromosome"));

    QAccessibleInterface *map = QAccessible::queryAccessibleInterface(m_form->IMap);
    QCOMPARE(map->text(QAccessible::Name), QStringLiteral("Gene map"));
    QCOMPARE(map->text(QAccessible::Description),
             QStringLiteral("The colours of the strip: black for %1, red for %2")
                 .arg(m_form->LLow->text(), m_form->LHigh->text()));
}

QTEST_MAIN(StripTest)
#include "strip_test.moc"
