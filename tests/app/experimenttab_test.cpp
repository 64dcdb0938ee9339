// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Experiment tab: arms from the window's settings and their names, experiment files saved
// and opened, the command line; runs in child processes of varnelo-run (the one built beside
// this test, or a fake script that dies), results and verdicts as they arrive, Cancel.

#include "apptesting.h"
#include "evolution.h"
#include "experimentcharts.h"
#include "experimenttab.h"
#include "label.h"
#include "lessontab.h"
#include "mainfu.h"
#include "qtmainthreadhost.h"
#include "resultline.h"
#include "settings.h"
#include "thread.h"

#include <QApplication>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBoxPlotSeries>
#include <QBoxSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QThread>
#include <QValueAxis>

#include <chrono>
#include <fstream>
#include <functional>
#include <initializer_list>

using apptesting::MessageCatcher;

namespace {

// A results table's cell and row header as the view shows them.
QString cell(const QTableView *table, int row, int column)
{
    return table->model()->index(row, column).data().toString();
}

QString rowHeader(const QTableView *table, int row)
{
    return table->model()->headerData(row, Qt::Vertical).toString();
}

int rowsOf(const QTableView *table)
{
    return table->model()->rowCount();
}

// The main window's controls write `define`; here the settings are put there directly.
void windowHolds(const experiment::Settings &settings)
{
    experiment::apply_to_define(settings);
}

QStringList armNames(const ExperimentTab &tab)
{
    QStringList names;
    for (int row = 0; row < tab.TArms->rowCount(); ++row)
        names << tab.TArms->item(row, 0)->text();
    return names;
}

void rename(ExperimentTab &tab, int row, const QString &name)
{
    tab.TArms->item(row, 0)->setText(name);
}

// A small, quick problem: the sphere with few genes and a small population.
experiment::Settings quick(int encoding, int generations)
{
    experiment::Settings s;
    s.function = 1;
    s.genes = 3;
    s.population = 10;
    s.encoding = encoding;
    s.last_generation = generations;
    return s;
}

// Two arms of the quick problem: binary and Gray.
void addQuickArms(ExperimentTab &tab, int generations)
{
    windowHolds(quick(0, generations));
    tab.BAddArm->click();
    windowHolds(quick(1, generations));
    tab.BAddArm->click();
    windowHolds({});
}

QString fakeRunner(const QTemporaryDir &folder, const QByteArray &body)
{
    const QString path = folder.filePath(QStringLiteral("fake-runner"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

// Run `run` of arm `arm` as varnelo-run would write it for the experiment the tab shows.
QByteArray lineOf(const ExperimentTab &tab, int arm, int run, double finalBest, int generations,
                  std::optional<int> optimum = {})
{
    const experiment::Arm shown = tab.arms()[std::size_t(arm)];
    experiment::ResultLine line;
    line.arm = shown.name;
    line.arm_index = arm;
    line.run = run;
    line.seed = *tab.seed() + std::uint64_t(run);
    line.outcome = {finalBest, generations, optimum};
    line.best_so_far = {{0, 3.0}, {generations - 1, finalBest}};
    line.identity = experiment::RunIdentity {experiment::settings_fingerprint(shown.settings),
                                             *tab.seed(), tab.runs()};
    return QByteArray::fromStdString(experiment::result_line_text(line));
}

experiment::ResultLine madeRun(double finalBest, int generations, std::optional<int> optimum = {})
{
    experiment::ResultLine run;
    run.outcome.final_best = finalBest;
    run.outcome.generations = generations;
    run.outcome.optimum_generation = optimum;
    run.best_so_far = {{0, finalBest}};
    return run;
}

template<class Series> QList<Series *> seriesOf(QChart *chart)
{
    QList<Series *> found;
    for (QAbstractSeries *series : chart->series())
        if (auto *wanted = qobject_cast<Series *>(series))
            found << wanted;
    return found;
}

} // namespace

class ExperimentTabTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        apptesting::resetDefine();
        windowHolds({});
    }
    void cleanup() { windowHolds({}); }

    void armsFromTheWindowsSettings();
    void namesFollowTheFirstArm();
    void savedFileOpensAsTheSameExperiment();
    void badFileChangesNothing_data();
    void badFileChangesNothing();
    void resultsArriveAsRunsFinish();
    void resultsGoWithTheArmsThatMadeThem();
    void commandSaysWhenItWouldRunSomethingElse();
    void resultFilesOpenAsTheArmsResults();
    void cancelStopsEveryChild();
    void deadChildIsOneLineAndResultsStay();
    void missingRunsCompleteAKilledExperiment();
    void finalBestAxis_data();
    void finalBestAxis();
    void runLengthsStepAndStayBelowOne();
    void bestSoFarIsTheMedianInItsBand();
    void generationAxesEndWhereTheRunsEnded_data();
    void generationAxesEndWhereTheRunsEnded();
    void logGenerationsSurviveRedraws();
    void longNamesWrapUnderTheirBoxes_data();
    void longNamesWrapUnderTheirBoxes();
    void manyRunsDrawFewPoints();
    void exportWritesRunsAndCharts();
    void chartFiguresAreWhatTheChartsDraw();
    void chartsShownAsTables();
    void mainWindowRunGoesOnBeside();
};

// Each arm is what the main window held when it was added; the tab never writes `define`.
void ExperimentTabTest::armsFromTheWindowsSettings()
{
    ExperimentTab tab;
    experiment::Settings binary;
    experiment::Settings gray;
    gray.encoding = 1;
    windowHolds(binary);
    tab.BAddArm->click();
    windowHolds(gray);
    tab.BAddArm->click();
    QCOMPARE(define.encode.load(), 1); // untouched by the tab
    const auto arms = tab.arms();
    QCOMPARE(arms.size(), std::size_t(2));
    QVERIFY(arms[0].settings == binary);
    QVERIFY(arms[1].settings == gray);
    QCOMPARE(armNames(tab), QStringList({"Binary encoding", "Gray encoding"}));
    QCOMPARE(tab.TArms->item(1, 1)->text(), QStringLiteral("Gray encoding"));

    // Removing the selected arm; with nothing selected, Remove is off.
    tab.TArms->selectRow(0);
    QVERIFY(tab.BRemoveArm->isEnabled());
    tab.BRemoveArm->click();
    QCOMPARE(armNames(tab), QStringList({"Base"}));
    QVERIFY(tab.arms()[0].settings == gray);
}

// Names are made from the differences to the first arm until the user types one; an emptied
// name goes back to the made one; two arms with one name are told apart in the file.
void ExperimentTabTest::namesFollowTheFirstArm()
{
    ExperimentTab tab;
    experiment::Settings s;
    windowHolds(s);
    tab.BAddArm->click();
    QCOMPARE(armNames(tab), QStringList({"Base"}));
    s.mutation_rate = 0.0f;
    windowHolds(s);
    tab.BAddArm->click();
    s.encoding = 1;
    windowHolds(s);
    tab.BAddArm->click();
    QCOMPARE(armNames(tab),
             QStringList({"Binary encoding, Mutation rate 0.01", "Mutation rate 0",
                          "Gray encoding, Mutation rate 0"}));

    // Typed into the list's own editor, as a user renames.
    tab.show();
    tab.TArms->editItem(tab.TArms->item(1, 0));
    auto *editor = tab.TArms->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Still"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(armNames(tab)[1], QStringLiteral("Still")); // the delegate commits queued
    // Removing the first arm renames the others against the new first, but not a typed name.
    tab.TArms->selectRow(0);
    tab.BRemoveArm->click();
    QCOMPARE(armNames(tab), QStringList({"Still", "Gray encoding"}));
    rename(tab, 0, QString());
    QCOMPARE(armNames(tab), QStringList({"Binary encoding", "Gray encoding"}));

    rename(tab, 1, QStringLiteral("Binary encoding"));
    const auto arms = tab.arms();
    QCOMPARE(arms[0].name, std::string("Binary encoding"));
    QCOMPARE(arms[1].name, std::string("Binary encoding (2)"));
}

// A saved experiment opens as the same arms, runs and seed; the command line names the file and
// is what Copy puts on the clipboard.
void ExperimentTabTest::savedFileOpensAsTheSameExperiment()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("gray study.toml"));
    ExperimentTab tab;
    tab.BAddArm->click();
    experiment::Settings gray;
    gray.encoding = 1;
    gray.population = 20;
    windowHolds(gray);
    tab.BAddArm->click();
    rename(tab, 1, QStringLiteral("Gray \"small\""));
    tab.SERuns->setValue(12);
    tab.chooseSaveFile = [&](QWidget *, const QString &, const QString &, const QString &) {
        return path;
    };
    // The largest seed a file holds is the last run's: a first seed beyond it is refused.
    {
        MessageCatcher catcher;
        apptesting::typeInto(tab.ESeed, QStringLiteral("9223372036854775797"));
        tab.BSaveExperiment->click();
        QCOMPARE(catcher.texts(),
                 QStringList({QStringLiteral(
                     "First seed: 9223372036854775797 would take the last of 12 runs beyond the "
                     "largest seed, 9223372036854775807; the first seed can be at most "
                     "9223372036854775796.")}));
        QVERIFY(!QFile::exists(path));
    }
    apptesting::typeInto(tab.ESeed, QStringLiteral("9223372036854775796"));
    tab.BSaveExperiment->click();
    QVERIFY(QFile::exists(path));
    QCOMPARE(tab.ECommand->text(),
             QStringLiteral("varnelo-run --experiment '%1' --jobs %2 --results results.jsonl")
                 .arg(path)
                 .arg(QThread::idealThreadCount()));
    tab.BCopyCommand->click();
    QCOMPARE(QApplication::clipboard()->text(), tab.ECommand->text());

    ExperimentTab opened;
    opened.chooseOpenFile = [&](QWidget *, const QString &, const QString &, const QString &) {
        return path;
    };
    opened.BOpenExperiment->click();
    QVERIFY(opened.arms() == tab.arms());
    QCOMPARE(opened.SERuns->value(), 12);
    QCOMPARE(opened.seed(), std::optional<std::uint64_t>(9223372036854775796u));
    QCOMPARE(opened.ECommand->text(), tab.ECommand->text());
}

