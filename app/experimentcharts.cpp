// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "experimentcharts.h"

#include "curveband.h"
#include "numbertext.h"
#include "quantiles.h"
#include "runlength.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBoxPlotSeries>
#include <QBoxSet>
#include <QChart>
#include <QCursor>
#include <QFontMetricsF>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QLogValueAxis>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr double none = std::numeric_limits<double>::quiet_NaN();

QString sentences(const QStringList &parts)
{
    return parts.join(QStringLiteral("; ")) + QLatin1Char('.');
}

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

// From generation 0 to `last`; on a logarithmic scale from 1 to last + 1, each generation drawn
// one further on (generationX).
QAbstractAxis *generationAxis(int last, GenerationScale scale)
{
    last = std::max(1, last);
    if (scale == GenerationScale::logarithmic) {
        auto *axis = new QLogValueAxis;
        axis->setTitleText(QStringLiteral("Generation + 1 (logarithmic)"));
        axis->setLabelFormat(QStringLiteral("%.0f"));
        axis->setBase(10);
        axis->setMinorTickCount(8);
        axis->setRange(1, last + 1);
        return axis;
    }
    auto *axis = new QValueAxis;
    axis->setTitleText(QStringLiteral("Generation"));
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setRange(0, last);
    return axis;
}

double generationX(double generation, GenerationScale scale)
{
    return scale == GenerationScale::logarithmic ? generation + 1 : generation;
}

// The values beyond the whiskers as dots: all of them, or chart_points evenly by rank from the
// least to the greatest (`sorted` ascends).
std::vector<double> shownOutliers(const std::vector<double> &sorted)
{
    const std::size_t n = sorted.size();
    if (n <= static_cast<std::size_t>(chart_points))
        return sorted;
    std::vector<double> shown;
    shown.reserve(chart_points);
    for (int i = 0; i < chart_points; ++i)
        shown.push_back(sorted[static_cast<std::size_t>(std::llround(
            static_cast<double>(i) * static_cast<double>(n - 1) / (chart_points - 1)))]);
    return shown;
}

// The width the box plot's axis gives each category's label, in pixels, for a plot `plot` wide:
// Qt Charts shares the width among the categories' edges, one more than the categories.
double labelWidth(double plot, qsizetype categories)
{
    return plot / static_cast<double>(std::max<qsizetype>(1, categories) + 1);
}

} // namespace

QString wrappedLabel(const QString &name, const QFont &font, double width)
{
    const QFontMetricsF metrics(font);
    // A little room on either side, so that neighbouring labels do not touch.
    const double room = std::max(20.0, width - metrics.averageCharWidth() * 2);
    QStringList lines;
    QString line;
    // Every space kept where no line breaks, so that names that differ only in their spaces stay
    // different categories.
    const QStringList words = name.split(QLatin1Char(' '));
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words[i];
        const QString longer = i == 0 ? word : line + QLatin1Char(' ') + word;
        if (!line.trimmed().isEmpty() && !word.isEmpty()
            && metrics.horizontalAdvance(longer) > room) {
            lines << line.toHtmlEscaped();
            line = word;
        } else {
            line = longer;
        }
    }
    lines << line.toHtmlEscaped();
    return lines.join(QStringLiteral("<br>"));
}

QColor armColour(int index)
{
    // Blue, vermilion, bluish green, orange (darkened to brown), reddish purple, sky blue
    // (darkened), yellow (darkened to olive), black.
    static const QColor colours[] = {QColor(0x00, 0x72, 0xb2), QColor(0xd5, 0x5e, 0x00),
                                     QColor(0x00, 0x6f, 0x50), QColor(0x81, 0x59, 0x00),
                                     QColor(0xcc, 0x79, 0xa7), QColor(0x4a, 0x9b, 0xc8),
                                     QColor(0x9a, 0x92, 0x2a), QColor(0x00, 0x00, 0x00)};
    return colours[std::abs(index) % 8];
}

LineCue armCue(int index)
{
    static const LineCue cues[] = {{Qt::SolidLine, false},      {Qt::DashLine, false},
                                   {Qt::DotLine, false},        {Qt::DashDotLine, false},
                                   {Qt::DashDotDotLine, false}, {Qt::SolidLine, true},
                                   {Qt::DashLine, true},        {Qt::DotLine, true}};
    return cues[std::abs(index) % 8];
}

void styleArmLine(QLineSeries *series, int index, qreal width)
{
    const LineCue cue = armCue(index);
    QPen pen(armColour(index), width);
    pen.setStyle(cue.style);
    series->setPen(pen);
    series->setPointsVisible(cue.markers);
    if (cue.markers)
        series->setMarkerSize(3 * width);
}

