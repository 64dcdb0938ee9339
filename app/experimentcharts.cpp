// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "experimentcharts.h"

#include "curveband.h"
#include "quantiles.h"
#include "runlength.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBoxPlotSeries>
#include <QBoxSet>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

void clearChart(QChart *chart)
{
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

QValueAxis *valueAxis(const QString &title, double low, double high)
{
    auto *axis = new QValueAxis;
    axis->setTitleText(title);
    if (!(high > low)) {
        const double pad = low == 0 ? 1.0 : std::abs(low) * 0.1;
        low -= pad;
        high += pad;
    } else {
        // A point at either end keeps its whole marker inside the plot.
        const double pad = (high - low) * 0.04;
        low -= pad;
        high += pad;
    }
    axis->setRange(low, high);
    axis->applyNiceNumbers();
    return axis;
}

QValueAxis *generationAxis(int last)
{
    auto *axis = new QValueAxis;
    axis->setTitleText(QStringLiteral("Generation"));
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setRange(0, std::max(1, last));
    return axis;
}

int stride(std::size_t points)
{
    return std::max(1, static_cast<int>((points + chart_points - 1) / chart_points));
}

} // namespace

QColor armColour(int index)
{
    static const QColor colours[] = {
        QColor(31, 119, 180),  QColor(214, 39, 40), QColor(44, 160, 44),   QColor(255, 127, 14),
        QColor(148, 103, 189), QColor(140, 86, 75), QColor(227, 119, 194), QColor(127, 127, 127)};
    return colours[index % 8];
}

void drawFinalBest(QChart *chart, const std::vector<ChartArm> &arms)
{
    clearChart(chart);
    chart->setTitle(QStringLiteral("Final best of every run (lower is better)"));
    auto *boxes = new QBoxPlotSeries;
    boxes->setName(QStringLiteral("Final best"));
    auto *outliers = new QScatterSeries;
    outliers->setName(QStringLiteral("Beyond the whiskers"));
    outliers->setMarkerSize(6);
    outliers->setColor(Qt::black);
    QStringList names;
    std::vector<QBoxSet *> empty; // arms without runs yet
    double least = std::numeric_limits<double>::infinity();
    double most = -least;
    for (std::size_t a = 0; a < arms.size(); ++a) {
        names << arms[a].name;
        const std::vector<double> finals = [&] {
            std::vector<double> values;
            for (const experiment::ResultLine &run : *arms[a].runs)
                if (std::isfinite(run.outcome.final_best))
                    values.push_back(run.outcome.final_best);
            return values;
        }();
        auto *set = new QBoxSet(arms[a].name);
        set->setBrush(armColour(static_cast<int>(a)).lighter(150));
        set->setPen(QPen(armColour(static_cast<int>(a)).darker(120), 1.5));
        if (const auto box = stats::box_plot(finals)) {
            set->append({box->lower_whisker, box->lower_quartile, box->median, box->upper_quartile,
                         box->upper_whisker});
            for (double value : box->outliers)
                outliers->append(static_cast<double>(a), value);
            least = std::min(least, *std::min_element(finals.begin(), finals.end()));
            most = std::max(most, *std::max_element(finals.begin(), finals.end()));
        } else {
            empty.push_back(set);
        }
        boxes->append(set);
    }
    chart->addSeries(boxes);
    chart->addSeries(outliers);
    auto *categories = new QBarCategoryAxis;
    categories->append(names);
    chart->addAxis(categories, Qt::AlignBottom);
    QAbstractAxis *values;
    if (std::isfinite(least) && least > 0 && most / least >= 100) {
        auto *log = new QLogValueAxis;
        log->setTitleText(QStringLiteral("Final best (logarithmic)"));
        log->setLabelFormat(QStringLiteral("%g"));
        log->setBase(10);
        // A twentieth of a decade beyond the values, so that no marker sits on the plot's edge.
        log->setRange(std::pow(10, std::floor(std::log10(least) - 0.05)),
                      std::pow(10, std::ceil(std::log10(most) + 0.05)));
        values = log;
    } else {
        values = std::isfinite(least) ? valueAxis(QStringLiteral("Final best"), least, most)
                                      : valueAxis(QStringLiteral("Final best"), 0, 1);
    }
    // An arm without runs keeps its place with a flat box at the axis' foot (0 has no place on
    // a logarithmic axis).
    const double foot = values->type() == QAbstractAxis::AxisTypeLogValue
        ? static_cast<QLogValueAxis *>(values)->min()
        : static_cast<QValueAxis *>(values)->min();
    for (QBoxSet *set : empty)
        set->append({foot, foot, foot, foot, foot});
    chart->addAxis(values, Qt::AlignLeft);
    for (QAbstractSeries *series :
         {static_cast<QAbstractSeries *>(boxes), static_cast<QAbstractSeries *>(outliers)}) {
        series->attachAxis(categories);
        series->attachAxis(values);
    }
    chart->legend()->setVisible(false);
}

