// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "experimentcharts.h"

#include "numbertext.h"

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

// Leaves the chart empty for the draw functions that rebuild it. removeAllSeries deletes the
// series, but removeAxis hands each axis back to the caller, so each one is deleted here;
// otherwise every redraw would leave the old axes behind.
void clearChart(QChart *chart)
{
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

// Pads the range so that a single value still gets a visible span. The test also holds when high
// is not above low. Examples: low = high = 5 gives pad 0.5 and 4.5..5.5; low = high = 0 gives
// -1..1; 0..10 gives pad 0.4 and -0.4..10.4, which applyNiceNumbers may widen further.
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
QAbstractAxis *generationAxis(const std::string &title, int last, GenerationScale scale)
{
    // A run of one generation (last 0) would otherwise give an empty range, so the axis spans at
    // least 0..1, or 1..2 when logarithmic. A logarithmic axis cannot hold 0, which is why it is
    // shifted by one.
    last = std::max(1, last);
    if (scale == GenerationScale::logarithmic) {
        auto *axis = new QLogValueAxis;
        axis->setTitleText(QString::fromStdString(title));
        axis->setLabelFormat(QStringLiteral("%.0f"));
        axis->setBase(10);
        // Eight minor ticks put one at each of 2..9 inside a decade.
        axis->setMinorTickCount(8);
        axis->setRange(1, last + 1);
        return axis;
    }
    auto *axis = new QValueAxis;
    axis->setTitleText(QString::fromStdString(title));
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setRange(0, last);
    return axis;
}

// Must apply the same shift as generationAxis, or the points would sit one generation off the
// logarithmic axis; for example, generation 0 is drawn at 1.
double generationX(double generation, GenerationScale scale)
{
    return scale == GenerationScale::logarithmic ? generation + 1 : generation;
}

// The width the box plot's axis gives each category's label, in pixels, for a plot `plot` wide:
// Qt Charts shares the width among the categories' edges, one more than the categories.
double labelWidth(double plot, qsizetype categories)
{
    // Example: a 600-pixel plot with 3 categories gives 600 / 4 = 150 pixels per label. Zero
    // categories count as one, so the divisor is never below 2.
    return plot / static_cast<double>(std::max<qsizetype>(1, categories) + 1);
}

} // namespace

// Wraps greedily, word by word, and returns rich text with <br> between lines, so each line is
// HTML-escaped. A word wider than the room is never cut; it simply gets a line of its own.
// Example: a 120-pixel width with an average character width of 7 leaves 106 pixels of room; the
// room never drops below 20.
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
        // A break needs visible text already on the line and a non-empty next word. The empty
        // words that split() yields from runs of spaces therefore always join the current line,
        // and the first word always starts it.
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
    // The arm's colour comes as a colour name string, parsed by QColor.
    return QColor(QLatin1String(experiment::arm_style(index).colour));
}

LineCue armCue(int index)
{
    const experiment::ArmStyle style = experiment::arm_style(index);
    // Indexed by the style's dash value cast to int, so this order must follow the order of that
    // enum's values.
    static constexpr Qt::PenStyle pens[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                            Qt::DashDotLine, Qt::DashDotDotLine};
    return {pens[static_cast<int>(style.dash)], style.markers};
}

// Sets colour, dash and markers from the arm's index, so the same arm looks the same on every
// chart. The marker size grows with the line: width 2 gives 6-pixel markers.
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

// Uses the system locale's decimal sign, so chart text matches what the user's locale writes.
QString chartNumber(double value, int digits)
{
    return QString::fromStdString(
        experiment::chart_number(value, QLocale::system().decimalPoint().toStdString(), digits));
}

// A full reset, because rows, columns and cells may all change together; views re-read everything.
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
    // One more than the figure columns: column 0 holds the row names.
    return parent.isValid() ? 0 : static_cast<int>(m_figures.columns.size()) + 1;
}

QVariant ChartFiguresModel::data(const QModelIndex &index, int role) const
{
    // The accessible role gets the same text as the display role, so a screen reader reads what is
    // shown.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    if (index.column() == 0)
        return m_figures.rows[index.row()];
    const auto &row = m_figures.cells[static_cast<std::size_t>(index.row())];
    const auto column = static_cast<std::size_t>(index.column() - 1);
    // A row shorter than the header, or a NaN figure, shows as an empty cell rather than as text
    // for NaN.
    if (column >= row.size() || std::isnan(row[column]))
        return QString();
    return chartNumber(row[column]);
}

QVariant ChartFiguresModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display headers come from the figures; vertical headers keep the base
    // class's row numbers.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0)
        return m_figures.corner;
    // Section 0 is the corner above the row names; a section past the columns gets no header.
    return section - 1 < m_figures.columns.size() ? m_figures.columns[section - 1] : QVariant();
}

