// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A horizontal track bar with its ticks below, with the program's change-event rule: setting the
// position or the range from code never emits changed(); the user's moves (dragging, clicking the
// groove, keys, wheel) do.

#include <QSlider>
#include <QString>

#include <algorithm>
#include <functional>

namespace controls {

class TrackBar : public QSlider
{
    Q_OBJECT
public:
    explicit TrackBar(QWidget *parent = nullptr);

    // Clamped to the range. Emits nothing.
    void setPosition(int position);
    int position() const { return value(); }

    // Hides QAbstractSlider::setRange; the position is clamped into the new range. Emits nothing.
    void setRange(int min, int max);
    // Hide QAbstractSlider's setters of the same kind, which would emit changed() on a clamp.
    void setMinimum(int min) { setRange(min, std::max(min, maximum())); }
    void setMaximum(int max) { setRange(std::min(minimum(), max), max); }
    void setValue(int position) { setPosition(position); }

    // The step of the page keys and of a click on the groove.
    void setPageSize(int size) { setPageStep(size); }
    // The step of the arrow keys (1 unless set).
    void setLineSize(int size) { setSingleStep(size); }
    // The distance between two tick marks.
    void setFrequency(int frequency) { setTickInterval(frequency); }

    // What a screen reader hears of the bar: its value in the user's units rather than the
    // position. `shown` gives the value now, as the edit beside the bar shows it; `at` the value
    // that a position stands for (for the ends and the step). Unset: the position itself.
    void setSpokenValue(std::function<QString()> shown, std::function<double(int position)> at);
    QString spokenValue() const;
    double spokenValueAt(int position) const;
    // Moves the thumb to the position whose value is nearest `value`, as the user would: changed()
    // follows when the position changes.
    void moveToSpokenValue(double value);

signals:
    // After every move by the user that changes the position.
    void changed();

protected:
    // The keys go as on the platform's own track bars: Up and Page Up move toward Min, Down and
    // Page Down toward Max, Home to Min and End to Max.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onValueChanged();

    bool m_settingFromCode = false;
    std::function<QString()> m_shown;
    std::function<double(int)> m_at;
};

} // namespace controls
