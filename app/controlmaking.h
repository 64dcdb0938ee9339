// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Making controls the same way in every window: a push button found by its name, the fixed pixel
// fonts of the classic windows, and the Qt-free layers' texts as the widgets take them.

#include <QFont>
#include <QString>
#include <QStringList>

#include <string_view>

class QPushButton;
class QWidget;

// A push button whose objectName is `name` (the member it is kept in).
QPushButton *makeButton(const QString &text, const char *name, QWidget *parent);

// A font `pixels` high whatever the screen's resolution, so that a window drawn to fixed pixel
// geometry keeps its look: the first of `families` that is installed, else the system's fallback.
QFont pixelFont(int pixels, const QStringList &families = {QStringLiteral("MS Sans Serif")});

// A text of the Qt-free layers (UTF-8, not always ending in a NUL) as the widgets take it.
QString qtText(std::string_view text);