void ExperimentTabTest::badFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message"); // after "<file>:"
    QTest::newRow("syntax") << QByteArray("runs = \n") << QStringLiteral("1: ");
    QTest::newRow("arm's setting out of range")
        << QByteArray("runs = 5\n\n[[arm]]\nname = \"a\"\npopulation = 0\n")
        << QStringLiteral("5: population: ");
    QTest::newRow("unknown key") << QByteArray("runs = 5\nmutation_rate = 0\n")
                                 << QStringLiteral("2: mutation_rate: unknown key");
}

// One message with the file, the line and the key; the arms, runs and seed stay as they were.
void ExperimentTabTest::badFileChangesNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bad.toml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();

    ExperimentTab tab;
    tab.BAddArm->click();
    tab.SERuns->setValue(7);
    const auto before = tab.arms();
    const QString command = tab.ECommand->text();
    MessageCatcher catcher;
    QVERIFY(!tab.openExperiment(path));
    QCOMPARE(catcher.texts().size(), 1);
    QVERIFY2(catcher.texts()[0].startsWith(path + QLatin1Char(':') + message),
             qPrintable(catcher.texts()[0]));
    QVERIFY(tab.arms() == before);
    QCOMPARE(tab.SERuns->value(), 7);
    QCOMPARE(tab.ECommand->text(), command);
}

