// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The drop-down's change-event rules for both kinds: an action in, the changed() calls, the
// selected item and the text out; and the switch between the kinds keeps the connections.

#include "dropdown.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using controls::DropDown;
using Style = DropDown::Style;

namespace {

// Each value is one way a test row drives the drop-down; the switch in changeEvents turns it into
// a key, mouse, wheel or code call, and the argument column holds whatever that call needs.
enum class Action {
    PopupPick, // argument: the item to click in the opened list
    KeyDown, // the down arrow key
    KeyUp, // the up arrow key
    Type, // argument: the keys
    WheelDown, // one notch toward the user
    Return, // after setText(argument) from code
    FocusOut, // after setText(argument) from code, focus goes to another control
    SetItemIndex, // argument: the index
    SetText, // argument: the text
    SetItems, // argument: the items, comma separated
};

// Three items, so indexes 0 to 2 are valid and 3 is out of range; "Multi-point" is the only item
// starting with M, so type-ahead of "M" lands on index 2.
const QStringList items {"One point", "Two point", "Multi-point"};

} // namespace

// QTest::addColumn and QFETCH can carry a type only once it is declared as a metatype, so the data
// table needs these for Action and Style.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Style)

class DropDownTest : public QObject
{
    Q_OBJECT
private slots:
    void changeEvents_data();
    void changeEvents();
    void setStyleKeepsConnections();
    void editableCompletesNothing();
};

// Each row sets a style and a starting index from code, applies one action, then gives the
// expected number of changed() calls and the item index and text afterwards; a count of 0 means a
// change made from code, or no change at all, emits nothing.
void DropDownTest::changeEvents_data()
{
    QTest::addColumn<Style>("style");
    QTest::addColumn<int>("initialIndex"); // set from code before the action
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("changes");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");

    const Style list = Style::List;
    const Style editable = Style::Editable;

    QTest::newRow("list: popup pick")
        << list << 0 << Action::PopupPick << "2" << 1 << 2 << "Multi-point";
    // Picking the item that is already selected still counts as one change, so the count is 1 even
    // though index 1 stays 1.
    QTest::newRow("list: popup pick of the selected item")
        << list << 1 << Action::PopupPick << "1" << 1 << 1 << "Two point";
    QTest::newRow("list: arrow down")
        << list << 0 << Action::KeyDown << "" << 1 << 1 << "Two point";
    // Up at index 0 has nowhere to go: index and text stay, and nothing is emitted.
    QTest::newRow("list: arrow up at the first item")
        << list << 0 << Action::KeyUp << "" << 0 << 0 << "One point";
    QTest::newRow("list: type-ahead")
        << list << 0 << Action::Type << "M" << 1 << 2 << "Multi-point";
    QTest::newRow("list: wheel") << list << 0 << Action::WheelDown << "" << 1 << 1 << "Two point";
    QTest::newRow("list: setItemIndex")
        << list << 0 << Action::SetItemIndex << "2" << 0 << 2 << "Multi-point";
    // Index 3 is past the three items: the selection clears to -1 with an empty text, still
    // without a signal.
    QTest::newRow("list: setItemIndex out of range")
        << list << 0 << Action::SetItemIndex << "3" << 0 << -1 << "";
    QTest::newRow("list: setText of an item")
        << list << 0 << Action::SetText << "Two point" << 0 << 1 << "Two point";
    // In the list style a text that matches no item leaves the selection at 0.
    QTest::newRow("list: setText of no item")
        << list << 0 << Action::SetText << "Three" << 0 << 0 << "One point";
    // "5,10" splits into two new items that replace the old ones; no item is selected afterwards.
    QTest::newRow("list: setItems") << list << 0 << Action::SetItems << "5,10" << 0 << -1 << "";

    // Each typed key is one change, so "12" gives 2; the keys are added after "One point" while
    // the index stays 0.
    QTest::newRow("editable: typing")
        << editable << 0 << Action::Type << "12" << 2 << 0 << "One point12";
    QTest::newRow("editable: popup pick")
        << editable << 0 << Action::PopupPick << "1" << 1 << 1 << "Two point";
    QTest::newRow("editable: arrow down")
        << editable << 0 << Action::KeyDown << "" << 1 << 1 << "Two point";
    QTest::newRow("editable: wheel")
        << editable << 0 << Action::WheelDown << "" << 1 << 1 << "Two point";
    // Qt reports these as picks when the text matches an item; the program's toolkit never does.
    // The matching item becomes the selected one quietly.
    QTest::newRow("editable: Return on an item's text")
        << editable << 0 << Action::Return << "Two point" << 0 << 1 << "Two point";
    // The text becomes "7", but the selected index stays 0 and nothing is emitted.
    QTest::newRow("editable: Return on another text")
        << editable << 0 << Action::Return << "7" << 0 << 0 << "7";
    QTest::newRow("editable: leaving with an item's text")
        << editable << 0 << Action::FocusOut << "Multi-point" << 0 << 2 << "Multi-point";
    QTest::newRow("editable: setText")
        << editable << 0 << Action::SetText << "32" << 0 << 0 << "32";
    QTest::newRow("editable: setItemIndex")
        << editable << 0 << Action::SetItemIndex << "1" << 0 << 1 << "Two point";
    // The argument 0 equals the starting index, but the switch first types "typed", so the text
    // must still go back to "One point".
    QTest::newRow("editable: setItemIndex of the selected item after typing")
        << editable << 0 << Action::SetItemIndex << "0" << 0 << 0 << "One point";
    // New items clear the index to -1, but in the editable style the typed text stays.
    QTest::newRow("editable: setItems keeps the text")
        << editable << 0 << Action::SetItems << "5" << 0 << -1 << "One point";
}

