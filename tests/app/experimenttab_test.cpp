// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Experiment tab: arms from the window's settings and their names, experiment files saved
// and opened, the command line; runs in child processes of varnelo-run (the one built beside
// this test, or a fake script that dies), results and verdicts as they arrive, Cancel.

#include "apptesting.h"
#include "experimenttab.h"
#include "settings.h"

#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using apptesting::MessageCatcher;

namespace {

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
    void cancelStopsEveryChild();
    void deadChildIsOneLineAndResultsStay();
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
    QCOMPARE(armNames(tab), QStringList({"Binary encoding, Mutation rate 0.01", "Mutation rate 0",
                                         "Gray encoding, Mutation rate 0"}));

    rename(tab, 1, QStringLiteral("Still"));
    QCOMPARE(armNames(tab)[1], QStringLiteral("Still"));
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
    apptesting::typeInto(tab.ESeed, QStringLiteral("9223372036854775807"));
    tab.chooseSaveFile = [&](QWidget *, const QString &, const QString &, const QString &) {
        return path;
    };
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
    QCOMPARE(opened.seed(), std::optional<std::uint64_t>(9223372036854775807u));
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
        for (const ExperimentRun &run : arm) {
            seeds.push_back(run.seed);
            QCOMPARE(run.seed, 40u + std::uint64_t(run.run));
            QVERIFY(!run.bestSoFar.empty());
            QCOMPARE(run.bestSoFar.back(), run.outcome.final_best);
        }
        std::sort(seeds.begin(), seeds.end());
        QCOMPARE(seeds, std::vector<std::uint64_t>({40, 41, 42, 43, 44, 45}));
    }
    QCOMPARE(tab.PBProgress->value(), 12);
    QCOMPARE(tab.PBProgress->maximum(), 12);
    QVERIFY(tab.LStatus->text().isEmpty());
    QCOMPARE(tab.TResults->rowCount(), 2);
    QCOMPARE(tab.TResults->item(1, 0)->text(), QStringLiteral("Gray encoding"));
    QCOMPARE(tab.TResults->item(1, 1)->text(), QStringLiteral("6"));
    QVERIFY(tab.TResults->item(1, 9)->text().startsWith(QStringLiteral("p ")));
    QVERIFY(tab.TResults->item(0, 9)->text().isEmpty()); // the first arm is the baseline
    QVERIFY2(tab.LVerdict->text().startsWith(
                 QStringLiteral("Gray encoding reached the optimum in ")),
             qPrintable(tab.LVerdict->text()));
    QVERIFY(tab.LVerdict->text().contains(QStringLiteral(" runs, Binary encoding in ")));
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
    QVERIFY(tab.LStatus->text().isEmpty()); // a cancelled child is no failure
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
    const QByteArray line = R"({"arm":"a","arm_index":0,"run":0,"seed":1,"final_best":2.5,)"
                            R"("generations":3,"optimum_generation":null,"best_so_far":[4,3,2.5]})";
    ExperimentTab tab;
    // Shard 0 dies after its first result; the other shards end without results.
    tab.runner()->setRunnerPath(fakeRunner(folder,
                                           "case \"$4\" in 0/*) echo '" + line
                                               + "'; echo 'boom: out of luck' >&2; kill -SEGV $$;; "
                                                 "esac\nexit 0\n"));
    addQuickArms(tab, 30);
    tab.SERuns->setValue(3);
    tab.BRun->click();
    QTRY_VERIFY_WITH_TIMEOUT(tab.BRun->isEnabled(), 10000);
    QCOMPARE(tab.LStatus->text().count(QLatin1Char('\n')), 0);
    QVERIFY2(tab.LStatus->text().startsWith(QStringLiteral("Shard 0 of ")),
             qPrintable(tab.LStatus->text()));
    QVERIFY2(tab.LStatus->text().contains(QStringLiteral("after 1 runs: boom: out of luck")),
             qPrintable(tab.LStatus->text()));
    QCOMPARE(tab.results()[0].size(), std::size_t(1));
    QCOMPARE(tab.results()[0][0].outcome.final_best, 2.5);
    QCOMPARE(tab.TResults->item(0, 1)->text(), QStringLiteral("1"));
    QCOMPARE(tab.LTimeLeft->text(), QStringLiteral("Stopped"));

    // A runner that cannot start is one message, and nothing runs.
    tab.runner()->setRunnerPath(folder.filePath(QStringLiteral("missing")));
    tab.BRun->click();
    QTRY_VERIFY_WITH_TIMEOUT(tab.BRun->isEnabled(), 5000);
    QVERIFY2(tab.LStatus->text().contains(QStringLiteral("could not start")),
             qPrintable(tab.LStatus->text()));
}

QTEST_MAIN(ExperimentTabTest)
#include "experimenttab_test.moc"
