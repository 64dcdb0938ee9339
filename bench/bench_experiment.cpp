// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// An experiment run from the Experiment tab against the same experiment through varnelo-run alone.
//   bench_experiment [runs per arm] [generations] [repetitions] [chart]
// The experiment is the README's Gray versus binary encoding on the sphere (two arms, the other
// settings at their defaults) with `generations` as the last generation (default 10000, the
// window's) and `runs` runs per arm (default 30). `chart` is the chart in view while the runs
// arrive: final, lengths, best, or all (the default: each in turn). Each repetition times
//  - varnelo-run --experiment FILE --jobs <cores> --results FILE --quiet, as a teacher would run
//  it;
//  - the tab, once per chart: Run pressed, the event loop running until every child has ended,
//    while a timer asks the tab to repaint every 10 ms; the longest gap between two of its paints
//    is noted.
// The median of the repetitions is printed, with the ratio of the tab's to the runner's per
// chart. The runner is the one the
// tab finds (VARNELO_RUN, beside this program, or ../tools/varnelo-run). Without a display the
// tab is drawn offscreen (QT_QPA_PLATFORM=offscreen unless set).

#include "define.h"
#include "experimentrunner.h"
#include "experimenttab.h"
#include "settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Notes the time of every paint of the watched widget.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *widget) { widget->installEventFilter(this); }
    qint64 longestGapMs = 0;
    void start()
    {
        m_clock.start();
        m_last = 0;
        longestGapMs = 0;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_clock.isValid()) {
            const qint64 now = m_clock.elapsed();
            longestGapMs = std::max(longestGapMs, now - m_last);
            m_last = now;
        }
        return false;
    }

private:
    QElapsedTimer m_clock;
    qint64 m_last = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 30;
    const int generations = argc > 2 ? std::atoi(argv[2]) : 10000;
    const int repetitions = argc > 3 ? std::atoi(argv[3]) : 3;
    const QString chart = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("all");
    const QStringList chartNames = {QStringLiteral("final"), QStringLiteral("lengths"),
                                    QStringLiteral("best")};
    std::vector<int> pages;
    for (int page = 0; page < chartNames.size(); ++page)
        if (chart == QStringLiteral("all") || chart == chartNames[page])
            pages.push_back(page);
    if (pages.empty()) {
        std::fprintf(stderr, "bench_experiment: chart is final, lengths, best or all\n");
        return 1;
    }
    const int cores = QThread::idealThreadCount();

    ExperimentTab tab;
    tab.resize(1100, 700);
    tab.show();
    experiment::Settings settings;
    settings.function = 1; // the sphere, with its own gene number and mutation range
    settings.genes = experiment::default_genes(1);
    settings.mutation_range = experiment::default_mutation_range(1);
    settings.last_generation = generations;
    experiment::apply_to_define(settings);
    tab.BAddArm->click();
    settings.encoding = 1; // Gray
    experiment::apply_to_define(settings);
    tab.BAddArm->click();
    tab.SERuns->setValue(runs);

    const QString runner = ExperimentRunner::findRunner();
    if (runner.isEmpty()) {
        std::fprintf(stderr, "bench_experiment: varnelo-run not found\n");
        return 1;
    }
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("experiment.toml"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        out.write(QByteArray::fromStdString(tab.experimentText()));
    }
    std::printf("Experiment: Gray versus binary on the sphere, %d runs per arm, last generation "
                "%d, %d cores, runner %s\n",
                runs, generations, cores, qPrintable(runner));

    PaintWatch watch(&tab);
    QTimer repaint;
    repaint.setInterval(10);
    QObject::connect(&repaint, &QTimer::timeout, &tab, [&tab] { tab.update(); });

    std::vector<double> alone;
    std::vector<std::vector<double>> window(chartNames.size());
    std::vector<std::vector<double>> gaps(chartNames.size());
    for (int r = 0; r < repetitions; ++r) {
        QElapsedTimer clock;
        QProcess process;
        clock.start();
        process.start(runner,
                      {QStringLiteral("--experiment"), file, QStringLiteral("--jobs"),
                       QString::number(cores), QStringLiteral("--results"),
                       folder.filePath(QStringLiteral("results.jsonl")),
                       QStringLiteral("--quiet")});
        process.waitForFinished(-1);
        alone.push_back(clock.elapsed() / 1000.0);
        if (process.exitCode() != 0) {
            std::fprintf(stderr, "bench_experiment: varnelo-run failed: %s\n",
                         process.readAllStandardError().constData());
            return 1;
        }
        std::printf("repetition %d: varnelo-run %.2f s\n", r + 1, alone.back());

        for (const int page : pages) {
            tab.PCharts->setCurrentIndex(page);
            QEventLoop loop;
            QObject::connect(tab.runner(), &ExperimentRunner::finished, &loop, &QEventLoop::quit);
            watch.start();
            repaint.start();
            clock.start();
            tab.BRun->click();
            loop.exec();
            const std::size_t p = static_cast<std::size_t>(page);
            window[p].push_back(clock.elapsed() / 1000.0);
            repaint.stop();
            gaps[p].push_back(static_cast<double>(watch.longestGapMs));
            if (tab.runner()->finishedRuns() != 2 * runs) {
                std::fprintf(stderr, "bench_experiment: %d of %d runs arrived\n",
                             tab.runner()->finishedRuns(), 2 * runs);
                return 1;
            }
            std::printf("repetition %d: tab with %s in view %.2f s (%.3f of varnelo-run), longest "
                        "paint gap %.0f ms\n",
                        r + 1, qPrintable(chartNames[page]), window[p].back(),
                        window[p].back() / alone.back(), gaps[p].back());
            std::fflush(stdout);
        }
    }
    // What one refresh of the table, the verdicts and the chart in view costs with every run in.
    const double a = median(alone);
    for (const int page : pages) {
        tab.PCharts->setCurrentIndex(page);
        std::vector<double> refreshes;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer clock;
            clock.start();
            tab.updateResults();
            refreshes.push_back(clock.nsecsElapsed() / 1e6);
        }
        const std::size_t p = static_cast<std::size_t>(page);
        const double w = median(window[p]);
        std::printf("%-7s in view: median varnelo-run --jobs %d %.2f s, tab %.2f s, ratio %.3f; "
                    "longest paint gap %.0f ms (median of the repetitions' longest); one refresh "
                    "with every run in %.1f ms (median of 5)\n",
                    qPrintable(chartNames[page]), cores, a, w, w / a, median(gaps[p]),
                    median(refreshes));
    }
    return 0;
}
