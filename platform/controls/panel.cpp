// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel.h"

#include <QPainter>

namespace controls {

Panel::Panel(QWidget *parent)
    : QWidget(parent)
{
    // The background is filled from the palette's Window role, which setColor sets.
    setAutoFillBackground(true);
}

void Panel::setBevelOuter(BevelCut cut)
{
    m_outer = cut;
    update();
}

void Panel::setBevelInner(BevelCut cut)
{
    m_inner = cut;
    update();
}

void Panel::setColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

QColor Panel::color() const
{
    return palette().color(QPalette::Window);
}

int Panel::borderWidth() const
{
    // One pixel for each cut that is not None, so 0, 1 or 2, matching the insets that paintEvent
    // steps through.
    return (m_outer != BevelCut::None ? 1 : 0) + (m_inner != BevelCut::None ? 1 : 0);
}

void Panel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    QRect r = rect(); // right() and bottom() are the last pixels
    // The outer cut lies on the widget's own edge; the inner one lies one pixel inside it, or on
    // the edge when the outer is None.
    for (const BevelCut cut : {m_outer, m_inner}) {
        if (cut == BevelCut::None)
            continue;
        // Raised lights the top and left edges; any other cut shades them.
        const QColor &topLeft = cut == BevelCut::Raised ? light : shadow;
        const QColor &bottomRight = cut == BevelCut::Raised ? shadow : light;
        p.setPen(topLeft);
        p.drawLine(r.left(), r.top(), r.right(), r.top());
        p.drawLine(r.left(), r.top(), r.left(), r.bottom());
        p.setPen(bottomRight);
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        // Shrinks the rectangle by one pixel on each side so the next cut draws inside this one.
        r.adjust(1, 1, -1, -1);
    }
}

} // namespace controls
