// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Evolution window: the chart against what the run's notifications carried, the previous run
// in grey, the diversity of a run the window was opened late on, the legend and the axes' labels,
// the logarithmic view of a negative optimum, the population's rows, the landscape, captions that
// leave the window's size alone, seed replay, and export with its errors.

#include "apptesting.h"

#include "bitbutton.h"
#include "environ.h"
#include "evolution.h"
#include "experimenttab.h"
#include "functions.h"
#include "label.h"
#include "mainfu.h"
#include "message.h"
#include "qtmainthreadhost.h"
#include "thread.h"

#include <QAccessible>
#include <QCheckBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace apptesting;
using namespace std::chrono_literals;

namespace {

// A row without its time, which no two runs share.
using Figures = std::array<double, 5>;

Figures figures(const GenerationRow &row)
{
    return {double(row.generation), row.best_so_far, row.generation_best, row.average, row.worst};
}

QList<Figures> figuresOf(const std::vector<GenerationRow> &rows)
{
    QList<Figures> result;
    for (const GenerationRow &row : rows)
        result << figures(row);
    return result;
}

// The texts of the labels drawn along one edge of the chart's plot area (Qt::AlignBottom or
// Qt::AlignLeft), from the origin outwards, with where each one's middle is; the axis titles and
// the legend left out.
QList<std::pair<QString, QPointF>> axisLabels(QChartView *view, Qt::Alignment edge)
{
    // The layout brought up to date, and the items of a replaced axis gone.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QChart *chart = view->chart();
    const QRectF plot = chart->plotArea();
    QStringList titles;
    for (const QAbstractAxis *axis : chart->axes())
        titles << axis->titleText();
    QList<std::pair<QString, QPointF>> labels;
    for (QGraphicsItem *item : view->scene()->items()) {
        auto *text = dynamic_cast<QGraphicsTextItem *>(item);
        if (!text || !text->isVisible() || chart->legend()->isAncestorOf(text)
            || titles.contains(text->toPlainText()))
            continue;
        const QRectF at = text->sceneBoundingRect();
        const bool below = at.top() >= plot.bottom() - 1 && at.center().x() >= plot.left() - 1
            && at.center().x() <= plot.right() + 1;
        const bool left = at.right() <= plot.left() + 1;
        if ((edge == Qt::AlignBottom && below) || (edge == Qt::AlignLeft && left))
            labels.append({text->toPlainText(), at.center()});
    }
    std::sort(labels.begin(), labels.end(), [edge](const auto &a, const auto &b) {
        return edge == Qt::AlignBottom ? a.second.x() < b.second.x() : a.second.y() > b.second.y();
    });
    return labels;
}

// The names the legend lists, in its order.
QStringList listed(QChartView *view)
{
    QStringList names;
    for (const QLegendMarker *marker : view->chart()->legend()->markers()) {
        if (marker->isVisible())
            names << marker->label();
    }
    return names;
}

QList<QPointF> column(const QList<Figures> &rows, int which)
{
    QList<QPointF> points;
    for (const Figures &row : rows)
        points << QPointF(row[0], row[std::size_t(which)]);
    return points;
}

// Records what the notifications carried, as a second watcher beside the Evolution window.
class Spy : public RunWatcher
{
public:
    void runStarted() override { rows.clear(); }
    void runBest(const Bench_Env &run) override
    {
        if (run.best_value <= define.object_value)
            take(run);
    }
    void runGeneration(const Bench_Env &run) override { take(run); }
    void runFinished(const StopReason &) override { }

    QList<Figures> rows;

private:
    void take(const Bench_Env &run)
    {
        rows << Figures {double(run.generation), run.best_value, run.gen_best.fitness, run.average,
                         run.gen_worst.fitness};
    }
};

} // namespace

class EvolutionTest : public QObject, protected apptesting::MainWindowSuite
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void chartButtonOpensAWindowThatLeavesTheRunAlone();
    void seriesHoldWhatTheNotificationsCarried_data();
    void seriesHoldWhatTheNotificationsCarried();
    void previousRunStaysInGreyUntilTheNextTrain();
    void diversityOfARunOpenedLate();
    void legendListsOnlySeriesWithPoints();
    void generationAxisInWholeGenerations_data();
    void generationAxisInWholeGenerations();
    void logarithmicAxisOfANegativeOptimum();
    void logarithmicFloorIsLabelled_data();
    void logarithmicFloorIsLabelled();
    void populationRowsSortedAndColoured();
    void landscapeOfTwoGenes_data();
    void landscapeOfTwoGenes();
    void landscapeOfOtherGeneNumbers();
    void captionsKeepTheWindowsSize_data();
    void captionsKeepTheWindowsSize();
    void repeatedSeedReplaysTheRun();
    void exportWritesOnlyWhenAsked();
    void nothingToExport_data();
    void nothingToExport();
    void writeErrorShowsAMessageAndChangesNothing_data();
    void writeErrorShowsAMessageAndChangesNothing();
    void stepMakesOneGenerationOfTheSuspendedRun();
    void whyTheRunStopped_data();
    void whyTheRunStopped();
    void chartsSayWhatTheyShow();
    void convergenceShownAsATable();
    void populationShownAsATable();

private:
    TEvolutionForm *evolution() const { return m_form->Evolution; }
    // Trains with the settings in `define` and waits until the window is idle again.
    void trainToTheEnd();
    // The run's notifications, made by hand for a run that was never started.
    void showGeneration(Bench_Env &run, int generation, double best, double generationBest,
                        double average, double worst);

    Spy m_spy;
};

void EvolutionTest::initTestCase()
{
    startSuite(WithMessageBox);
}

void EvolutionTest::cleanupTestCase()
{
    endSuite();
}

void EvolutionTest::init()
{
    resetDefine();
    define.population = 20;
    define.delay = 0;
    QVERIFY(openMainWindow());
    m_form->addRunWatcher(&m_spy);
    m_spy.rows.clear();
}

void EvolutionTest::cleanup()
{
    m_form.reset();
    QVERIFY(platform::Thread::wait_for_all(3s));
}

void EvolutionTest::trainToTheEnd()
{
    m_form->BTrain->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_form->BTrain->isEnabled(), 20000);
    evolution()->refresh();
}

