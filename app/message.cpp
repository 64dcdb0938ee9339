// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "message.h"

#include "controlmaking.h"
#include "panel.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTextOption>

#include <memory>

// The box show_message uses. Only the first TMsgDlg built while it is null sets it, and only that
// same box clears it when destroyed, so destroying any later box leaves it pointing at the first.
TMsgDlg *MsgDlg = nullptr;

// A fixed-size dialog with a title, a system menu and a close box, but no hints for minimising or
// maximising.
TMsgDlg::TMsgDlg(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                  | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("MsgDlg"));
    setWindowTitle(QStringLiteral("Message"));
    setFont(pixelFont(11));
    setFixedSize(319, 176);
    setModal(true);

    Panel1 = new controls::Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 305, 113);
    Panel1->setBevelOuter(controls::Panel::BevelCut::Lowered);
    Panel1->setBevelInner(controls::Panel::BevelCut::Raised);

    Memo1 = new QTextEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 8, 289, 97);
    Memo1->setReadOnly(true);
    Memo1->setAcceptRichText(false);
    Memo1->setFrameStyle(QFrame::NoFrame);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setFocusPolicy(Qt::NoFocus); // Enter goes to the default button
    Memo1->setAccessibleName(QStringLiteral("Message"));
    // The Traditional Chinese system font; where it is missing the system's fallback draws.
    Memo1->setFont(pixelFont(16, {QStringLiteral("新細明體"), QStringLiteral("PMingLiU")}));
    // Lines are centred and break at word boundaries, or inside a word when one word is wider than
    // the box. A long unbroken string therefore wraps, since the horizontal scroll bar is off.
    QTextOption centred(Qt::AlignHCenter);
    centred.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->document()->setDefaultTextOption(centred);
    // The memo's background takes the button colour, so the message reads as part of the panel
    // rather than as an edit field; the text is set to black whatever the theme gives.
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Base, memoPalette.color(QPalette::Button));
    memoPalette.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(memoPalette);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(127, 140, 75, 29);
    OKBtn->setFont(pixelFont(13));
    // Because the memo never takes focus, Enter anywhere in the dialog reaches this default button
    // and accepts.
    OKBtn->setDefault(true);
    OKBtn->setAutoDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    if (!MsgDlg)
        MsgDlg = this;
}

TMsgDlg::~TMsgDlg()
{
    if (MsgDlg == this)
        MsgDlg = nullptr;
}

void TMsgDlg::showEvent(QShowEvent *event)
{
    // The frame geometry is centred, so the title bar counts too. Before the dialog has a screen
    // it uses the primary one; with no screen at all its position is left as it was.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // Focus goes back to OK on each showing, so Enter closes the box even when it is reused.
    OKBtn->setFocus();
    QDialog::showEvent(event);
}

void show_message(const QString &text, const QString &title)
{
    // When no box exists, a temporary one is built. Its constructor registers it as MsgDlg for the
    // length of this call. When the unique_ptr destroys it on return, its destructor clears MsgDlg
    // again.
    TMsgDlg *box = MsgDlg;
    std::unique_ptr<TMsgDlg> ownBox;
    if (!box) {
        ownBox = std::make_unique<TMsgDlg>();
        box = ownBox.get();
    }
    // Only a null title falls back to "Message". An empty title that is not null gives an empty
    // caption.
    box->setWindowTitle(title.isNull() ? QStringLiteral("Message") : title);
    box->Memo1->setPlainText(text);
    // A screen reader says a dialog's description as it opens: the message itself.
    box->setAccessibleDescription(text);
    // exec blocks in its own event loop until the box is accepted or closed.
    box->exec();
}
