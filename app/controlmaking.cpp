// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controlmaking.h"

#include <QPushButton>

QPushButton *makeButton(const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    // The name becomes the objectName, so the button can later be found by it, for instance with
    // findChild.
    button->setObjectName(QLatin1String(name));
    return button;
}

QFont pixelFont(int pixels, const QStringList &families)
{
    QFont font;
    // The families are tried in the order given.
    font.setFamilies(families);
    font.setPixelSize(pixels);
    return font;
}

QString qtText(std::string_view text)
{
    // The length is passed, so a view that ends without a NUL is still read exactly.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
