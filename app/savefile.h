// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Saving from the windows: how a window asks for a file name, and writing a file whole or not at
// all.

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;
class QWidget;

// Asks for a file name: (parent, caption, suggested path, filter); an empty answer cancels. The
// windows use the system's dialogs; tests put their own answer in place.
using FileChooser = std::function<QString(QWidget *parent, const QString &caption,
                                          const QString &suggested, const QString &filter)>;
FileChooser saveFileDialog();
FileChooser openFileDialog();

// Asks a yes-or-no question in the system's dialog ("Save it there first?"); true for yes.
bool askYesNo(const QString &question);

// Writes `path` whole or not at all (QSaveFile): `write` fills the file and says whether it could.
// A failure is told in one message naming the file and the reason; an old file stays as it was.
bool saveFile(const QString &path, const std::function<bool(QIODevice &)> &write);
bool saveFile(const QString &path, const QByteArray &bytes);

// Saves `widget` as it looks now as a PNG picture, as saveFile() does. A caption, when there is
// one, goes under the picture in the widget's font, wrapped to its width, black on white, so
// that the picture says what it shows wherever it ends up.
bool savePicture(const QString &path, QWidget &widget, const QString &caption = {});
