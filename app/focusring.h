// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A ring drawn around whichever control of one window has the keyboard focus, so that the focus
// is as plain on a slider, a table or a text as on a button, whatever the style draws itself.

#include <QColor>
#include <QFocusFrame>
#include <QMetaObject>

class FocusRing : public QFocusFrame
{
    Q_OBJECT
public:
    // The colour it is drawn in: dark blue, over 4.5:1 against the window's grey and white.
    static QColor colour();

    // Follows the focus inside `window` (and in no other window) for as long as both exist.
    explicit FocusRing(QWidget *window);
    ~FocusRing() override;

    // The control it is around; none while the focus is outside the window.
    QWidget *around() const { return widget(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void follow(QWidget *now);

    QWidget *m_window;
    QMetaObject::Connection m_watch;
};
