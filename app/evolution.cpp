// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "evolution.h"

#include "bitbutton.h"
#include "controlmaking.h"
#include "define.h"
#include "environ.h"
#include "experimentcharts.h"
#include "experimenttab.h"
#include "focusring.h"
#include "functions.h"
#include "genespace.h"
#include "lessontab.h"
#include "mainwindowdoor.h"
#include "message.h"
#include "numbertext.h"
#include "windowplace.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numeric>
#include <sstream>

namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr int frame_interval = 33; // milliseconds: about 30 frames a second
// A frame may take at most a tenth of the time between frames; a costlier one (a large window, a
// slow display) spaces the next ones out, up to four a second.
constexpr int frame_share = 10;
constexpr int slowest_frame_interval = 250;

// The previous run behind this one: 4.5:1 on white, and apart from the palette's colours under
// colour blindness.
const QColor grey(0x77, 0x77, 0x77);

// Before any run the generation axis spans this many, so that it reads as an axis.
constexpr double empty_generations = 100;
// Qt's own tick count, from which the nice numbers are worked out afresh at every new range.
constexpr int generation_ticks = 5;

// The decimal separator comes from the system locale, so a comma locale reads "3,5"; `digits` is
// handed on to numtext::general_text.
QString numberText(double value, int digits)
{
    const std::string separator = QLocale::system().decimalPoint().toStdString();
    return QString::fromStdString(numtext::general_text(value, digits, separator));
}

// The Evolution window's pictures as a screen reader reads them: their description is asked of the
// window when it is read, never sent at every frame. The interface is made when the widget is,
// often before it has its place in the window: which picture it is is found when it is read.
class ChartAccessible : public QAccessibleWidget
{
public:
    // Each such widget reports the Chart role to assistive technology.
    explicit ChartAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Chart)
    { }

    QString text(QAccessible::Text kind) const override
    {
        // Only the description is answered here, and only for the three pictures of an Evolution
        // window, compared by identity; any other text, or a chart view elsewhere, falls through
        // to the base class.
        if (kind == QAccessible::Description)
            if (const auto *form = qobject_cast<const TEvolutionForm *>(widget()->window())) {
                if (widget() == form->Chart)
                    return form->convergenceDescription();
                if (widget() == form->Population)
                    return form->populationDescription();
                if (widget() == form->Landscape)
                    return form->landscapeDescription();
            }
        return QAccessibleWidget::text(kind);
    }
};

// Installed once as a factory; a null result leaves the object to Qt's other accessible
// interfaces.
QAccessibleInterface *chartAccessible(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    // The two view classes' names come from their meta-objects, so a rename of either class keeps
    // this test in step.
    if (className == QLatin1String("QChartView")
        || className == QLatin1String(PopulationView::staticMetaObject.className())
        || className == QLatin1String(LandscapeView::staticMetaObject.className()))
        return new ChartAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

// Dark violet for the lowest value through blue and green to yellow for the highest.
QRgb landscapeColor(double t)
{
    // Five stops give four spans, each a quarter of the range.
    static const QColor stops[] = {QColor(68, 1, 84), QColor(59, 82, 139), QColor(33, 145, 140),
                                   QColor(94, 201, 98), QColor(253, 231, 37)};
    constexpr int last = int(std::size(stops)) - 1;
    // A NaN or infinite t is drawn as the highest colour. Example: t = 0.6 gives at = 2.4, so i =
    // 2 and f = 0.4, and red = 33 + (94 - 33) * 0.4 = 57.4, rounded to 57.
    const double at = std::clamp(std::isfinite(t) ? t : 1.0, 0.0, 1.0) * last;
    // At t = 1, at is 4; without the min, i + 1 would be 5 and read past the stops. With i = 3 and
    // f = 1 the colour is exactly the last stop.
    const int i = std::min(int(at), last - 1);
    const double f = at - i;
    auto mix = [f](int a, int b) {
        return int(std::lround(a + (b - a) * f));
    };
    return qRgb(mix(stops[i].red(), stops[i + 1].red()),
                mix(stops[i].green(), stops[i + 1].green()),
                mix(stops[i].blue(), stops[i + 1].blue()));
}

// The least of `row`'s distances above the optimum; infinity when none lies above it.
double leastDistance(const GenerationRow &row, double optimum)
{
    double least = std::numeric_limits<double>::infinity();
    for (double value : {row.best_so_far, row.generation_best, row.average, row.worst}) {
        const double distance = value - optimum;
        // Values at or below the optimum are skipped: a logarithmic axis cannot show a distance of
        // zero or less.
        if (distance > 0 && distance < least)
            least = distance;
    }
    return least;
}

// The least of 1, 2 and 5 times a power of ten that is not below `value`: a growing run moves
// the axis three times a decade.
double niceAbove(double value)
{
    // value must be above zero for log10; the callers pass at least 1. Example: 340 lies in the
    // decade of 100; 100 and 200 fall short and 500 is returned. 1000 returns 1000 itself.
    const double decade = std::pow(10.0, std::floor(std::log10(value)));
    for (double step : {1.0, 2.0, 5.0, 10.0}) {
        if (step * decade >= value)
            return step * decade;
    }
    return 10 * decade;
}

QLineSeries *addSeries(QChart *chart, const QString &name, const QColor &color, int width,
                       Qt::PenStyle style, bool markers = false)
{
    // The series is parented to the chart, and its objectName equals its visible name, so it can
    // be found by that name.
    auto *series = new QLineSeries(chart);
    series->setObjectName(name);
    series->setName(name);
    QPen pen(color);
    pen.setWidth(width);
    pen.setStyle(style);
    series->setPen(pen);
    series->setPointsVisible(markers);
    // Marks grow with the line: the previous run's width of 2 gives marks of 6.
    if (markers)
        series->setMarkerSize(3 * width);
    chart->addSeries(series);
    return series;
}

// A table of a chart's figures, in the chart's place when asked for: read-only, and left by Tab
// like any other control.
QTableView *makeDataTable(const char *name, const QString &spoken, QWidget *parent)
{
    auto *table = new QTableView(parent);
    table->setObjectName(QLatin1String(name));
    table->setAccessibleName(spoken);
    // Read-only, and Tab leaves the table instead of moving between cells.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);
    // Row numbers are hidden: the models give their own first column (a rank or a generation).
    table->verticalHeader()->setVisible(false);
    return table;
}

QPushButton *makeTableButton(const char *name, QWidget *parent)
{
    // Checkable, so its toggled signal switches the stacked chart and table; the ampersand makes
    // Alt+T its shortcut.
    QPushButton *button = makeButton(QStringLiteral("Show as &table"), name, parent);
    button->setCheckable(true);
    button->setToolTip(QStringLiteral("The chart's figures as a table, and back"));
    return button;
}

} // namespace

// --- the population tab ---

void PopulationSnapshot::rank(std::vector<int> &order) const
{
    // resize and iota reuse the vector's storage across frames; order[i] becomes a chromosome
    // index.
    order.resize(fitness.size());
    std::iota(order.begin(), order.end(), 0);
    // Ascending, so the lowest value comes first, shown at the top; stable_sort keeps equal values
    // in chromosome order, so ties do not swap places from one frame to the next.
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return fitness[a] < fitness[b]; });
}

PopulationModel::PopulationModel(const PopulationSnapshot *population, QObject *parent)
    : QAbstractTableModel(parent)
    , m_population(population)
{ }