void EvolutionTest::showGeneration(Bench_Env &run, int generation, double best,
                                   double generationBest, double average, double worst)
{
    run.generation = generation;
    run.best_value = best;
    run.gen_best.fitness = generationBest;
    run.average = average;
    run.gen_worst.fitness = worst;
    m_form->show_generation(run);
}

void EvolutionTest::chartButtonOpensAWindowThatLeavesTheRunAlone()
{
    QVERIFY(!evolution()->isVisible());
    QCOMPARE(m_form->BChart->text(), QStringLiteral("C&hart"));
    QCOMPARE(m_form->BChart->geometry(), QRect(8, 16, 65, 25));
    m_form->BChart->click();
    QVERIFY(QTest::qWaitForWindowExposed(evolution()));
    QVERIFY(evolution()->isWindow());
    // Placed on the screen beside the main window, not in the screen's corner.
    const QRect room = evolution()->screen()->availableGeometry();
    QVERIFY(room.contains(evolution()->frameGeometry()));
    QVERIFY(evolution()->frameGeometry().topLeft() != room.topLeft());
    QCOMPARE(evolution()->windowTitle(), QStringLiteral("Evolution"));
    // Convergence, Population, Landscape, Experiment, Lesson.
    QCOMPARE(evolution()->PageControl->count(), 5);
    // The chart's own save buttons stand beside the chart only.
    QVERIFY(evolution()->BSaveChart->isVisible() && evolution()->BSaveData->isVisible());
    evolution()->PageControl->setCurrentWidget(evolution()->TSExperiment);
    QVERIFY(!evolution()->BSaveChart->isVisible() && !evolution()->BSaveData->isVisible());
    evolution()->PageControl->setCurrentWidget(evolution()->TSConvergence);
    QVERIFY(evolution()->BSaveChart->isVisible());

    define.delay = 5;
    m_form->BTrain->click();
    QTRY_VERIFY(m_form->LGeneration->text().toInt() > 2);
    QVERIFY(evolution()->close());
    QVERIFY(!evolution()->isVisible());
    const int closedAt = m_form->LGeneration->text().toInt();
    QTRY_VERIFY(m_form->LGeneration->text().toInt() > closedAt + 2);
    QCOMPARE(stateMismatch(*m_form, Shown::Running), QString());
    // The statistics and the diversity are still taken; the population is not.
    const RunRecord &run = evolution()->currentRun();
    QVERIFY(run.rows.size() > std::size_t(closedAt + 2));
    QVERIFY(std::isfinite(run.diversity.back()));
    QVERIFY(evolution()->population().generation <= closedAt);

    m_form->BChart->click(); // open again, on the same run
    QVERIFY(QTest::qWaitForWindowExposed(evolution()));
    m_form->BTerminate->click();
    QCOMPARE(stateMismatch(*m_form, Shown::Idle), QString());
}

void EvolutionTest::seriesHoldWhatTheNotificationsCarried_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<int>("genes");
    QTest::addColumn<int>("lastGeneration");
    QTest::addColumn<bool>("reachesOptimum");

    QTest::newRow("Griewank to the generation limit") << 2 << 5 << 25 << false;
    // The last row comes from show_best: the run ends there, without show_generation.
    QTest::newRow("Uniary to its optimum") << 0 << 4 << 1000 << true;
}

void EvolutionTest::seriesHoldWhatTheNotificationsCarried()
{
    QFETCH(int, function);
    QFETCH(int, genes);
    QFETCH(int, lastGeneration);
    QFETCH(bool, reachesOptimum);

    pick(m_form->CBFunction, function);
    define.codon_no = genes;
    define.max_generation = lastGeneration;
    m_form->BChart->click();
    trainToTheEnd();

    const QList<Figures> carried = m_spy.rows;
    QVERIFY(!carried.isEmpty());
    QCOMPARE(carried.back()[1] <= define.object_value, reachesOptimum);
    if (!reachesOptimum)
        QCOMPARE(carried.size(), lastGeneration + 1);
    QCOMPARE(figuresOf(evolution()->currentRun().rows), carried);

    QCOMPARE(evolution()->SBestSoFar->points(), column(carried, 1));
    QCOMPARE(evolution()->SGenerationBest->points(), column(carried, 2));
    QCOMPARE(evolution()->SAverage->points(), column(carried, 3));
    QCOMPARE(evolution()->SWorst->points(), column(carried, 4));
    // The window was open from the start: a diversity for every generation.
    QCOMPARE(evolution()->SDiversity->count(), carried.size());
    const QList<QPointF> optimum = evolution()->SOptimum->points();
    QCOMPARE(optimum.size(), 2);
    QCOMPARE(optimum[0].y(), define.object_value.load());
    QCOMPARE(optimum[1].y(), define.object_value.load());
    QVERIFY(evolution()->SPrevious->points().isEmpty());
    // The seed is the run's.
    QVERIFY(evolution()->currentRun().seed.has_value());
    QCOMPARE(evolution()->LSeed->text(),
             QStringLiteral("Seed: %1").arg(*evolution()->currentRun().seed));
}

void EvolutionTest::previousRunStaysInGreyUntilTheNextTrain()
{
    pick(m_form->CBFunction, 1); // the Sphere model
    define.max_generation = 12;
    m_form->BChart->click();
    trainToTheEnd();
    const QList<Figures> first = m_spy.rows;

    define.max_generation = 7;
    m_form->BTrain->click();
    // Afresh at once: nothing of the new run has been shown yet, the old one is grey.
    QVERIFY(evolution()->SBestSoFar->points().isEmpty());
    QCOMPARE(evolution()->SPrevious->points(), column(first, 1));
    QTRY_VERIFY_WITH_TIMEOUT(m_form->BTrain->isEnabled(), 20000);
    evolution()->refresh();

    QCOMPARE(evolution()->SPrevious->points(), column(first, 1));
    const QColor grey = evolution()->SPrevious->pen().color();
    QVERIFY(grey.red() == grey.green() && grey.green() == grey.blue() && grey.red() > 0
            && grey.red() < 255);
    QCOMPARE(evolution()->SBestSoFar->points(), column(m_spy.rows, 1));
    QCOMPARE(evolution()->SBestSoFar->count(), 8);
    QCOMPARE(evolution()->previousRun().number, 0);
    QCOMPARE(evolution()->currentRun().number, 1);

    // A third Train drops the first run and greys the second.
    const QList<Figures> second = m_spy.rows;
    trainToTheEnd();
    QCOMPARE(evolution()->SPrevious->points(), column(second, 1));

    // Beside a run of another function, or of another gene number, the grey line would compare
    // nothing: it is left out, and comes back once two runs are alike again.
    pick(m_form->CBFunction, 2); // Griewank
    trainToTheEnd();
    QVERIFY(evolution()->SPrevious->points().isEmpty());
    m_form->CBCodon_no->setText(QStringLiteral("7"));
    m_form->CBCodon_noChange();
    trainToTheEnd();
    QVERIFY(evolution()->SPrevious->points().isEmpty());
    const QList<Figures> griewank = m_spy.rows;
    trainToTheEnd();
    QCOMPARE(evolution()->SPrevious->points(), column(griewank, 1));
}

