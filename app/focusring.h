// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A ring drawn around whichever control of one window has the keyboard focus, so that the focus
// is as plain on a slider, a table or a text as on a button, whatever the style draws itself.

#include <QColor>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

class FocusRing : public QWidget
{
    Q_OBJECT
public:
    // The colour it is drawn in: dark blue, 5.5:1 on the window's grey and 6.3:1 on white.
    static QColor colour();
    // Its width in pixels, outside the control.
    static constexpr int width = 2;

    // Follows the focus inside `window` (and in no other window) for as long as both exist. A
    // child of the window, over its other children: it never joins a layout or a splitter.
    explicit FocusRing(QWidget *window);
    ~FocusRing() override;

    // The control it is around; none while the focus is outside the window.
    QWidget *around() const { return m_around; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow(QWidget *now);
    // Watches `from` and the widgets it is in, up to the window, for moves, resizes and hiding.
    void watch(QWidget *from, bool on);
    void place();

    QWidget *m_window;
    QPointer<QWidget> m_around;
    QMetaObject::Connection m_watch;
};