// Every run of the experiment arrives, with the seeds of the experiment, and the table and the
// verdict agree with them; the main window's settings are untouched.
void ExperimentTabTest::resultsArriveAsRunsFinish()
{
    ExperimentTab tab;
    QCOMPARE(tab.PBProgress->text(), QStringLiteral("No runs yet"));
    tab.runner()->setRunnerPath(QStringLiteral(VARNELO_RUN_PATH));
    addQuickArms(tab, 30);
    tab.SERuns->setValue(6);
    apptesting::typeInto(tab.ESeed, QStringLiteral("40"));
    tab.BRun->click();
    QVERIFY(!tab.BRun->isEnabled());
    QVERIFY(tab.BCancel->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(tab.BRun->isEnabled(), 30000);
    QCOMPARE(define.encode.load(), 0);
    QCOMPARE(define.codon_no.load(), experiment::Settings {}.genes);

    QCOMPARE(tab.results().size(), std::size_t(2));
    for (const auto &arm : tab.results()) {
        QCOMPARE(arm.size(), std::size_t(6));
        std::vector<std::uint64_t> seeds;
        for (const experiment::ResultLine &run : arm) {
            seeds.push_back(run.seed);
            QCOMPARE(run.seed, 40u + std::uint64_t(run.run));
            QVERIFY(!run.best_so_far.empty());
            QCOMPARE(run.best_so_far.back().value, run.outcome.final_best);
            QVERIFY(run.identity.has_value());
        }
        std::sort(seeds.begin(), seeds.end());
        QCOMPARE(seeds, std::vector<std::uint64_t>({40, 41, 42, 43, 44, 45}));
    }
    QCOMPARE(tab.PBProgress->value(), 12);
    QCOMPARE(tab.PBProgress->text(), QStringLiteral("12 of 12 runs"));
    QVERIFY(tab.LStatus->text().isEmpty());
    QCOMPARE(rowsOf(tab.TResults), 2);
    QCOMPARE(rowHeader(tab.TResults, 1), QStringLiteral("Gray encoding"));
    QCOMPARE(cell(tab.TResults, 1, 0), QStringLiteral("6"));
    QVERIFY(cell(tab.TResults, 1, 8).startsWith(QStringLiteral("p ")));
    QVERIFY(cell(tab.TResults, 0, 8).isEmpty()); // the first arm is the baseline
    QVERIFY(tab.TPairs->isHidden()); // two arms: the table says it all
    QVERIFY2(
        tab.LVerdict->text().startsWith(QStringLiteral("Gray encoding reached the optimum in ")),
        qPrintable(tab.LVerdict->text()));
    QVERIFY(tab.LVerdict->text().contains(QStringLiteral(" runs, Binary encoding in ")));
    // The chart in view is drawn; another one as soon as it is shown.
    QCOMPARE(seriesOf<QBoxPlotSeries>(tab.CFinalBest->chart())[0]->count(), 2);
    tab.PCharts->setCurrentWidget(tab.CBestSoFar->parentWidget());
    QCOMPARE(seriesOf<QAreaSeries>(tab.CBestSoFar->chart()).size(), 2);
    tab.PCharts->setCurrentWidget(tab.CRunLengths->parentWidget());
    QCOMPARE(seriesOf<QLineSeries>(tab.CRunLengths->chart()).size(), 2);
}

// Results are shown only beside the arms, runs and seed that made them: any change clears them,
// a rename keeps them under the new name, and while runs go nothing that would change the
// experiment can be used.
void ExperimentTabTest::resultsGoWithTheArmsThatMadeThem()
{
    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("saved.toml"));
    MessageCatcher catcher;
    TMainForm form;
    ExperimentTab &tab = *form.Evolution->TSExperiment;
    tab.runner()->setRunnerPath(QStringLiteral(VARNELO_RUN_PATH));
    addQuickArms(tab, 30);
    tab.SERuns->setValue(3);
    QVERIFY(tab.saveExperiment(saved));
    const auto cleared = [&tab] {
        return tab.results().empty() && rowsOf(tab.TResults) == 0 && tab.LVerdict->text().isEmpty()
            && tab.LTimeLeft->text().isEmpty()
            && tab.PBProgress->text() == QStringLiteral("No runs yet");
    };
    const auto run = [&tab] {
        tab.BRun->click();
        for (QWidget *locked : std::initializer_list<QWidget *> {
                 tab.BAddArm, tab.BRemoveArm, tab.SERuns, tab.ESeed, tab.BOpenExperiment, tab.BRun})
            QVERIFY2(!locked->isEnabled(), qPrintable(locked->objectName()));
        QCOMPARE(tab.TArms->editTriggers(), QAbstractItemView::NoEditTriggers);
        QTRY_VERIFY_WITH_TIMEOUT(tab.BRun->isEnabled(), 30000);
        QCOMPARE(rowsOf(tab.TResults), tab.TArms->rowCount());
        QVERIFY(!tab.LVerdict->text().isEmpty());
        // Three arms: every pair, Holm-adjusted.
        QCOMPARE(tab.TPairs->isHidden(), tab.TArms->rowCount() < 3);
        if (tab.TArms->rowCount() == 3) {
            QCOMPARE(rowsOf(tab.TPairs), 3);
            QCOMPARE(cell(tab.TPairs, 2, 0),
                     rowHeader(tab.TResults, 1) + QStringLiteral(" / ")
                         + rowHeader(tab.TResults, 2));
            QVERIFY(cell(tab.TPairs, 2, 2).startsWith(QStringLiteral("p ")));
        }
    };
    const std::function<void()> changes[] = {
        [&] { tab.SERuns->setValue(4); },
        [&] { apptesting::typeInto(tab.ESeed, QStringLiteral("7")); },
        [&] {
            windowHolds(quick(0, 40));
            tab.BAddArm->click();
        },
        [&] {
            tab.TArms->selectRow(2);
            tab.BRemoveArm->click();
        },
        [&] { QVERIFY(tab.openExperiment(saved)); },
        [&] { QVERIFY(form.Evolution->TSLesson->openLesson(saved)); },
    };
    for (const auto &change : changes) {
        run();
        change();
        QVERIFY(cleared());
    }

    run();
    rename(tab, 1, QStringLiteral("Gray"));
    QCOMPARE(rowHeader(tab.TResults, 1), QStringLiteral("Gray"));
    QCOMPARE(tab.resultArms(), (std::vector<std::string> {"Binary encoding", "Gray"}));

    // Opening anything while runs go is refused, and changes nothing.
    tab.BRun->click();
    QVERIFY(!tab.openExperiment(saved));
    QVERIFY(!form.Evolution->TSLesson->openLesson(saved));
    QCOMPARE(catcher.texts().size(), 2);
    QVERIFY(catcher.texts()[0].startsWith(QStringLiteral("Cancel the experiment first")));
    QVERIFY(catcher.texts()[1].startsWith(QStringLiteral("Cancel the experiment first")));
    tab.BCancel->click();
    QTRY_VERIFY_WITH_TIMEOUT(tab.BRun->isEnabled(), 30000);
    QCOMPARE(armNames(tab), QStringList({"Binary encoding", "Gray"}));

    // The same settings twice are one arm.
    windowHolds(quick(1, 30));
    tab.BAddArm->click();
    windowHolds({});
    QCOMPARE(tab.TArms->rowCount(), 2);
    QCOMPARE(catcher.texts().size(), 3);
    QCOMPARE(catcher.texts()[2],
             QStringLiteral("These settings are the arm \"Gray\" already: change a setting in "
                            "the main window, then add the arm."));
}

// The command names a file; when the file does not hold the experiment shown, the tab says so,
// and Copy saves first (or copies nothing).
void ExperimentTabTest::commandSaysWhenItWouldRunSomethingElse()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("study.toml"));
    ExperimentTab tab;
    tab.chooseSaveFile = [&](QWidget *, const QString &, const QString &, const QString &) {
        return path;
    };
    addQuickArms(tab, 30);
    QCOMPARE(tab.LCommandNote->text(), QStringLiteral("not saved yet"));
    QApplication::clipboard()->setText(QStringLiteral("before"));
    tab.BCopyCommand->click(); // saves through the dialog, then copies
    QVERIFY(QFile::exists(path));
    QCOMPARE(tab.LCommandNote->text(), QString());
    QCOMPARE(QApplication::clipboard()->text(), tab.ECommand->text());

    tab.SERuns->setValue(5);
    QCOMPARE(tab.LCommandNote->text(), QStringLiteral("changed since saved"));
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QStringList asked;
    tab.confirm = [&](const QString &question) {
        asked << question;
        return false;
    };
    tab.BCopyCommand->click();
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked[0].contains(path));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));

    tab.confirm = [](const QString &) {
        return true;
    };
    tab.BCopyCommand->click();
    QCOMPARE(QApplication::clipboard()->text(), tab.ECommand->text());
    QCOMPARE(tab.LCommandNote->text(), QString());
    experiment::ExperimentFile file;
    QVERIFY(!experiment::read_experiment_file(path.toStdString(), file));
    QCOMPARE(file.runs, 5);

    // Undoing the change makes the file current again.
    tab.SERuns->setValue(6);
    QCOMPARE(tab.LCommandNote->text(), QStringLiteral("changed since saved"));
    tab.SERuns->setValue(5);
    QCOMPARE(tab.LCommandNote->text(), QString());
}

