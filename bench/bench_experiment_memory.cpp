// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Experiment tab with a large experiment's results in: memory and the pace of its charts.
//   bench_experiment_memory [runs per arm] [generations] [folder for the charts as PNG]
// Writes a results file of two arms (mutation rate 0.01 and 0.05, Gray encoding on the sphere),
// `runs` runs each (default 100000) of up to `generations` generations (default 10000), each run
// with 20 to 40 improvements, most of them early, some runs reaching the optimum; opens it in the
// tab (ExperimentTab::openResults, as a teacher opening a class's results would), then shows each
// chart, on a linear and on a logarithmic generation axis, and prints
//  - the time to read the file and fill the table (with the first chart drawn),
//  - per chart the time to draw it (the series built) and to lay it out and paint it (the view
//    grabbed),
//  - the time of one refresh of the results (table, verdict, chart in view) per chart,
//  - the peak resident memory (getrusage ru_maxrss) after each step.
// Without a display the tab is drawn offscreen (QT_QPA_PLATFORM=offscreen unless set).

#include "experimentfile.h"
#include "experimenttab.h"
#include "resultline.h"
#include "settings.h"

#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <vector>

namespace {

double peakMegabytes()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

double msSince(const QElapsedTimer &clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// One run as a runner would write it: improvements mostly early (their generations spread evenly
// on a logarithmic scale), each a fraction of the value before; `reaches` of the runs end at the
// optimum, 0, and stop there.
experiment::ResultLine madeRun(std::mt19937_64 &random, int generations, double reaches)
{
    experiment::ResultLine line;
    std::uniform_int_distribution<int> count(20, 40);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int improvements = count(random);
    std::set<int> at;
    while (static_cast<int>(at.size()) < improvements) {
        const int g = static_cast<int>(std::pow(static_cast<double>(generations), unit(random)));
        at.insert(std::clamp(g, 1, generations - 1));
    }
    double value = 50.0 + 50.0 * unit(random);
    line.best_so_far.push_back({0, value});
    for (const int g : at) {
        value *= 0.5 + 0.45 * unit(random);
        line.best_so_far.push_back({g, value});
    }
    line.outcome.generations = generations;
    if (unit(random) < reaches) {
        line.best_so_far.back().value = 0.0;
        line.outcome.optimum_generation = line.best_so_far.back().generation;
        line.outcome.generations = line.best_so_far.back().generation + 1;
    }
    line.outcome.final_best = line.best_so_far.back().value;
    return line;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int generations = argc > 2 ? std::atoi(argv[2]) : 10000;
    const QString pictures = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    if (runs < 1 || runs > 100000 || generations < 2) {
        std::fprintf(stderr, "bench_experiment_memory: runs 1 to 100000, generations 2 or more\n");
        return 1;
    }
    std::printf("start: peak RSS %.0f MB\n", peakMegabytes());

    // The experiment: two arms that differ in their mutation rate.
    experiment::Settings first;
    first.function = 1; // the sphere
    first.genes = experiment::default_genes(1);
    first.mutation_range = experiment::default_mutation_range(1);
    first.encoding = 1; // Gray
    first.last_generation = generations;
    experiment::Settings second = first;
    second.mutation_rate = 0.05f;
    const std::vector<experiment::Arm> arms = {{"Mutation rate 0.01, Gray encoding", first},
                                               {"Mutation rate 0.05, Gray encoding", second}};
    experiment::ExperimentFile file;
    file.runs = runs;
    file.seed = 1;

    // The results file, written a line at a time.
    QTemporaryDir folder;
    const QString results = folder.filePath(QStringLiteral("results.jsonl"));
    QElapsedTimer clock;
    clock.start();
    {
        std::ofstream out(QFile::encodeName(results).toStdString());
        std::mt19937_64 random(2026);
        for (std::size_t a = 0; a < arms.size(); ++a) {
            const experiment::RunIdentity identity {
                experiment::settings_fingerprint(arms[a].settings), *file.seed, runs};
            for (int run = 0; run < runs; ++run) {
                experiment::ResultLine line = madeRun(random, generations, a == 0 ? 0.2 : 0.4);
                line.arm = arms[a].name;
                line.arm_index = static_cast<int>(a);
                line.run = run;
                line.seed = *file.seed + static_cast<std::uint64_t>(run);
                line.identity = identity;
                experiment::write_result_line(out, line);
            }
        }
    }
    std::printf("results file: %d runs per arm, %d generations, %.0f MB, written in %.1f s; peak "
                "RSS %.0f MB\n",
                runs, generations, static_cast<double>(QFileInfo(results).size()) / 1e6,
                msSince(clock) / 1000, peakMegabytes());

    ExperimentTab tab;
    tab.resize(1100, 700);
    tab.show();
    tab.showExperiment(file, arms, QString());
    QApplication::processEvents();
    std::printf("tab shown: peak RSS %.0f MB\n", peakMegabytes());

    clock.start();
    if (!tab.openResults({results})) {
        std::fprintf(stderr, "bench_experiment_memory: the results did not open\n");
        return 1;
    }
    std::printf("results opened (read, table filled, first chart drawn): %.0f ms; peak RSS %.0f "
                "MB\n",
                msSince(clock), peakMegabytes());

    for (const bool logarithmic : {false, true}) {
        tab.CBLogGenerations->setChecked(logarithmic);
        for (int page = 0; page < tab.PCharts->count(); ++page) {
            if (logarithmic && page == 0)
                continue; // the final best has no generation axis
            // Another page first, so that the one timed is drawn when shown.
            tab.PCharts->setCurrentIndex((page + 1) % tab.PCharts->count());
            tab.updateResults();
            clock.start();
            tab.PCharts->setCurrentIndex(page);
            const double draw = msSince(clock);
            auto *view = static_cast<QChartView *>(tab.PCharts->currentWidget());
            clock.start();
            // The chart's layout, and the old drawing's axes deleted, as the event loop would do.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
            const QPixmap picture = view->grab();

            const double paint = msSince(clock);
            clock.start();
            tab.updateResults();
            const double refresh = msSince(clock);
            const QString name = tab.PCharts->tabText(page) + (logarithmic ? " (log)" : "");
            std::printf(
                "%-22s draw %6.1f ms, layout and paint %6.1f ms, refresh of the results %6.1f ms; "
                "peak RSS %.0f MB\n",
                qPrintable(name), draw, paint, refresh, peakMegabytes());
            if (!pictures.isEmpty()) {
                QString png = name.toLower();
                png.replace(QLatin1Char(' '), QLatin1Char('_'));
                png.remove(QLatin1Char('('));
                png.remove(QLatin1Char(')'));
                picture.save(QDir(pictures).filePath(png + QStringLiteral(".png")));
            }
        }
    }
    if (!pictures.isEmpty())
        tab.grab().save(QDir(pictures).filePath(QStringLiteral("tab.png")));
    std::printf("end: peak RSS %.0f MB\n", peakMegabytes());
    return 0;
}