void EvolutionTest::diversityOfARunOpenedLate()
{
    pick(m_form->CBFunction, 1); // the Sphere model
    define.max_generation = 30;
    define.delay = 5;
    m_form->nextSeed = 11;
    m_form->BTrain->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_form->LGeneration->text().toInt() >= 5, 10000);
    m_form->BChart->click();
    QVERIFY(QTest::qWaitForWindowExposed(evolution()));
    // At once the line covers the generations before the window was opened.
    const int drawn = evolution()->SBestSoFar->count();
    QVERIFY(drawn >= 6);
    QCOMPARE(evolution()->SDiversity->count(), drawn);
    QTRY_VERIFY_WITH_TIMEOUT(m_form->BTrain->isEnabled(), 20000);
    evolution()->refresh();
    const std::vector<double> late = evolution()->currentRun().diversity;
    QCOMPARE(late.size(), std::size_t(31));
    QCOMPARE(evolution()->SDiversity->count(), 31);

    // The same run with the window open from the start: the same figures.
    trainToTheEnd();
    QCOMPARE(evolution()->currentRun().diversity, late);
    for (double spread : late)
        QVERIFY(std::isfinite(spread) && spread >= 0);
}

void EvolutionTest::legendListsOnlySeriesWithPoints()
{
    m_form->BChart->click();
    QVERIFY(QTest::qWaitForWindowExposed(evolution()));
    QCOMPARE(listed(evolution()->Chart), QStringList());

    // Chromosomes without genes have no diversity.
    pick(m_form->CBFunction, 1);
    define.codon_no = 0;
    define.max_generation = 4;
    trainToTheEnd();
    const QStringList statistics = {"Worst", "Average", "Generation's best", "Best so far",
                                    "Optimum"};
    QCOMPARE(listed(evolution()->Chart), statistics);

    define.codon_no = 3;
    trainToTheEnd();
    QCOMPARE(listed(evolution()->Chart), statistics + QStringList("Diversity"));
    trainToTheEnd(); // a run like the one before: its grey line
    const QStringList all = QStringList("Previous run") + statistics + QStringList("Diversity");
    QCOMPARE(listed(evolution()->Chart), all);
    QTest::mouseClick(evolution()->CBLogScale, Qt::LeftButton, {},
                      QPoint(4, evolution()->CBLogScale->height() / 2));
    QCOMPARE(listed(evolution()->Chart), all);
}

void EvolutionTest::generationAxisInWholeGenerations_data()
{
    QTest::addColumn<int>("generations");
    QTest::newRow("before any run") << -1;
    QTest::newRow("a run before its first generation") << 0;
    QTest::newRow("a short run") << 4;
    QTest::newRow("a run growing past short") << 150;
}

void EvolutionTest::generationAxisInWholeGenerations()
{
    QFETCH(int, generations);
    m_form->BChart->click();
    QVERIFY(QTest::qWaitForWindowExposed(evolution()));
    Bench_Env run(true, nullptr);
    if (generations >= 0)
        evolution()->runStarted();

    // Read after every generation: the axis grows through the short ranges to the long ones.
    for (int shown = 0;; ++shown) {
        evolution()->refresh();
        QStringList texts;
        for (const auto &label : axisLabels(evolution()->Chart, Qt::AlignBottom))
            texts << label.first;
        const QByteArray where =
            QStringLiteral("%1 shown: %2").arg(shown).arg(texts.join(' ')).toUtf8();
        QVERIFY2(texts.size() >= 2 && texts.first() == QStringLiteral("0"), where);
        QVERIFY2(QSet<QString>(texts.begin(), texts.end()).size() == texts.size(), where);
        for (const QString &text : texts) {
            bool whole = false;
            text.toInt(&whole);
            QVERIFY2(whole, where);
        }
        QVERIFY2(texts.last().toInt() >= std::max(shown - 1, 1), where);
        // Steps between the ends, however short the axis was before.
        QVERIFY2(texts.size() >= std::min(texts.last().toInt() + 1, 4), where);
        if (shown >= generations)
            break;
        showGeneration(run, shown, 1.0, 1.0, 2.0, 3.0);
    }
}

