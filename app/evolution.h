// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Evolution window: beside the main window, it follows the current run as it goes.
//  - Convergence: per generation the best so far, the generation's best, the average and the
//    worst, a line at the known optimum, and the population's diversity on a second axis. The
//    value axis is linear, or logarithmic in the distance to the optimum (value - optimum; points
//    at or below the optimum sit on the axis' floor). The previous run stays in grey until the
//    next Train.
//  - Population: the latest generation, one row of gene cells per chromosome coloured like the
//    best-chromosome strip, best at the top, and its diversity (the mean over the genes of the
//    standard deviation of their decoded values).
//  - Experiment: arms of settings run many times in child processes, compared (experimenttab.h).
//  - Lesson: built-in and saved lessons, opened into both windows, written and saved (lessontab.h).
//  - Landscape: for a run with two genes, the objective over the decode range with the population
//    on it; for any other gene number one line says why there is nothing to draw.
// Above the tabs the run's seed, a box that makes the next Train repeat it, and export on request;
// under them Step, which makes one generation of the suspended run and suspends it again (Alt+P),
// and why the last run stopped, which the Convergence chart marks at the generation it names.
// The window's place, size and tab are remembered between sessions (windowplace.h).
//
// Contract with the main window, whose RunWatcher it is (everything on the main thread):
//  - runBest and runGeneration run inside the run's notifications while the run is blocked. They
//    take the statistics and the diversity of every generation, into storage reserved at Train,
//    shown or not, and keep the population for the population tab only while this window is
//    shown. The generation that reaches the optimum has no show_generation: its row is taken in
//    show_best.
//  - drawing never happens inside a notification: a timer at screen rate brings the shown tab up
//    to date with what has been copied, and only while the window is shown.
//  - closing the window only hides it; the run never depends on it.
//  - runStarted computes the landscape of a two-gene run once, before the run starts: it calls the
//    objective on the main thread, whose random source is not the run's.
//  - Step goes through the main window (stepRun), which touches the run under the same lock as its
//    own run buttons. Its buttons and state do not change: a stepped run stays suspended to it.

#include "savefile.h"
#include "generationrow.h"
#include "runwatcher.h"

#include <QAbstractTableModel>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

QT_BEGIN_NAMESPACE
class QAbstractAxis;
class QCheckBox;
class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QPushButton;
class QStackedLayout;
class QStackedWidget;
class QTableView;
class QScatterSeries;
class QTabWidget;
class QTimer;
class QValueAxis;
QT_END_NAMESPACE

namespace controls {
class BitButton;
}
class ExperimentTab;
class FocusRing;
class LessonTab;
class MainWindowDoor;

// One generation of the population as the window copied it.
struct PopulationSnapshot
{
    int generation = -1; // -1: nothing copied yet
    int genes = 0;
    std::vector<double> values; // decoded genes, chromosome after chromosome, `genes` each
    std::vector<double> fitness; // objective value of each chromosome
    // Not a number until a population with genes has been copied.
    double diversity = std::numeric_limits<double>::quiet_NaN();
    int size() const { return static_cast<int>(fitness.size()); }
    // The chromosomes from the lowest objective value to the highest, ties in chromosome order.
    void rank(std::vector<int> &order) const;
};

// One run as the window keeps it.
struct RunRecord
{
    int number = -1; // Trains counted from 0 while the window exists; -1: no run
    std::optional<std::uint64_t> seed; // known from the run's first notification
    double optimum = 0.0; // define.object_value at Train
    int function = -1; // define.function_index at Train
    int genes = 0; // define.codon_no at Train
    std::vector<GenerationRow> rows; // every generation the run showed, in order
    std::vector<double> diversity; // one per row; not a number where the population had no genes
    StopReason stop; // why the run ended; StopCause::Running until it has
};

// A run's generations as a read-only table: generation, best so far, generation's best, average,
// worst and diversity, numbers as the window writes them. It reads the record it is given, and
// learns of new rows only at sync(), so that a run that goes on unseen costs it nothing.
class ConvergenceModel : public QAbstractTableModel
{
public:
    explicit ConvergenceModel(const RunRecord *record, QObject *parent = nullptr);
    // Adds the rows the record gained since the last call; starts over for another run.
    void sync();
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const RunRecord *m_record;
    int m_number = -1; // the run the rows are of
    int m_rows = 0;
};

// A population as a read-only table, one chromosome a row from the lowest objective value: its
// rank, its number, its value and its decoded genes, numbers as the window writes them. It reads
// the snapshot it is given, and learns of a new one only at sync().
class PopulationModel : public QAbstractTableModel
{
public:
    explicit PopulationModel(const PopulationSnapshot *population, QObject *parent = nullptr);
    // Takes in the snapshot as it is now; the rows stay (and with them the view's place and
    // selection) while the population keeps its size and genes.
    void sync();
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const PopulationSnapshot *m_population;
    std::vector<int> m_order; // chromosome of each row
    int m_genes = 0;
    int m_generation = -1; // the generation the rows are of
};