namespace {

// The arms as the figures read them, and the figures' table as the window shows it.
std::vector<experiment::ChartArm> figureArms(const std::vector<ChartArm> &arms)
{
    // Pairs each arm's name, as a std::string, with what its runs pointer refers to, in the arms'
    // order, so that index a of any figures matches arms[a].
    std::vector<experiment::ChartArm> plain;
    plain.reserve(arms.size());
    for (const ChartArm &arm : arms)
        plain.push_back({arm.name.toStdString(), *arm.runs});
    return plain;
}

std::string decimalPoint()
{
    // Passed to the figure functions, so that the numbers in their tables and descriptions use the
    // locale's decimal sign.
    return QLocale::system().decimalPoint().toStdString();
}

ChartFigures shownTable(experiment::ChartTable table)
{
    ChartFigures figures;
    figures.corner = QString::fromStdString(table.corner);
    for (const std::string &column : table.columns)
        figures.columns << QString::fromStdString(column);
    for (const std::string &row : table.rows)
        figures.rows << QString::fromStdString(row);
    // The cells are moved rather than copied; `table` is a by-value parameter, which the callers
    // fill by std::move.
    figures.cells = std::move(table.cells);
    figures.description = QString::fromStdString(table.description);
    return figures;
}

} // namespace

ChartFigures drawFinalBest(QChart *chart, const std::vector<ChartArm> &arms)
{
    // Draws one box per arm at category index a. Values beyond the whiskers go into one black
    // scatter series at the same x. The value axis is built only after all sets exist, because the
    // flat boxes of arms without a box need its minimum.
    experiment::FinalBestFigures drawn =
        experiment::final_best_figures(figureArms(arms), decimalPoint());
    clearChart(chart);
    chart->setTitle(QString::fromStdString(drawn.table.title));
    auto *boxes = new QBoxPlotSeries;
    boxes->setName(QStringLiteral("Final best"));
    auto *outliers = new QScatterSeries;
    outliers->setName(QStringLiteral("Beyond the whiskers"));
    outliers->setMarkerSize(6);
    outliers->setColor(Qt::black);
    QStringList names;
    std::vector<QBoxSet *> empty; // arms without runs yet
    for (std::size_t a = 0; a < arms.size(); ++a) {
        names << arms[a].name;
        auto *set = new QBoxSet(arms[a].name);
        set->setBrush(armColour(static_cast<int>(a)).lighter(150));
        set->setPen(QPen(armColour(static_cast<int>(a)).darker(120), 1.5));
        // An arm whose figures carry no box gets no values yet; it is kept in `empty` and filled
        // once the axis' foot is known.
        if (const std::optional<stats::BoxPlot> &box = drawn.arms[a].box) {
            set->append({box->lower_whisker, box->lower_quartile, box->median, box->upper_quartile,
                         box->upper_whisker});
            for (double value : drawn.arms[a].shown_outliers)
                outliers->append(static_cast<double>(a), value);
        } else {
            empty.push_back(set);
        }
        boxes->append(set);
    }
    chart->addSeries(boxes);
    chart->addSeries(outliers);
    // The names wrapped to the width of their category, again whenever that changes; whole in a
    // tooltip over their box.
    auto *categories = new QBarCategoryAxis;
    // Captures the names and the axis, and reads the axis' label font at each call, so a rewrap
    // uses the font the labels have then.
    const auto wrapped = [names, categories](double width) {
        QStringList labels;
        for (const QString &name : names)
            labels << wrappedLabel(name, categories->labelsFont(), width);
        return labels;
    };
    // Before the first layout the plot area may still be tiny, so the width is guessed from the
    // chart. Example: a 500-pixel chart gives max(200, 410) = 410, and 3 arms give 410 / 4 = 102.5
    // pixels per label.
    categories->append(wrapped(labelWidth(chart->plotArea().width() > 50
                                              ? chart->plotArea().width()
                                              : std::max(200.0, chart->size().width() - 90),
                                          names.size())));
    chart->addAxis(categories, Qt::AlignBottom);
    // The axis is the connection's context, so the connection ends when clearChart deletes the
    // axis. Labels are replaced by their old text, and only those that changed.
    QObject::connect(chart, &QChart::plotAreaChanged, categories, [=](const QRectF &area) {
        if (area.width() <= 50)
            return;
        const QStringList labels = wrapped(labelWidth(area.width(), names.size()));
        const QStringList shown = categories->categories();
        for (qsizetype i = 0; i < labels.size() && i < shown.size(); ++i)
            if (labels[i] != shown[i])
                categories->replace(shown[i], labels[i]);
    });
    // The tooltip shows the set's label, which is the arm's whole unwrapped name.
    QObject::connect(boxes, &QBoxPlotSeries::hovered, boxes, [](bool inside, QBoxSet *set) {
        if (inside)
            QToolTip::showText(QCursor::pos(), set->label());
        else
            QToolTip::hideText();
    });
    QAbstractAxis *values;
    if (drawn.logarithmic) {
        auto *log = new QLogValueAxis;
        log->setTitleText(QString::fromStdString(drawn.table.value_axis));
        log->setLabelFormat(QStringLiteral("%g"));
        log->setBase(10);
        log->setRange(drawn.low, drawn.high);
        values = log;
    } else {
        const QString title = QString::fromStdString(drawn.table.value_axis);
        // When the least value is not finite, the axis uses 0..1 instead.
        values = std::isfinite(drawn.least) ? valueAxis(title, drawn.least, drawn.most)
                                            : valueAxis(title, 0, 1);
    }
    // An arm without runs keeps its place with a flat box at the axis' foot (0 has no place on
    // a logarithmic axis).
    const double foot = values->type() == QAbstractAxis::AxisTypeLogValue
        ? static_cast<QLogValueAxis *>(values)->min()
        : static_cast<QValueAxis *>(values)->min();
    for (QBoxSet *set : empty)
        set->append({foot, foot, foot, foot, foot});
    chart->addAxis(values, Qt::AlignLeft);
    // Both axes must already be in the chart before a series can be attached to them; that is why
    // this comes after both addAxis calls.
    for (QAbstractSeries *series :
         {static_cast<QAbstractSeries *>(boxes), static_cast<QAbstractSeries *>(outliers)}) {
        series->attachAxis(categories);
        series->attachAxis(values);
    }
    // The category labels already name each box, so a legend would repeat them.
    chart->legend()->setVisible(false);
    return shownTable(std::move(drawn.table));
}