void EvolutionTest::logarithmicAxisOfANegativeOptimum()
{
    pick(m_form->CBFunction, 3); // Shekel's foxholes: optimum -9
    QCOMPARE(define.object_value.load(), -9.0);
    m_form->BChart->click();
    QVERIFY(QTest::qWaitForWindowExposed(evolution()));

    // A run that is never started; its notifications are made here.
    Bench_Env run(true, nullptr);
    evolution()->runStarted();
    showGeneration(run, 0, -5.0, -5.0, -2.0, 3.0);
    showGeneration(run, 1, -8.5, -8.5, -4.0, 1.0);
    showGeneration(run, 2, -9.0, -9.0, -6.0, -1.0); // at the optimum
    showGeneration(run, 3, -9.25, -9.25, -7.0, -2.0); // below it
    evolution()->refresh();

    QTest::mouseClick(evolution()->CBLogScale, Qt::LeftButton, {},
                      QPoint(4, evolution()->CBLogScale->height() / 2));
    QVERIFY(evolution()->CBLogScale->isChecked());
    auto *axis = qobject_cast<QLogValueAxis *>(evolution()->AValue);
    QVERIFY(axis);
    QVERIFY(evolution()->SBestSoFar->attachedAxes().contains(axis));
    // The least distance above the optimum is 0.5 (-8.5); the floor is a decade below 0.1.
    const double floor = 0.01;
    QCOMPARE(evolution()->logFloor(), floor);
    QVERIFY(axis->min() <= floor && axis->min() > floor * 0.999999); // a hair below, for its label
    QVERIFY(axis->max() >= 12.0); // the worst of generation 0 is 12 above the optimum
    QCOMPARE(evolution()->SBestSoFar->points(),
             QList<QPointF>({{0, 4.0}, {1, 0.5}, {2, floor}, {3, floor}}));
    QCOMPARE(evolution()->SWorst->points(),
             QList<QPointF>({{0, 12.0}, {1, 10.0}, {2, 8.0}, {3, 7.0}}));
    for (const QPointF &point : evolution()->SOptimum->points())
        QCOMPARE(point.y(), floor);

    // Back to the values themselves.
    QTest::mouseClick(evolution()->CBLogScale, Qt::LeftButton, {},
                      QPoint(4, evolution()->CBLogScale->height() / 2));
    QVERIFY(qobject_cast<QValueAxis *>(evolution()->AValue));
    QCOMPARE(evolution()->SBestSoFar->points(),
             QList<QPointF>({{0, -5.0}, {1, -8.5}, {2, -9.0}, {3, -9.25}}));
    QVERIFY(evolution()->AValue->property("min").toDouble() <= -9.25);
}

void EvolutionTest::logarithmicFloorIsLabelled_data()
{
    QTest::addColumn<double>("leastDistance");
    QTest::addColumn<QString>("floorLabel");

    // Most powers of ten below one were left unlabelled, 1e-05 among the few that were not.
    QTest::newRow("0.1") << 3.0 << QStringLiteral("0.1");
    QTest::newRow("0.01") << 0.5 << QStringLiteral("0.01");
    QTest::newRow("0.001") << 0.05 << QStringLiteral("0.001");
    QTest::newRow("1e-06") << 2e-5 << QStringLiteral("1e-06");
    QTest::newRow("1e-05") << 2e-4 << QStringLiteral("1e-05");
}

void EvolutionTest::logarithmicFloorIsLabelled()
{
    QFETCH(double, leastDistance);
    QFETCH(QString, floorLabel);

    pick(m_form->CBFunction, 3); // Shekel's foxholes: optimum -9
    m_form->BChart->click();
    QVERIFY(QTest::qWaitForWindowExposed(evolution()));
    Bench_Env run(true, nullptr);
    evolution()->runStarted();
    showGeneration(run, 0, -9.0 + leastDistance, -9.0 + leastDistance, -6.0, 3.0);
    showGeneration(run, 1, -9.0, -9.0, -6.0, -1.0);
    QTest::mouseClick(evolution()->CBLogScale, Qt::LeftButton, {},
                      QPoint(4, evolution()->CBLogScale->height() / 2));
    QCOMPARE(evolution()->logFloor(), floorLabel.toDouble());

    const auto labels = axisLabels(evolution()->Chart, Qt::AlignLeft);
    QVERIFY(!labels.isEmpty());
    QCOMPARE(labels.first().first, floorLabel);
    // At the foot of the axis, where the points at the floor are drawn.
    const QPointF foot = evolution()->Chart->chart()->mapToPosition(
        QPointF(0, evolution()->logFloor()), evolution()->SBestSoFar);
    QVERIFY2(std::abs(labels.first().second.y() - foot.y()) <= 2,
             qPrintable(QStringLiteral("label at %1, floor at %2")
                            .arg(labels.first().second.y())
                            .arg(foot.y())));
}

void EvolutionTest::populationRowsSortedAndColoured()
{
    pick(m_form->CBFunction, 1); // the Sphere model: -5 to 5, binary encoding
    define.codon_no = 3;
    define.population = 4;
    Bench_Env run(true, nullptr);
    run.init_run(); // allocates the population; no thread
    // Codes 0, 2^31 and 2^32 - 1 decode to -5, about 0 and 5: red 0, 127 and 255.
    constexpr std::uint32_t low = 0u, middle = 0x80000000u, high = 0xFFFFFFFFu;
    const std::uint32_t codes[4][3] = {
        {high, low, high}, {low, low, middle}, {high, low, low}, {low, low, high}};
    const double fitness[4] = {3.0, 1.0, 2.0, 1.0}; // a tie: chromosomes 1 and 3 keep their order
    for (int i = 0; i < 4; ++i) {
        for (int g = 0; g < 3; ++g)
            run.chromosomes[i].codons[g].code = codes[i][g];
        run.chromosomes[i].fitness = fitness[i];
    }

    // Closed: the statistics and the diversity are taken, the population is not.
    evolution()->runStarted();
    showGeneration(run, 0, 1.0, 1.0, 1.75, 3.0);
    QCOMPARE(evolution()->population().generation, -1);

    m_form->BChart->click();
    QVERIFY(QTest::qWaitForWindowExposed(evolution()));
    evolution()->PageControl->setCurrentWidget(evolution()->TSPopulation);
    showGeneration(run, 1, 1.0, 1.0, 1.75, 3.0);
    evolution()->refresh();

    // Gene 0: -5, -5, 5, 5; gene 1: all -5; gene 2 -5, 0, 5, 5 (about): deviations 5, 0 and the
    // third's, averaged.
    const double third = [] {
        const double values[4] = {5.0, -5.0 + 0x80000000u * decode_step, -5.0, 5.0};
        const double mean = (values[0] + values[1] + values[2] + values[3]) / 4;
        double squares = 0;
        for (double v : values)
            squares += (v - mean) * (v - mean);
        return std::sqrt(squares / 4);
    }();
    const double diversity = (5.0 + 0.0 + third) / 3;
    QVERIFY(std::abs(evolution()->currentRun().diversity.back() - diversity) < 1e-12);
    // The same population gives the same figure, whether the window was open or not.
    QCOMPARE(evolution()->currentRun().diversity,
             std::vector<double>(2, evolution()->currentRun().diversity.back()));
    QVERIFY(
        evolution()->LDiversity->text().startsWith(QStringLiteral("Diversity: 3") + separator()));
    QVERIFY(evolution()->LDiversity->text().contains(QStringLiteral("generation 1")));

    PopulationView *view = evolution()->Population;
    QCOMPARE(view->rows(), 4);
    const int order[4] = {1, 3, 2, 0};
    const QImage shown = view->grab().toImage();
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(view->rowChromosome(row), order[row]);
        QCOMPARE(view->rowValue(row), fitness[order[row]]);
        for (int gene = 0; gene < 3; ++gene) {
            const QRect cell = view->cellRect(row, gene);
            const QColor expected =
                geneColor(decode_codon(run.chromosomes[order[row]].codons[gene]));
            const QString where = QStringLiteral("row %1 gene %2").arg(row).arg(gene);
            QVERIFY2(cell.width() > 4 && cell.height() > 4, qPrintable(where));
            QVERIFY2(shown.pixelColor(cell.center()) == expected, qPrintable(where));
            QVERIFY2(shown.pixelColor(cell.topLeft()) == expected, qPrintable(where));
        }
    }
    QCOMPARE(geneColor(-5.0), QColor(0, 0, 0));
    QCOMPARE(geneColor(5.0), QColor(255, 0, 0));
    QVERIFY(view->valuesShown());
}

