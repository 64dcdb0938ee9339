// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit.h"

#include <QValidator>

namespace controls {

// Refuses only the user's inputs that would make the text longer than the limit and longer than
// it was; QLineEdit then takes the input back. Texts set from code always pass.
class MaxLengthValidator : public QValidator
{
public:
    explicit MaxLengthValidator(Edit *edit)
        : QValidator(edit)
        , m_edit(edit)
    { }

    State validate(QString &input, int &) const override
    {
        const qsizetype limit = m_edit->m_maxLength;
        if (m_edit->m_settingText || limit <= 0)
            return Acceptable;
        if (input.size() > limit && input.size() > m_edit->m_lastText.size())
            return Invalid;
        return Acceptable;
    }

private:
    Edit *m_edit;
};

Edit::Edit(QWidget *parent)
    : QLineEdit(parent)
{
    QLineEdit::setMaxLength(32767); // Qt's default; the limit of ours lives in the validator
    setValidator(new MaxLengthValidator(this));
    // textChanged rather than textEdited: undo and redo from the keyboard are the user's changes
    // too, and QLineEdit reports them without textEdited.
    connect(this, &QLineEdit::textChanged, this, &Edit::onTextChanged);
}

void Edit::setText(const QString &text)
{
    // QLineEdit would move the cursor to the end and emit textChanged even for an equal text.
    if (text == QLineEdit::text())
        return;
    m_settingText = true;
    QLineEdit::setText(text);
    m_settingText = false;
    m_lastText = QLineEdit::text();
    emit changed();
}

void Edit::setMaxLength(int length)
{
    m_maxLength = length > 0 ? length : 0;
}

void Edit::onTextChanged()
{
    if (m_settingText)
        return;
    // A keystroke refused by the validator comes back here with the old text: no change.
    const QString now = QLineEdit::text();
    if (now == m_lastText)
        return;
    m_lastText = now;
    emit changed();
}

} // namespace controls
