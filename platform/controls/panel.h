// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A panel: a filled area with an outer and an inner one-pixel bevel, each none, lowered or raised.

#include <QWidget>

namespace controls {

class Panel : public QWidget
{
    Q_OBJECT
public:
    enum class BevelCut { None, Lowered, Raised };

    // Outer bevel raised, inner none, filled with the window colour.
    explicit Panel(QWidget *parent = nullptr);

    void setBevelOuter(BevelCut cut);
    void setBevelInner(BevelCut cut);
    BevelCut bevelOuter() const { return m_outer; }
    BevelCut bevelInner() const { return m_inner; }

    // The fill colour.
    void setColor(const QColor &color);
    QColor color() const;

    // The room the bevels take on each side (0, 1 or 2 pixels).
    int borderWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BevelCut m_outer = BevelCut::Raised;
    BevelCut m_inner = BevelCut::None;
};

} // namespace controls
