// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Generations per second of a run in the real main window against the same run without one.
//   bench_window [--evolution] [generations] [repetitions]
// With --evolution every repetition also runs in the window with its Evolution window open (on
// the Convergence tab), between the run with it closed and the headless one.
// The window is the program's own TMainForm with the main-thread host, as main() builds them, on
// its start settings with a delay of 0. The generation limit is typed into its edit, Train is
// pressed through its button, and the event loop runs until the window is idle again. The headless
// run uses the same settings on its own thread, without an observer. The known optimum is set out
// of reach, so that both runs go the full length. Without a display the window is drawn offscreen
// (QT_QPA_PLATFORM=offscreen unless set).

#include "bitbutton.h"
#include "define.h"
#include "dropdown.h"
#include "edit.h"
#include "environ.h"
#include "evolution.h"
#include "geneval.h"
#include "label.h"
#include "mainfu.h"
#include "message.h"
#include "qtmainthreadhost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Out of reach of every function, so no run stops at the optimum.
constexpr double unreachable_optimum = -1e300;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Quits `loop` when `button` becomes enabled: the window enables Train again as the end of a run
// reaches the main thread. No timer polls meanwhile, so the event loop only does the window's work.
class EnabledWatch : public QObject
{
public:
    EnabledWatch(QWidget *button, QEventLoop *loop)
        : m_button(button)
        , m_loop(loop)
    {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_button && event->type() == QEvent::EnabledChange && m_button->isEnabled())
            m_loop->quit();
        return false;
    }

private:
    QWidget *m_button;
    QEventLoop *m_loop;
};

// One run in the window: Train, then the event loop until the window is back in its idle state.
// Generations per second; 0 when the run did not go the full length.
double windowRun(TMainForm &form, int generations)
{
    QEventLoop loop;
    EnabledWatch watch(form.BTrain, &loop);
    // A run that never ends should not hang the benchmark.
    QTimer::singleShot(std::chrono::minutes(10), &loop, [&loop] { loop.exit(1); });
    QElapsedTimer timer;
    timer.start();
    form.BTrain->click();
    if (loop.exec() != 0) {
        std::fprintf(stderr, "the window's run did not end within 10 minutes\n");
        return 0;
    }
    const double seconds = double(timer.nsecsElapsed()) * 1e-9;
    if (form.LGeneration->text().toInt() != generations - 1) {
        std::fprintf(stderr, "the window's run stopped at generation %s\n",
                     qPrintable(form.LGeneration->text()));
        return 0;
    }
    return generations / seconds;
}

// The same run on its own thread, with nothing to tell.
double headlessRun(int generations)
{
    Bench_Env run(true, nullptr);
    run.set_seed(1);
    const auto start = std::chrono::steady_clock::now();
    run.start();
    run.wait();
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    if (run.generation != generations) {
        std::fprintf(stderr, "the headless run stopped at generation %d\n", run.generation);
        return 0;
    }
    return generations / seconds.count();
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool evolution = argc > 1 && std::strcmp(argv[1], "--evolution") == 0;
    const int first = evolution ? 2 : 1; // the first number's place
    const int lastGeneration = argc > first ? std::atoi(argv[first]) - 1 : 2999;
    const int repetitions = argc > first + 1 ? std::atoi(argv[first + 1]) : 5;
    if (lastGeneration < 0 || lastGeneration > 10000 || repetitions < 1 || repetitions > 1000) {
        std::fprintf(stderr,
                     "usage: bench_window [--evolution] [generations 1-10001] "
                     "[repetitions 1-1000]\n");
        return 2;
    }
    const int generations = lastGeneration + 1;

    QApplication application(argc, argv);
    controls::QtMainThreadHost host;
    TMainForm form;
    TMsgDlg msgDlg;
    TGV1 gv1;
    form.show();

    // The window's start settings, a delay of 0 and the generation limit, all through the edits.
    form.EDelay->setText(QStringLiteral("0"));
    form.EMax_generation->setText(QString::number(lastGeneration));
    define.object_value = unreachable_optimum;

    std::printf("bench_window: %s, %d genes, population %d, selection %d, crossover %d at %g, "
                "mutation %d at %g, delay %d ms, generations 0 to %d (%d), known optimum set to "
                "%g so that no run stops early; platform %s\n",
                qPrintable(form.CBFunction->text()), int(define.codon_no), int(define.population),
                int(define.selection), int(define.crossover_op), double(define.crossover_rate),
                int(define.mutation_op), double(define.mutate_rate), int(define.delay),
                lastGeneration, generations, double(define.object_value),
                qPrintable(QApplication::platformName()));

    std::vector<double> window;
    std::vector<double> withEvolution;
    std::vector<double> headless;
    for (int i = 0; i < repetitions; ++i) {
        window.push_back(windowRun(form, generations));
        if (evolution) {
            form.BChart->click();
            withEvolution.push_back(windowRun(form, generations));
            form.Evolution->close();
        }
        headless.push_back(headlessRun(generations));
        if (evolution)
            std::printf("  repetition %d: window %.0f g/s, with Evolution open %.0f g/s, headless "
                        "%.0f g/s\n",
                        i + 1, window.back(), withEvolution.back(), headless.back());
        else
            std::printf("  repetition %d: window %.0f g/s, headless %.0f g/s\n", i + 1,
                        window.back(), headless.back());
        std::fflush(stdout);
        if (define.object_value != unreachable_optimum) {
            std::fprintf(stderr, "the known optimum was reset during the run\n");
            return 1;
        }
    }
    const double w = median(window);
    const double h = median(headless);
    std::printf("median of %d: window %.0f generations/s, headless %.0f generations/s, "
                "window/headless %.2f\n",
                repetitions, w, h, h > 0 ? w / h : 0.0);
    if (evolution) {
        const double e = median(withEvolution);
        std::printf("median of %d with the Evolution window open: %.0f generations/s, open/closed "
                    "%.2f\n",
                    repetitions, e, w > 0 ? e / w : 0.0);
    }
    form.close();
    return 0;
}
