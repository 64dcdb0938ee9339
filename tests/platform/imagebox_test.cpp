// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The image box: a retained canvas the size of the control, rectangles with their edges included,
// and mouse down, move and up with the button held beyond the control's edges.

#include "imagebox.h"

#include <QSignalSpy>
#include <QTest>

using controls::ImageBox;

class ImageBoxTest : public QObject
{
    Q_OBJECT
private slots:
    void canvasFollowsTheControl();
    void outlineRectSharesEdges();
    void paintsFromTheCanvas();
    void mouseHeldBeyondTheEdges();
    void moveWithoutAButton();
};

void ImageBoxTest::canvasFollowsTheControl()
{
    QWidget window;
    auto *box = new ImageBox(&window);
    box->setGeometry(8, 8, 50, 25); // hidden: Qt holds the resize event back until shown
    QCOMPARE(box->canvas().size(), QSize(50, 25));
    box->fillRect(QRect(0, 0, 50, 25), Qt::black);
    box->resize(60, 20);
    const QImage &canvas = box->canvas();
    QCOMPARE(canvas.size(), QSize(60, 20));
    QCOMPARE(canvas.pixelColor(49, 19), QColor(Qt::black)); // kept
    QCOMPARE(canvas.pixelColor(50, 0), QColor(Qt::white)); // new room
}

// The strip's cells: left i * w, right (i + 1) * w, both columns drawn; neighbours share one.
void ImageBoxTest::outlineRectSharesEdges()
{
    ImageBox box;
    box.resize(40, 25);
    const int w = 15;
    const QColor red(200, 0, 0), darkRed(100, 0, 0);
    box.outlineRect(QRect(QPoint(0, 0), QPoint(w, 24)), red);
    box.outlineRect(QRect(QPoint(w, 0), QPoint(2 * w, 24)), darkRed);
    const QImage &c = box.canvas();
    for (const int x : {0, w, 2 * w})
        QCOMPARE(c.pixelColor(x, 12), QColor(Qt::black));
    for (const int y : {0, 24})
        QCOMPARE(c.pixelColor(7, y), QColor(Qt::black));
    QCOMPARE(c.pixelColor(1, 1), red);
    QCOMPARE(c.pixelColor(w - 1, 23), red);
    QCOMPARE(c.pixelColor(w + 1, 1), darkRed);
    QCOMPARE(c.pixelColor(2 * w + 1, 12), QColor(Qt::white)); // not drawn
    // A rectangle running past the canvas is clipped, not refused.
    box.outlineRect(QRect(35, 0, 502, 25), red);
    QCOMPARE(box.canvas().pixelColor(39, 12), red);
    QCOMPARE(box.canvas().pixelColor(35, 12), QColor(Qt::black));
}

void ImageBoxTest::paintsFromTheCanvas()
{
    ImageBox box;
    box.resize(128, 25);
    for (int i = 0; i < 128; ++i)
        box.fillRect(QRect(i, 0, 1, 25), QColor(2 * i, 0, 0));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.repaintNow();
    const QImage shown = box.grab().toImage();
    QCOMPARE(shown.pixelColor(0, 12), QColor(0, 0, 0));
    QCOMPARE(shown.pixelColor(127, 12), QColor(254, 0, 0));
}

void ImageBoxTest::mouseHeldBeyondTheEdges()
{
    QWidget window;
    window.resize(300, 100);
    auto *box = new ImageBox(&window);
    box->setGeometry(50, 30, 100, 25);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy down(box, &ImageBox::mouseDown);
    QSignalSpy move(box, &ImageBox::mouseMove);
    QSignalSpy up(box, &ImageBox::mouseUp);

    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(10, 5));
    QCOMPARE(down.count(), 1);
    QCOMPARE(down.at(0), QVariantList({QVariant::fromValue(Qt::LeftButton), 10, 5}));

    // Outside the control, with the button held: still ours, in the control's coordinates.
    QTest::mouseMove(box, QPoint(130, -20));
    QTRY_VERIFY(!move.isEmpty());
    const QVariantList last = move.last();
    QCOMPARE(last.at(0).value<Qt::MouseButtons>(), Qt::MouseButtons(Qt::LeftButton));
    QCOMPARE(last.at(1).toInt(), 130);
    QCOMPARE(last.at(2).toInt(), -20);

    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(130, -20));
    QCOMPARE(up.count(), 1);
    QCOMPARE(up.at(0), QVariantList({QVariant::fromValue(Qt::LeftButton), 130, -20}));
}

void ImageBoxTest::moveWithoutAButton()
{
    QWidget window;
    window.resize(300, 100);
    auto *box = new ImageBox(&window);
    box->setGeometry(50, 30, 100, 25);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy move(box, &ImageBox::mouseMove);
    QTest::mouseMove(box, QPoint(20, 10));
    QTRY_VERIFY(!move.isEmpty());
    QCOMPARE(move.last().at(0).value<Qt::MouseButtons>(), Qt::MouseButtons(Qt::NoButton));
    QCOMPARE(move.last().at(1).toInt(), 20);
}

QTEST_MAIN(ImageBoxTest)
#include "imagebox_test.moc"