void PopulationModel::sync()
{
    // Nothing to do when the same generation with the same number of chromosomes was already
    // ranked.
    if (m_population->generation == m_generation && int(m_order.size()) == m_population->size())
        return;
    // Same row and column count: the cells are changed in place, keeping the view's selection and
    // scroll; any other shape resets the model, and the ranking is redone between beginResetModel
    // and endResetModel so no view reads a half-changed order.
    const bool sameShape =
        int(m_order.size()) == m_population->size() && m_genes == m_population->genes;
    if (!sameShape)
        beginResetModel();
    m_generation = m_population->generation;
    m_genes = m_population->genes;
    m_population->rank(m_order);
    if (!sameShape)
        endResetModel();
    else if (!m_order.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int PopulationModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int PopulationModel::columnCount(const QModelIndex &parent) const
{
    // Three fixed columns (rank, chromosome, value) and one per gene of the last sync.
    return parent.isValid() ? 0 : 3 + m_genes;
}

QVariant PopulationModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    // Rows are in rank order; m_order maps a row to its chromosome.
    const auto chromosome = std::size_t(m_order[std::size_t(index.row())]);
    // The snapshot may have changed since the last sync (a new run): it is not read past its end.
    if (chromosome >= m_population->fitness.size())
        return {};
    switch (index.column()) {
    case 0:
        // Ranks count from 1.
        return QString::number(index.row() + 1);
    case 1:
        return QString::number(chromosome);
    case 2:
        return numberText(m_population->fitness[chromosome], 6);
    default: {
        // Values are stored row-major, chromosome by chromosome. Example: with 3 genes, column 4
        // (gene 1) of chromosome 2 is values[2 * 3 + 1] = values[7]; m_genes is the last sync's
        // count, hence the bound check.
        const auto gene = chromosome * std::size_t(m_genes) + std::size_t(index.column() - 3);
        return gene < m_population->values.size() ? numberText(m_population->values[gene], 6)
                                                  : QVariant();
    }
    }
}

QVariant PopulationModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0
        || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case 0:
        return QStringLiteral("Rank");
    case 1:
        return QStringLiteral("Chromosome");
    case 2:
        return QStringLiteral("Value");
    default:
        // Genes count from 0: column 3 reads "Gene 0".
        return QStringLiteral("Gene %1").arg(section - 3);
    }
}

PopulationView::PopulationView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Population"));
    // A stop for Tab, like the other charts, where a screen reader says what it shows.
    setFocusPolicy(Qt::TabFocus);
    // The Window colour is made white and filled in, whatever the style's palette.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void PopulationView::setPopulation(const PopulationSnapshot *population)
{
    m_population = population;
    populationChanged();
}

void PopulationView::populationChanged()
{
    // Cleared first, so without a population the view has no rows.
    m_order.clear();
    if (m_population)
        m_population->rank(m_order);
    update();
}

int PopulationView::rows() const
{
    return int(m_order.size());
}

int PopulationView::rowChromosome(int row) const
{
    // at() throws std::out_of_range for a row outside the ranking.
    return m_order.at(std::size_t(row));
}

double PopulationView::rowValue(int row) const
{
    return m_population->fitness.at(std::size_t(rowChromosome(row)));
}

PopulationView::Layout PopulationView::layout() const
{
    Layout result;
    const int count = rows();
    const int genes = m_population ? m_population->genes : 0;
    if (count == 0 || genes == 0)
        return result;
    // A 4-pixel margin all round; the value column is as wide as the widest number text the view
    // prints.
    const QRect area = rect().adjusted(4, 4, -4, -4);
    const int textHeight = fontMetrics().height();
    const int valueWidth = fontMetrics().horizontalAdvance(QStringLiteral("-0.000000000e+000"));
    // Example: 200 pixels for 50 chromosomes gives rows of 4 pixels, too low for text, so no
    // values, and under 5 pixels, so no outlines.
    result.rowHeight = area.height() / count;
    // Values are shown only when each row is a full text line high and at least one pixel per gene
    // remains beside the value column.
    result.values = result.rowHeight >= textHeight && area.width() - valueWidth >= genes;
    // A 6-pixel gap separates the cells from the values; paintEvent starts the text 7 pixels after
    // the last cell pixel.
    const int cellsWidth = area.width() - (result.values ? valueWidth + 6 : 0);
    result.cellWidth = std::max(cellsWidth / genes, 1);
    result.outlines = result.rowHeight >= 5 && result.cellWidth >= 5;
    // With more chromosomes than pixels rowHeight is 0: the cells take the whole height and the
    // image is squeezed into it.
    const int height = result.rowHeight > 0 ? result.rowHeight * count : area.height();
    result.cells = QRect(area.left(), area.top(), result.cellWidth * genes, height);
    return result;
}

QRect PopulationView::cellRect(int row, int gene) const
{
    const Layout at = layout();
    if (at.rowHeight == 0)
        return {};
    QRect cell(at.cells.left() + gene * at.cellWidth, at.cells.top() + row * at.rowHeight,
               at.cellWidth, at.rowHeight);
    // With outlines, the cell's top-left pixel row and column belong to the shared black line, so
    // the cell starts one pixel in.
    return at.outlines ? cell.adjusted(1, 1, 0, 0) : cell;
}

bool PopulationView::valuesShown() const
{
    return layout().values;
}

void PopulationView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Layout at = layout();
    // The cells are empty when there are no rows or no genes; the two texts tell a population
    // without genes from one not copied yet.
    if (at.cells.isEmpty()) {
        painter.drawText(rect(), Qt::AlignCenter,
                         m_population && m_population->size() > 0
                             ? QStringLiteral("The chromosomes have no genes.")
                             : QStringLiteral("The population is copied while this window is "
                                              "open; it shows from the next generation."));
        return;
    }

    // One pixel per cell, stretched without smoothing: every cell keeps its own colour.
    const int genes = m_population->genes;
    // One pixel per gene across and per ranked chromosome down, scaled to the cells' rectangle by
    // drawImage.
    QImage cells(genes, rows(), QImage::Format_RGB32);
    for (int row = 0; row < rows(); ++row) {
        // Rows follow the ranking, so the best chromosome is drawn at the top.
        const double *values =
            m_population->values.data() + std::size_t(rowChromosome(row)) * std::size_t(genes);
        auto *line = reinterpret_cast<QRgb *>(cells.scanLine(row));
        for (int gene = 0; gene < genes; ++gene)
            line[gene] = geneColor(values[gene]).rgb();
    }
    painter.drawImage(at.cells, cells);

    if (at.outlines) {
        // Neighbouring cells share one black line, as on the strip.
        painter.setPen(Qt::black);
        // genes + 1 lines, so the last cell has a right edge too.
        for (int gene = 0; gene <= genes; ++gene) {
            const int x = at.cells.left() + gene * at.cellWidth;
            painter.drawLine(x, at.cells.top(), x, at.cells.bottom());
        }
        for (int row = 0; row <= rows(); ++row) {
            const int y = at.cells.top() + row * at.rowHeight;
            // The plus one because QRect::right() is left + width - 1, so the line reaches the
            // last cell's far edge.
            painter.drawLine(at.cells.left(), y, at.cells.right() + 1, y);
        }
    }

    if (at.values) {
        painter.setPen(Qt::black);
        for (int row = 0; row < rows(); ++row) {
            // The value of each row is written level with its cells, from 7 pixels after them to
            // the widget's right edge.
            const QRect line(at.cells.right() + 7, at.cells.top() + row * at.rowHeight,
                             width() - at.cells.right() - 7, at.rowHeight);
            painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, numberText(rowValue(row), 7));
        }
    }
}

// --- the landscape tab ---

LandscapeView::LandscapeView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Landscape"));
    // A stop for Tab, like the other charts, where a screen reader says what it shows.
    setFocusPolicy(Qt::TabFocus);
}

void LandscapeView::setSources(const QImage *map, const PopulationSnapshot *population)
{
    // Neither pointer is owned; both point at members of the Evolution window.
    m_map = map;
    m_population = population;
    update();
}

void LandscapeView::setRange(double low, double high)
{
    m_low = low;
    m_high = high;
    update();
}