// The population tab's picture: row r is the chromosome with the r-th lowest objective value
// (ties in chromosome order), cell g its gene g in the strip's colour; the value is written
// beside each row when a row is as tall as a line of text.
class PopulationView : public QWidget
{
    Q_OBJECT
public:
    explicit PopulationView(QWidget *parent = nullptr);

    // Reads `population` (owned by the caller) at every paint; call populationChanged() when it
    // has changed.
    void setPopulation(const PopulationSnapshot *population);
    void populationChanged();

    int rows() const;
    int rowChromosome(int row) const;
    double rowValue(int row) const;
    // Where row `row`, gene `gene` is drawn; with outlines, its inside.
    QRect cellRect(int row, int gene) const;
    bool valuesShown() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Layout
    {
        QRect cells; // the whole grid of cells
        int rowHeight = 0; // 0 when the rows are squeezed below a pixel each
        int cellWidth = 0;
        bool outlines = false;
        bool values = false;
    };
    Layout layout() const;

    const PopulationSnapshot *m_population = nullptr;
    std::vector<int> m_order;
};

// The landscape tab's picture: the cached objective map of a two-gene run, scaled into a square,
// gene 0 across and gene 1 up, and the population as white dots.
class LandscapeView : public QWidget
{
    Q_OBJECT
public:
    explicit LandscapeView(QWidget *parent = nullptr);

    // All owned by the caller; `map` may be null (nothing drawn).
    void setSources(const QImage *map, const PopulationSnapshot *population);
    // The decode range the map covers, on both axes.
    void setRange(double low, double high);

    QRect mapRect() const;
    // Where the point (x, y) of the decode range is drawn.
    QPointF placeOf(double x, double y) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QImage *m_map = nullptr;
    const PopulationSnapshot *m_population = nullptr;
    double m_low = 0.0;
    double m_high = 1.0;
};

class TEvolutionForm : public QWidget, public RunWatcher
{
    Q_OBJECT
public:
    // The main window's Evolution window, made hidden: a window of its own that `owner` owns
    // (none in tests), and that reaches the main window through `door`; the main window
    // subscribes it and outlives it.
    TEvolutionForm(MainWindowDoor *door, QWidget *owner);
    ~TEvolutionForm() override;

    // --- RunWatcher ---
    void runStarted() override;
    void runBest(const Bench_Env &run) override;
    void runGeneration(const Bench_Env &run) override;
    void runFinished(const StopReason &reason) override;

    // --- handlers ---
    void CBRepeatSeedClick();
    // Makes every Train use `seed` and ticks the box, or clears both (a lesson's seed).
    void repeatSeed(std::optional<std::uint64_t> seed);
    void CBLogScaleClick();
    void BSaveChartClick();
    void BSaveDataClick();
    // Steps the current run when it is suspended; does nothing otherwise.
    void BStepClick();
    // The frame timer's work: the seed, the chart and the shown tab brought up to date. Frames
    // come about 30 times a second, less often when drawing them costs more than a tenth of that.
    void refresh();

    // Asks for the file to save to; the system's dialog unless replaced (tests).
    FileChooser chooseFile = saveFileDialog();

    const RunRecord &currentRun() const { return m_current; }
    // What a saved chart says under it: the current run's function, genes and seed, and the grey
    // run's seed when it is drawn; empty before the first run.
    QString chartCaption() const;
    const RunRecord &previousRun() const { return m_previous; }
    const PopulationSnapshot &population() const { return m_population; }
    // The objective map of the current run; null unless it has two genes.
    const QImage &landscape() const { return m_landscape; }
    // The lowest sample of the map, as a point of the decode range.
    QPointF landscapeLeast() const { return m_landscapeLeast; }
    // The value axis' floor in the logarithmic view.
    double logFloor() const { return m_floor; }
    // What the charts show, in a sentence or two for a screen reader; worked out when asked.
    QString convergenceDescription() const;
    QString populationDescription() const;
    QString landscapeDescription() const;
    // Shows the Convergence chart's figures as a table, or the chart again.
    void BShowTableClick(bool table);
    // The same for the population's picture and for the landscape: the population as a table.
    void BShowPopulationTableClick(bool table);
    void BShowLandscapeTableClick(bool table);

    // Points per series above which the chart keeps only every second, fourth... generation. A
    // rebuild also draws the latest generation; between rebuilds it may lag by less than a stride.
    static constexpr int max_points = 400;
    // Samples per side of the landscape map.
    static constexpr int landscape_samples = 160;

    // --- the window's controls; each one's objectName is its member name ---
    QLabel *LSeed;
    QCheckBox *CBRepeatSeed;
    controls::BitButton *BSaveChart;
    controls::BitButton *BSaveData;
    QTabWidget *PageControl;
    controls::BitButton *BStep; // enabled while a run exists and is suspended
    QLabel *LStopReason; // why the last run stopped; empty while it goes

