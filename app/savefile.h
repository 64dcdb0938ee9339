// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a window asks for a file name: (parent, caption, suggested path, filter), an empty answer
// cancels. The windows use the system's dialogs; tests put their own answer in place.

#include <QFileDialog>
#include <QString>

#include <functional>

using FileChooser = std::function<QString(QWidget *parent, const QString &caption,
                                          const QString &suggested, const QString &filter)>;

inline FileChooser saveFileDialog()
{
    return [](QWidget *parent, const QString &caption, const QString &suggested,
              const QString &filter) {
        return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
    };
}

inline FileChooser openFileDialog()
{
    return [](QWidget *parent, const QString &caption, const QString &suggested,
              const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, suggested, filter);
    };
}