QRect LandscapeView::mapRect() const
{
    // A text line and 4 pixels stay above and below the square map for its labels. Example: 400 by
    // 300 pixels with 16-pixel text gives a margin of 20, a side of 260 and the map at (70, 20).
    const int margin = fontMetrics().height() + 4;
    const int side = std::max(std::min(width(), height()) - 2 * margin, 0);
    return QRect((width() - side) / 2, margin, side, side);
}

QPointF LandscapeView::placeOf(double x, double y) const
{
    const QRectF map = mapRect();
    const double width = m_high - m_low;
    // Both genes share the low-high range; an empty range puts every point at the centre.
    const double fx = width > 0 ? (x - m_low) / width : 0.5;
    const double fy = width > 0 ? (y - m_low) / width : 0.5;
    // The y fraction is flipped, so gene 1 grows upward.
    return {map.left() + fx * map.width(), map.top() + (1.0 - fy) * map.height()};
}

void LandscapeView::paintEvent(QPaintEvent *)
{
    // Before a two-gene map exists, nothing is drawn.
    if (!m_map || m_map->isNull())
        return;
    QPainter painter(this);
    const QRect map = mapRect();
    painter.drawImage(map, *m_map);
    painter.setPen(Qt::black);
    // Shrunk by one pixel so the outline falls on the map's own last row and column.
    painter.drawRect(map.adjusted(0, 0, -1, -1));

    // The two ends of the range under and beside the map.
    const int line = fontMetrics().height();
    // Three labels share the strip under the map: the low end at the left, the high end at the
    // right, the axis name in the middle.
    painter.drawText(QRect(map.left(), map.bottom() + 2, map.width(), line), Qt::AlignLeft,
                     numberText(m_low, 6));
    painter.drawText(QRect(map.left(), map.bottom() + 2, map.width(), line), Qt::AlignRight,
                     numberText(m_high, 6));
    painter.drawText(QRect(map.left(), map.bottom() + 2, map.width(), line), Qt::AlignHCenter,
                     QStringLiteral("gene 0"));
    painter.drawText(QRect(map.left(), map.top() - line - 2, map.width(), line), Qt::AlignLeft,
                     QStringLiteral("gene 1 up to ") + numberText(m_high, 6));

    // Dots are drawn only for two-gene populations, since values is read two per chromosome.
    if (!m_population || m_population->genes != 2)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    // Clipped, so a chromosome outside the range draws no dot over the labels.
    painter.setClipRect(map);
    for (int i = 0; i < m_population->size(); ++i) {
        const double *genes = m_population->values.data() + std::size_t(i) * 2;
        painter.drawEllipse(placeOf(genes[0], genes[1]), 3.0, 3.0);
    }
}

// --- the Convergence chart's table ---

ConvergenceModel::ConvergenceModel(const RunRecord *record, QObject *parent)
    : QAbstractTableModel(parent)
    , m_record(record)
{ }

void ConvergenceModel::sync()
{
    const int rows = static_cast<int>(m_record->rows.size());
    // A new run, or fewer rows than shown, resets the table; a growing run only inserts its new
    // rows, so the view keeps its scroll. Example: 10 rows shown and 15 recorded inserts rows 10
    // to 14.
    if (m_record->number != m_number || rows < m_rows) {
        beginResetModel();
        m_number = m_record->number;
        m_rows = rows;
        endResetModel();
    } else if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
}

int ConvergenceModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ConvergenceModel::columnCount(const QModelIndex &parent) const
{
    // Six columns, matching the six titles in headerData.
    return parent.isValid() ? 0 : 6;
}

QVariant ConvergenceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || role != Qt::DisplayRole)
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const GenerationRow &generation = m_record->rows[row];
    switch (index.column()) {
    case 0:
        return QString::number(generation.generation);
    case 1:
        return numberText(generation.best_so_far, 6);
    case 2:
        return numberText(generation.generation_best, 6);
    case 3:
        return numberText(generation.average, 6);
    case 4:
        return numberText(generation.worst, 6);
    default:
        // The diversity column is blank when that generation's diversity is missing or not finite.
        return row < m_record->diversity.size() && std::isfinite(m_record->diversity[row])
            ? numberText(m_record->diversity[row], 6)
            : QString();
    }
}

