// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "focusring.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QRegion>

QColor FocusRing::colour()
{
    return QColor(0x1a, 0x5f, 0xb4);
}

FocusRing::FocusRing(QWidget *window)
    : QWidget(window)
    , m_window(window)
{
    setObjectName(QStringLiteral("FocusRing"));
    // Not a control: nothing for the mouse, a screen reader or the Tab chain.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
    // Through the application, not the window: the window is told of its own focus only when
    // it changes window.
    m_watch = connect(qApp, &QApplication::focusChanged, this,
                      [this](QWidget *, QWidget *now) { follow(now); });
}

FocusRing::~FocusRing()
{
    // The window's children go before it: a focus moving among them then must not reach here.
    disconnect(m_watch);
    if (m_around)
        watch(m_around, false);
}

void FocusRing::follow(QWidget *now)
{
    if (m_around)
        watch(m_around, false);
    m_around = now && now != m_window && m_window->isAncestorOf(now) ? now : nullptr;
    if (m_around)
        watch(m_around, true);
    place();
}

void FocusRing::watch(QWidget *from, bool on)
{
    for (QWidget *up = from; up && up != m_window; up = up->parentWidget()) {
        if (on)
            up->installEventFilter(this);
        else
            up->removeEventFilter(this);
    }
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        place();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::place()
{
    if (!m_around || !m_around->isVisibleTo(m_window)) {
        hide();
        return;
    }
    const QRect control(m_around->mapTo(m_window, QPoint(0, 0)), m_around->size());
    const QRect outside = control.adjusted(-width, -width, width, width);
    setGeometry(outside);
    // Only the band around the control is the ring's: the control shows and takes the mouse
    // through the middle.
    const QRect inside = rect().adjusted(width, width, -width, -width);
    setMask(QRegion(rect()).subtracted(inside));
    raise();
    show();
    update();
}

void FocusRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), colour());
}
