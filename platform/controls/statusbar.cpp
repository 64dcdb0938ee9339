// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "statusbar.h"

#include <QPainter>
#include <qdrawutil.h>

namespace controls {

namespace {
constexpr int panelGap = 2; // between two panels
constexpr int textMargin = 3; // between a panel's edge and its text
} // namespace

StatusBar::StatusBar(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Replaces every panel at once: the texts and alignments are rebuilt to the new count, so old
// texts never carry over to a different layout, and the whole bar is repainted.
void StatusBar::setPanels(const QList<int> &widths)
{
    m_widths = widths;
    m_texts = QStringList(widths.size(), QString());
    m_alignments = QList<Qt::Alignment>(widths.size(), Qt::AlignLeft);
    update();
}

void StatusBar::setPanelText(int index, const QString &text)
{
    if (index < 0 || index >= panelCount() || m_texts[index] == text)
        return;
    m_texts[index] = text;
    update(panelRect(index));
}

QString StatusBar::panelText(int index) const
{
    return index >= 0 && index < panelCount() ? m_texts[index] : QString();
}

void StatusBar::setPanelAlignment(int index, Qt::Alignment alignment)
{
    if (index < 0 || index >= panelCount())
        return;
    // Only the horizontal bits are kept; paintEvent adds vertical centring itself.
    m_alignments[index] = alignment & Qt::AlignHorizontal_Mask;
    update(panelRect(index));
}

QRect StatusBar::panelRect(int index) const
{
    if (index < 0 || index >= panelCount())
        return {};
    // A panel's left edge is the sum of the widths before it. Every panel except the last loses
    // panelGap on its right, and the last runs to the widget's width. With widths {100, 50} on a
    // 300-pixel bar, panel 0 spans x 0 to 98 and panel 1 spans x 100 to 300.
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += m_widths[i];
    const int right = index == panelCount() - 1 ? width() : left + m_widths[index] - panelGap;
    // The max keeps the width at zero or more when the bar is narrower than the panels' sum.
    return QRect(left, 0, std::max(0, right - left), height());
}

QSize StatusBar::sizeHint() const
{
    // The height fits one line of text with textMargin above and below. The Expanding policy lets
    // a layout stretch the width beyond this 200.
    return QSize(200, fontMetrics().height() + 2 * textMargin);
}

void StatusBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    for (int i = 0; i < panelCount(); ++i) {
        const QRect r = panelRect(i);
        // Zero-width panels draw nothing, not even a frame.
        if (r.isEmpty())
            continue;
        qDrawShadePanel(&p, r, palette(), true, 1);
        // The text is inset one pixel vertically, to stay off the one-pixel sunken frame, and
        // textMargin horizontally.
        const QRect textRect = r.adjusted(textMargin, 1, -textMargin, -1);
        const QString shown =
            fontMetrics().elidedText(m_texts[i], Qt::ElideRight, textRect.width());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(textRect, int(m_alignments[i] | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
    }
}

} // namespace controls