QVariant ConvergenceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char *const titles[] = {"Generation", "Best so far", "Generation's best",
                                         "Average",    "Worst",       "Diversity"};
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < 6)
        return QString::fromLatin1(titles[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// --- the window ---

TEvolutionForm::TEvolutionForm(MainWindowDoor *door, QWidget *owner)
    : QWidget(owner, Qt::Window)
    , m_door(door)
{
    // The objectName is the key under which the window's place and tab are saved and restored.
    setObjectName(QStringLiteral("Evolution"));
    // A function-local static, so the factory is installed once per process however many windows
    // are made.
    static const bool spoken = [] {
        QAccessible::installFactory(chartAccessible);
        return true;
    }();
    Q_UNUSED(spoken);
    setWindowTitle(QStringLiteral("Evolution"));
    if (owner)
        setWindowIcon(owner->windowIcon());
    // The program ends with the main window, whether this one is open or not.
    setAttribute(Qt::WA_QuitOnClose, false);
    // A starting size; the remembered place replaces it at the first show.
    resize(760, 560);

    auto *top = new QHBoxLayout;
    LSeed = new QLabel(QStringLiteral("Seed: -"), this);
    LSeed->setObjectName(QStringLiteral("LSeed"));
    LSeed->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LSeed->setMinimumWidth(160);
    CBRepeatSeed = new QCheckBox(QStringLiteral("&Repeat this seed at the next Train"), this);
    CBRepeatSeed->setObjectName(QStringLiteral("CBRepeatSeed"));
    // Disabled until updateSeed finds a seed to repeat.
    CBRepeatSeed->setEnabled(false);
    BSaveChart = new controls::BitButton(QStringLiteral("Save &chart as PNG…"), this);
    BSaveChart->setObjectName(QStringLiteral("BSaveChart"));
    BSaveData = new controls::BitButton(QStringLiteral("Save &data as CSV…"), this);
    BSaveData->setObjectName(QStringLiteral("BSaveData"));
    top->addWidget(LSeed);
    top->addWidget(CBRepeatSeed);
    top->addStretch();
    top->addWidget(BSaveChart);
    top->addWidget(BSaveData);

    // The run's own row: Step, and why the run stopped.
    auto *runRow = new QHBoxLayout;
    BStep = new controls::BitButton(QStringLiteral("Ste&p"), this);
    BStep->setObjectName(QStringLiteral("BStep"));
    BStep->setToolTip(
        QStringLiteral("Run one generation of the suspended run, then suspend it again (Alt+P)"));
    // Enabled only while updateStep sees the run suspended.
    BStep->setEnabled(false);
    LStopReason = new QLabel(this);
    LStopReason->setObjectName(QStringLiteral("LStopReason"));
    LStopReason->setTextInteractionFlags(Qt::TextSelectableByMouse);
    runRow->addWidget(BStep);
    runRow->addWidget(LStopReason, 1);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setAccessibleName(QStringLiteral("Views of the run"));

    // Convergence.
    TSConvergence = new QWidget;
    TSConvergence->setObjectName(QStringLiteral("TSConvergence"));
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // Each name beside a piece of its line, dashes and marks as drawn.
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    chart->setMargins(QMargins(4, 4, 4, 4));
    // The palette of the Experiment tab's arms, each line with a dash pattern or marks of its own
    // besides: none is told from another by its colour alone.
    SPrevious = addSeries(chart, QStringLiteral("Previous run"), grey, 2, Qt::SolidLine, true);
    SWorst = addSeries(chart, QStringLiteral("Worst"), armColour(4), 1, Qt::DashDotDotLine);
    SAverage = addSeries(chart, QStringLiteral("Average"), armColour(0), 1, Qt::DashDotLine);
    SGenerationBest =
        addSeries(chart, QStringLiteral("Generation's best"), armColour(3), 1, Qt::DotLine);
    SBestSoFar = addSeries(chart, QStringLiteral("Best so far"), armColour(1), 2, Qt::SolidLine);
    SOptimum = addSeries(chart, QStringLiteral("Optimum"), armColour(2), 1, Qt::DashLine);
    // CustomDashLine draws nothing useful until a dash pattern is set, which the block below does.
    SDiversity = addSeries(chart, QStringLiteral("Diversity"), armColour(5), 1, Qt::CustomDashLine);
    {
        QPen pen = SDiversity->pen();
        pen.setDashPattern({8, 3}); // long dashes
        SDiversity->setPen(pen);
    }
    // Black marks with their labels shown unclipped, so a stop near the plot's edge keeps its
    // whole label.
    SStop = new QScatterSeries(chart);
    SStop->setObjectName(QStringLiteral("Stopped"));
    SStop->setName(QStringLiteral("Stopped"));
    SStop->setMarkerSize(9);
    SStop->setColor(Qt::black);
    SStop->setPointLabelsVisible(true);
    SStop->setPointLabelsClipping(false);
    chart->addSeries(SStop);
    AGeneration = new QValueAxis;
    AGeneration->setObjectName(QStringLiteral("AGeneration"));
    AGeneration->setTitleText(QStringLiteral("Generation"));
    AGeneration->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(AGeneration, Qt::AlignBottom);
    ADiversity = new QValueAxis;
    ADiversity->setObjectName(QStringLiteral("ADiversity"));
    ADiversity->setTitleText(QStringLiteral("Diversity"));
    ADiversity->setGridLineVisible(false);
    chart->addAxis(ADiversity, Qt::AlignRight);
    // Every line shares the generation axis; only diversity takes the right-hand axis, and the
    // value axis is attached in makeValueAxis.
    for (QLineSeries *series :
         {SPrevious, SWorst, SAverage, SGenerationBest, SBestSoFar, SOptimum, SDiversity})
        series->attachAxis(AGeneration);
    SStop->attachAxis(AGeneration);
    SDiversity->attachAxis(ADiversity);
    Chart = new QChartView(chart, TSConvergence);
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->setAccessibleName(QStringLiteral("Convergence chart"));
    // The lines change at every frame: an index of the scene's items would be rebuilt each time.
    Chart->scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
    // Null first, so makeValueAxis has no old axis to remove.
    AValue = nullptr;
    makeValueAxis();
    CBLogScale = new QCheckBox(QStringLiteral("&Logarithmic value axis (distance to the optimum)"),
                               TSConvergence);
    CBLogScale->setObjectName(QStringLiteral("CBLogScale"));
    TConvergenceData =
        makeDataTable("TConvergenceData", QStringLiteral("Convergence data"), TSConvergence);
    // The model holds a pointer to m_current; runStarted assigns a new record into that same
    // member, so the pointer stays valid across runs.
    m_convergenceModel = new ConvergenceModel(&m_current, TConvergenceData);
    TConvergenceData->setModel(m_convergenceModel);
    BShowTable = makeTableButton("BShowTable", TSConvergence);
    auto *convergence = new QVBoxLayout(TSConvergence);
    m_convergenceStack = new QStackedLayout;
    m_convergenceStack->addWidget(Chart);
    m_convergenceStack->addWidget(TConvergenceData);
    convergence->addLayout(m_convergenceStack, 1);
    auto *convergenceRow = new QHBoxLayout;
    convergenceRow->addWidget(CBLogScale);
    convergenceRow->addStretch();
    convergenceRow->addWidget(BShowTable);
    convergence->addLayout(convergenceRow);
    PageControl->addTab(TSConvergence, QStringLiteral("Convergence"));

    // Population.
    TSPopulation = new QWidget;
    TSPopulation->setObjectName(QStringLiteral("TSPopulation"));
    LDiversity = new QLabel(QStringLiteral("Diversity: -"), TSPopulation);
    LDiversity->setObjectName(QStringLiteral("LDiversity"));
    Population = new PopulationView(TSPopulation);
    Population->setAccessibleName(QStringLiteral("Population chart"));
    Population->setPopulation(&m_population);
    TPopulationData =
        makeDataTable("TPopulationData", QStringLiteral("Population data"), TSPopulation);
    // One model serves both the population table and the landscape table, so one sync updates
    // both.
    m_populationModel = new PopulationModel(&m_population, this);
    TPopulationData->setModel(m_populationModel);
    BShowPopulationTable = makeTableButton("BShowPopulationTable", TSPopulation);
    auto *population = new QVBoxLayout(TSPopulation);
    population->addWidget(LDiversity);
    m_populationStack = new QStackedLayout;
    m_populationStack->addWidget(Population);
    m_populationStack->addWidget(TPopulationData);
    population->addLayout(m_populationStack, 1);
    population->addWidget(BShowPopulationTable, 0, Qt::AlignRight);
    PageControl->addTab(TSPopulation, QStringLiteral("Population"));

    // Landscape.
    TSLandscape = new QWidget;
    TSLandscape->setObjectName(QStringLiteral("TSLandscape"));
    LLandscape = new QLabel(TSLandscape);
    LLandscape->setObjectName(QStringLiteral("LLandscape"));
    // Wrapped: as one line, the longest caption would widen the window.
    LLandscape->setWordWrap(true);
    // A widget rather than a layout, so the map and its table can be hidden together when there is
    // no map; the stretch below then takes their room.
    m_landscapeStack = new QStackedWidget(TSLandscape);
    Landscape = new LandscapeView(m_landscapeStack);
    Landscape->setAccessibleName(QStringLiteral("Landscape chart"));
    Landscape->setSources(&m_landscape, &m_population);
    TLandscapeData =
        makeDataTable("TLandscapeData", QStringLiteral("Landscape data"), m_landscapeStack);
    TLandscapeData->setModel(m_populationModel);
    m_landscapeStack->addWidget(Landscape);
    m_landscapeStack->addWidget(TLandscapeData);
    BShowLandscapeTable = makeTableButton("BShowLandscapeTable", TSLandscape);
    auto *landscape = new QVBoxLayout(TSLandscape);
    landscape->addWidget(LLandscape);
    landscape->addWidget(m_landscapeStack, 1);
    landscape->addStretch(); // where the map would be, when there is none
    landscape->addWidget(BShowLandscapeTable, 0, Qt::AlignRight);
    PageControl->addTab(TSLandscape, QStringLiteral("Landscape"));

    TSExperiment = new ExperimentTab;
    // Without a door, the Experiment tab gets no source of the current settings.
    if (door)
        TSExperiment->currentSettings = [door] {
            return door->currentSettings();
        };
    PageControl->addTab(TSExperiment, QStringLiteral("Experiment"));
    TSLesson = new LessonTab(door, this);
    PageControl->addTab(TSLesson, QStringLiteral("Lesson"));

    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(runRow);
    all->addWidget(PageControl, 1);

    m_frameTimer = new QTimer(this);
    m_frameTimer->setInterval(frame_interval);
    connect(m_frameTimer, &QTimer::timeout, this, &TEvolutionForm::refresh);
    // A newly shown tab is brought up to date at once, not at the next timer tick.
    connect(PageControl, &QTabWidget::currentChanged, this, &TEvolutionForm::refresh);
    // They save the Convergence chart and its runs: beside another tab (the Experiment tab has a
    // save button of its own) they would save what is not in view.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        const bool chartShown = PageControl->currentWidget() == TSConvergence;
        BSaveChart->setVisible(chartShown);
        BSaveData->setVisible(chartShown);
    });
    connect(CBRepeatSeed, &QCheckBox::clicked, this, &TEvolutionForm::CBRepeatSeedClick);
    connect(CBLogScale, &QCheckBox::clicked, this, &TEvolutionForm::CBLogScaleClick);
    // toggled rather than clicked, so a change of the checked state made by the program switches
    // the view too.
    connect(BShowTable, &QPushButton::toggled, this, &TEvolutionForm::BShowTableClick);
    connect(BShowPopulationTable, &QPushButton::toggled, this,
            &TEvolutionForm::BShowPopulationTableClick);
    connect(BShowLandscapeTable, &QPushButton::toggled, this,
            &TEvolutionForm::BShowLandscapeTableClick);
    connect(BSaveChart, &QPushButton::clicked, this, &TEvolutionForm::BSaveChartClick);
    connect(BSaveData, &QPushButton::clicked, this, &TEvolutionForm::BSaveDataClick);
    connect(BStep, &QPushButton::clicked, this, &TEvolutionForm::BStepClick);

    // The first texts and legend, before any run.
    updateSeed();
    updateLandscapeTab();
    updateLegend();
    // After the connections, so restoring another tab also refreshes it and hides the save
    // buttons; restoring the Convergence tab, already current, leaves them shown.
    restoreWindowTab(*PageControl, objectName());
    // Last, so that it is drawn over the rest.
    m_focusRing = new FocusRing(this);
}

