// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The track bar's change-event rule: an action in, the changed() calls and the position out.

#include "trackbar.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

using controls::TrackBar;

namespace {

// Each data row names one of these actions, and changeEvents() turns it into a key click, a mouse
// gesture, a wheel event or a direct call on the bar.
enum class Action {
    Key, // argument: the key
    DragToEnd, // the thumb dragged with the mouse to the right end of the groove
    ClickGroove, // a click on the groove right of the thumb
    WheelUp, // one notch away from the user
    SetPosition, // argument: the position
    SetRange, // to 0 .. argument
};

// Copies the bar's range, position, steps and ticks into a QStyleOptionSlider and asks the bar's
// own style for the handle rectangle, so the mouse gestures below land on the thumb under any
// style.
QRect handleRect(TrackBar &bar)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.tickPosition = bar.tickPosition();
    option.tickInterval = bar.tickInterval();
    option.subControls = QStyle::SC_All;
    return bar.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &bar);
}

} // namespace

// Registering Action with the meta-type system is what lets QTest::addColumn<Action> and QFETCH
// carry it.
Q_DECLARE_METATYPE(Action)

class TrackBarTest : public QObject
{
    Q_OBJECT
private slots:
    void changeEvents_data();
    void changeEvents();
    void designedState();
};

void TrackBarTest::changeEvents_data()
{
    QTest::addColumn<int>("initial"); // position set from code; the range is 0 to 100, page 10
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("argument");
    QTest::addColumn<int>("changes");
    QTest::addColumn<int>("position");

    QTest::newRow("right arrow") << 50 << Action::Key << int(Qt::Key_Right) << 1 << 51;
    QTest::newRow("left arrow") << 50 << Action::Key << int(Qt::Key_Left) << 1 << 49;
    // Up and Page Up move toward Min, as on the platform's track bars.
    QTest::newRow("down arrow") << 50 << Action::Key << int(Qt::Key_Down) << 1 << 51;
    QTest::newRow("up arrow") << 50 << Action::Key << int(Qt::Key_Up) << 1 << 49;
    // The page keys move by the page size of 10, so 50 becomes 60 or 40.
    QTest::newRow("page down") << 50 << Action::Key << int(Qt::Key_PageDown) << 1 << 60;
    QTest::newRow("page up") << 50 << Action::Key << int(Qt::Key_PageUp) << 1 << 40;
    // From 95 a page would reach 105. The result is held at Max, 100, and still counts as one
    // change.
    QTest::newRow("page down near Max") << 95 << Action::Key << int(Qt::Key_PageDown) << 1 << 100;
    QTest::newRow("home") << 50 << Action::Key << int(Qt::Key_Home) << 1 << 0;
    QTest::newRow("end") << 50 << Action::Key << int(Qt::Key_End) << 1 << 100;
    // At Max the move has nowhere to go, so no change is signalled.
    QTest::newRow("right arrow at Max") << 100 << Action::Key << int(Qt::Key_Right) << 0 << 100;
    QTest::newRow("dragging the thumb") << 0 << Action::DragToEnd << 0 << 1 << 100;
    // A click on the groove is expected to move one page, from 0 to 10, not to the point clicked.
    QTest::newRow("clicking the groove") << 0 << Action::ClickGroove << 0 << 1 << 10;
    // One notch is expected to move three steps, from 50 to 53.
    QTest::newRow("wheel") << 50 << Action::WheelUp << 0 << 1 << 53;
    // Positions set from code are clamped to the range and never emit changed(): 1001 gives 100,
    // and −5 gives 0.
    QTest::newRow("setPosition") << 50 << Action::SetPosition << 70 << 0 << 70;
    QTest::newRow("setPosition beyond Max") << 50 << Action::SetPosition << 1001 << 0 << 100;
    QTest::newRow("setPosition below Min") << 50 << Action::SetPosition << -5 << 0 << 0;
    // Shrinking the range to 0..20 pulls the position from 50 down to 20, again with no signal.
    QTest::newRow("setRange that moves the position") << 50 << Action::SetRange << 20 << 0 << 20;
}

void TrackBarTest::changeEvents()
{
    QFETCH(int, initial);
    QFETCH(Action, action);
    QFETCH(int, argument);
    QFETCH(int, changes);
    QFETCH(int, position);

    TrackBar bar;
    bar.setRange(0, 100);
    bar.setPageSize(10);
    bar.setFrequency(10);
    bar.resize(200, 30);
    bar.setPosition(initial);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // The spy is attached after setup and showing, so only the tested action's signals are
    // counted.
    QSignalSpy spy(&bar, &TrackBar::changed);

    switch (action) {
    case Action::Key:
        QTest::keyClick(&bar, Qt::Key(argument));
        break;
    case Action::DragToEnd: {
        const QPoint from = handleRect(bar).center();
        QTest::mousePress(&bar, Qt::LeftButton, {}, from);
        // The drag ends 20 pixels past the right edge, beyond the end of the groove, so the thumb
        // lands on Max whatever the groove's exact length.
        QTest::mouseMove(&bar, QPoint(bar.width() + 20, from.y()));
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(bar.width() + 20, from.y()));
        break;
    }
    case Action::ClickGroove: {
        const QRect handle = handleRect(bar);
        // With the thumb at 0 in a 200-pixel bar, 40 pixels right of the handle lies on the
        // groove.
        QTest::mouseClick(&bar, Qt::LeftButton, {},
                          QPoint(handle.right() + 40, handle.center().y()));
        break;
    }
    case Action::WheelUp: {
        const QPointF at = bar.rect().center();
        // An angle delta of (0, 120) is one notch with the wheel turned away from the user, and
        // the pixel delta is left empty.
        QWheelEvent wheel(at, bar.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&bar, &wheel);
        break;
    }
    case Action::SetPosition:
        bar.setPosition(argument);
        break;
    case Action::SetRange:
        bar.setRange(0, argument);
        break;
    }

    // Both results are checked together: how many times changed() fired, and where the position
    // ended.
    QCOMPARE(spy.count(), changes);
    QCOMPARE(bar.position(), position);
}

// Checks the default orientation and ticks, then that neither the designed values nor clamping by
// direct setters emit changed().
void TrackBarTest::designedState()
{
    TrackBar bar;
    QCOMPARE(bar.orientation(), Qt::Horizontal);
    QCOMPARE(bar.tickPosition(), QSlider::TicksBelow);
    QSignalSpy spy(&bar, &TrackBar::changed);
    // TBPopulation: Min 1, Max 1000, PageSize 100, Frequency 100, Position 1.
    bar.setMaximum(1000);
    bar.setMinimum(1);
    bar.setPageSize(100);
    bar.setFrequency(100);
    bar.setPosition(1);
    QCOMPARE(bar.minimum(), 1);
    QCOMPARE(bar.maximum(), 1000);
    QCOMPARE(bar.pageStep(), 100);
    QCOMPARE(bar.tickInterval(), 100);
    QCOMPARE(bar.position(), 1);
    // Setting the value or a limit directly clamps quietly too.
    bar.setValue(2000);
    bar.setMaximum(500);
    bar.setMinimum(600);
    QCOMPARE(bar.position(), 600);
    // No property change, clamped or not, counts as a change.
    QCOMPARE(spy.count(), 0);
}

QTEST_MAIN(TrackBarTest)
#include "trackbar_test.moc"
