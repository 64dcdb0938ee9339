// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A group box with a caption; its children are placed at fixed positions.

#include <QGroupBox>

namespace controls {

class GroupBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit GroupBox(QWidget *parent = nullptr);
    explicit GroupBox(const QString &caption, QWidget *parent = nullptr);

    void setCaption(const QString &caption) { setTitle(caption); }
    QString caption() const { return title(); }

    // The font colour of the caption; children that set no colour of their own take it too.
    void setFontColor(const QColor &color);
};

} // namespace controls
