// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The message box: one modal dialog, made at program start and reused for every rejected input.

#include <QDialog>

class QPushButton;
class QTextEdit;

namespace controls {
class Panel;
}

class TMsgDlg : public QDialog
{
    Q_OBJECT
public:
    // The first box made becomes MsgDlg, the one show_message uses.
    explicit TMsgDlg(QWidget *parent = nullptr);
    ~TMsgDlg() override;

    controls::Panel *Panel1;
    QTextEdit *Memo1;
    QPushButton *OKBtn;

protected:
    // Centred on the screen every time it is shown.
    void showEvent(QShowEvent *event) override;
};

// The box, once made.
extern TMsgDlg *MsgDlg;

// Shows `text` in MsgDlg, modally, and returns when the box has been closed (OK, Enter, or the
// close box). The caption is `title` when one is given, otherwise "Message". Main thread only.
// Before MsgDlg exists a box is made for this one message.
void show_message(const QString &text, const QString &title = QString());