TEvolutionForm::~TEvolutionForm() = default;

// --- what the main window passes on ---

void TEvolutionForm::runStarted()
{
    // The finishing run's least distance is worked out against its own optimum before it becomes
    // the previous run, for the logarithmic floor when the two are comparable.
    double previousLeast = std::numeric_limits<double>::infinity();
    for (const GenerationRow &row : m_current.rows)
        previousLeast = std::min(previousLeast, leastDistance(row, m_current.optimum));
    m_previousLeastDistance = previousLeast;
    // Moved, then replaced in place: the models' pointers to m_current stay valid.
    m_previous = std::move(m_current);
    m_current = RunRecord {};
    m_leastDistance = std::numeric_limits<double>::infinity();
    m_scannedRows = 0;
    m_stride = 1;
    m_drawnRows = 0;
    // Runs are numbered from m_runs; record() ignores rows while the number is still negative.
    m_current.number = m_runs++;
    m_current.optimum = define.object_value;
    m_current.function = define.function_index;
    m_current.genes = std::max<int>(define.codon_no, 0);
    // The seed the run is expected to use, if any; record() replaces it with the run's own.
    m_current.seed = m_door->nextTrainSeed();
    // Room for every generation up to the limit, so the notifications allocate nothing (unless
    // the limit is raised during the run).
    const auto generations = std::size_t(std::max<int>(define.max_generation, 0)) + 1;
    m_current.rows.reserve(generations);
    m_current.diversity.reserve(generations);
    m_started = std::chrono::steady_clock::now();

    // An empty snapshot; the -1 marks make the population and landscape tabs redraw at the next
    // frame.
    m_population = PopulationSnapshot {};
    m_shownPopulation = -1;
    m_shownLandscape = -1;
    // The view and the table are told at once, so neither keeps rows of the old population.
    Population->populationChanged();
    m_populationModel->sync();
    computeLandscape();

    LStopReason->clear();
    updateStep();
    // The next updateChart rebuilds every line and lays out the axes afresh.
    m_chartStale = true;
    m_axesStale = true;
    if (isVisible())
        refresh();
}

void TEvolutionForm::runBest(const Bench_Env &run)
{
    // The generation that reaches the optimum ends the run without show_generation.
    if (run.best_value <= m_current.optimum)
        record(run);
}

void TEvolutionForm::runGeneration(const Bench_Env &run)
{
    record(run);
}

void TEvolutionForm::runFinished(const StopReason &reason)
{
    m_current.stop = reason;
    LStopReason->setText(QString::fromStdString(stop_reason_text(reason)));
    updateStep();
    // The last rows may have been left off the stride, and the stop is to be marked: a rebuild
    // draws them.
    m_chartStale = true;
    if (isVisible())
        refresh();
}

void TEvolutionForm::record(const Bench_Env &run)
{
    if (m_current.number < 0)
        return; // a run this window was not told of
    // Seconds since runStarted, stored with each row.
    const std::chrono::duration<double> since = std::chrono::steady_clock::now() - m_started;
    // Row fields: generation, best so far, the generation's best, average, worst, and the seconds
    // elapsed.
    m_current.rows.push_back({run.generation, run.best_value, run.gen_best.fitness, run.average,
                              run.gen_worst.fitness, since.count()});
    // The diversity of every generation, so the chart has it whether the window was open or not;
    // the population tab's copy only while the window is shown.
    m_current.diversity.push_back(copyPopulation(run, isVisible() ? m_population : m_unseen));
    // The run's own seed replaces the one expected at start.
    m_current.seed = run.seed();
}

double TEvolutionForm::copyPopulation(const Bench_Env &run, PopulationSnapshot &copy)
{
    // No chromosome array means an empty copy, with zero genes.
    const int size = run.chromosomes ? run.population_size() : 0;
    // The gene count is taken from the first chromosome and used for all of them.
    const int genes = size > 0 ? run.chromosomes[0].size() : 0;
    copy.generation = run.generation;
    copy.genes = genes;
    // resize keeps the vectors' storage from one generation to the next.
    copy.fitness.resize(std::size_t(size));
    copy.values.resize(std::size_t(size) * std::size_t(genes));

    double *out = copy.values.data();
    for (int i = 0; i < size; ++i) {
        const Chromosome &chromosome = run.chromosomes[i];
        copy.fitness[std::size_t(i)] = chromosome.fitness;
        // Genes are decoded into one row-major array, chromosome after chromosome.
        for (int g = 0; g < genes; ++g, ++out)
            *out = decode_codon(chromosome.codons[g]);
    }
    // m_geneSums and m_geneSquares are scratch space kept between calls.
    copy.diversity =
        population_diversity(copy.values.data(), size, genes, m_geneSums, m_geneSquares);
    return copy.diversity;
}

void TEvolutionForm::computeLandscape()
{
    // A null image marks "no map", which updateLandscapeTab reports and landscapeDescription falls
    // back on.
    m_landscape = QImage();
    m_landscapeLow = decode_low;
    m_landscapeHigh = decode_high;
    // The range is set even when there will be no map.
    Landscape->setRange(m_landscapeLow, m_landscapeHigh);
    // Only two-gene runs with an objective get a map.
    if (m_current.genes != 2 || !objective)
        return;

    const LandscapeSamples samples = sample_landscape(landscape_samples);
    const int n = samples.n;
    const std::vector<double> &values = samples.values;
    const double least = samples.least;
    const double most = samples.most;
    // Without any finite sample, the lowest point of the last map is kept.
    if (samples.any_finite)
        m_landscapeLeast = QPointF(samples.least_x, samples.least_y);

    // A logarithmic scale above the least value keeps both the floor of a valley and the height
    // of its walls readable.
    const double span = std::log1p(most > least ? most - least : 0.0);
    m_landscape = QImage(n, n, QImage::Format_RGB32);
    for (int row = 0; row < n; ++row) {
        auto *line = reinterpret_cast<QRgb *>(m_landscape.scanLine(row));
        for (int column = 0; column < n; ++column) {
            const double value = values[std::size_t(row) * n + std::size_t(column)];
            // An infinite or NaN sample gives a non-finite t, which landscapeColor draws as the
            // highest colour.
            const double t = span > 0 ? std::log1p(value - least) / span : 0.0;
            line[column] = landscapeColor(t);
        }
    }
}

// --- drawing ---

bool TEvolutionForm::previousIsComparable() const
{
    // The grey line and its least distance are used only for a run of the same function with as
    // many genes.
    return m_previous.function == m_current.function && m_previous.genes == m_current.genes;
}

