// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Experiment tab's three charts, each redrawn whole from the arms' runs so far with the
// figures of chartfigures.h: the arms' names wrapped onto lines to fit their category under the
// box plots, whole in a tooltip over their box. The generation axes end at the last generation
// the longest run reached. On a logarithmic generation axis generation g is drawn at g + 1, and
// the axis says so.

#include "chartfigures.h"
#include "experimentrunner.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringList>

#include <vector>

QT_BEGIN_NAMESPACE
class QChart;
class QFont;
class QLineSeries;
QT_END_NAMESPACE

// One arm's runs, as the charts read them.
struct ChartArm
{
    QString name;
    const std::vector<experiment::ResultLine> *runs = nullptr;
};

// The colour of arm `index` in every chart (experiment::arm_style).
QColor armColour(int index);

// What tells a line apart besides its colour: its dash pattern and whether its points are marked.
struct LineCue
{
    Qt::PenStyle style = Qt::SolidLine;
    bool markers = false;
};

// The cue of arm `index` (experiment::arm_style).
LineCue armCue(int index);

// Draws `series` as arm `index`'s line, `width` pixels wide, in its colour and with its cue.
void styleArmLine(QLineSeries *series, int index, qreal width);

enum class GenerationScale { linear, logarithmic };

// What a chart draws, in figures and in words: its table (a row per arm or per generation drawn)
// and a sentence per arm for a screen reader. The drawing functions return it, from the very
// figures they drew.
struct ChartFigures
{
    QString corner; // the first column's title: what the rows are
    QStringList columns; // the other columns' titles
    QStringList rows; // each row's first cell
    std::vector<std::vector<double>> cells; // a row per row, a figure per column; NaN: none
    QString description;
};

ChartFigures drawFinalBest(QChart *chart, const std::vector<ChartArm> &arms);
ChartFigures drawRunLengths(QChart *chart, const std::vector<ChartArm> &arms,
                            GenerationScale scale = GenerationScale::linear);
ChartFigures drawBestSoFar(QChart *chart, const std::vector<ChartArm> &arms,
                           GenerationScale scale = GenerationScale::linear);

// A chart's figures as a read-only table, numbers as the window writes them (6 significant
// digits), a blank cell where there is no figure.
class ChartFiguresModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setFigures(ChartFigures figures);
    const ChartFigures &figures() const { return m_figures; }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    ChartFigures m_figures;
};

// `value` to `digits` significant digits with the system's decimal separator.
QString chartNumber(double value, int digits = 6);

// `name` as a category label of `width` pixels in `font`: HTML, broken into lines at spaces so
// that each line fits where it can (a word longer than the width stays whole).
QString wrappedLabel(const QString &name, const QFont &font, double width);

using experiment::chart_points;
