// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window that remembers its place, its size and its current tab between sessions, in the
// program's QSettings under a group of its own. Nothing is read or written while the application
// has no organisation name: the program sets one at start, and a test that sets none leaves the
// user's settings alone.

#include <QString>

QT_BEGIN_NAMESPACE
class QTabWidget;
class QWidget;
QT_END_NAMESPACE

// Keeps the window's geometry (its normal one, when maximised) and the current tab's objectName.
void saveWindowPlace(const QWidget &window, const QTabWidget &tabs, const QString &group);
// Makes the saved tab current, when there is one of that name.
void restoreWindowTab(QTabWidget &tabs, const QString &group);
// Gives the window its saved geometry, only when that lies wholly within one screen's available
// area (a screen may have gone since). True when restored.
bool restoreWindowPlace(QWidget &window, const QString &group);