void EvolutionTest::landscapeOfTwoGenes_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QPointF>("least");

    QTest::newRow("De Jong 1, binary") << 6 << 0 << QPointF(0, 0);
    QTest::newRow("De Jong 5, Gray") << 10 << 1 << QPointF(-32, -32);
    QTest::newRow("Sphere, naive") << 1 << 2 << QPointF(1, 1);
}

void EvolutionTest::landscapeOfTwoGenes()
{
    QFETCH(int, function);
    QFETCH(int, encoding);
    QFETCH(QPointF, least);

    pick(m_form->CBFunction, function);
    pick(m_form->CBEncode, encoding);
    define.codon_no = 2;
    define.max_generation = 5;
    m_form->BChart->click();
    evolution()->PageControl->setCurrentWidget(evolution()->TSLandscape);
    trainToTheEnd();

    const QImage &map = evolution()->landscape();
    QCOMPARE(map.size(), QSize(160, 160));
    // The lowest sample lies in the cell of the function's minimum.
    const double cell = (decode_high - decode_low) / TEvolutionForm::landscape_samples;
    const QPointF found = evolution()->landscapeLeast();
    QVERIFY2(std::abs(found.x() - least.x()) <= cell && std::abs(found.y() - least.y()) <= cell,
             qPrintable(QStringLiteral("(%1, %2)").arg(found.x()).arg(found.y())));
    // There the map is at its darkest, gene 1 counted upwards from the bottom row.
    const int column = int((found.x() - decode_low) / cell);
    const int row = int((decode_high - found.y()) / cell);
    QCOMPARE(map.pixelColor(column, row), QColor(68, 1, 84));
    QVERIFY(evolution()->Landscape->isVisible());
    QVERIFY(evolution()->LLandscape->text().startsWith(QStringLiteral("The objective")));

    // The population is drawn on it: the last dot drawn is white in its middle.
    const PopulationSnapshot &population = evolution()->population();
    QCOMPARE(population.size(), 20);
    const double *last = population.values.data() + 2 * (population.size() - 1);
    const QPointF at = evolution()->Landscape->placeOf(last[0], last[1]);
    const QImage shown = evolution()->Landscape->grab().toImage();
    QCOMPARE(shown.pixelColor(at.toPoint()), QColor(Qt::white));
}

void EvolutionTest::landscapeOfOtherGeneNumbers()
{
    m_form->BChart->click();
    evolution()->PageControl->setCurrentWidget(evolution()->TSLandscape);
    QVERIFY(evolution()->LLandscape->text().startsWith(QStringLiteral("Nothing to draw yet")));

    pick(m_form->CBFunction, 1);
    define.codon_no = 5;
    define.max_generation = 3;
    trainToTheEnd();
    QVERIFY(evolution()->landscape().isNull());
    QVERIFY(!evolution()->Landscape->isVisible());
    QCOMPARE(evolution()->LLandscape->text(),
             QStringLiteral("Nothing to draw: the landscape needs a run with exactly two genes, "
                            "and this run has 5."));
}

void EvolutionTest::captionsKeepTheWindowsSize_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<int>("genes"); // -1: no run
    QTest::addColumn<QString>("caption");

    QTest::newRow("landscape before any run") << "TSLandscape" << -1 << "LLandscape";
    QTest::newRow("landscape of five genes") << "TSLandscape" << 5 << "LLandscape";
    QTest::newRow("landscape of two genes") << "TSLandscape" << 2 << "LLandscape";
    QTest::newRow("population with its diversity") << "TSPopulation" << 5 << "LDiversity";
}

void EvolutionTest::captionsKeepTheWindowsSize()
{
    QFETCH(QString, tab);
    QFETCH(int, genes);
    QFETCH(QString, caption);

    m_form->BChart->click();
    QVERIFY(QTest::qWaitForWindowExposed(evolution()));
    const QSize opened = evolution()->size();
    QCOMPARE(opened, QSize(760, 560));
    evolution()->PageControl->setCurrentWidget(evolution()->findChild<QWidget *>(tab));
    if (genes >= 0) {
        pick(m_form->CBFunction, 1);
        define.codon_no = genes;
        define.max_generation = 3;
        trainToTheEnd();
    }
    evolution()->refresh();
    QCoreApplication::sendPostedEvents();
    evolution()->layout()->activate();

    QCOMPARE(evolution()->size(), opened);
    // And the caption is shown whole.
    auto *label = evolution()->findChild<QLabel *>(caption);
    QVERIFY(label->isVisible());
    QVERIFY(!label->text().isEmpty());
    if (label->wordWrap())
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
    else
        QVERIFY(label->width() >= label->sizeHint().width());
}

