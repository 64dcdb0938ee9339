// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackbar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>

#include <cmath>

namespace controls {

namespace {

// Sets the flag for the life of a code setter; restores what it was, so setters may nest.
class Guard
{
public:
    // Keeps the flag's previous value, so an inner setter that ends leaves an outer setter's true
    // in place instead of clearing it.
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

// A track bar as assistive technology sees it: a slider whose value is in the user's units.
class TrackBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit TrackBarAccessible(TrackBar *bar)
        : QAccessibleWidget(bar, QAccessible::Slider)
    { }

    // Advertising the value interface is what makes assistive tools query the methods below
    // instead of reading a bare slider.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Value ? bar()->spokenValue() : QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return bar()->spokenValue(); }
    // A value that does not convert to a number is ignored.
    void setCurrentValue(const QVariant &value) override
    {
        bool number = false;
        const double wanted = value.toDouble(&number);
        if (number)
            bar()->moveToSpokenValue(wanted);
    }
    QVariant maximumValue() const override { return bar()->spokenValueAt(bar()->maximum()); }
    QVariant minimumValue() const override { return bar()->spokenValueAt(bar()->minimum()); }
    // The value distance of one single step from the minimum, capped at the maximum. With at(p) =
    // p / 2 and single step 1 it is 0.5. abs covers mappings that decrease with the position.
    QVariant minimumStepSize() const override
    {
        const int low = bar()->minimum();
        return std::abs(bar()->spokenValueAt(std::min(low + bar()->singleStep(), bar()->maximum()))
                        - bar()->spokenValueAt(low));
    }

private:
    TrackBar *bar() const { return static_cast<TrackBar *>(widget()); }
};

// Qt asks each installed factory per object; returning null for anything else leaves it to other
// factories. The exact class-name match means a subclass of TrackBar gets no interface from here.
QAccessibleInterface *trackBarAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String(TrackBar::staticMetaObject.className()) && object
        && object->isWidgetType())
        return new TrackBarAccessible(static_cast<TrackBar *>(object));
    return nullptr;
}

} // namespace

TrackBar::TrackBar(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    // The function-local static installs the factory once, at the first TrackBar made.
    static const bool spoken = [] {
        QAccessible::installFactory(trackBarAccessible);
        return true;
    }();
    Q_UNUSED(spoken);
    setTickPosition(QSlider::TicksBelow);
    // valueChanged also comes for code; the guard tells the two apart.
    connect(this, &QAbstractSlider::valueChanged, this, &TrackBar::onValueChanged);
}

// Under the guard, the valueChanged that QSlider emits, and any clamp, are not turned into
// changed().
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

// Up and Page Up subtract, moving toward the minimum. Every other key, Home and End included,
// keeps QSlider's handling.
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
    // triggerAction runs outside the guard, so the move counts as the user's and changed() follows
    // if the position changes.
    triggerAction(action);
    event->accept();
}

void TrackBar::setSpokenValue(std::function<QString()> shown, std::function<double(int)> at)
{
    m_shown = std::move(shown);
    m_at = std::move(at);
}

QString TrackBar::spokenValue() const
{
    return m_shown ? m_shown() : QString::number(value());
}

double TrackBar::spokenValueAt(int position) const
{
    return m_at ? m_at(position) : position;
}

// Scans every position in the range, so the cost grows with the range. Starting from the current
// position with a strict comparison keeps it on a tie. With at(p) = 10 * p, range 0 to 5, position
// 0 and value 27, the scan ends on 3 (distance 3).
void TrackBar::moveToSpokenValue(double wanted)
{
    int nearest = value();
    double distance = std::abs(spokenValueAt(nearest) - wanted);
    for (int position = minimum(); position <= maximum(); ++position) {
        const double d = std::abs(spokenValueAt(position) - wanted);
        if (d < distance) {
            nearest = position;
            distance = d;
        }
    }
    // Outside the guard, so changed() fires when the position actually moves.
    QSlider::setValue(nearest); // as the user's move: changed() follows
}

void TrackBar::onValueChanged()
{
    // The flag is set only while setPosition or setRange runs.
    if (!m_settingFromCode)
        emit changed();
}

} // namespace controls