void drawRunLengths(QChart *chart, const std::vector<ChartArm> &arms)
{
    clearChart(chart);
    chart->setTitle(QStringLiteral("Share of runs that reached the optimum, by generation"));
    int last = 1;
    std::vector<stats::RunLengthDistribution> distributions;
    for (const ChartArm &arm : arms) {
        std::vector<stats::RunOutcome> outcomes;
        for (const experiment::ResultLine &run : *arm.runs) {
            outcomes.push_back(run.outcome);
            last = std::max(last, run.outcome.generations - 1);
        }
        distributions.push_back(stats::run_length_distribution(outcomes));
    }
    auto *x = generationAxis(last);
    auto *y = valueAxis(QStringLiteral("Share of runs"), 0, 1);
    y->setRange(0, 1);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (std::size_t a = 0; a < arms.size(); ++a) {
        const stats::RunLengthDistribution &rld = distributions[a];
        auto *line = new QLineSeries;
        line->setName(arms[a].name);
        line->setPen(QPen(armColour(static_cast<int>(a)), 2));
        if (rld.run_count > 0) {
            // A step at each success: flat up to it, then up.
            double share = 0;
            line->append(0, 0);
            for (std::size_t i = 0; i < rld.success_generations.size(); ++i) {
                const double generation = rld.success_generations[i];
                line->append(generation, share);
                share = static_cast<double>(i + 1) / static_cast<double>(rld.run_count);
                line->append(generation, share);
            }
            line->append(last, share);
        }
        chart->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
    }
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
}

void drawBestSoFar(QChart *chart, const std::vector<ChartArm> &arms)
{
    clearChart(chart);
    chart->setTitle(QStringLiteral("Median best so far, with the middle half of the runs"));
    std::vector<stats::CurveBand> bands;
    std::size_t longest = 1;
    double least = std::numeric_limits<double>::infinity();
    double most = -least;
    for (const ChartArm &arm : arms) {
        std::vector<std::span<const stats::CurveChange>> curves;
        std::size_t length = 0;
        for (const experiment::ResultLine &run : *arm.runs) {
            curves.push_back(run.best_so_far);
            length = std::max(length, static_cast<std::size_t>(run.outcome.generations));
        }
        bands.push_back(stats::best_so_far_band(curves, length));
        const stats::CurveBand &band = bands.back();
        longest = std::max(longest, band.median.size());
        for (std::size_t g = 0; g < band.median.size(); ++g) {
            least = std::min(least, band.lower_quartile[g]);
            most = std::max(most, band.upper_quartile[g]);
        }
    }
    auto *x = generationAxis(static_cast<int>(longest) - 1);
    auto *y = std::isfinite(least) ? valueAxis(QStringLiteral("Best so far"), least, most)
                                   : valueAxis(QStringLiteral("Best so far"), 0, 1);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (std::size_t a = 0; a < arms.size(); ++a) {
        const stats::CurveBand &band = bands[a];
        const QColor colour = armColour(static_cast<int>(a));
        auto *median = new QLineSeries;
        median->setName(arms[a].name);
        median->setPen(QPen(colour, 2));
        if (!band.median.empty()) {
            auto *upper = new QLineSeries;
            auto *lower = new QLineSeries;
            const std::size_t n = band.median.size();
            const int step = stride(n);
            for (std::size_t g = 0; g < n; g += static_cast<std::size_t>(step)) {
                upper->append(static_cast<double>(g), band.upper_quartile[g]);
                lower->append(static_cast<double>(g), band.lower_quartile[g]);
                median->append(static_cast<double>(g), band.median[g]);
            }
            if ((n - 1) % static_cast<std::size_t>(step) != 0) {
                upper->append(static_cast<double>(n - 1), band.upper_quartile[n - 1]);
                lower->append(static_cast<double>(n - 1), band.lower_quartile[n - 1]);
                median->append(static_cast<double>(n - 1), band.median[n - 1]);
            }
            auto *area = new QAreaSeries(upper, lower);
            // The area does not own its lines; they go with it.
            upper->setParent(area);
            lower->setParent(area);
            area->setName(arms[a].name + QStringLiteral(" (quartiles)"));
            QColor fill = colour;
            fill.setAlpha(60);
            area->setBrush(fill);
            area->setPen(Qt::NoPen);
            chart->addSeries(area);
            area->attachAxis(x);
            area->attachAxis(y);
        }
        chart->addSeries(median);
        median->attachAxis(x);
        median->attachAxis(y);
    }
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // The bands are named in the legend by their colour; only the medians are listed.
    for (QAbstractSeries *series : chart->series())
        if (series->type() == QAbstractSeries::SeriesTypeArea)
            for (QLegendMarker *marker : chart->legend()->markers(series))
                marker->setVisible(false);
}