void TEvolutionForm::showEvent(QShowEvent *event)
{
    // The remembered place wins over the one beside the main window, at the first show only.
    if (!m_placeRestored && !event->spontaneous()) {
        m_placeRestored = true;
        restoreWindowPlace(*this, objectName());
    }
    QWidget::showEvent(event);
    // The run may have gone on while hidden: every tab is redrawn in full.
    m_chartStale = true;
    m_shownPopulation = -1;
    m_shownLandscape = -1;
    refresh();
    // The frame timer runs only while the window is shown; hideEvent stops it.
    m_frameTimer->start();
}

void TEvolutionForm::hideEvent(QHideEvent *event)
{
    m_frameTimer->stop();
    // Only hides the program makes, such as a close, save the window's place and tab, not a
    // minimise.
    if (!event->spontaneous())
        saveWindowPlace(*this, *PageControl, objectName());
    QWidget::hideEvent(event);
}

void TEvolutionForm::closeEvent(QCloseEvent *event)
{
    // Accepting the close of a window without WA_DeleteOnClose hides it, which reaches hideEvent.
    event->accept(); // hidden, not destroyed: it is opened again as it was
}

bool TEvolutionForm::event(QEvent *event)
{
    // Only the painting of the window is timed; its cost is added to the next frame's in
    // refresh().
    if (event->type() != QEvent::UpdateRequest)
        return QWidget::event(event);
    QElapsedTimer painting;
    painting.start();
    const bool handled = QWidget::event(event);
    m_frameCost += painting.nsecsElapsed();
    return handled;
}

void TEvolutionForm::refresh()
{
    QElapsedTimer working;
    working.start();
    draw();
    // What this frame cost, with the painting of the one before it.
    m_frameCost += working.nsecsElapsed();
    // Whole milliseconds, truncated. Example: 12 ms gives an interval of 120; 2 ms gives 20,
    // raised to 33; 40 ms gives 400, held to 250.
    const auto cost = int(m_frameCost / 1000000);
    m_frameTimer->setInterval(
        std::clamp(cost * frame_share, frame_interval, slowest_frame_interval));
    // Reset, so the painting measured in event() is charged to the next frame only.
    m_frameCost = 0;
}

void TEvolutionForm::draw()
{
    updateSeed();
    updateStep();
    // Only the tab in view is brought up to date; a tab becomes current through currentChanged,
    // which refreshes it. With the table in view, the chart is not rebuilt.
    if (PageControl->currentWidget() == TSConvergence) {
        if (BShowTable->isChecked())
            m_convergenceModel->sync();
        else
            updateChart();
    } else if (PageControl->currentWidget() == TSPopulation)
        updatePopulationTab();
    else if (PageControl->currentWidget() == TSLandscape)
        updateLandscapeTab();
}

void TEvolutionForm::updateSeed()
{
    // The seed to repeat, when the box is ticked: the current run's, or a lesson's.
    const std::optional<std::uint64_t> seed = CBRepeatSeed->isChecked() && m_door->nextTrainSeed()
        ? m_door->nextTrainSeed()
        : m_current.seed;
    LSeed->setText(seed ? QStringLiteral("Seed: %1").arg(*seed) : QStringLiteral("Seed: -"));
    // The box stays enabled while ticked, even without a seed, so it can be unticked.
    CBRepeatSeed->setEnabled(seed.has_value() || CBRepeatSeed->isChecked());
}

void TEvolutionForm::updateStep()
{
    const bool suspended = m_door->runSuspended();
    // The state is set only when it differs.
    if (BStep->isEnabled() != suspended)
        BStep->setEnabled(suspended);
}

double TEvolutionForm::toShown(double value, double optimum) const
{
    // On the linear axis values are shown as they are.
    if (!m_logScale)
        return value;
    const double distance = value - optimum;
    // A logarithmic axis takes no zero or negative value: distances at or below the floor are
    // drawn on it. Example: optimum 0, floor 0.01 and value 0 give 0.01.
    return distance > m_floor ? distance : m_floor;
}

void TEvolutionForm::makeValueAxis()
{
    QChart *chart = Chart->chart();
    // The old axis is taken off the chart, which gives it back to the caller, and deleted.
    if (AValue) {
        chart->removeAxis(AValue);
        delete AValue;
    }
    if (m_logScale) {
        auto *axis = new QLogValueAxis;
        axis->setBase(10);
        axis->setLabelFormat(QStringLiteral("%g"));
        axis->setMinorTickCount(0);
        axis->setTitleText(QStringLiteral("Distance to the optimum"));
        AValue = axis;
    } else {
        auto *axis = new QValueAxis;
        axis->setLabelFormat(QStringLiteral("%g"));
        axis->setTitleText(QStringLiteral("Objective value"));
        AValue = axis;
    }
    AValue->setObjectName(QStringLiteral("AValue"));
    chart->addAxis(AValue, Qt::AlignLeft);
    // Diversity stays on its own axis and is not attached here.
    for (QLineSeries *series : {SPrevious, SWorst, SAverage, SGenerationBest, SBestSoFar, SOptimum})
        series->attachAxis(AValue);
    SStop->attachAxis(AValue);
}

void TEvolutionForm::updateChart()
{
    const std::vector<GenerationRow> &rows = m_current.rows;
    const int count = int(rows.size());

    // The least distance above the optimum, for the logarithmic floor: one decade below the
    // power of ten under it.
    for (; m_scannedRows < count; ++m_scannedRows)
        m_leastDistance = std::min(
            m_leastDistance, leastDistance(rows[std::size_t(m_scannedRows)], m_current.optimum));
    if (m_logScale) {
        const double least =
            std::min(m_leastDistance,
                     previousIsComparable() ? m_previousLeastDistance
                                            : std::numeric_limits<double>::infinity());
        const double floor =
            std::isfinite(least) ? std::pow(10.0, std::floor(std::log10(least)) - 1) : 0.1;
        // A new floor changes every shown value, so all lines are rebuilt.
        if (floor != m_floor) {
            m_floor = floor;
            m_chartStale = true;
            m_axesStale = true;
        }
    }
    // The stride doubles until the rows fit within max_points points per line. Example: 2.5 times
    // max_points rows raise it from 1 to 4.
    while (count > m_stride * max_points) {
        m_stride *= 2;
        m_chartStale = true;
    }
    // Nothing new to draw.
    if (!m_chartStale && count == m_drawnRows)
        return;

    // m_points holds best so far, the generation's best, average and worst at indexes 0 to 3, and
    // diversity at 4; only the first four extend the value axis's extent.
    auto add = [&](int i) {
        const GenerationRow &row = rows[std::size_t(i)];
        const double x = row.generation;
        const double values[4] = {row.best_so_far, row.generation_best, row.average, row.worst};
        for (int which = 0; which < 4; ++which) {
            const double y = toShown(values[which], m_current.optimum);
            m_points[which].append({x, y});
            m_extent.add(x, y);
        }
        // Diversity is indexed like rows, since record() pushes one of each per generation; a
        // non-finite diversity leaves a gap.
        const double spread = m_current.diversity[std::size_t(i)];
        if (std::isfinite(spread)) {
            m_points[4].append({x, spread});
            m_extent.mostSpread = std::max(m_extent.mostSpread, spread);
        }
    };

    if (m_chartStale) {
        for (QList<QPointF> &points : m_points)
            points.clear();
        m_extent = Extent {};
        // Every stride-th row, then the last one if the stride skipped it, so the lines end at the
        // latest generation. Example: 10 rows at stride 4 draw rows 0, 4, 8 and 9.
        for (int i = 0; i < count; i += m_stride)
            add(i);
        if (count > 0 && (count - 1) % m_stride != 0)
            add(count - 1);

        QList<QPointF> previous;
        // An empty list when the previous run is not comparable, so its grey line is emptied.
        static const std::vector<GenerationRow> none;
        const std::vector<GenerationRow> &old = previousIsComparable() ? m_previous.rows : none;
        // The previous run's own stride: it always stays under max_points + 1 points, and need not
        // be a power of two.
        const std::size_t oldStride = old.size() / max_points + 1;
        auto addOld = [&](std::size_t i) {
            // Shown against the previous run's optimum, with the current floor.
            const QPointF point(old[i].generation, toShown(old[i].best_so_far, m_previous.optimum));
            previous.append(point);
            m_extent.add(point.x(), point.y());
        };
        for (std::size_t i = 0; i < old.size(); i += oldStride)
            addOld(i);
        if (!old.empty() && (old.size() - 1) % oldStride != 0)
            addOld(old.size() - 1);
        SPrevious->replace(previous);
    } else {
        // Between rebuilds only rows on the stride are added; an off-stride last row waits for the
        // rebuild that runFinished asks for.
        for (int i = m_drawnRows; i < count; ++i) {
            if (i % m_stride == 0)
                add(i);
        }
    }
    // The whole list in one call per series: Qt Charts redraws a line once per call, where an
    // append redraws it once per point.
    SBestSoFar->replace(m_points[0]);
    SGenerationBest->replace(m_points[1]);
    SAverage->replace(m_points[2]);
    SWorst->replace(m_points[3]);
    SDiversity->replace(m_points[4]);
    updateStopMark();
    m_drawnRows = count;
    m_chartStale = false;
    // The axes are laid out afresh after a rebuild that asked for it, else only widened.
    updateAxes(m_axesStale);
    m_axesStale = false;
    updateLegend();
}