QString chartNumber(double value, int digits)
{
    const std::string separator = QLocale::system().decimalPoint().toStdString();
    return QString::fromStdString(numtext::general_text(value, digits, separator));
}

void ChartFiguresModel::setFigures(ChartFigures figures)
{
    beginResetModel();
    m_figures = std::move(figures);
    endResetModel();
}

int ChartFiguresModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_figures.rows.size());
}

int ChartFiguresModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_figures.columns.size()) + 1;
}

QVariant ChartFiguresModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    if (index.column() == 0)
        return m_figures.rows[index.row()];
    const auto &row = m_figures.cells[static_cast<std::size_t>(index.row())];
    const auto column = static_cast<std::size_t>(index.column() - 1);
    if (column >= row.size() || std::isnan(row[column]))
        return QString();
    return chartNumber(row[column]);
}

QVariant ChartFiguresModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0)
        return m_figures.corner;
    return section - 1 < m_figures.columns.size() ? m_figures.columns[section - 1] : QVariant();
}

ChartFigures drawFinalBest(QChart *chart, const std::vector<ChartArm> &arms)
{
    ChartFigures figures;
    figures.corner = QStringLiteral("Arm");
    figures.columns = {QStringLiteral("Lower whisker"), QStringLiteral("Lower quartile"),
                       QStringLiteral("Median"), QStringLiteral("Upper quartile"),
                       QStringLiteral("Upper whisker")};
    QStringList said;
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
            for (double value : shownOutliers(box->outliers))
                outliers->append(static_cast<double>(a), value);
            const double armLeast = *std::min_element(finals.begin(), finals.end());
            const double armMost = *std::max_element(finals.begin(), finals.end());
            least = std::min(least, armLeast);
            most = std::max(most, armMost);
            figures.cells.push_back({box->lower_whisker, box->lower_quartile, box->median,
                                     box->upper_quartile, box->upper_whisker});
            said << QStringLiteral("%1: median %2, from %3 to %4")
                        .arg(arms[a].name, chartNumber(box->median), chartNumber(armLeast),
                             chartNumber(armMost));
        } else {
            empty.push_back(set);
            figures.cells.emplace_back(5, none);
            said << arms[a].name + QStringLiteral(": no runs yet");
        }
        figures.rows << arms[a].name;
        boxes->append(set);
    }
    chart->addSeries(boxes);
    chart->addSeries(outliers);
    // The names wrapped to the width of their category, again whenever that changes; whole in a
    // tooltip over their box.
    auto *categories = new QBarCategoryAxis;
    const auto wrapped = [names, categories](double width) {
        QStringList labels;
        for (const QString &name : names)
            labels << wrappedLabel(name, categories->labelsFont(), width);
        return labels;
    };
    categories->append(wrapped(labelWidth(chart->plotArea().width() > 50
                                              ? chart->plotArea().width()
                                              : std::max(200.0, chart->size().width() - 90),
                                          names.size())));
    chart->addAxis(categories, Qt::AlignBottom);
    QObject::connect(chart, &QChart::plotAreaChanged, categories, [=](const QRectF &area) {
        if (area.width() <= 50)
            return;
        const QStringList labels = wrapped(labelWidth(area.width(), names.size()));
        const QStringList shown = categories->categories();
        for (qsizetype i = 0; i < labels.size() && i < shown.size(); ++i)
            if (labels[i] != shown[i])
                categories->replace(shown[i], labels[i]);
    });
    QObject::connect(boxes, &QBoxPlotSeries::hovered, boxes, [](bool inside, QBoxSet *set) {
        if (inside)
            QToolTip::showText(QCursor::pos(), set->label());
        else
            QToolTip::hideText();
    });
    QAbstractAxis *values;
    if (std::isfinite(least) && least > 0 && most / least >= 100) {
        auto *log = new QLogValueAxis;
        log->setTitleText(QStringLiteral("Final best (logarithmic)"));
        log->setLabelFormat(QStringLiteral("%g"));
        log->setBase(10);
        // A twentieth of the span, at least a twentieth of a decade, beyond the values, out to
        // the next whole decade, so that no dot sits on the plot's edge.
        const double pad = std::max(0.05, (std::log10(most) - std::log10(least)) * 0.05);
        log->setRange(std::pow(10, std::floor(std::log10(least) - pad)),
                      std::pow(10, std::ceil(std::log10(most) + pad)));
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
    figures.description = said.isEmpty() ? QStringLiteral("No runs yet.") : sentences(said);
    return figures;
}

