// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A push button with a caption whose & marks the accelerator (Alt and the letter press it) and an
// optional glyph left of the caption.

#include <QPushButton>
#include <QStyle>

namespace controls {

class BitButton : public QPushButton
{
    Q_OBJECT
public:
    explicit BitButton(QWidget *parent = nullptr);
    explicit BitButton(const QString &caption, QWidget *parent = nullptr);

    void setCaption(const QString &caption) { setText(caption); }
    QString caption() const { return text(); }

    // The glyph; a null icon shows none.
    void setGlyph(const QIcon &glyph) { setIcon(glyph); }
    // One of the style's standard pictures as the glyph.
    void setGlyph(QStyle::StandardPixmap standard);
};

} // namespace controls