// The shards of an experiment, made by varnelo-run, open as the results of the arms shown: one
// shard says what is missing, both give what a Run in the tab gives. Results of other arms or
// other settings are refused and change nothing.
void ExperimentTabTest::resultFilesOpenAsTheArmsResults()
{
    QTemporaryDir folder;
    const QString study = folder.filePath(QStringLiteral("study.toml"));
    MessageCatcher catcher;
    ExperimentTab tab;
    tab.runner()->setRunnerPath(QStringLiteral(VARNELO_RUN_PATH));
    QVERIFY(!tab.openResults({study}));
    QVERIFY(catcher.texts().last().startsWith(QStringLiteral("Results need the experiment")));
    addQuickArms(tab, 30);
    tab.SERuns->setValue(4);
    apptesting::typeInto(tab.ESeed, QStringLiteral("21"));
    QVERIFY(tab.saveExperiment(study));
    tab.BRun->click();
    QTRY_VERIFY_WITH_TIMEOUT(tab.BRun->isEnabled(), 30000);
    const auto table = [](const ExperimentTab &t) {
        QStringList cells;
        for (int row = 0; row < rowsOf(t.TResults); ++row)
            for (int column = 0; column < t.TResults->model()->columnCount(); ++column)
                cells << cell(t.TResults, row, column);
        return cells << t.LVerdict->text();
    };
    const QStringList inTheTab = table(tab);

    QStringList shards;
    for (const char *shard : {"0/2", "1/2"}) {
        shards << folder.filePath(QStringLiteral("shard-%1.jsonl").arg(shards.size()));
        QProcess runner;
        runner.start(QStringLiteral(VARNELO_RUN_PATH),
                     {QStringLiteral("--experiment"), study, QStringLiteral("--shard"),
                      QLatin1String(shard), QStringLiteral("-q"), QStringLiteral("--results"),
                      shards.last()});
        QVERIFY(runner.waitForFinished(30000));
        QCOMPARE(runner.exitCode(), 0);
    }
    ExperimentTab opened;
    QVERIFY(opened.openExperiment(study));
    QVERIFY(opened.openResults({shards[0]}));
    QCOMPARE(opened.PBProgress->text(), QStringLiteral("4 of 8 runs"));
    QCOMPARE(opened.LStatus->text(),
             QStringLiteral("Binary encoding: runs 1 and 3 missing\n"
                            "Gray encoding: runs 1 and 3 missing"));
    QVERIFY(opened.openResults(shards));
    QCOMPARE(opened.PBProgress->text(), QStringLiteral("8 of 8 runs"));
    QVERIFY(opened.LStatus->text().isEmpty());
    QCOMPARE(table(opened), inTheTab);
    QCOMPARE(opened.seed(), std::optional<std::uint64_t>(21));

    // Arms of the same names made with other settings, and arms the experiment does not have.
    catcher.clear();
    ExperimentTab other;
    addQuickArms(other, 40);
    QVERIFY(!other.openResults(shards));
    windowHolds(quick(0, 40));
    ExperimentTab single;
    single.BAddArm->click();
    windowHolds({});
    QVERIFY(!single.openResults(shards));
    QCOMPARE(catcher.texts(),
             QStringList({QStringLiteral("The runs of arm \"Binary encoding\" in the results were "
                                         "made with other settings than this experiment's arm "
                                         "of that name."),
                          QStringLiteral("The results hold runs of arm \"Binary encoding\", "
                                         "which is not an arm of this experiment.")}));
    QVERIFY(other.results().empty() && single.results().empty());
}

// Cancel ends every child within a fraction of a second, keeps what arrived and allows a new Run.
void ExperimentTabTest::cancelStopsEveryChild()
{
    ExperimentTab tab;
    tab.runner()->setRunnerPath(QStringLiteral(VARNELO_RUN_PATH));
    addQuickArms(tab, 10000);
    // Far more runs than the test waits for.
    tab.SERuns->setValue(2000);
    tab.BRun->click();
    QTRY_VERIFY_WITH_TIMEOUT(tab.runner()->finishedRuns() > 0, 20000);
    QElapsedTimer clock;
    clock.start();
    tab.BCancel->click();
    QTRY_VERIFY_WITH_TIMEOUT(!tab.runner()->isRunning(), 5000);
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(tab.BRun->isEnabled());
    QVERIFY(!tab.BCancel->isEnabled());
    QCOMPARE(tab.LTimeLeft->text(), QStringLiteral("Cancelled"));
    // A cancelled child is no failure; what the runs lack is said per arm.
    QVERIFY2(tab.LStatus->text().startsWith(QStringLiteral("Binary encoding: runs ")),
             qPrintable(tab.LStatus->text()));
    QVERIFY(!tab.LStatus->text().contains(QStringLiteral("Shard")));
    QVERIFY(tab.BRunMissing->isEnabled());
    std::size_t kept = 0;
    for (const auto &arm : tab.results())
        kept += arm.size();
    QCOMPARE(int(kept), tab.runner()->finishedRuns());
    QVERIFY(kept < 4000);
}

// A child that writes one result and dies is said in one line; its result and the other
// children's stay; the window goes on.
void ExperimentTabTest::deadChildIsOneLineAndResultsStay()
{
    QTemporaryDir folder;
    ExperimentTab tab;
    addQuickArms(tab, 30);
    tab.SERuns->setValue(3);
    // Shard 0 dies after its first result; the other shards end without results.
    tab.runner()->setRunnerPath(fakeRunner(folder,
                                           "case \"$4\" in 0/*) echo '" + lineOf(tab, 0, 0, 2.5, 3)
                                               + "'; echo 'boom: out of luck' >&2; kill -SEGV $$;; "
                                                 "esac\nexit 0\n"));
    tab.BRun->click();
    QTRY_VERIFY_WITH_TIMEOUT(tab.BRun->isEnabled(), 10000);
    // The failure, then what is missing.
    QCOMPARE(tab.LStatus->text().section(QLatin1Char('\n'), 1),
             QStringLiteral("Binary encoding: runs 1\u20132 missing\n"
                            "Gray encoding: runs 0\u20132 missing"));
    QVERIFY2(tab.LStatus->text().startsWith(QStringLiteral("Shard 0 of ")),
             qPrintable(tab.LStatus->text()));
    QVERIFY2(tab.LStatus->text().contains(QStringLiteral("after 1 runs: boom: out of luck")),
             qPrintable(tab.LStatus->text()));
    QCOMPARE(tab.results()[0].size(), std::size_t(1));
    QCOMPARE(tab.results()[0][0].outcome.final_best, 2.5);
    QCOMPARE(cell(tab.TResults, 0, 0), QStringLiteral("1"));
    QCOMPARE(tab.LTimeLeft->text(), QStringLiteral("Stopped"));

    // A runner that cannot start is one message, and nothing runs.
    tab.runner()->setRunnerPath(folder.filePath(QStringLiteral("missing")));
    tab.BRun->click();
    QTRY_VERIFY_WITH_TIMEOUT(tab.BRun->isEnabled(), 5000);
    QVERIFY2(tab.LStatus->text().contains(QStringLiteral("could not start")),
             qPrintable(tab.LStatus->text()));
}