void EvolutionTest::repeatedSeedReplaysTheRun()
{
    // De Jong 4 draws its noise from the random source; with two genes the landscape is drawn
    // too, on the main thread's source, which must leave the run's alone.
    pick(m_form->CBFunction, 9);
    define.codon_no = 2;
    define.max_generation = 40;
    m_form->BChart->click();
    evolution()->PageControl->setCurrentWidget(evolution()->TSLandscape);
    QVERIFY(!evolution()->CBRepeatSeed->isEnabled()); // no seed yet
    trainToTheEnd();
    QVERIFY(!evolution()->landscape().isNull());
    const QList<Figures> first = m_spy.rows;
    const std::uint64_t seed = evolution()->currentRun().seed.value();
    QVERIFY(!m_form->nextSeed);

    QVERIFY(evolution()->CBRepeatSeed->isEnabled());
    evolution()->CBRepeatSeed->click();
    QCOMPARE(m_form->nextSeed, std::optional<std::uint64_t>(seed));
    for (int replay = 0; replay < 2; ++replay) {
        trainToTheEnd();
        QCOMPARE(evolution()->currentRun().seed, std::optional<std::uint64_t>(seed));
        QCOMPARE(m_spy.rows, first);
        QVERIFY(evolution()->CBRepeatSeed->isChecked());
    }

    // Unchecked, the clock seeds the runs again.
    evolution()->CBRepeatSeed->click();
    QVERIFY(!m_form->nextSeed);
}

void EvolutionTest::exportWritesOnlyWhenAsked()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString answer;
    QStringList asked;
    evolution()->chooseFile = [&](QWidget *, const QString &caption, const QString &,
                                  const QString &) {
        asked << caption;
        return answer;
    };

    pick(m_form->CBFunction, 1);
    define.max_generation = 6;
    m_form->nextSeed = 77;
    m_form->BChart->click();
    trainToTheEnd();
    m_form->nextSeed = 78;
    define.max_generation = 4;
    trainToTheEnd();

    // Cancelled: nothing written.
    evolution()->BSaveData->click();
    evolution()->BSaveChart->click();
    QCOMPARE(asked, QStringList({"Save data as CSV", "Save chart as PNG"}));
    QVERIFY(QDir(dir.path()).isEmpty());

    answer = dir.filePath("runs.csv");
    evolution()->BSaveData->click();
    QFile csv(answer);
    QVERIFY(csv.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0),
             QStringLiteral("run,seed,generation,best_so_far,generation_best,average,worst,"
                            "elapsed_seconds"));
    // The grey run first, then the current one, every value as it was taken.
    QList<std::tuple<int, int, GenerationRow>> expected;
    for (const GenerationRow &row : evolution()->previousRun().rows)
        expected.append({0, 77, row});
    for (const GenerationRow &row : evolution()->currentRun().rows)
        expected.append({1, 78, row});
    QCOMPARE(expected.size(), 7 + 5);
    QCOMPARE(lines.size(), expected.size() + 1);
    for (int i = 0; i < expected.size(); ++i) {
        const auto &[run, seed, row] = expected[i];
        const QStringList cells = lines[i + 1].split(',');
        QCOMPARE(cells.size(), 8);
        QCOMPARE(cells[0].toInt(), run);
        QCOMPARE(cells[1].toInt(), seed);
        QCOMPARE(cells[2].toInt(), row.generation);
        QCOMPARE(cells[3].toDouble(), row.best_so_far);
        QCOMPARE(cells[4].toDouble(), row.generation_best);
        QCOMPARE(cells[5].toDouble(), row.average);
        QCOMPARE(cells[6].toDouble(), row.worst);
        QVERIFY(std::abs(cells[7].toDouble() - row.elapsed_seconds) < 1e-5);
    }

    answer = dir.filePath("chart.png");
    evolution()->BSaveChart->click();
    QImage picture;
    QVERIFY(picture.load(answer, "PNG"));
    // The chart as shown, and under it a caption with the run's function and seed.
    const qreal ratio = evolution()->Chart->devicePixelRatio();
    QCOMPARE(picture.width(), qRound(evolution()->Chart->width() * ratio));
    QVERIFY(picture.height() > qRound(evolution()->Chart->height() * ratio));
    QCOMPARE(evolution()->chartCaption(),
             QStringLiteral("The Sphere model, %1 genes; seed 78; grey: the run before, seed 77")
                 .arg(evolution()->currentRun().genes));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"chart.png", "runs.csv"}));
}

void EvolutionTest::nothingToExport_data()
{
    QTest::addColumn<bool>("started");
    QTest::newRow("before any run") << false;
    QTest::newRow("a run before its first generation") << true;
}

void EvolutionTest::nothingToExport()
{
    QFETCH(bool, started);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList asked;
    evolution()->chooseFile = [&](QWidget *, const QString &caption, const QString &,
                                  const QString &) {
        asked << caption;
        return dir.filePath("runs.csv");
    };
    m_form->BChart->click();
    if (started)
        evolution()->runStarted(); // a run that is never started: nothing shown

    MessageCatcher catcher;
    evolution()->BSaveData->click();
    QCOMPARE(catcher.texts(), QStringList("Nothing to save: no generation has been recorded yet."));
    QCOMPARE(asked, QStringList());
    QVERIFY(QDir(dir.path()).isEmpty());
}

void EvolutionTest::writeErrorShowsAMessageAndChangesNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("data") << QStringLiteral("BSaveData");
    QTest::newRow("chart") << QStringLiteral("BSaveChart");
}

void EvolutionTest::writeErrorShowsAMessageAndChangesNothing()
{
    QFETCH(QString, button);
    QTemporaryDir dir;
    const QString path = dir.filePath("no such folder/evolution.out");
    evolution()->chooseFile = [&](QWidget *, const QString &, const QString &, const QString &) {
        return path;
    };
    pick(m_form->CBFunction, 1);
    define.max_generation = 3;
    m_form->BChart->click();
    trainToTheEnd();
    const QList<Figures> before = figuresOf(evolution()->currentRun().rows);

    QString said;
    QTimer::singleShot(0, [&said] {
        auto *box = qobject_cast<TMsgDlg *>(QApplication::activeModalWidget());
        if (!box)
            return;
        said = box->Memo1->toPlainText();
        box->OKBtn->click();
    });
    evolution()->findChild<controls::BitButton *>(button)->click();
    QVERIFY2(said.startsWith(QStringLiteral("Cannot write ")), qPrintable(said));
    QVERIFY(said.contains(QStringLiteral("evolution.out")));
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(figuresOf(evolution()->currentRun().rows), before);
    QCOMPARE(evolution()->SBestSoFar->count(), before.size());
    QCOMPARE(stateMismatch(*m_form, Shown::Idle), QString());
}

