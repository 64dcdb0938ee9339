// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-line edit with the program's change-event rule: changed() runs for every change of its
// text, from the user or from code, before the change returns; setting the text it already shows
// does nothing at all.

#include <QLineEdit>

class QValidator;

namespace controls {

class Edit : public QLineEdit
{
    Q_OBJECT
public:
    explicit Edit(QWidget *parent = nullptr);

    // Hides QLineEdit::setText. An equal text does nothing (the cursor and the selection stay as
    // they are, no signal). Otherwise the text is set, whatever its length, and changed() is
    // emitted before this returns.
    void setText(const QString &text);

    // The number of characters the user can type; 0 is no limit. Typing or pasting that would make
    // the text longer than the limit is refused as a whole; deleting is always allowed, also from a
    // text that code set longer than the limit. Qt's own maxLength stays off: it would cut texts
    // set from code.
    void setMaxLength(int length);
    int maxLength() const { return m_maxLength; }

signals:
    // After every change of the text: typing, pasting, cutting, deleting, undo, and setText from
    // code with a different text. A keystroke that the length limit refuses emits nothing.
    void changed();

private:
    friend class MaxLengthValidator;
    void onTextChanged();

    QString m_lastText; // the text as of the last changed()
    int m_maxLength = 0;
    bool m_settingText = false;
};

} // namespace controls
