// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "focusring.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

QColor FocusRing::colour()
{
    return QColor(0x1a, 0x5f, 0xb4);
}

FocusRing::FocusRing(QWidget *window)
    : QFocusFrame(window)
    , m_window(window)
{
    setObjectName(QStringLiteral("FocusRing"));
    // Not a control: nothing for a screen reader or the Tab chain.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Through the application, not the window: the window is told of its own focus only when
    // it changes window.
    m_watch = connect(qApp, &QApplication::focusChanged, this,
                      [this](QWidget *, QWidget *now) { follow(now); });
}

FocusRing::~FocusRing()
{
    // The window's children go before it: a focus moving among them then must not reach here.
    disconnect(m_watch);
}

void FocusRing::follow(QWidget *now)
{
    // A frame inside a frame says nothing more; the window itself (no control) gets none.
    if (now && now != m_window && m_window->isAncestorOf(now) && now != this)
        setWidget(now);
    else
        setWidget(nullptr);
}

void FocusRing::paintEvent(QPaintEvent *)
{
    if (!widget())
        return;
    // The frame is the control's rectangle grown by the style's focus margins: the ring is that
    // band, and nothing is drawn over the control.
    QStyleOption option;
    initStyleOption(&option);
    const int across = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, this);
    const int down = style()->pixelMetric(QStyle::PM_FocusFrameVMargin, &option, this);
    const QRect outside = rect();
    const QRect inside = outside.adjusted(across, down, -across, -down);
    QPainter painter(this);
    painter.setClipRegion(QRegion(outside).subtracted(inside));
    painter.fillRect(outside, colour());
}
