// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drop-down with the program's change-event rules: a list box (only its items can be chosen) or
// an editable drop-down (typing allowed). Nothing set from code emits changed(); the user's pick
// of an item or typing into the editable one does.

#include <QComboBox>

namespace controls {

class DropDown : public QComboBox
{
    Q_OBJECT
public:
    enum class Style { List, Editable };

    explicit DropDown(QWidget *parent = nullptr);

    // Switches between the two kinds; every connection to changed() stays. The editable kind
    // inserts nothing on Return and completes nothing inline. Emits nothing.
    using QComboBox::setStyle; // QWidget's, for the QStyle
    void setStyle(Style style);
    Style dropDownStyle() const { return m_style; }

    // Replaces the items; no item is selected afterwards (and the editable kind keeps its text).
    // Emits nothing.
    void setItems(const QStringList &items);

    // Selects item `index` (-1 or out of range selects none). The editable kind also shows the
    // item's text, even when the item was selected already. Emits nothing.
    void setItemIndex(int index);
    // The selected item, -1 for none. Typing into the editable kind does not change it.
    int itemIndex() const { return currentIndex(); }

    // Editable: shows `text`. List: selects the item with exactly this text, if there is one, and
    // otherwise changes nothing. Emits nothing.
    void setText(const QString &text);
    // Editable: the text shown. List: the selected item's text, empty when none is selected.
    QString text() const { return currentText(); }

signals:
    // The user picked an item (popup, arrow keys, type-ahead, wheel) or typed into the editable
    // kind. Never for Return or for leaving the editable kind, which Qt would otherwise report as
    // a pick when the text matches an item.
    void changed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void onActivated();
    void connectLineEdit();

    Style m_style = Style::List;
    bool m_ignoreActivated = false;
};

} // namespace controls
