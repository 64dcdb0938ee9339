// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The edit's change-event rule and its typing limit: an action in, the changed() calls and the text
// out.

#include "edit.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

using controls::Edit;

namespace {

enum class Action {
    Type, // argument: the keys
    Backspace, // at the end of the text
    SelectType, // select all, then type the argument
    Paste, // the argument from the clipboard, at the end
    Undo, // Ctrl+Z after typing the argument
    SetText, // from code
};

} // namespace

Q_DECLARE_METATYPE(Action)

class EditTest : public QObject
{
    Q_OBJECT
private slots:
    void changeEvents_data();
    void changeEvents();
    void setTextEmitsBeforeReturning();
    void equalTextKeepsTheCursor();
    void resetFromTheHandler();
};

void EditTest::changeEvents_data()
{
    QTest::addColumn<QString>("initial"); // set from code before the action
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("changes");
    QTest::addColumn<QString>("text");

    QTest::newRow("typing one key") << "12" << 0 << Action::Type << "3" << 1 << "123";
    QTest::newRow("typing three keys") << "" << 0 << Action::Type << "abc" << 3 << "abc";
    QTest::newRow("deleting") << "123" << 0 << Action::Backspace << "" << 1 << "12";
    QTest::newRow("deleting from empty") << "" << 0 << Action::Backspace << "" << 0 << "";
    QTest::newRow("replacing a selection") << "123" << 0 << Action::SelectType << "9" << 1 << "9";
    QTest::newRow("pasting") << "1" << 0 << Action::Paste << "23" << 1 << "123";
    QTest::newRow("undo") << "1" << 0 << Action::Undo << "2" << 2 << "1";
    QTest::newRow("setText from code") << "1" << 0 << Action::SetText << "2" << 1 << "2";
    QTest::newRow("setText of the equal text") << "1" << 0 << Action::SetText << "1" << 0 << "1";
    QTest::newRow("setText of an empty text") << "1" << 0 << Action::SetText << "" << 1 << "";

    // The limit counts what the user can type; code may set more.
    QTest::newRow("typing stops at the limit") << "" << 4 << Action::Type << "12345" << 4 << "1234";
    QTest::newRow("typing at the limit") << "1234" << 4 << Action::Type << "5" << 0 << "1234";
    QTest::newRow("code sets a longer text")
        << "" << 4 << Action::SetText << "123456" << 1 << "123456";
    QTest::newRow("typing into a longer text")
        << "123456" << 4 << Action::Type << "7" << 0 << "123456";
    QTest::newRow("deleting from a longer text")
        << "123456" << 4 << Action::Backspace << "" << 1 << "12345";
    QTest::newRow("replacing a selection at the limit")
        << "1234" << 4 << Action::SelectType << "9" << 1 << "9";
    QTest::newRow("pasting past the limit") << "12" << 4 << Action::Paste << "345" << 0 << "12";
    QTest::newRow("pasting up to the limit") << "12" << 4 << Action::Paste << "34" << 1 << "1234";
}

void EditTest::changeEvents()
{
    QFETCH(QString, initial);
    QFETCH(int, maxLength);
    QFETCH(Action, action);
    QFETCH(QString, argument);
    QFETCH(int, changes);
    QFETCH(QString, text);

    Edit edit;
    edit.setMaxLength(maxLength);
    edit.setText(initial);
    edit.end(false);
    QSignalSpy spy(&edit, &Edit::changed);

    switch (action) {
    case Action::Type:
        QTest::keyClicks(&edit, argument);
        break;
    case Action::Backspace:
        QTest::keyClick(&edit, Qt::Key_Backspace);
        break;
    case Action::SelectType:
        QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&edit, argument);
        break;
    case Action::Paste:
        QApplication::clipboard()->setText(argument);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        break;
    case Action::Undo:
        QTest::keyClicks(&edit, argument);
        QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
        break;
    case Action::SetText:
        edit.setText(argument);
        break;
    }

    QCOMPARE(spy.count(), changes);
    QCOMPARE(edit.text(), text);
}

void EditTest::setTextEmitsBeforeReturning()
{
    Edit edit;
    QString seen;
    connect(&edit, &Edit::changed, &edit, [&] { seen = edit.text(); });
    edit.setText("42");
    QCOMPARE(seen, QString("42")); // no event loop has run
}

void EditTest::equalTextKeepsTheCursor()
{
    Edit edit;
    edit.setText("12345");
    edit.setCursorPosition(2);
    edit.setText("12345");
    QCOMPARE(edit.cursorPosition(), 2);
}

// The program's handlers put the last good text back from inside changed(); the new text runs the
// handler again at once, and an equal text ends the chain.
void EditTest::resetFromTheHandler()
{
    Edit edit;
    edit.setMaxLength(4);
    QStringList seen;
    connect(&edit, &Edit::changed, &edit, [&] {
        seen << edit.text();
        bool ok = false;
        edit.text().toInt(&ok);
        if (!ok && !edit.text().isEmpty())
            edit.setText("50");
    });
    edit.setText("50");
    edit.end(false);
    QTest::keyClicks(&edit, "x");
    QCOMPARE(seen, QStringList({"50", "50x", "50"}));
    QCOMPARE(edit.text(), QString("50"));
    // The reset text is the edit's own again: typing goes on from it, within the limit.
    QTest::keyClicks(&edit, "123");
    QCOMPARE(edit.text(), QString("5012"));
}

QTEST_MAIN(EditTest)
#include "edit_test.moc"
