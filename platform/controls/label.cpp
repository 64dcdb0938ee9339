// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "label.h"

namespace controls {

Label::Label(QWidget *parent)
    : Label(QString(), parent)
{ }

Label::Label(const QString &caption, QWidget *parent)
    : QLabel(caption, parent)
{
    // A caption is shown as it is, never read as rich text.
    setTextFormat(Qt::PlainText);
}

void Label::setFontColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void Label::setFontHeight(int pixels)
{
    QFont f = font();
    f.setPixelSize(pixels);
    setFont(f);
}

} // namespace controls