    QWidget *TSConvergence;
    QChartView *Chart;
    QCheckBox *CBLogScale;
    QLineSeries *SBestSoFar;
    QLineSeries *SGenerationBest;
    QLineSeries *SAverage;
    QLineSeries *SWorst;
    QLineSeries *SOptimum;
    QLineSeries *SPrevious;
    QLineSeries *SDiversity;
    // One point where the run stopped, on its best so far, labelled with why; none while it goes.
    QScatterSeries *SStop;
    QValueAxis *AGeneration;
    QAbstractAxis *AValue; // a QValueAxis, or a QLogValueAxis in the logarithmic view
    QValueAxis *ADiversity;
    QPushButton *BShowTable; // checked: TConvergenceData in the chart's place
    QTableView *TConvergenceData;

    QWidget *TSPopulation;
    QLabel *LDiversity;
    PopulationView *Population;
    QPushButton *BShowPopulationTable; // checked: TPopulationData in the picture's place
    QTableView *TPopulationData;

    QWidget *TSLandscape;
    QLabel *LLandscape;
    LandscapeView *Landscape;
    QPushButton *BShowLandscapeTable; // checked: TLandscapeData in the map's place
    QTableView *TLandscapeData; // the population, its two genes the dots' places

    ExperimentTab *TSExperiment;
    LessonTab *TSLesson;

protected:
    bool event(QEvent *event) override; // times the painting
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Decodes the population into `copy` and returns its diversity.
    double copyPopulation(const Bench_Env &run, PopulationSnapshot &copy);
    void record(const Bench_Env &run);
    void draw();
    void computeLandscape();
    // The grey line is drawn only beside a run of the same function and gene number.
    bool previousIsComparable() const;
    void makeValueAxis();
    void updateChart();
    // Lists in the legend the series that hold points, and only those.
    void updateLegend();
    // Widens the ranges to what is drawn; `anew` sets them from it.
    void updateAxes(bool anew);
    void updateSeed();
    void updateStep();
    // Puts the stop mark where the current run stopped, or takes it away.
    void updateStopMark();
    void updatePopulationTab();
    void updateLandscapeTab();
    double toShown(double value, double optimum) const;
    QString suggestedPath(const QString &extension) const;

    MainWindowDoor *m_door; // the main window
    QStackedLayout *m_convergenceStack;
    ConvergenceModel *m_convergenceModel;
    QStackedLayout *m_populationStack;
    QStackedWidget *m_landscapeStack; // hidden, with the map, unless the run has two genes
    PopulationModel *m_populationModel; // for both tables
    FocusRing *m_focusRing;
    QTimer *m_frameTimer;
    qint64 m_frameCost = 0; // nanoseconds spent drawing since the last frame

    RunRecord m_current;
    RunRecord m_previous;
    int m_runs = 0;
    std::chrono::steady_clock::time_point m_started;

    PopulationSnapshot m_population;
    // Where the population is decoded for its diversity while the window is hidden.
    PopulationSnapshot m_unseen;
    std::vector<double> m_geneSums; // per gene, reused by every copy
    std::vector<double> m_geneSquares; // likewise

    QImage m_landscape;
    QPointF m_landscapeLeast;
    double m_landscapeLow = 0.0;
    double m_landscapeHigh = 1.0;

    // What the chart shows of m_current.rows.
    bool m_logScale = false;
    bool m_chartStale = true; // the series to be rebuilt at the next frame
    // The axes to be set from the data at the next frame (a new run, another scale); otherwise
    // they only widen, so that thinning the series out moves nothing.
    bool m_axesStale = true;
    int m_stride = 1; // rows per point
    int m_drawnRows = 0;
    // The points of the best so far, the generation's best, the average, the worst and the
    // diversity, as the series hold them.
    QList<QPointF> m_points[5];
    // What the drawn points span.
    struct Extent
    {
        double lastGeneration = 0.0;
        double least = std::numeric_limits<double>::infinity();
        double most = -std::numeric_limits<double>::infinity();
        double mostSpread = 0.0;
        void add(double x, double y)
        {
            lastGeneration = std::max(lastGeneration, x);
            least = std::min(least, y);
            most = std::max(most, y);
        }
    };
    Extent m_extent;
    // The least distance above the optimum in the rows scanned so far, and in the previous run.
    int m_scannedRows = 0;
    double m_leastDistance = std::numeric_limits<double>::infinity();
    double m_previousLeastDistance = std::numeric_limits<double>::infinity();
    double m_floor = 0.1;
    int m_shownPopulation = -1; // generation the population tab last drew
    int m_shownLandscape = -1;
    bool m_placeRestored = false; // the remembered place was tried at the first show
};