// A child killed midway leaves runs missing, and the verdict says on which seeds it compares;
// Run missing runs makes exactly those, and the results are those of the experiment run whole.
// Saved as JSON Lines, they open as the same results.
void ExperimentTabTest::missingRunsCompleteAKilledExperiment()
{
    QTemporaryDir folder;
    ExperimentTab whole;
    whole.runner()->setRunnerPath(QStringLiteral(VARNELO_RUN_PATH));
    addQuickArms(whole, 200);
    whole.SERuns->setValue(12);
    QVERIFY(!whole.BRunMissing->isEnabled());
    whole.BRun->click();
    QTRY_VERIFY_WITH_TIMEOUT(whole.BRun->isEnabled(), 60000);
    QVERIFY2(whole.LTimeLeft->text().startsWith(QStringLiteral("Done in")),
             qPrintable(whole.LTimeLeft->text()));
    QVERIFY(!whole.BRunMissing->isEnabled());

    // The first shard is killed after its first result, the first time only.
    ExperimentTab cut;
    addQuickArms(cut, 200);
    cut.SERuns->setValue(12);
    cut.runner()->setRunnerPath(
        fakeRunner(folder,
                   "real='" VARNELO_RUN_PATH "'\n"
                   "case \"$4\" in 0/*) if [ ! -e \"$0.killed\" ]; then touch \"$0.killed\"; "
                   "\"$real\" \"$@\" | head -n 1; kill -KILL $$; fi;; esac\n"
                   "exec \"$real\" \"$@\"\n"));
    cut.BRun->click();
    QTRY_VERIFY_WITH_TIMEOUT(cut.BRun->isEnabled(), 60000);
    QCOMPARE(cut.LTimeLeft->text(), QStringLiteral("Stopped"));
    QVERIFY2(cut.LStatus->text().startsWith(QStringLiteral("Shard 0 of ")),
             qPrintable(cut.LStatus->text()));
    QVERIFY2(cut.LStatus->text().contains(QStringLiteral("Gray encoding: runs ")),
             qPrintable(cut.LStatus->text()));
    if (QThread::idealThreadCount() > 1)
        QVERIFY2(cut.LVerdict->text().contains(QStringLiteral(" both arms ran.")),
                 qPrintable(cut.LVerdict->text()));
    QVERIFY(cut.BRunMissing->isEnabled());
    cut.BRunMissing->click();
    QVERIFY(!cut.BRunMissing->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(cut.BRun->isEnabled(), 60000);
    QVERIFY2(cut.LTimeLeft->text().startsWith(QStringLiteral("Done in")),
             qPrintable(cut.LTimeLeft->text()));
    QVERIFY(cut.LStatus->text().isEmpty());
    QVERIFY(!cut.BRunMissing->isEnabled());
    QCOMPARE(cut.resultsText(), whole.resultsText());
    QCOMPARE(cut.LVerdict->text(), whole.LVerdict->text());
    QCOMPARE(cut.PBProgress->text(), QStringLiteral("24 of 24 runs"));

    const QString saved = folder.filePath(QStringLiteral("saved.jsonl"));
    cut.chooseSaveFile = [&](QWidget *, const QString &, const QString &, const QString &) {
        return saved;
    };
    cut.ASaveResults->trigger();
    ExperimentTab opened;
    addQuickArms(opened, 200);
    QVERIFY(opened.openResults({saved}));
    QCOMPARE(opened.resultsText(), whole.resultsText());
    QCOMPARE(opened.LVerdict->text(), whole.LVerdict->text());
}

void ExperimentTabTest::finalBestAxis_data()
{
    QTest::addColumn<QList<double>>("finals");
    QTest::addColumn<bool>("logarithmic");
    QTest::newRow("positive over two decades") << QList<double>({0.01, 0.5, 3.0}) << true;
    QTest::newRow("positive within a decade") << QList<double>({1.0, 2.0, 9.0}) << false;
    QTest::newRow("zero among them") << QList<double>({0.0, 0.5, 300.0}) << false;
    QTest::newRow("negative optimum") << QList<double>({-186.7, -150.0, -20.0}) << false;
}

// One box per arm from the type 7 quartiles; the axis is logarithmic only where it can be and
// where the values span decades.
void ExperimentTabTest::finalBestAxis()
{
    QFETCH(QList<double>, finals);
    QFETCH(bool, logarithmic);
    std::vector<experiment::ResultLine> first;
    for (double value : finals)
        first.push_back(madeRun(value, 5));
    const std::vector<experiment::ResultLine> second = {madeRun(finals[1], 5)};
    const std::vector<experiment::ResultLine> empty;
    QChart chart;
    drawFinalBest(&chart, {{"a", &first}, {"b", &second}, {"none yet", &empty}});
    const auto boxes = seriesOf<QBoxPlotSeries>(&chart);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0]->count(), 3);
    const QBoxSet *box = boxes[0]->boxSets()[0];
    QCOMPARE(box->at(QBoxSet::LowerQuartile), (finals[0] + finals[1]) / 2);
    QCOMPARE(box->at(QBoxSet::Median), finals[1]);
    QCOMPARE(box->at(QBoxSet::UpperQuartile), (finals[1] + finals[2]) / 2);
    const auto vertical = chart.axes(Qt::Vertical);
    QCOMPARE(vertical.size(), 1);
    QCOMPARE(qobject_cast<QLogValueAxis *>(vertical[0]) != nullptr, logarithmic);
    // Drawn again, the chart holds the new drawing only.
    drawFinalBest(&chart, {{"a", &first}});
    QCOMPARE(seriesOf<QBoxPlotSeries>(&chart)[0]->count(), 1);
    QCOMPARE(chart.axes(Qt::Vertical).size(), 1);
}

// A step up at each success; a run that never reached the optimum keeps the curve below 1 up to
// the last generation run.
void ExperimentTabTest::runLengthsStepAndStayBelowOne()
{
    const std::vector<experiment::ResultLine> arm = {madeRun(0, 8, 7), madeRun(0.5, 20), madeRun(0, 4, 3)};
    QChart chart;
    drawRunLengths(&chart, {{"a", &arm}});
    const auto lines = seriesOf<QLineSeries>(&chart);
    QCOMPARE(lines.size(), 1);
    const QList<QPointF> expected = {{0, 0},       {3, 0},       {3, 1.0 / 3},
                                     {7, 1.0 / 3}, {7, 2.0 / 3}, {19, 2.0 / 3}};
    QCOMPARE(lines[0]->points(), expected);
}

// Per generation the median of the runs' best so far, between the quartiles; a run that stopped
// at the optimum counts with its last value.
void ExperimentTabTest::bestSoFarIsTheMedianInItsBand()
{
    std::vector<experiment::ResultLine> arm(3);
    arm[0].best_so_far = {{0, 9}, {1, 5}, {2, 1}};
    arm[0].outcome.generations = 3;
    arm[1].best_so_far = {{0, 8}, {1, 0}};
    arm[1].outcome.generations = 2;
    arm[2].best_so_far = {{0, 7}, {1, 6}, {2, 4}};
    arm[2].outcome.generations = 3;
    QChart chart;
    drawBestSoFar(&chart, {{"a", &arm}});
    const auto areas = seriesOf<QAreaSeries>(&chart);
    QCOMPARE(areas.size(), 1);
    QCOMPARE(areas[0]->upperSeries()->points(), QList<QPointF>({{0, 8.5}, {1, 5.5}, {2, 2.5}}));
    QCOMPARE(areas[0]->lowerSeries()->points(), QList<QPointF>({{0, 7.5}, {1, 2.5}, {2, 0.5}}));
    const auto lines = seriesOf<QLineSeries>(&chart);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0]->points(), QList<QPointF>({{0, 8}, {1, 5}, {2, 1}}));
}

void ExperimentTabTest::generationAxesEndWhereTheRunsEnded_data()
{
    QTest::addColumn<bool>("logarithmic");
    QTest::newRow("linear") << false;
    QTest::newRow("logarithmic") << true;
}