void TEvolutionForm::updateStopMark()
{
    const StopReason &stop = m_current.stop;
    const std::vector<GenerationRow> &rows = m_current.rows;
    // No mark while running or before any row.
    if (stop.cause == StopCause::Running || rows.empty()) {
        if (SStop->count() > 0)
            SStop->clear();
        return;
    }
    // On the best so far of the generation named, or of the last one shown before it.
    auto row = std::find_if(rows.rbegin(), rows.rend(), [&stop](const GenerationRow &r) {
        return r.generation <= stop.generation;
    });
    if (row == rows.rend())
        row = rows.rbegin();
    QString label;
    switch (stop.cause) {
    case StopCause::Optimum:
        label = QStringLiteral("optimum");
        break;
    case StopCause::LastGeneration:
        label = QStringLiteral("last generation");
        break;
    default:
        label = QStringLiteral("terminated");
        break;
    }
    SStop->setPointLabelsFormat(label);
    // The mark stands at the stopping generation, at that row's best so far.
    SStop->replace({QPointF(stop.generation, toShown(row->best_so_far, m_current.optimum))});
}

void TEvolutionForm::updateLegend()
{
    QLegend *legend = Chart->chart()->legend();
    // The mark says what it is beside itself.
    for (QLegendMarker *marker : legend->markers(SStop)) {
        // The stop mark's own label says what it is, so it has no legend entry.
        if (marker->isVisible())
            marker->setVisible(false);
    }
    for (QLineSeries *series :
         {SPrevious, SWorst, SAverage, SGenerationBest, SBestSoFar, SOptimum, SDiversity}) {
        // A line without points, such as Optimum before a run or Previous run when not comparable,
        // is left out of the legend.
        const bool listed = series->count() > 0;
        for (QLegendMarker *marker : legend->markers(series)) {
            if (marker->isVisible() != listed)
                marker->setVisible(listed);
        }
    }
}

void TEvolutionForm::updateAxes(bool anew)
{
    // Ranges change only when the data leaves them, so the axes are laid out again seldom.
    const bool haveRun = m_current.number >= 0;
    const double optimum = m_logScale ? m_floor : m_current.optimum;
    // The extent takes in the optimum, or the floor on the logarithmic axis, so its line lies
    // inside the value range.
    if (haveRun)
        m_extent.add(0, optimum);

    const double lastGeneration =
        haveRun ? std::max(m_extent.lastGeneration, 1.0) : empty_generations;
    // The generation axis only grows, except on a rebuild. Example: a last generation of 340 gives
    // an axis up to 500 before nice numbers.
    const bool longer = anew || lastGeneration > AGeneration->max();
    if (longer) {
        AGeneration->setRange(0, niceAbove(lastGeneration));
        AGeneration->setTickCount(generation_ticks);
        AGeneration->applyNiceNumbers();
        // Whole generations only: the nice steps of a short axis fall between them (0.2, 0.5),
        // and the labels would read 0 0 0 0 0 1.
        const double span = AGeneration->max() - AGeneration->min();
        // Example: a run of one generation gives a 0 to 1 axis; if it stays so after nice numbers,
        // the span of 1 needs only 2 ticks, 0 and 1.
        if (span < AGeneration->tickCount() - 1)
            AGeneration->setTickCount(int(span) + 1);
    }
    if (!haveRun)
        SOptimum->clear();
    else if (longer)
        SOptimum->replace({QPointF(0, optimum), QPointF(AGeneration->max(), optimum)});

    if (anew || m_extent.mostSpread > ADiversity->max()) {
        // 20% above the largest diversity. Example: 0.5 gives 0.6 before nice numbers; no positive
        // diversity gives 0 to 1.
        ADiversity->setRange(0, m_extent.mostSpread > 0 ? m_extent.mostSpread * 1.2 : 1.0);
        ADiversity->applyNiceNumbers();
    }

    double least = m_extent.least;
    double most = m_extent.most;
    // Before any value the axis spans 0 to 1.
    if (!std::isfinite(least)) {
        least = 0.0;
        most = 1.0;
    }
    // Read through properties because AValue may be either axis class; both have min and max.
    const double low = AValue->property("min").toDouble();
    const double high = AValue->property("max").toDouble();
    if (m_logScale) {
        // The axis starts a hair below the floor. Qt Charts puts its first tick at
        // ceil(ln(min) / ln(10)), and for most powers of ten below one that quotient comes out a
        // hair above the exponent: the floor would have neither tick nor label.
        const double bottom = m_floor * (1 - 1e-9);
        // Up to the power of ten at or above the largest distance. Example: 37 gives 100; a top
        // not above the floor becomes ten times the floor.
        const double top = std::pow(10.0, std::ceil(std::log10(std::max(most, m_floor))));
        if (anew || low != bottom || top > high)
            AValue->setRange(bottom, top > m_floor ? top : m_floor * 10);
    } else if (anew || least < low || most > high) {
        // 5% of the span either side. Example: 10 to 30 gives 9 to 31; equal ends are padded by 1.
        const double pad = most > least ? (most - least) * 0.05 : 1.0;
        AValue->setRange(least - pad, most + pad);
        static_cast<QValueAxis *>(AValue)->applyNiceNumbers();
    }
}

void TEvolutionForm::updatePopulationTab()
{
    // Redrawn once per generation, not at every frame.
    if (m_population.generation == m_shownPopulation)
        return;
    m_shownPopulation = m_population.generation;
    // The copy's own diversity: the run may have gone on while the window was hidden.
    const double spread = m_population.diversity;
    LDiversity->setText(
        m_population.generation < 0 || !std::isfinite(spread)
            ? QStringLiteral("Diversity: -")
            : QStringLiteral("Diversity: %1 at generation %2 (the mean over the genes of the "
                             "standard deviation of their decoded values)")
                  .arg(numberText(spread, 6))
                  .arg(m_population.generation));
    Population->populationChanged();
    if (BShowPopulationTable->isChecked())
        m_populationModel->sync();
}

