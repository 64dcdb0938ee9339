// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A status bar of fixed panels, each with a text. The last panel reaches to the right edge.

#include <QList>
#include <QStringList>
#include <QWidget>

namespace controls {

class StatusBar : public QWidget
{
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent = nullptr);

    // One panel per width, in pixels, left to right; the last one's width is ignored. The texts
    // are emptied and the alignments reset to left.
    void setPanels(const QList<int> &widths);
    int panelCount() const { return int(m_widths.size()); }

    // An index out of range is ignored. The panel is painted at Qt's next paint.
    void setPanelText(int index, const QString &text);
    QString panelText(int index) const;
    void setPanelAlignment(int index, Qt::Alignment alignment);

    // Where panel `index` lies (an empty rectangle for an index out of range).
    QRect panelRect(int index) const;

    void repaintNow() { repaint(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<int> m_widths;
    QStringList m_texts;
    QList<Qt::Alignment> m_alignments;
};

} // namespace controls