void EvolutionTest::stepMakesOneGenerationOfTheSuspendedRun()
{
    pick(m_form->CBFunction, 1); // the Sphere model
    define.codon_no = 5;
    define.max_generation = 10000;
    define.delay = 5;
    m_form->BChart->click();
    QVERIFY(QTest::qWaitForWindowExposed(evolution()));
    TEvolutionForm &window = *evolution();
    QVERIFY(!window.BStep->isEnabled()); // no run
    QCOMPARE(window.BStep->shortcut(), QKeySequence(Qt::ALT | Qt::Key_P));
    QVERIFY(window.BStep->toolTip().contains(QStringLiteral("Alt+P")));

    m_form->BTrain->click();
    QTRY_VERIFY(m_form->LGeneration->text().toInt() > 2);
    window.refresh();
    QVERIFY(!window.BStep->isEnabled()); // running
    window.BStepClick(); // does nothing to a running run
    QCOMPARE(stateMismatch(*m_form, Shown::Running), QString());

    m_form->BSuspend->click();
    QTRY_VERIFY(window.BStep->isEnabled());
    // The run comes to its pause: the generation shown stays as it is.
    int shown = -1;
    for (int wait = 0; wait < 50 && m_form->LGeneration->text().toInt() != shown; ++wait) {
        shown = m_form->LGeneration->text().toInt();
        QTest::qWait(100);
    }
    QCOMPARE(m_form->LGeneration->text().toInt(), shown);
    const std::size_t rows = window.currentRun().rows.size();
    for (int step = 1; step <= 3; ++step) {
        if (step == 2) {
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
        } else {
            QTest::mouseClick(window.BStep, Qt::LeftButton);
        }
        QTRY_COMPARE(m_form->LGeneration->text().toInt(), shown + step);
        QTest::qWait(50); // and no further
        QCOMPARE(m_form->LGeneration->text().toInt(), shown + step);
        QCOMPARE(window.currentRun().rows.size(), rows + std::size_t(step));
        QCOMPARE(stateMismatch(*m_form, Shown::Suspended), QString());
        QVERIFY(window.BStep->isEnabled());
        QVERIFY(window.LStopReason->text().isEmpty());
    }

    m_form->BResume->click();
    QTRY_VERIFY(!window.BStep->isEnabled());
    QTRY_VERIFY(m_form->LGeneration->text().toInt() > shown + 5);
    m_form->BSuspend->click();
    m_form->BTerminate->click();
    QCOMPARE(stateMismatch(*m_form, Shown::Idle), QString());
    QTRY_VERIFY(!window.LStopReason->text().isEmpty());
    window.refresh();
    QVERIFY(!window.BStep->isEnabled());
}

void EvolutionTest::whyTheRunStopped_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<int>("genes");
    QTest::addColumn<int>("lastGeneration");
    QTest::addColumn<bool>("terminate");
    QTest::addColumn<int>("cause");
    QTest::addColumn<QString>("label");

    QTest::newRow("Uniary to its optimum")
        << 0 << 4 << 1000 << false << int(StopCause::Optimum) << "optimum";
    QTest::newRow("Griewank to the generation limit")
        << 2 << 5 << 25 << false << int(StopCause::LastGeneration) << "last generation";
    QTest::newRow("Sphere terminated")
        << 1 << 5 << 10000 << true << int(StopCause::Terminated) << "terminated";
}

// The words under the tabs and the mark on the chart, from the end of a real run, until the next
// Train.
void EvolutionTest::whyTheRunStopped()
{
    QFETCH(int, function);
    QFETCH(int, genes);
    QFETCH(int, lastGeneration);
    QFETCH(bool, terminate);
    QFETCH(int, cause);
    QFETCH(QString, label);

    pick(m_form->CBFunction, function);
    define.codon_no = genes;
    define.max_generation = lastGeneration;
    m_form->BChart->click();
    QVERIFY(QTest::qWaitForWindowExposed(evolution()));
    TEvolutionForm &window = *evolution();
    QVERIFY(window.LStopReason->text().isEmpty());
    if (terminate) {
        define.delay = 5;
        m_form->BTrain->click();
        QTRY_VERIFY(m_form->LGeneration->text().toInt() > 3);
        m_form->BTerminate->click();
    } else {
        trainToTheEnd();
    }
    QTRY_VERIFY(!window.LStopReason->text().isEmpty());
    window.refresh();

    const RunRecord &run = window.currentRun();
    QCOMPARE(int(run.stop.cause), cause);
    QCOMPARE(window.LStopReason->text(), QString::fromStdString(stop_reason_text(run.stop)));
    if (run.stop.cause == StopCause::LastGeneration)
        QCOMPARE(window.LStopReason->text(), QStringLiteral("Last generation (25) reached"));
    // The generation named is the chart's last, and the mark sits on its best so far.
    QVERIFY(!run.rows.empty());
    QCOMPARE(run.stop.generation, run.rows.back().generation);
    QCOMPARE(window.SStop->points(),
             QList<QPointF>({QPointF(run.stop.generation, run.rows.back().best_so_far)}));
    QCOMPARE(window.SStop->pointLabelsFormat(), label);
    QVERIFY(!listed(window.Chart).contains(QStringLiteral("Stopped")));

    // The next Train takes both away.
    define.delay = 5;
    define.max_generation = 10000;
    m_form->BTrain->click();
    QVERIFY(window.LStopReason->text().isEmpty());
    window.refresh();
    QCOMPARE(window.SStop->count(), 0);
    m_form->BTerminate->click();
}

#include "evolution_test.moc"