ChartFigures drawRunLengths(QChart *chart, const std::vector<ChartArm> &arms, GenerationScale scale)
{
    ChartFigures figures;
    figures.corner = QStringLiteral("Generation");
    std::vector<int> stepped; // the generations where a line steps up
    clearChart(chart);
    chart->setTitle(QStringLiteral("Share of runs that reached the optimum, by generation"));
    int last = 1; // the last generation the longest run reached
    std::vector<stats::RunLengthDistribution> distributions;
    for (const ChartArm &arm : arms) {
        std::vector<stats::RunOutcome> outcomes;
        outcomes.reserve(arm.runs->size());
        for (const experiment::ResultLine &run : *arm.runs) {
            outcomes.push_back(run.outcome);
            last = std::max(last, run.outcome.generations - 1);
        }
        distributions.push_back(stats::run_length_distribution(outcomes));
    }
    QAbstractAxis *x = generationAxis(last, scale);
    auto *y = valueAxis(QStringLiteral("Share of runs"), 0, 1);
    y->setRange(0, 1);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (std::size_t a = 0; a < arms.size(); ++a) {
        const stats::RunLengthDistribution &rld = distributions[a];
        auto *line = new QLineSeries;
        line->setName(arms[a].name);
        styleArmLine(line, static_cast<int>(a), 2);
        if (rld.run_count > 0) {
            const auto runs = static_cast<double>(rld.run_count);
            QList<QPointF> points;
            points.append({generationX(0, scale), 0});
            double share = 0;
            if (rld.success_generations.size() <= static_cast<std::size_t>(chart_points)) {
                // A step at each success: flat up to it, then up.
                for (std::size_t i = 0; i < rld.success_generations.size(); ++i) {
                    stepped.push_back(rld.success_generations[i]);
                    const double generation = generationX(rld.success_generations[i], scale);
                    points.append({generation, share});
                    share = static_cast<double>(i + 1) / runs;
                    points.append({generation, share});
                }
            } else {
                // Many successes: a step at each generation drawn, up to the share reached
                // there.
                const std::vector<std::size_t> drawn =
                    stats::sample_generations(static_cast<std::size_t>(last) + 1, chart_points,
                                              scale == GenerationScale::logarithmic);
                for (const std::size_t g : drawn) {
                    const auto reached = static_cast<double>(
                        std::upper_bound(rld.success_generations.begin(),
                                         rld.success_generations.end(), static_cast<int>(g))
                        - rld.success_generations.begin());
                    if (reached / runs == share)
                        continue;
                    stepped.push_back(static_cast<int>(g));
                    const double generation = generationX(static_cast<double>(g), scale);
                    points.append({generation, share});
                    share = reached / runs;
                    points.append({generation, share});
                }
            }
            points.append({generationX(last, scale), share});
            line->replace(points);
        }
        chart->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
    }
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // Each name beside a piece of its line, dashes and marks as drawn.
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    // The table: the share of every arm at generation 0, at every step of a line, and at the
    // end of the axis.
    stepped.push_back(0);
    stepped.push_back(last);
    std::sort(stepped.begin(), stepped.end());
    stepped.erase(std::unique(stepped.begin(), stepped.end()), stepped.end());
    QStringList said;
    for (std::size_t a = 0; a < arms.size(); ++a) {
        figures.columns << arms[a].name;
        const stats::RunLengthDistribution &rld = distributions[a];
        if (rld.run_count == 0) {
            said << arms[a].name + QStringLiteral(": no runs yet");
        } else if (rld.success_generations.empty()) {
            said << QStringLiteral("%1: none of %2 runs reached the optimum")
                        .arg(arms[a].name)
                        .arg(rld.run_count);
        } else {
            said << QStringLiteral("%1: %2 of %3 runs (%4%) reached the optimum, the last by "
                                   "generation %5")
                        .arg(arms[a].name)
                        .arg(rld.success_generations.size())
                        .arg(rld.run_count)
                        .arg(chartNumber(stats::reached_fraction(rld, last) * 100, 3))
                        .arg(rld.success_generations.back());
        }
    }
    for (const int g : stepped) {
        figures.rows << QString::number(g);
        std::vector<double> row;
        for (const stats::RunLengthDistribution &rld : distributions)
            row.push_back(rld.run_count > 0 ? stats::reached_fraction(rld, g) : none);
        figures.cells.push_back(std::move(row));
    }
    figures.description = said.isEmpty() ? QStringLiteral("No runs yet.") : sentences(said);
    return figures;
}