ChartFigures drawRunLengths(QChart *chart, const std::vector<ChartArm> &arms, GenerationScale scale)
{
    // Draws one line per arm of a share, from 0 to 1, over the generations.
    experiment::RunLengthFigures drawn = experiment::run_length_figures(
        figureArms(arms), scale == GenerationScale::logarithmic, decimalPoint());
    clearChart(chart);
    chart->setTitle(QString::fromStdString(drawn.table.title));
    QAbstractAxis *x = generationAxis(drawn.table.generation_axis, drawn.last, scale);
    auto *y = valueAxis(QString::fromStdString(drawn.table.value_axis), 0, 1);
    // valueAxis pads 0..1 to -0.04..1.04 and rounds that further, so the range is set back to
    // exactly 0..1 here.
    y->setRange(0, 1);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (std::size_t a = 0; a < arms.size(); ++a) {
        auto *line = new QLineSeries;
        line->setName(arms[a].name);
        styleArmLine(line, static_cast<int>(a), 2);
        QList<QPointF> points;
        for (const auto &[generation, share] : drawn.lines[a])
            points.append({generationX(generation, scale), share});
        line->replace(points);
        chart->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
    }
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // Each name beside a piece of its line, dashes and marks as drawn.
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    return shownTable(std::move(drawn.table));
}

ChartFigures drawBestSoFar(QChart *chart, const std::vector<ChartArm> &arms, GenerationScale scale)
{
    // Draws each arm's median best so far as a line, over a translucent band between its
    // quartiles.
    experiment::BestSoFarFigures drawn = experiment::best_so_far_figures(
        figureArms(arms), scale == GenerationScale::logarithmic, decimalPoint());
    clearChart(chart);
    chart->setTitle(QString::fromStdString(drawn.table.title));
    // The axis ends at longest - 1. A longest of 0 or 1 still gets the minimum span from
    // generationAxis, as its `last` is raised to at least 1.
    QAbstractAxis *x =
        generationAxis(drawn.table.generation_axis, static_cast<int>(drawn.longest) - 1, scale);
    const QString title = QString::fromStdString(drawn.table.value_axis);
    auto *y = std::isfinite(drawn.least) ? valueAxis(title, drawn.least, drawn.most)
                                         : valueAxis(title, 0, 1);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (std::size_t a = 0; a < arms.size(); ++a) {
        const experiment::BestSoFarFigures::Arm &arm = drawn.arms[a];
        const QColor colour = armColour(static_cast<int>(a));
        auto *median = new QLineSeries;
        median->setName(arms[a].name);
        styleArmLine(median, static_cast<int>(a), 2);
        // With no band points, only the empty median line is added; it keeps the arm's name in the
        // legend.
        if (!arm.band.median.empty()) {
            auto *upper = new QLineSeries;
            auto *lower = new QLineSeries;
            QList<QPointF> upperPoints;
            QList<QPointF> lowerPoints;
            QList<QPointF> medianPoints;
            for (std::size_t i = 0; i < arm.band.median.size(); ++i) {
                const double generation =
                    generationX(static_cast<double>(arm.generations[i]), scale);
                upperPoints.append({generation, arm.band.upper_quartile[i]});
                lowerPoints.append({generation, arm.band.lower_quartile[i]});
                medianPoints.append({generation, arm.band.median[i]});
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
            // An alpha of 60 out of 255 lets the median line and other arms' bands show through
            // the fill.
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
    return shownTable(std::move(drawn.table));
}