// A screen reader asks for the charts' descriptions when it reads them: they give the figures of
// the last generation, the population and the landscape as they stand.
void EvolutionTest::chartsSayWhatTheyShow()
{
    const auto spoken = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
    };
    QCOMPARE(spoken(evolution()->Chart), QStringLiteral("No run yet."));
    QCOMPARE(spoken(evolution()->Population), QStringLiteral("No population yet."));
    pick(m_form->CBFunction, 1);
    define.codon_no = 2;
    define.max_generation = 12;
    evolution()->repeatSeed(7);
    m_form->BChart->click();
    QVERIFY(QTest::qWaitForWindowExposed(evolution()));
    trainToTheEnd();
    const GenerationRow &last = evolution()->currentRun().rows.back();
    QVERIFY(last.generation > 0);
    const QString convergence = spoken(evolution()->Chart);
    for (const double figure : {last.best_so_far, last.generation_best, last.average, last.worst})
        QVERIFY2(convergence.contains(QLocale::system().toString(figure, 'g', 6))
                     || convergence.contains(QString::number(figure, 'g', 6)),
                 qPrintable(convergence));
    QVERIFY2(convergence.startsWith(QStringLiteral("Best so far ")), qPrintable(convergence));
    QVERIFY(convergence.contains(QStringLiteral(" at generation %1;").arg(last.generation)));
    QVERIFY(convergence.contains(QStringLiteral("; worst ")));
    const QString population = spoken(evolution()->Population);
    QVERIFY2(population.startsWith(QStringLiteral("Generation %1: 20 chromosomes of 2 genes")
                                       .arg(evolution()->population().generation)),
             qPrintable(population));
    QVERIFY2(spoken(evolution()->Landscape).contains(QStringLiteral("lowest near")),
             qPrintable(spoken(evolution()->Landscape)));
}

// Show as table puts the run's figures in the chart's place, a row per generation, and takes
// them away again; Tab leaves the table.
void EvolutionTest::convergenceShownAsATable()
{
    define.max_generation = 15;
    m_form->BChart->click();
    QVERIFY(QTest::qWaitForWindowExposed(evolution()));
    trainToTheEnd();
    QTableView *table = evolution()->TConvergenceData;
    QVERIFY(!table->isVisible());
    QCOMPARE(evolution()->BShowTable->text(), QStringLiteral("Show as &table"));
    evolution()->BShowTable->click();
    QVERIFY(table->isVisible());
    QVERIFY(!evolution()->Chart->isVisible());
    QCOMPARE(table->accessibleName(), QStringLiteral("Convergence data"));
    const std::vector<GenerationRow> &rows = evolution()->currentRun().rows;
    QCOMPARE(table->model()->rowCount(), int(rows.size()));
    QCOMPARE(table->model()->columnCount(), 6);
    const auto cell = [table](int row, int column) {
        return table->model()->index(row, column).data().toString();
    };
    for (const std::size_t row : {std::size_t(0), rows.size() - 1}) {
        QCOMPARE(cell(int(row), 0), QString::number(rows[row].generation));
        QCOMPARE(cell(int(row), 1).toDouble(),
                 QString::number(rows[row].best_so_far, 'g', 6).toDouble());
        QCOMPARE(cell(int(row), 4).toDouble(), QString::number(rows[row].worst, 'g', 6).toDouble());
    }
    // A new run starts the table over.
    define.max_generation = 5;
    trainToTheEnd();
    QCOMPARE(table->model()->rowCount(), 6);
    table->setFocus(Qt::TabFocusReason);
    QVERIFY(table->hasFocus());
    QTest::keyClick(table, Qt::Key_Tab);
    QVERIFY(!table->hasFocus());
    evolution()->BShowTable->click();
    QVERIFY(evolution()->Chart->isVisible());
    QVERIFY(!table->isVisible());
}

// The population and the landscape as tables: a chromosome a row from the lowest value, its genes
// beside it, the same rows under both tabs; a run of other genes reshapes them.
void EvolutionTest::populationShownAsATable()
{
    define.codon_no = 2;
    define.max_generation = 5;
    m_form->BChart->click();
    QVERIFY(QTest::qWaitForWindowExposed(evolution()));
    evolution()->PageControl->setCurrentWidget(evolution()->TSPopulation);
    trainToTheEnd();
    evolution()->BShowPopulationTable->click();
    QTableView *table = evolution()->TPopulationData;
    QVERIFY(table->isVisible());
    QVERIFY(!evolution()->Population->isVisible());
    const PopulationSnapshot &population = evolution()->population();
    QAbstractItemModel *model = table->model();
    QCOMPARE(model->rowCount(), population.size());
    QCOMPARE(model->columnCount(), 5);
    QCOMPARE(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Gene 1"));
    const auto cell = [model](int row, int column) {
        return model->index(row, column).data().toString();
    };
    double before = -std::numeric_limits<double>::infinity();
    for (int row = 0; row < model->rowCount(); ++row) {
        QCOMPARE(cell(row, 0), QString::number(row + 1));
        const auto chromosome = std::size_t(cell(row, 1).toInt());
        QCOMPARE(cell(row, 2).toDouble(),
                 QString::number(population.fitness[chromosome], 'g', 6).toDouble());
        QVERIFY(population.fitness[chromosome] >= before);
        before = population.fitness[chromosome];
        QCOMPARE(cell(row, 4).toDouble(),
                 QString::number(population.values[2 * chromosome + 1], 'g', 6).toDouble());
    }

    // The landscape's table holds the same rows: its dots' places.
    evolution()->PageControl->setCurrentWidget(evolution()->TSLandscape);
    QVERIFY(evolution()->BShowLandscapeTable->isEnabled());
    evolution()->BShowLandscapeTable->click();
    QVERIFY(evolution()->TLandscapeData->isVisible());
    QVERIFY(!evolution()->Landscape->isVisible());
    QCOMPARE(evolution()->TLandscapeData->model(), model);

    // Three genes: no landscape, and a column more under Population.
    define.codon_no = 3;
    trainToTheEnd();
    evolution()->refresh();
    QVERIFY(!evolution()->BShowLandscapeTable->isEnabled());
    QVERIFY(!evolution()->TLandscapeData->isVisible());
    evolution()->PageControl->setCurrentWidget(evolution()->TSPopulation);
    evolution()->refresh();
    QCOMPARE(model->columnCount(), 6);
    QCOMPARE(model->rowCount(), evolution()->population().size());
    evolution()->BShowPopulationTable->click();
    QVERIFY(evolution()->Population->isVisible());
}

QTEST_MAIN(EvolutionTest)