ChartFigures drawBestSoFar(QChart *chart, const std::vector<ChartArm> &arms, GenerationScale scale)
{
    clearChart(chart);
    chart->setTitle(QStringLiteral("Median best so far, with the middle half of the runs"));
    // Per arm the generations drawn and the band there.
    std::vector<std::vector<std::size_t>> drawn;
    std::vector<stats::CurveBand> bands;
    std::size_t longest = 1;
    double least = std::numeric_limits<double>::infinity();
    double most = -least;
    for (const ChartArm &arm : arms) {
        std::vector<std::span<const stats::CurveChange>> curves;
        curves.reserve(arm.runs->size());
        std::size_t length = 0;
        for (const experiment::ResultLine &run : *arm.runs) {
            curves.push_back(run.best_so_far);
            length =
                std::max(length, static_cast<std::size_t>(std::max(run.outcome.generations, 0)));
        }
        drawn.push_back(
            stats::sample_generations(length, chart_points, scale == GenerationScale::logarithmic));
        bands.push_back(stats::best_so_far_band_at(curves, drawn.back()));
        const stats::CurveBand &band = bands.back();
        if (!band.median.empty())
            longest = std::max(longest, length);
        for (std::size_t i = 0; i < band.median.size(); ++i) {
            least = std::min(least, band.lower_quartile[i]);
            most = std::max(most, band.upper_quartile[i]);
        }
    }
    QAbstractAxis *x = generationAxis(static_cast<int>(longest) - 1, scale);
    auto *y = std::isfinite(least) ? valueAxis(QStringLiteral("Best so far"), least, most)
                                   : valueAxis(QStringLiteral("Best so far"), 0, 1);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (std::size_t a = 0; a < arms.size(); ++a) {
        const stats::CurveBand &band = bands[a];
        const QColor colour = armColour(static_cast<int>(a));
        auto *median = new QLineSeries;
        median->setName(arms[a].name);
        styleArmLine(median, static_cast<int>(a), 2);
        if (!band.median.empty()) {
            auto *upper = new QLineSeries;
            auto *lower = new QLineSeries;
            QList<QPointF> upperPoints;
            QList<QPointF> lowerPoints;
            QList<QPointF> medianPoints;
            for (std::size_t i = 0; i < band.median.size(); ++i) {
                const double generation = generationX(static_cast<double>(drawn[a][i]), scale);
                upperPoints.append({generation, band.upper_quartile[i]});
                lowerPoints.append({generation, band.lower_quartile[i]});
                medianPoints.append({generation, band.median[i]});
            }
            upper->replace(upperPoints);
            lower->replace(lowerPoints);
            median->replace(medianPoints);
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
    // Each name beside a piece of its line, dashes and marks as drawn.
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    // The bands are named in the legend by their colour; only the medians are listed.
    for (QAbstractSeries *series : chart->series())
        if (series->type() == QAbstractSeries::SeriesTypeArea)
            for (QLegendMarker *marker : chart->legend()->markers(series))
                marker->setVisible(false);
    // The table: a row per generation drawn for some arm, the median and the quartiles of each
    // arm drawn there.
    ChartFigures figures;
    figures.corner = QStringLiteral("Generation");
    std::vector<std::size_t> generations;
    QStringList said;
    for (std::size_t a = 0; a < arms.size(); ++a) {
        figures.columns << arms[a].name + QStringLiteral(" median")
                        << arms[a].name + QStringLiteral(" lower quartile")
                        << arms[a].name + QStringLiteral(" upper quartile");
        const stats::CurveBand &band = bands[a];
        if (band.median.empty()) {
            said << arms[a].name + QStringLiteral(": no runs yet");
            continue;
        }
        generations.insert(generations.end(), drawn[a].begin(),
                           drawn[a].begin() + static_cast<std::ptrdiff_t>(band.median.size()));
        said << QStringLiteral("%1: median %2 at generation %3")
                    .arg(arms[a].name, chartNumber(band.median.back()))
                    .arg(drawn[a][band.median.size() - 1]);
    }
    std::sort(generations.begin(), generations.end());
    generations.erase(std::unique(generations.begin(), generations.end()), generations.end());
    for (const std::size_t g : generations) {
        figures.rows << QString::number(g);
        std::vector<double> row;
        for (std::size_t a = 0; a < arms.size(); ++a) {
            const stats::CurveBand &band = bands[a];
            const auto end = drawn[a].begin() + static_cast<std::ptrdiff_t>(band.median.size());
            const auto at = std::lower_bound(drawn[a].begin(), end, g);
            if (at == end || *at != g) {
                row.insert(row.end(), {none, none, none});
                continue;
            }
            const auto i = static_cast<std::size_t>(at - drawn[a].begin());
            row.insert(row.end(), {band.median[i], band.lower_quartile[i], band.upper_quartile[i]});
        }
        figures.cells.push_back(std::move(row));
    }
    figures.description = said.isEmpty() ? QStringLiteral("No runs yet.") : sentences(said);
    return figures;
}