void TEvolutionForm::updateLandscapeTab()
{
    if (m_current.number < 0) {
        LLandscape->setText(QStringLiteral(
            "Nothing to draw yet: the landscape is drawn for a run with exactly two genes."));
    } else if (m_landscape.isNull()) {
        LLandscape->setText(QStringLiteral("Nothing to draw: the landscape needs a run with "
                                           "exactly two genes, and this run has %1.")
                                .arg(m_current.genes));
    } else {
        LLandscape->setText(QStringLiteral("The objective over the decode range, gene 0 across and "
                                           "gene 1 up; dark is low, yellow high. The dots are the "
                                           "population."));
    }
    // Without a map the view and its table are hidden and the button disabled, leaving only the
    // reason in the label.
    m_landscapeStack->setVisible(!m_landscape.isNull());
    BShowLandscapeTable->setEnabled(!m_landscape.isNull());
    // The dots move once per generation; the shared table is synced only while shown here.
    if (m_population.generation != m_shownLandscape) {
        m_shownLandscape = m_population.generation;
        Landscape->update();
        if (BShowLandscapeTable->isChecked())
            m_populationModel->sync();
    }
}

// --- the charts in words ---

QString TEvolutionForm::convergenceDescription() const
{
    // No run and a run without rows get different answers.
    if (m_current.rows.empty())
        return m_current.number < 0 ? QStringLiteral("No run yet.")
                                    : QStringLiteral("No generation yet.");
    const GenerationRow &last = m_current.rows.back();
    QString text = QStringLiteral("Best so far %1 at generation %2; generation's best %3; "
                                  "average %4; worst %5")
                       .arg(numberText(last.best_so_far, 6))
                       .arg(last.generation)
                       .arg(numberText(last.generation_best, 6), numberText(last.average, 6),
                            numberText(last.worst, 6));
    // The last diversity belongs to the last row, as both grow together.
    const double spread = m_current.diversity.empty() ? std::numeric_limits<double>::quiet_NaN()
                                                      : m_current.diversity.back();
    if (std::isfinite(spread))
        text += QStringLiteral("; diversity %1").arg(numberText(spread, 6));
    text += QStringLiteral("; optimum %1.").arg(numberText(m_current.optimum, 6));
    return text;
}

QString TEvolutionForm::populationDescription() const
{
    const PopulationSnapshot &population = m_population;
    if (population.generation < 0 || population.fitness.empty())
        return QStringLiteral("No population yet.");
    // The lowest and highest values of the population shown.
    const auto [least, most] =
        std::minmax_element(population.fitness.begin(), population.fitness.end());
    QString text = QStringLiteral("Generation %1: %2 chromosomes of %3 genes, best at the top, "
                                  "values from %4 to %5")
                       .arg(population.generation)
                       .arg(population.size())
                       .arg(population.genes)
                       .arg(numberText(*least, 6), numberText(*most, 6));
    if (std::isfinite(population.diversity))
        text += QStringLiteral("; diversity %1").arg(numberText(population.diversity, 6));
    return text + QLatin1Char('.');
}

QString TEvolutionForm::landscapeDescription() const
{
    // Without a map the reader hears the same reason as the label shows.
    if (m_landscape.isNull())
        return LLandscape->text();
    QString text =
        QStringLiteral("The objective over gene 0 and gene 1 from %1 to %2, lowest "
                       "near (%3, %4)")
            .arg(numberText(m_landscapeLow, 6), numberText(m_landscapeHigh, 6),
                 numberText(m_landscapeLeast.x(), 6), numberText(m_landscapeLeast.y(), 6));
    if (m_population.generation >= 0)
        text += QStringLiteral("; the %1 chromosomes of generation %2 on it")
                    .arg(m_population.size())
                    .arg(m_population.generation);
    return text + QLatin1Char('.');
}

// --- handlers ---

void TEvolutionForm::BShowTableClick(bool table)
{
    // Synced before the switch, so the table appears with the current rows.
    if (table)
        m_convergenceModel->sync();
    m_convergenceStack->setCurrentIndex(table ? 1 : 0);
    // While the table was shown draw() skipped the chart: it is brought up to date on the way
    // back.
    if (!table)
        refresh();
}

void TEvolutionForm::BShowPopulationTableClick(bool table)
{
    if (table)
        m_populationModel->sync();
    m_populationStack->setCurrentIndex(table ? 1 : 0);
}

void TEvolutionForm::BShowLandscapeTableClick(bool table)
{
    if (table)
        m_populationModel->sync();
    m_landscapeStack->setCurrentIndex(table ? 1 : 0);
}

void TEvolutionForm::CBRepeatSeedClick()
{
    // Ticking hands the current run's seed to the next Train; ticking before any seed, or
    // unticking, clears it.
    if (CBRepeatSeed->isChecked() && m_current.seed)
        m_door->setNextTrainSeed(m_current.seed);
    else
        m_door->setNextTrainSeed(std::nullopt);
    // The box then shows what the door holds: ticking with no seed unticks it.
    CBRepeatSeed->setChecked(m_door->nextTrainSeed().has_value());
}

void TEvolutionForm::repeatSeed(std::optional<std::uint64_t> seed)
{
    // A seed given from outside, such as a lesson's; none unticks the box.
    m_door->setNextTrainSeed(seed);
    CBRepeatSeed->setChecked(seed.has_value());
    updateSeed();
}

void TEvolutionForm::BStepClick()
{
    m_door->step();
    updateStep();
}

void TEvolutionForm::CBLogScaleClick()
{
    m_logScale = CBLogScale->isChecked();
    // Emptied first: a logarithmic axis must never meet the values of the linear view.
    for (QLineSeries *series : {SPrevious, SWorst, SAverage, SGenerationBest, SBestSoFar, SOptimum})
        series->clear();
    SStop->clear();
    makeValueAxis();
    m_chartStale = true;
    m_axesStale = true;
    // Rebuilt at once, whatever tab is in view.
    updateChart();
}

QString TEvolutionForm::suggestedPath(const QString &extension) const
{
    // Named after the run's seed when known, in the home folder.
    const QString name = m_current.seed
        ? QStringLiteral("varnelo-seed-%1.%2").arg(*m_current.seed).arg(extension)
        : QStringLiteral("varnelo.%1").arg(extension);
    return QDir::home().filePath(name);
}

QString TEvolutionForm::chartCaption() const
{
    // No caption before a run, or for a function index outside function_names.
    if (m_current.number < 0 || m_current.function < 0 || m_current.function >= function_count)
        return {};
    const auto seedText = [](const RunRecord &run) {
        // A run without a known seed reads "unknown".
        return run.seed ? QString::number(*run.seed) : QStringLiteral("unknown");
    };
    QString caption = QStringLiteral("%1, %2 genes; seed %3")
                          .arg(qtText(function_names[static_cast<std::size_t>(m_current.function)]))
                          .arg(m_current.genes)
                          .arg(seedText(m_current));
    if (previousIsComparable() && !m_previous.rows.empty())
        caption += QStringLiteral("; grey: the run before, seed %1").arg(seedText(m_previous));
    return caption;
}

void TEvolutionForm::BSaveChartClick()
{
    const QString path =
        chooseFile(this, QStringLiteral("Save chart as PNG"), suggestedPath(QStringLiteral("png")),
                   QStringLiteral("PNG images (*.png)"));
    if (path.isEmpty())
        return;
    // Brought up to date first, so the picture has the latest rows even between frames or while
    // the table is in view.
    updateChart();
    savePicture(path, *Chart, chartCaption());
}

void TEvolutionForm::BSaveDataClick()
{
    if (m_previous.rows.empty() && m_current.rows.empty()) {
        show_message(QStringLiteral("Nothing to save: no generation has been recorded yet."));
        return;
    }
    const QString path =
        chooseFile(this, QStringLiteral("Save data as CSV"), suggestedPath(QStringLiteral("csv")),
                   QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    std::ostringstream out;
    write_csv_header(out);
    // The previous run first, then the current; a record never started is skipped, and an unknown
    // seed is written as 0.
    for (const RunRecord *run : {&m_previous, &m_current}) {
        if (run->number < 0)
            continue;
        for (const GenerationRow &row : run->rows)
            write_csv_row(out, run->number, run->seed.value_or(0), row);
    }
    saveFile(path, QByteArray::fromStdString(out.str()));
}
