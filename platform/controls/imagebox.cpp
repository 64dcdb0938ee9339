// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagebox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace controls {

namespace {

// A picture as assistive technology reads it: its texts asked for when they are read.
class ImageBoxAccessible : public QAccessibleWidget
{
public:
    explicit ImageBoxAccessible(ImageBox *box)
        : QAccessibleWidget(box, QAccessible::Graphic)
    { }

    QString text(QAccessible::Text kind) const override
    {
        const auto *box = static_cast<const ImageBox *>(widget());
        if (kind == QAccessible::Name)
            return box->spokenName();
        if (kind == QAccessible::Description)
            return box->spokenDescription();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *imageBoxAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String(ImageBox::staticMetaObject.className()) && object
        && object->isWidgetType())
        return new ImageBoxAccessible(static_cast<ImageBox *>(object));
    return nullptr;
}

} // namespace

ImageBox::ImageBox(QWidget *parent)
    : QWidget(parent)
{
    static const bool spoken = [] {
        QAccessible::installFactory(imageBoxAccessible);
        return true;
    }();
    Q_UNUSED(spoken);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a button are reported too; while a button is held Qt's implicit grab sends
    // the moves and the release here, also from outside.
    setMouseTracking(true);
    fitCanvas();
}

void ImageBox::setSpokenText(std::function<QString()> name, std::function<QString()> description)
{
    m_name = std::move(name);
    m_description = std::move(description);
}

QString ImageBox::spokenName() const
{
    return m_name ? m_name() : accessibleName();
}

QString ImageBox::spokenDescription() const
{
    return m_description ? m_description() : accessibleDescription();
}

void ImageBox::keyPressEvent(QKeyEvent *event)
{
    emit keyDown(event->key());
    QWidget::keyPressEvent(event);
}

QImage &ImageBox::canvas()
{
    fitCanvas();
    return m_canvas;
}

const QImage &ImageBox::canvas() const
{
    fitCanvas();
    return m_canvas;
}

void ImageBox::fillRect(const QRect &rect, const QColor &color)
{
    fitCanvas();
    QPainter p(&m_canvas);
    p.fillRect(rect, color);
    p.end();
    update(rect);
}

void ImageBox::outlineRect(const QRect &rect, const QColor &fill)
{
    fitCanvas();
    QPainter p(&m_canvas);
    p.fillRect(rect, Qt::black);
    p.fillRect(rect.adjusted(1, 1, -1, -1), fill);
    p.end();
    update(rect);
}

void ImageBox::fitCanvas() const
{
    // A hidden widget gets its resize event only when it is shown; size() is current at once.
    if (m_canvas.size() == size())
        return;
    QImage grown(size(), QImage::Format_RGB32);
    grown.fill(Qt::white);
    if (!m_canvas.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, m_canvas);
    }
    m_canvas = grown;
}

void ImageBox::paintEvent(QPaintEvent *event)
{
    fitCanvas();
    QPainter p(this);
    p.drawImage(event->rect(), m_canvas, event->rect());
}

void ImageBox::resizeEvent(QResizeEvent *)
{
    fitCanvas();
}

void ImageBox::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    emit mouseDown(event->button(), at.x(), at.y());
}

void ImageBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a press like the first.
    mousePressEvent(event);
}

void ImageBox::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    emit mouseMove(event->buttons(), at.x(), at.y());
}

void ImageBox::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    emit mouseUp(event->button(), at.x(), at.y());
}

} // namespace controls
