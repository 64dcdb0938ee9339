// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitbutton.h"

namespace controls {

BitButton::BitButton(QWidget *parent)
    : QPushButton(parent)
{ }

BitButton::BitButton(const QString &caption, QWidget *parent)
    : QPushButton(caption, parent)
{ }

void BitButton::setGlyph(QStyle::StandardPixmap standard)
{
    // The icon is taken once, from the style in use now, with this button passed so the style can
    // suit it.
    setIcon(style()->standardIcon(standard, nullptr, this));
}

} // namespace controls