void DropDownTest::changeEvents()
{
    QFETCH(Style, style);
    QFETCH(int, initialIndex);
    QFETCH(Action, action);
    QFETCH(QString, argument);
    QFETCH(int, changes);
    QFETCH(int, index);
    QFETCH(QString, text);

    // The second control gives the FocusOut action somewhere to move the focus.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *dropDown = new DropDown(&window);
    auto *other = new QLineEdit(&window);
    layout->addWidget(dropDown);
    layout->addWidget(other);
    dropDown->setStyle(style);
    dropDown->setItems(items);
    dropDown->setItemIndex(initialIndex);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The spy is made only after the setup calls, so only the action's changed() calls are
    // counted.
    QSignalSpy spy(dropDown, &DropDown::changed);

    switch (action) {
    case Action::PopupPick: {
        dropDown->showPopup();
        QAbstractItemView *view = dropDown->view();
        QTRY_VERIFY(view->isVisible());
        // The argument is the row to click, and the click lands at the centre of that row's
        // rectangle.
        const QRect item = view->visualRect(view->model()->index(argument.toInt(), 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        // Waiting for the list to close means the pick has been applied before the checks below.
        QTRY_VERIFY(!view->isVisible());
        break;
    }
    case Action::KeyDown:
        QTest::keyClick(dropDown, Qt::Key_Down);
        break;
    case Action::KeyUp:
        QTest::keyClick(dropDown, Qt::Key_Up);
        break;
    case Action::Type:
        if (style == Style::Editable)
            dropDown->lineEdit()->end(false);
        QTest::keyClicks(dropDown, argument);
        break;
    case Action::WheelDown: {
        const QPointF at = dropDown->rect().center();
        // An angle delta of -120 is one standard wheel notch toward the user in Qt's eighths of a
        // degree.
        QWheelEvent wheel(at, dropDown->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(dropDown, &wheel);
        break;
    }
    case Action::Return:
        dropDown->setText(argument);
        QTest::keyClick(dropDown, Qt::Key_Return);
        break;
    case Action::FocusOut:
        // Focus moves, and so a focus-out, only reach a window that is active.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        dropDown->setFocus();
        QTRY_VERIFY(dropDown->hasFocus());
        dropDown->setText(argument);
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        break;
    case Action::SetItemIndex:
        if (style == Style::Editable)
            dropDown->setText("typed");
        dropDown->setItemIndex(argument.toInt());
        break;
    case Action::SetText:
        dropDown->setText(argument);
        break;
    case Action::SetItems:
        dropDown->setItems(argument.split(','));
        break;
    }

    // All three checks run for every row.
    QCOMPARE(spy.count(), changes);
    QCOMPARE(dropDown->itemIndex(), index);
    QCOMPARE(dropDown->text(), text);
}

// Qt makes a new line edit each time the combo becomes editable.
void DropDownTest::setStyleKeepsConnections()
{
    DropDown dropDown;
    int changes = 0;
    connect(&dropDown, &DropDown::changed, &dropDown, [&] { ++changes; });
    dropDown.setItems({"5", "10"});
    // The style is set to editable twice in a row, after a switch back to list, to cover both a
    // change of style and setting the same style again.
    for (const Style style : {Style::Editable, Style::List, Style::Editable, Style::Editable}) {
        dropDown.setStyle(style);
        QCOMPARE(dropDown.dropDownStyle(), style);
    }
    QVERIFY(dropDown.isEditable());
    dropDown.setText("");
    QTest::keyClicks(&dropDown, "12");
    // setItems, setStyle and setText from code added nothing, so the 2 comes from the two keys
    // alone.
    QCOMPARE(changes, 2); // once per key, not once per line edit made

    dropDown.setStyle(Style::List);
    // The index is set from code, which is not counted; only the down key below adds the third
    // change.
    dropDown.setItemIndex(0);
    QTest::keyClick(&dropDown, Qt::Key_Down);
    QCOMPARE(changes, 3);
    QCOMPARE(dropDown.text(), QString("10"));
}

// Typing the start of an item neither completes it nor inserts the typed text on Return.
void DropDownTest::editableCompletesNothing()
{
    DropDown dropDown;
    dropDown.setStyle(Style::Editable);
    dropDown.setItems({"5", "10"});
    QCOMPARE(dropDown.lineEdit()->completer(), nullptr);
    dropDown.setText("");
    QTest::keyClicks(&dropDown, "1");
    QCOMPARE(dropDown.text(), QString("1"));
    // Return on "1" neither adds it to the items, which stay 2, nor replaces it with "10".
    QTest::keyClick(&dropDown, Qt::Key_Return);
    QCOMPARE(dropDown.count(), 2);
    QCOMPARE(dropDown.text(), QString("1"));
}

// QTEST_MAIN creates the application object that the widgets need and runs each private slot as a
// test.
QTEST_MAIN(DropDownTest)
#include "dropdown_test.moc"
