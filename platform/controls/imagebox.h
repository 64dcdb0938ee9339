// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An image control with a retained bitmap: a canvas the size of the control that keeps what is
// drawn into it; the control paints itself from the canvas. Mouse down, move and up are reported
// with the pointer's position in the canvas's pixels. While a button is held the control keeps
// receiving the moves and the release, also outside itself; moves without a button are reported
// too.

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

namespace controls {

class ImageBox : public QWidget
{
    Q_OBJECT
public:
    explicit ImageBox(QWidget *parent = nullptr);

    // Drawing into it shows at the next update() or repaintNow(). When the control is resized the
    // canvas follows: what was drawn stays at the top left, new room is white.
    QImage &canvas();
    const QImage &canvas() const;

    // Rectangles in the canvas's pixels, edges included (QRect's left() to right(), top() to
    // bottom()), clipped to the canvas. fillRect fills them; outlineRect draws a one-pixel black
    // outline on its edges and fills the inside with `fill`. Both schedule a paint.
    void fillRect(const QRect &rect, const QColor &color);
    void outlineRect(const QRect &rect, const QColor &fill);

    void repaintNow() { repaint(); }

    // What assistive technology reads of the picture, asked for each time it is read (a picture
    // may change too often to announce every change): its name and its description. Unset, the
    // accessible name and description set on the widget.
    void setSpokenText(std::function<QString()> name, std::function<QString()> description);
    QString spokenName() const;
    QString spokenDescription() const;

signals:
    // A key pressed while the control has the focus (it takes it only with a focus policy).
    void keyDown(int key);
    void mouseDown(Qt::MouseButton button, int x, int y);
    // `held` is the set of buttons down during the move, empty for a move without one.
    void mouseMove(Qt::MouseButtons held, int x, int y);
    void mouseUp(Qt::MouseButton button, int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fitCanvas() const;

    mutable QImage m_canvas;
    std::function<QString()> m_name;
    std::function<QString()> m_description;
};

} // namespace controls
