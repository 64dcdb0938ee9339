// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bevel.h"

#include <QPainter>

namespace controls {

Bevel::Bevel(QWidget *parent)
    : Bevel(Shape::Box, Style::Lowered, parent)
{ }

Bevel::Bevel(Shape shape, Style style, QWidget *parent)
    : QWidget(parent)
    , m_shape(shape)
    , m_style(style)
{
    // A bevel lies over the controls it frames; clicks go through to them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Bevel::setShape(Shape shape)
{
    m_shape = shape;
    update();
}

void Bevel::setStyle(Style style)
{
    m_style = style;
    update();
}

void Bevel::paintEvent(QPaintEvent *)
{
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    // The first colour draws the top and left edges, the second the bottom and right ones.
    const QColor first = m_style == Style::Lowered ? shadow : light;
    const QColor second = m_style == Style::Lowered ? light : shadow;
    const int right = width() - 1;
    const int bottom = height() - 1;

    QPainter p(this);
    // Corners given with their edges included.
    auto edges = [&p](int l, int t, int r, int b, const QColor &topLeft,
                      const QColor &bottomRight) {
        p.setPen(topLeft);
        p.drawLine(l, t, r, t);
        p.drawLine(l, t, l, b);
        p.setPen(bottomRight);
        p.drawLine(r, t, r, b);
        p.drawLine(l, b, r, b);
    };
    switch (m_shape) {
    case Shape::Box:
        edges(0, 0, right, bottom, first, second);
        break;
    case Shape::Frame: // two rectangles one pixel apart: an etched groove or ridge
        edges(1, 1, right, bottom, second, second);
        edges(0, 0, right - 1, bottom - 1, first, first);
        break;
    case Shape::TopLine:
        p.setPen(first);
        p.drawLine(0, 0, right, 0);
        p.setPen(second);
        p.drawLine(0, 1, right, 1);
        break;
    case Shape::BottomLine:
        p.setPen(first);
        p.drawLine(0, bottom - 1, right, bottom - 1);
        p.setPen(second);
        p.drawLine(0, bottom, right, bottom);
        break;
    case Shape::LeftLine:
        p.setPen(first);
        p.drawLine(0, 0, 0, bottom);
        p.setPen(second);
        p.drawLine(1, 0, 1, bottom);
        break;
    case Shape::RightLine:
        p.setPen(first);
        p.drawLine(right - 1, 0, right - 1, bottom);
        p.setPen(second);
        p.drawLine(right, 0, right, bottom);
        break;
    }
}

} // namespace controls
