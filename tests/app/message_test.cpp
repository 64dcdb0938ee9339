// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The message box and show_message.

#include "apptesting.h"

#include "message.h"
#include "panel.h"

#include <QScreen>
#include <QtTest>

#include <memory>

using namespace apptesting;

// Each test gets a fresh TMsgDlg from init, and cleanup destroys it; show_message is driven
// through the box that exists at the time of the call.
class MessageTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void boxForm();
    void showMessage_data();
    void showMessage();
    void closedBy_data();
    void closedBy();
    void withoutTheBox();

private:
    // While this box lives, MsgDlg points at it (checked in boxForm); once it is destroyed, MsgDlg
    // must be null again.
    std::unique_ptr<TMsgDlg> m_box;
};

void MessageTest::init()
{
    m_box = std::make_unique<TMsgDlg>();
}

void MessageTest::cleanup()
{
    m_box.reset();
    // Destroying the box must clear MsgDlg, so no test leaves a dangling pointer behind.
    QVERIFY(!MsgDlg);
}

void MessageTest::boxForm()
{
    TMsgDlg &box = *m_box;
    QCOMPARE(MsgDlg, &box);
    QVERIFY(!box.isVisible());
    QCOMPARE(box.windowTitle(), QStringLiteral("Message"));
    QCOMPARE(box.size(), QSize(319, 176));
    // Equal minimum and maximum sizes make the dialog impossible to resize.
    QCOMPARE(box.minimumSize(), box.maximumSize()); // a fixed dialog border
    QCOMPARE(box.Panel1->geometry(), QRect(8, 8, 305, 113));
    QCOMPARE(box.Panel1->bevelOuter(), controls::Panel::BevelCut::Lowered);
    QCOMPARE(box.Panel1->bevelInner(), controls::Panel::BevelCut::Raised);
    QCOMPARE(box.Memo1->parentWidget(), box.Panel1);
    QCOMPARE(box.Memo1->geometry(), QRect(8, 8, 289, 97));
    QVERIFY(box.Memo1->isReadOnly());
    QCOMPARE(box.Memo1->frameShape(), QFrame::NoFrame);
    QCOMPARE(box.Memo1->document()->defaultTextOption().alignment(), Qt::AlignHCenter);
    // The memo's base colour is the dialog's button colour, so the text area blends into the panel
    // behind it.
    QCOMPARE(box.Memo1->palette().color(QPalette::Base), box.palette().color(QPalette::Button));
    QCOMPARE(box.Memo1->font().pixelSize(), 16);
    QCOMPARE(box.OKBtn->text(), QStringLiteral("OK"));
    QCOMPARE(box.OKBtn->geometry(), QRect(127, 140, 75, 29));
    QVERIFY(box.OKBtn->isDefault());
}

void MessageTest::showMessage_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("caption");

    QTest::newRow("no title") << QString() << "Message";
    QTest::newRow("a title") << "Attention"
                             << "Attention";
}

void MessageTest::showMessage()
{
    QFETCH(QString, title);
    QFETCH(QString, caption);

    struct Seen
    {
        bool modal = false;
        QString caption;
        QString text;
        QPoint centre;
    } seen;
    // show_message returns only once the box is closed, so a zero-delay timer runs inside its
    // modal loop: it records the shown box and then clicks OK to end the loop.
    QTimer::singleShot(0, [&seen] {
        auto *box = qobject_cast<TMsgDlg *>(QApplication::activeModalWidget());
        QVERIFY(box);
        seen = {box->isModal() && box->isVisible(), box->windowTitle(), box->Memo1->toPlainText(),
                box->frameGeometry().center()};
        box->OKBtn->click();
    });
    show_message(QStringLiteral("Please input a valid number"), title);
    QCOMPARE(seen.caption, caption);
    QCOMPARE(seen.text, QStringLiteral("Please input a valid number"));
    QVERIFY(seen.modal);
    // After the call the box is hidden, but the same object stays alive in m_box.
    QVERIFY(!m_box->isVisible());
    // Centred on the screen.
    const QPoint screenCentre = m_box->screen()->availableGeometry().center();
    // A Manhattan distance of 2 pixels allows for rounding when the frame is centred.
    QVERIFY((seen.centre - screenCentre).manhattanLength() <= 2);

    // The same box again, with the caption set anew.
    QTimer::singleShot(0, [&seen] {
        auto *box = QApplication::activeModalWidget();
        seen.caption = box->windowTitle();
        // The second call reuses the existing box rather than creating a new one.
        QCOMPARE(box, MsgDlg);
        QTest::keyClick(box, Qt::Key_Return);
    });
    show_message(QStringLiteral("Out of range"));
    // Even after the "a title" row set "Attention", a call without a title shows "Message" again,
    // so the caption is reset on every call.
    QCOMPARE(seen.caption, QStringLiteral("Message"));
}

void MessageTest::closedBy_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("OK button") << 0;
    QTest::newRow("Enter") << 1;
    QTest::newRow("close box") << 2;
}

void MessageTest::closedBy()
{
    QFETCH(int, how);
    // how selects the closing path: 0 clicks OK with the mouse, 1 presses Enter, and any other
    // value uses the window's close box.
    QTimer::singleShot(0, [how] {
        auto *box = qobject_cast<TMsgDlg *>(QApplication::activeModalWidget());
        QVERIFY(box);
        if (how == 0)
            QTest::mouseClick(box->OKBtn, Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(box, Qt::Key_Enter);
        else
            box->close();
    });
    // Should the box stay open, this closes it so the failure shows instead of a hang.
    bool stuck = false;
    QTimer rescue;
    rescue.setSingleShot(true);
    connect(&rescue, &QTimer::timeout, [&stuck] {
        stuck = true;
        if (QWidget *box = QApplication::activeModalWidget())
            box->hide();
    });
    // After 2000 ms the rescue timer hides a box that is still open, which ends show_message, and
    // marks stuck so the check below fails.
    rescue.start(2000);
    show_message(QStringLiteral("Out of range"));
    QVERIFY(!stuck);
    QVERIFY(!m_box->isVisible());
}

void MessageTest::withoutTheBox()
{
    m_box.reset();
    QString text;
    QTimer::singleShot(0, [&text] {
        auto *box = qobject_cast<TMsgDlg *>(QApplication::activeModalWidget());
        QVERIFY(box);
        text = box->Memo1->toPlainText();
        box->OKBtn->click();
    });
    show_message(QStringLiteral("Out of range"));
    QCOMPARE(text, QStringLiteral("Out of range"));
    QVERIFY(!MsgDlg);
    // cleanup expects a box to reset, so a new one is made here.
    m_box = std::make_unique<TMsgDlg>();
}

QTEST_MAIN(MessageTest)
#include "message_test.moc"