// The generation axes of run lengths and best so far end at the last generation the longest run
// reached, not at the limit the runs were given; on a logarithmic axis every generation sits one
// further on, and the axis says so.
void ExperimentTabTest::generationAxesEndWhereTheRunsEnded()
{
    QFETCH(bool, logarithmic);
    const GenerationScale scale =
        logarithmic ? GenerationScale::logarithmic : GenerationScale::linear;
    const double shift = logarithmic ? 1 : 0;
    // Every run stopped at the optimum well before a limit of 10000: the longest ran 41
    // generations (0 to 40).
    const std::vector<experiment::ResultLine> first = {madeRun(0, 41, 40), madeRun(0, 12, 11)};
    const std::vector<experiment::ResultLine> second = {madeRun(0, 30, 29)};
    for (const auto &draw : std::initializer_list<std::function<void(QChart *)>> {
             [&](QChart *chart) {
                 drawRunLengths(chart, {{"a", &first}, {"b", &second}}, scale);
             },
             [&](QChart *chart) {
                 drawBestSoFar(chart, {{"a", &first}, {"b", &second}}, scale);
             }}) {
        QChart chart;
        draw(&chart);
        const auto horizontal = chart.axes(Qt::Horizontal);
        QCOMPARE(horizontal.size(), 1);
        if (logarithmic) {
            const auto *axis = qobject_cast<QLogValueAxis *>(horizontal[0]);
            QVERIFY(axis);
            QCOMPARE(axis->min(), 1.0);
            QCOMPARE(axis->max(), 41.0);
            QVERIFY(axis->titleText().contains(QStringLiteral("Generation + 1")));
        } else {
            const auto *axis = qobject_cast<QValueAxis *>(horizontal[0]);
            QVERIFY(axis);
            QCOMPARE(axis->min(), 0.0);
            QCOMPARE(axis->max(), 40.0);
        }
        // Each arm's line from generation 0 to its own last one.
        const auto lines = seriesOf<QLineSeries>(&chart);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0]->points().first().x(), 0 + shift);
        QCOMPARE(lines[0]->points().last().x(), 40 + shift);
        QVERIFY(lines[1]->points().last().x() <= 40 + shift);
    }
    QChart chart;
    drawRunLengths(&chart, {{"a", &first}}, scale);
    QCOMPARE(seriesOf<QLineSeries>(&chart)[0]->points()[1], QPointF(11 + shift, 0));
}

// The choice of a logarithmic generation axis redraws the chart in view and holds for every
// drawing after, until it is undone; the final best has no generation axis and keeps its own.
void ExperimentTabTest::logGenerationsSurviveRedraws()
{
    QTemporaryDir folder;
    const std::vector<experiment::Arm> arms = {{"Binary encoding", quick(0, 100)},
                                               {"Gray encoding", quick(1, 100)}};
    experiment::ExperimentFile file;
    file.runs = 3;
    file.seed = 1;
    const QString results = folder.filePath(QStringLiteral("results.jsonl"));
    {
        std::ofstream out(QFile::encodeName(results).toStdString());
        for (std::size_t a = 0; a < arms.size(); ++a)
            for (int run = 0; run < 3; ++run) {
                experiment::ResultLine line = madeRun(run, 50 + run);
                line.arm = arms[a].name;
                line.arm_index = static_cast<int>(a);
                line.run = run;
                line.seed = static_cast<std::uint64_t>(1 + run);
                line.identity = experiment::RunIdentity {
                    experiment::settings_fingerprint(arms[a].settings), 1, 3};
                experiment::write_result_line(out, line);
            }
    }
    ExperimentTab tab;
    tab.showExperiment(file, arms, QString());
    QVERIFY(tab.openResults({results}));
    const auto generationAxisIsLog = [](QChartView *view) {
        return qobject_cast<QLogValueAxis *>(view->chart()->axes(Qt::Horizontal).value(0))
            != nullptr;
    };
    tab.PCharts->setCurrentWidget(tab.CBestSoFar->parentWidget());
    QVERIFY(!generationAxisIsLog(tab.CBestSoFar));
    tab.CBLogGenerations->setChecked(true);
    QVERIFY(generationAxisIsLog(tab.CBestSoFar));
    tab.updateResults();
    QVERIFY(generationAxisIsLog(tab.CBestSoFar));
    tab.PCharts->setCurrentWidget(tab.CRunLengths->parentWidget());
    QVERIFY(generationAxisIsLog(tab.CRunLengths));
    tab.PCharts->setCurrentWidget(tab.CFinalBest->parentWidget());
    QVERIFY(
        qobject_cast<QBarCategoryAxis *>(tab.CFinalBest->chart()->axes(Qt::Horizontal).value(0)));
    tab.CBLogGenerations->setChecked(false);
    tab.PCharts->setCurrentWidget(tab.CRunLengths->parentWidget());
    QVERIFY(!generationAxisIsLog(tab.CRunLengths));
}

void ExperimentTabTest::longNamesWrapUnderTheirBoxes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("lines");
    QTest::newRow("fits") << QStringLiteral("Gray encoding") << 400.0 << 1;
    QTest::newRow("two settings") << QStringLiteral("Mutation rate 0.05, Gray encoding") << 150.0
                                  << 2;
    QTest::newRow("narrow") << QStringLiteral("Mutation rate 0.05, Gray encoding") << 60.0 << 5;
    QTest::newRow("one long word") << QStringLiteral("Supercalifragilistic") << 30.0 << 1;
    QTest::newRow("markup") << QStringLiteral("a<b & c") << 400.0 << 1;
}

