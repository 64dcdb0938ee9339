// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "savefile.h"

#include "message.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>

// Each call returns a new chooser around the system's save dialog. That dialog returns an empty
// string on cancel, which is what callers take as cancelling.
FileChooser saveFileDialog()
{
    return [](QWidget *parent, const QString &caption, const QString &suggested,
              const QString &filter) {
        return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
    };
}

bool askYesNo(const QString &question)
{
    // The parent is whichever window is active, if any. Yes is the default button, so Enter
    // answers yes; every result but Yes counts as no.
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
    // The checks short-circuit: write is not called when open fails, and commit is not tried when
    // write returns false. On any failure cancelWriting discards the temporary file, so an
    // existing file at path is untouched.
    if (file.open(QIODevice::WriteOnly) && write(file) && file.commit())
        return true;
    file.cancelWriting();
    show_message(QStringLiteral("Cannot write %1: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString()));
    return false;
}

bool saveFile(const QString &path, const QByteArray &bytes)
{
    // A short write counts as failure: every byte must be written.
    return saveFile(path, [&bytes](QIODevice &file) { return file.write(bytes) == bytes.size(); });
}

bool savePicture(const QString &path, QWidget &widget, const QString &caption)
{
    const QPixmap shot = widget.grab();
    if (caption.isEmpty())
        return saveFile(path, [&shot](QIODevice &file) { return shot.save(&file, "PNG"); });
    // Drawn in the widget's own units, so that the caption keeps its size beside the picture on a
    // screen with more pixels per unit.
    const QSize size = shot.deviceIndependentSize().toSize();
    const QFontMetrics metrics(widget.font());
    const int margin = 8;
    // A height of 65536 works as unbounded, so boundingRect wraps the caption only by width and
    // reports the height it needs.
    const QRect room(margin, 0, size.width() - 2 * margin, 1 << 16);
    const int captionHeight = metrics.boundingRect(room, Qt::TextWordWrap, caption).height();
    const qreal ratio = shot.devicePixelRatio();
    // Sizes are in the widget's units times the pixel ratio. The 12 leaves 6 above the caption and
    // 6 below it. For example, a 400×300 widget at ratio 2 with a 30-unit caption gives (400,
    // 300+30+12) × 2 = 800×684 device pixels.
    QImage picture(QSize(size.width(), size.height() + captionHeight + 12) * ratio,
                   QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, shot);
    painter.setFont(widget.font());
    painter.setPen(Qt::black);
    painter.drawText(QRect(margin, size.height() + 6, room.width(), captionHeight),
                     Qt::TextWordWrap, caption);
    // Painting is ended before the image is saved, so every drawn pixel is in it.
    painter.end();
    return saveFile(path, [&picture](QIODevice &file) { return picture.save(&file, "PNG"); });
}
