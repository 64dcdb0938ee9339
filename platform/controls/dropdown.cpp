// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dropdown.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace controls {

DropDown::DropDown(QWidget *parent)
    : QComboBox(parent)
{
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, &DropDown::onActivated);
}

void DropDown::setStyle(Style style)
{
    if (style == m_style)
        return;
    m_style = style;
    const QSignalBlocker blocker(this);
    if (style == Style::Editable) {
        // QComboBox makes a new line edit and a new inline completer each time.
        QComboBox::setEditable(true);
        setCompleter(nullptr);
        connectLineEdit();
    } else {
        QComboBox::setEditable(false);
    }
}

void DropDown::setItems(const QStringList &items)
{
    const QSignalBlocker blocker(this);
    const QString shown = m_style == Style::Editable ? currentText() : QString();
    clear();
    addItems(items);
    setCurrentIndex(-1);
    if (m_style == Style::Editable)
        lineEdit()->setText(shown);
}

void DropDown::setItemIndex(int index)
{
    const QSignalBlocker blocker(this);
    if (index < 0 || index >= count())
        index = -1;
    setCurrentIndex(index);
    // setCurrentIndex leaves a typed text alone when the index does not change.
    if (m_style == Style::Editable)
        lineEdit()->setText(index >= 0 ? itemText(index) : QString());
}

void DropDown::setText(const QString &text)
{
    const QSignalBlocker blocker(this);
    if (m_style == Style::Editable) {
        lineEdit()->setText(text);
        return;
    }
    const int index = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        setCurrentIndex(index);
}

void DropDown::keyPressEvent(QKeyEvent *event)
{
    // On Return QComboBox picks the item that matches the typed text; the user picked nothing.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool wasIgnoring = m_ignoreActivated;
    if (enter)
        m_ignoreActivated = true;
    QComboBox::keyPressEvent(event);
    m_ignoreActivated = wasIgnoring;
}

void DropDown::focusOutEvent(QFocusEvent *event)
{
    // Leaving the editable kind makes QComboBox pick the item that matches the typed text.
    const bool wasIgnoring = m_ignoreActivated;
    m_ignoreActivated = true;
    QComboBox::focusOutEvent(event);
    m_ignoreActivated = wasIgnoring;
}

void DropDown::onActivated()
{
    if (!m_ignoreActivated)
        emit changed();
}

void DropDown::connectLineEdit()
{
    connect(lineEdit(), &QLineEdit::textEdited, this, &DropDown::changed);
}

} // namespace controls
