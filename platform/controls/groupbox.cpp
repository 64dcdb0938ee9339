// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "groupbox.h"

namespace controls {

GroupBox::GroupBox(QWidget *parent)
    : QGroupBox(parent)
{ }

GroupBox::GroupBox(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent)
{ }

void GroupBox::setFontColor(const QColor &color)
{
    // Only the WindowText role of a copy of the palette changes, so every other role keeps what
    // the widget had.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

} // namespace controls
