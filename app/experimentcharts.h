// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Experiment tab's three charts, each redrawn whole from the arms' runs so far:
//  - final best: a box plot per arm (type 7 quartiles, whiskers at the furthest values within
//    1.5 interquartile ranges, the values beyond them as dots), on a logarithmic axis when every
//    value is positive and they span two decades or more;
//  - run lengths: per arm the share of its runs that had reached the optimum by each generation,
//    a step line that stays below 1 while some runs never reached it;
//  - best so far: per arm the median of its runs' best-so-far curves, in the interquartile band,
//    over the generations of the arm's longest run.
// Long curves are thinned to a few hundred points, keeping the first and the last generation.

#include "experimentrunner.h"

#include <QColor>
#include <QString>

#include <vector>

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

// One arm's runs, as the charts read them.
struct ChartArm
{
    QString name;
    const std::vector<experiment::ResultLine> *runs = nullptr;
};

// The colour of arm `index` in every chart.
QColor armColour(int index);

void drawFinalBest(QChart *chart, const std::vector<ChartArm> &arms);
void drawRunLengths(QChart *chart, const std::vector<ChartArm> &arms);
void drawBestSoFar(QChart *chart, const std::vector<ChartArm> &arms);

// Points per curve above which curves are thinned.
inline constexpr int chart_points = 400;
