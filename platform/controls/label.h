// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A label. setCaption() leaves the painting to Qt's next paint; repaintNow() paints at once, for
// read-outs that must show before a long step goes on.

#include <QLabel>

namespace controls {

class Label : public QLabel
{
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);
    explicit Label(const QString &caption, QWidget *parent = nullptr);

    void setCaption(const QString &caption) { setText(caption); }
    QString caption() const { return text(); }

    void setFontColor(const QColor &color);
    // The font's height in pixels.
    void setFontHeight(int pixels);

    void repaintNow() { repaint(); }
};

} // namespace controls
