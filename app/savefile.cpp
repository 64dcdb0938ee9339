// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "savefile.h"

#include "message.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QSaveFile>

FileChooser saveFileDialog()
{
    return [](QWidget *parent, const QString &caption, const QString &suggested,
              const QString &filter) {
        return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
    };
}

bool askYesNo(const QString &question)
{
    return QMessageBox::question(QApplication::activeWindow(), QStringLiteral("Varnelo"), question,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

FileChooser openFileDialog()
{
    return [](QWidget *parent, const QString &caption, const QString &suggested,
              const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, suggested, filter);
    };
}

bool saveFile(const QString &path, const std::function<bool(QIODevice &)> &write)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && write(file) && file.commit())
        return true;
    file.cancelWriting();
    show_message(QStringLiteral("Cannot write %1: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString()));
    return false;
}

bool saveFile(const QString &path, const QByteArray &bytes)
{
    return saveFile(path, [&bytes](QIODevice &file) { return file.write(bytes) == bytes.size(); });
}
