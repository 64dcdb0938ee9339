// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackbar.h"

#include <QKeyEvent>

namespace controls {

namespace {

// Sets the flag for the life of a code setter; restores what it was, so setters may nest.
class Guard
{
public:
    explicit Guard(bool &flag)
        : m_flag(flag)
        , m_was(flag)
    {
        m_flag = true;
    }
    ~Guard() { m_flag = m_was; }
    Guard(const Guard &) = delete;
    Guard &operator=(const Guard &) = delete;

private:
    bool &m_flag;
    bool m_was;
};

} // namespace

TrackBar::TrackBar(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setTickPosition(QSlider::TicksBelow);
    // valueChanged also comes for code; the guard tells the two apart.
    connect(this, &QAbstractSlider::valueChanged, this, &TrackBar::onValueChanged);
}

void TrackBar::setPosition(int position)
{
    const Guard guard(m_settingFromCode);
    QSlider::setValue(position);
}

void TrackBar::setRange(int min, int max)
{
    const Guard guard(m_settingFromCode);
    QSlider::setRange(min, max);
}

void TrackBar::keyPressEvent(QKeyEvent *event)
{
    SliderAction action = SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Up:
        action = SliderSingleStepSub;
        break;
    case Qt::Key_Down:
        action = SliderSingleStepAdd;
        break;
    case Qt::Key_PageUp:
        action = SliderPageStepSub;
        break;
    case Qt::Key_PageDown:
        action = SliderPageStepAdd;
        break;
    default:
        QSlider::keyPressEvent(event);
        return;
    }
    triggerAction(action);
    event->accept();
}

void TrackBar::onValueChanged()
{
    if (!m_settingFromCode)
        emit changed();
}

} // namespace controls
