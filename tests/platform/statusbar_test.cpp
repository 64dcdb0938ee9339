// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The status bar: fixed panels, the last one to the right edge, texts kept per panel.

#include "statusbar.h"

#include <QTest>

using controls::StatusBar;

class StatusBarTest : public QObject
{
    Q_OBJECT
private slots:
    void panels();
    void indexOutOfRangeIsIgnored();
    void paintsTheText();
};

void StatusBarTest::panels()
{
    StatusBar bar;
    // A width of 697 puts the right edge at x 696, because a QRect's right() is left + width − 1.
    bar.resize(697, 24);
    bar.setPanels({50, 150, 50, 50});
    QCOMPARE(bar.panelCount(), 4);
    QCOMPARE(bar.panelRect(0).left(), 0);
    QCOMPARE(bar.panelRect(1).left(), 50);
    // Each left is the sum of the widths before it: 0, 50, 200, then 250 for panel 3, whose width
    // of 50 is stretched so the panel reaches the edge.
    QCOMPARE(bar.panelRect(3).left(), 250);
    QCOMPARE(bar.panelRect(3).right(), 696); // the last panel reaches the edge
    // Neighbouring panels may touch or leave a gap, but never overlap.
    QVERIFY(bar.panelRect(1).right() < bar.panelRect(2).left());
    bar.setPanelText(1, "No population");
    QCOMPARE(bar.panelText(1), QString("No population"));
    QCOMPARE(bar.panelText(0), QString());
    // Replacing the panels drops the text held for index 1, because that index no longer exists.
    bar.setPanels({100});
    QCOMPARE(bar.panelText(1), QString());
}

void StatusBarTest::indexOutOfRangeIsIgnored()
{
    StatusBar bar;
    bar.setPanels({50, 150});
    // Index 2 is one past the last of two panels, and −1 is below the first, so these calls must
    // leave every panel unchanged.
    bar.setPanelText(2, "x");
    bar.setPanelText(-1, "x");
    bar.setPanelAlignment(5, Qt::AlignRight);
    QCOMPARE(bar.panelText(2), QString());
    QVERIFY(bar.panelRect(2).isEmpty());
}

void StatusBarTest::paintsTheText()
{
    StatusBar bar;
    bar.resize(400, 24);
    bar.setPanels({50, 150, 200});
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    const QImage empty = bar.grab().toImage();
    bar.setPanelText(1, "Training...");
    bar.repaintNow();
    const QImage shown = bar.grab().toImage();
    // Only panel 1's pixels change. Panel 2 matches the grab taken before the text was set.
    QVERIFY(shown.copy(bar.panelRect(1)) != empty.copy(bar.panelRect(1)));
    QCOMPARE(shown.copy(bar.panelRect(2)), empty.copy(bar.panelRect(2)));
}

QTEST_MAIN(StatusBarTest)
#include "statusbar_test.moc"
