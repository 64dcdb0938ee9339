// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A bevel: a box, a double frame or a single line drawn in the light and dark shades of the
// palette, lowered or raised. It takes no input.

#include <QWidget>

namespace controls {

class Bevel : public QWidget
{
    Q_OBJECT
public:
    enum class Shape { Box, Frame, TopLine, BottomLine, LeftLine, RightLine };
    enum class Style { Lowered, Raised };

    explicit Bevel(QWidget *parent = nullptr);
    Bevel(Shape shape, Style style, QWidget *parent = nullptr);

    void setShape(Shape shape);
    Shape shape() const { return m_shape; }
    using QWidget::setStyle; // QWidget's, for the QStyle
    void setStyle(Style style);
    Style bevelStyle() const { return m_style; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Shape m_shape = Shape::Box;
    Style m_style = Style::Lowered;
};

} // namespace controls