// A name breaks at spaces into lines that fit the width where the words do, and reads back
// whole; text that looks like markup stays text.
void ExperimentTabTest::longNamesWrapUnderTheirBoxes()
{
    QFETCH(QString, name);
    QFETCH(double, width);
    QFETCH(int, lines);
    const QFont font;
    const QString label = wrappedLabel(name, font, width);
    const QStringList parts = label.split(QStringLiteral("<br>"));
    QCOMPARE(parts.size(), lines);
    QTextDocument document;
    document.setHtml(label);
    QCOMPARE(document.toPlainText().replace(QLatin1Char('\n'), QLatin1Char(' ')), name);
    if (lines > 1)
        for (const QString &part : parts)
            QVERIFY2(QFontMetricsF(font).horizontalAdvance(part) <= width, qPrintable(part));
    // Names that differ only in their spaces stay different categories.
    QVERIFY(wrappedLabel(name + QLatin1Char(' '), font, width) != label);

    // In the box plot, the names wrap to the width of a narrow chart.
    const std::vector<experiment::ResultLine> runs = {madeRun(1, 5), madeRun(2, 5)};
    QChartView view;
    view.resize(320, 300);
    view.show();
    drawFinalBest(view.chart(),
                  {{QStringLiteral("Mutation rate 0.05, Gray encoding"), &runs},
                   {QStringLiteral("Mutation rate 0.01, Gray encoding"), &runs}});
    QApplication::processEvents();
    auto *categories =
        qobject_cast<QBarCategoryAxis *>(view.chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(categories);
    for (const QString &category : categories->categories())
        QVERIFY2(category.contains(QStringLiteral("<br>")), qPrintable(category));
}

// However many runs, a drawing holds a bounded number of points: the values beyond the whiskers
// thinned by rank with the extremes kept, the run lengths stepped at the generations drawn, and
// the band sampled; each still from its first to its last generation.
void ExperimentTabTest::manyRunsDrawFewPoints()
{
    std::vector<experiment::ResultLine> runs;
    for (int i = 0; i < 5000; ++i) {
        // Half reach the optimum, spread over 5000 generations; the rest end far out.
        runs.push_back(i % 2 ? madeRun(0, i + 1, i)
                             : madeRun(1 + (i % 400 == 0 ? 1000 + i : i % 7) * 1.0, 5000));
        runs.back().best_so_far = {{0, 2000.0 + i}, {i / 2, runs.back().outcome.final_best}};
    }
    QChart chart;
    drawFinalBest(&chart, {{"a", &runs}});
    const auto dots = seriesOf<QScatterSeries>(&chart);
    QCOMPARE(dots.size(), 1);
    QVERIFY(dots[0]->count() <= chart_points);
    QVERIFY(dots[0]->count() > 1);
    QCOMPARE(dots[0]->points().last().y(), 1.0 + 1000 + 4800);
    // The value axis leaves room beyond the greatest and the least value.
    const auto *values = chart.axes(Qt::Vertical).value(0);
    const double top = qobject_cast<const QLogValueAxis *>(values)
        ? qobject_cast<const QLogValueAxis *>(values)->max()
        : qobject_cast<const QValueAxis *>(values)->max();
    QVERIFY(top > 5801 * 1.05);

    drawRunLengths(&chart, {{"a", &runs}});
    const auto steps = seriesOf<QLineSeries>(&chart)[0]->points();
    QVERIFY(steps.size() <= 2 * chart_points + 2);
    QCOMPARE(steps.first(), QPointF(0, 0));
    QCOMPARE(steps.last(), QPointF(4999, 0.5));
    for (qsizetype i = 1; i < steps.size(); ++i)
        QVERIFY(steps[i].x() >= steps[i - 1].x() && steps[i].y() >= steps[i - 1].y());

    drawBestSoFar(&chart, {{"a", &runs}}, GenerationScale::logarithmic);
    const auto medians = seriesOf<QLineSeries>(&chart);
    QCOMPARE(medians.size(), 1);
    QVERIFY(medians[0]->count() <= chart_points);
    QCOMPARE(medians[0]->points().first().x(), 1.0);
    QCOMPARE(medians[0]->points().last().x(), 5000.0);
}

// Runs by arm and run whatever order they arrived in, numbers exact and names quoted; the chart
// shown as a PNG; a file that cannot be written is a message and leaves the old one.
void ExperimentTabTest::exportWritesRunsAndCharts()
{
    QTemporaryDir folder;
    ExperimentTab tab;
    MessageCatcher catcher;
    QString chosen;
    tab.chooseSaveFile = [&](QWidget *, const QString &, const QString &, const QString &) {
        return chosen;
    };
    chosen = folder.filePath(QStringLiteral("none.csv"));
    tab.ASaveRuns->trigger();
    QCOMPARE(catcher.texts().size(), 1); // nothing has run yet
    QVERIFY(!QFile::exists(chosen));

    addQuickArms(tab, 30);
    rename(tab, 0, QStringLiteral("Binary, \"plain\""));
    tab.SERuns->setValue(2);
    // Seeds beyond 2^53 are written exactly.
    tab.ESeed->setText(QStringLiteral("9223372036854775806"));
    QFile data(folder.filePath(QStringLiteral("lines.jsonl")));
    QVERIFY(data.open(QIODevice::WriteOnly));
    data.write(lineOf(tab, 0, 1, 0.1, 4) + '\n' + lineOf(tab, 1, 0, 0, 2, 1) + '\n'
               + lineOf(tab, 0, 0, 1e-300, 2) + '\n');
    data.close();
    tab.runner()->setRunnerPath(
        fakeRunner(folder, "case \"$4\" in 0/*) cat '" + data.fileName().toUtf8() + "';; esac\n"));
    tab.BRun->click();
    QTRY_VERIFY_WITH_TIMEOUT(tab.BRun->isEnabled(), 10000);

    chosen = folder.filePath(QStringLiteral("runs.csv"));
    tab.ASaveRuns->trigger();
    QFile csv(chosen);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(csv.readAll()),
             QStringLiteral("arm,arm_index,run,seed,final_best,generations,optimum_generation\n"
                            "\"Binary, \"\"plain\"\"\",0,0,9223372036854775806,1e-300,2,\n"
                            "\"Binary, \"\"plain\"\"\",0,1,9223372036854775807,0.1,4,\n"
                            "Gray encoding,1,0,9223372036854775806,0,2,1\n"));

    for (int page = 0; page < tab.PCharts->count(); ++page) {
        tab.PCharts->setCurrentIndex(page);
        chosen = folder.filePath(QStringLiteral("chart%1.png").arg(page));
        tab.ASaveChart->trigger();
        QImage image(chosen);
        QVERIFY2(!image.isNull(), qPrintable(chosen));
        // The chart, and under it a caption that says what it shows.
        QCOMPARE(image.width(), tab.PCharts->currentWidget()->width());
        QVERIFY(image.height() > tab.PCharts->currentWidget()->height());
    }
    QCOMPARE(tab.chartCaption(),
             QStringLiteral("The Sphere model; arms: Binary, \"plain\", Gray encoding; 2 runs per "
                            "arm from seed 9223372036854775806"));

    // The table as shown, a row per arm.
    chosen = folder.filePath(QStringLiteral("table.csv"));
    tab.ASaveTable->trigger();
    QFile table(chosen);
    QVERIFY(table.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(table.readAll()).split(QLatin1Char('\n'));
    QCOMPARE(rows.size(), 4); // the header, two arms, and the last line's end
    QVERIFY(rows[0].startsWith(QStringLiteral("Arm,Runs,Successes (95% CI),Mean,")));
    QVERIFY2(rows[1].startsWith(QStringLiteral("\"Binary, \"\"plain\"\"\",2,0 (")),
             qPrintable(rows[1]));
    QVERIFY2(rows[2].startsWith(QStringLiteral("Gray encoding,1,1 (")), qPrintable(rows[2]));

    // A folder where the file should be: one message, the folder untouched.
    catcher.clear();
    chosen = folder.path();
    tab.ASaveRuns->trigger();
    QCOMPARE(catcher.texts().size(), 1);
    QVERIFY(catcher.texts()[0].startsWith(QStringLiteral("Cannot write ")));
    QVERIFY(QFileInfo(folder.path()).isDir());
}

// The tab behind the main window's Chart button takes the settings its controls set, and an
// experiment runs while the main window trains: the window's run goes on, its settings stay.
void ExperimentTabTest::mainWindowRunGoesOnBeside()
{
    using namespace std::chrono_literals;
    controls::QtMainThreadHost host;
    TMsgDlg box;
    apptesting::resetDefine();
    define.population = 20;
    {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.BChart->click();
        ExperimentTab *tab = form.Evolution->TSExperiment;
        form.Evolution->PageControl->setCurrentWidget(tab);
        tab->runner()->setRunnerPath(QStringLiteral(VARNELO_RUN_PATH));
        // Griewank, whose optimum a run seldom reaches: the window's run lasts.
        apptesting::pick(form.CBFunction, 2);
        apptesting::pick(form.CBEncode, 1);
        define.max_generation = 300; // short runs for the experiment
        tab->BAddArm->click();
        QCOMPARE(tab->arms()[0].settings.function, 2);
        QCOMPARE(tab->arms()[0].settings.encoding, 1);
        QCOMPARE(tab->arms()[0].settings.population, 20);
        QCOMPARE(tab->arms()[0].settings.last_generation, 300);
        // A long one for the window: 10000 generations of at least 5 ms.
        define.max_generation = 10000;
        define.delay = 5;

        form.BTrain->click();
        QTRY_VERIFY(form.LGeneration->text().toInt() > 0);
        tab->SERuns->setValue(6);
        tab->BRun->click();
        QTRY_VERIFY_WITH_TIMEOUT(tab->BRun->isEnabled(), 30000);
        QCOMPARE(tab->runner()->finishedRuns(), 6);
        QVERIFY(!form.BTrain->isEnabled()); // still training
        const int reached = form.LGeneration->text().toInt();
        QTRY_VERIFY(form.LGeneration->text().toInt() > reached);
        QCOMPARE(define.function_index.load(), 2);
        QCOMPARE(define.encode.load(), 1);
        QCOMPARE(define.population.load(), 20);
        form.BTerminate->click();
        QTRY_VERIFY_WITH_TIMEOUT(form.BTrain->isEnabled(), 10000);
    }
    QVERIFY(platform::Thread::wait_for_all(3s));
}

// The figures and the words the drawing functions return are those they drew: the box, the
// steps and the band, per arm; an arm without runs has blank cells and says so.
void ExperimentTabTest::chartFiguresAreWhatTheChartsDraw()
{
    const std::vector<experiment::ResultLine> none;
    QChart chart;
    {
        std::vector<experiment::ResultLine> arm;
        for (const double value : {5.0, 1.0, 4.0, 2.0, 3.0})
            arm.push_back(madeRun(value, 10));
        const ChartFigures figures = drawFinalBest(&chart, {{"a", &arm}, {"b", &none}});
        QCOMPARE(figures.rows, QStringList({"a", "b"}));
        QCOMPARE(figures.cells[0], std::vector<double>({1, 2, 3, 4, 5}));
        QVERIFY(std::isnan(figures.cells[1][2]));
        QCOMPARE(figures.description, QStringLiteral("a: median 3, from 1 to 5; b: no runs yet."));
        QCOMPARE(seriesOf<QBoxPlotSeries>(&chart)[0]->boxSets()[0]->at(QBoxSet::Median), 3.0);
    }
    {
        const std::vector<experiment::ResultLine> arm = {madeRun(0, 8, 7), madeRun(0.5, 20),
                                                         madeRun(0, 4, 3)};
        const ChartFigures figures = drawRunLengths(&chart, {{"a", &arm}, {"b", &none}});
        QCOMPARE(figures.rows, QStringList({"0", "3", "7", "19"}));
        QCOMPARE(figures.cells[1][0], 1.0 / 3);
        QCOMPARE(figures.cells[3][0], 2.0 / 3);
        QVERIFY(std::isnan(figures.cells[3][1]));
        QCOMPARE(figures.description,
                 QStringLiteral("a: 2 of 3 runs (66.7%) reached the optimum, the last by "
                                "generation 7; b: no runs yet."));
    }
    {
        std::vector<experiment::ResultLine> arm(3);
        arm[0].best_so_far = {{0, 9}, {1, 5}, {2, 1}};
        arm[0].outcome.generations = 3;
        arm[1].best_so_far = {{0, 8}, {1, 0}};
        arm[1].outcome.generations = 2;
        arm[2].best_so_far = {{0, 7}, {1, 6}, {2, 4}};
        arm[2].outcome.generations = 3;
        const ChartFigures figures = drawBestSoFar(&chart, {{"a", &arm}});
        QCOMPARE(figures.rows, QStringList({"0", "1", "2"}));
        QCOMPARE(figures.cells[2], std::vector<double>({1, 0.5, 2.5}));
        QCOMPARE(figures.description, QStringLiteral("a: median 1 at generation 2."));
    }
}

// Show as table puts each chart's figures in its place, named for a screen reader, and gives
// the charts back; Tab leaves the table; the chart's description follows the results.
void ExperimentTabTest::chartsShownAsTables()
{
    QTemporaryDir folder;
    const std::vector<experiment::Arm> arms = {{"Binary encoding", quick(0, 100)},
                                               {"Gray encoding", quick(1, 100)}};
    experiment::ExperimentFile file;
    file.runs = 3;
    file.seed = 1;
    const QString results = folder.filePath(QStringLiteral("results.jsonl"));
    {
        std::ofstream out(QFile::encodeName(results).toStdString());
        for (std::size_t a = 0; a < arms.size(); ++a)
            for (int run = 0; run < 3; ++run) {
                experiment::ResultLine line = madeRun(run + int(a), 50 + run);
                line.arm = arms[a].name;
                line.arm_index = static_cast<int>(a);
                line.run = run;
                line.seed = static_cast<std::uint64_t>(1 + run);
                line.identity = experiment::RunIdentity {
                    experiment::settings_fingerprint(arms[a].settings), 1, 3};
                experiment::write_result_line(out, line);
            }
    }
    ExperimentTab tab;
    tab.showExperiment(file, arms, QString());
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    QVERIFY(tab.openResults({results}));
    tab.PCharts->setCurrentWidget(tab.CFinalBest->parentWidget());
    tab.updateResults();
    QCOMPARE(tab.CFinalBest->accessibleDescription(),
             QStringLiteral("Binary encoding: median 1, from 0 to 2; "
                            "Gray encoding: median 2, from 1 to 3."));
    QCOMPARE(tab.BShowTable->text(), QStringLiteral("Show as &table"));
    tab.BShowTable->click();
    QVERIFY(tab.TFinalBestData->isVisible() && !tab.CFinalBest->isVisible());
    QCOMPARE(tab.TFinalBestData->accessibleName(), QStringLiteral("Final best data"));
    QCOMPARE(rowsOf(tab.TFinalBestData), 2);
    QCOMPARE(cell(tab.TFinalBestData, 1, 0), QStringLiteral("Gray encoding"));
    QCOMPARE(cell(tab.TFinalBestData, 1, 3), QStringLiteral("2"));
    // Every page shows its table while the button is down.
    tab.PCharts->setCurrentWidget(tab.CRunLengths->parentWidget());
    QVERIFY(tab.TRunLengthsData->isVisible());
    QCOMPARE(cell(tab.TRunLengthsData, 0, 0), QStringLiteral("0"));
    tab.PCharts->setCurrentWidget(tab.CBestSoFar->parentWidget());
    QVERIFY(tab.TBestSoFarData->isVisible());
    QCOMPARE(cell(tab.TBestSoFarData, 0, 1), QStringLiteral("1"));
    QApplication::setActiveWindow(&tab);
    tab.TBestSoFarData->setFocus(Qt::TabFocusReason);
    QVERIFY(tab.TBestSoFarData->hasFocus());
    QTest::keyClick(tab.TBestSoFarData, Qt::Key_Tab);
    QVERIFY(!tab.TBestSoFarData->hasFocus());
    tab.BShowTable->click();
    QVERIFY(tab.CBestSoFar->isVisible() && !tab.TBestSoFarData->isVisible());
}

QTEST_MAIN(ExperimentTabTest)
#include "experimenttab_test.moc"
