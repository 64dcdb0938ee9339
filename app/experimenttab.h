// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Evolution window's Experiment tab: several arms, each a full set of settings, run many
// times with the same seeds, so that a class can see whether a change helps or only seemed to.
//  - "Add current settings" appends an arm made from the main window's settings (`define`). The
//    first arm is named by its own values of what the others change ("Binary encoding"), or
//    "Base"; every other arm by how it differs from the first ("Gray encoding"). A name edited in
//    the list stays as typed; an emptied one goes back to the made name.
//  - Runs per arm and the first seed; the exact varnelo-run command line of the experiment, to
//    repeat it from a terminal, a script or a cluster; experiment files saved and opened. A file
//    that cannot be read is said in one message (file, line, key) and changes nothing.
//  - Run sends the runs to child processes of varnelo-run (experimentrunner.h), as many as the
//    machine has cores; a progress bar with the time left; Cancel stops them all at once. A child
//    that fails is said in one line under the progress bar; the results so far stay.
//  - As runs finish, a table per arm and the verdict, both from stats::summarize_arms
//    (armsummary.h: runs, successes with a 95% Wilson interval, mean, median, best and worst final
//    best, mean generations to the optimum, expected running time, and against the first arm the
//    Mann-Whitney p-value and Vargha and Delaney's A12; the arms compared and ranked in plain
//    words); the charts of experimentcharts.h beside them.
//  - Export on request: every run as CSV, the chart shown as PNG, the experiment file (Save).
// The tab only reads `define`, never writes it.

#include "armnames.h"
#include "armsummary.h"
#include "armsummarymodel.h"
#include "experimentcharts.h"
#include "experimentfile.h"
#include "experimentrunner.h"
#include "savefile.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

QT_BEGIN_NAMESPACE
class QAction;
class QChartView;
class QStackedLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;
class QPushButton;
class QSpinBox;
class QTableView;
class QTableWidget;
class QTableWidgetItem;
class QTabWidget;
class QVBoxLayout;
QT_END_NAMESPACE

class ExperimentTab : public QWidget
{
    Q_OBJECT
public:
    explicit ExperimentTab(QWidget *parent = nullptr);
    ~ExperimentTab() override;

    // --- handlers ---
    void BAddArmClick();
    void BRemoveArmClick();
    void BCopyCommandClick();
    void BSaveExperimentClick();
    void BOpenExperimentClick();
    void BRunClick();
    // Makes the runs of the plan that the results lack (a child that failed, a cancel, merged
    // files with gaps), and adds them to the results.
    void BRunMissingClick();
    void BCancelClick();
    void ASaveResultsClick();
    void ASaveRunsClick();
    void ASaveTableClick();
    void ASaveChartClick();

    // The arms as they would run: names as shown, made unique ("Gray encoding (2)").
    std::vector<experiment::Arm> arms() const;
    int runs() const;
    // The first seed; nothing when the seed box holds no valid seed.
    std::optional<std::uint64_t> seed() const;
    // The experiment file's text for what the tab shows; empty without arms.
    std::string experimentText() const;
    // The command that repeats the experiment from `path` (the file last saved or opened, else
    // "experiment.toml"), as shown in ECommand.
    QString commandLine() const;

    // Every finished run as a CSV row (arm, arm_index, run, seed, final_best, generations,
    // optimum_generation), by arm and run; numbers read back exactly.
    QByteArray runsCsv() const;
    // The results table as CSV: the header, then a row per arm, each cell as the table shows it
    // (read from the table's model).
    QByteArray tableCsv() const;
    // Every run held as a result line (JSON Lines, as varnelo-run --results writes them), by arm
    // and run: a file that Open… and varnelo-run --summarize read back.
    std::string resultsText() const;
    // Per arm, the runs of the plan that the results lack; empty without results.
    std::vector<std::vector<int>> missingRuns() const;
    // What a saved chart says under it: the function, the arms, the runs and the first seed.
    QString chartCaption() const;

    // Writes the experiment to `path`, whole or not at all; false (with a message) on failure.
    bool saveExperiment(const QString &path);
    // Reads the experiment at `path`; a bad file is said in a message and changes nothing.
    bool openExperiment(const QString &path);
    // Reads result files (varnelo-run --results: shards, runs made elsewhere, a classmate's) as
    // the results of the arms shown, checked and never guessed: every arm of the files must be an
    // arm shown, by name, made with its settings; the runs per arm and the first seed become the
    // files'. What is missing is said per arm. A fault is said in one message and changes
    // nothing.
    bool openResults(const QStringList &paths);
    // A results file rather than an experiment file, by its name (.jsonl).
    static bool isResultsFile(const QString &path);
    // Shows an experiment read elsewhere (a lesson): its arms as resolved, its runs, its first seed
    // when it has one, and its title. `path` is the file the command line names; empty for none.
    void showExperiment(const experiment::ExperimentFile &file,
                        const std::vector<experiment::Arm> &arms, const QString &path);

    // The system's dialogs unless replaced (tests).
    FileChooser chooseSaveFile = saveFileDialog();
    FileChooser chooseOpenFile = openFileDialog();
    std::function<bool(const QString &question)> confirm = askYesNo;
    // The settings that Add current settings takes: the main window's.
    std::function<experiment::Settings()> currentSettings = experiment::settings_from_define;

    ExperimentRunner *runner() const { return m_runner; }
    // The arms' names and every finished run of the experiment last started, per arm, in the
    // order they arrived.
    const std::vector<std::string> &resultArms() const { return m_resultArms; }
    const std::vector<std::vector<experiment::ResultLine>> &results() const { return m_results; }
    // Brings the table, the verdict and the chart in view up to date now (a timer does it while
    // runs arrive; a chart brought into view is drawn then).
    void updateResults();

    // --- controls; each one's objectName is its member name ---
    QTableWidget *TArms; // column 0 the name (editable), column 1 what the arm changes
    QPushButton *BAddArm;
    QPushButton *BRemoveArm;
    QSpinBox *SERuns;
    QLineEdit *ESeed;
    QLineEdit *ECommand;
    QLabel *LCommandNote; // empty while the command runs the experiment shown
    QPushButton *BCopyCommand;
    QPushButton *BOpenExperiment;
    QPushButton *BSaveExperiment;
    QPushButton *BRun;
    QPushButton *BRunMissing; // on while the results lack runs of the plan
    QPushButton *BCancel;
    QProgressBar *PBProgress;
    QLabel *LTimeLeft;
    QLabel *LStatus; // what went wrong with the children, one line each
    QTableView *TResults; // a row per arm, its name the row's header
    QTableView *TPairs; // a row per pair of arms; shown for three arms or more
    QLabel *LVerdict;
    QTabWidget *PCharts;
    QChartView *CFinalBest;
    QChartView *CRunLengths;
    QChartView *CBestSoFar;
    QPushButton *BExport; // its menu holds the three below
    QAction *ASaveResults; // every run as JSON Lines
    QAction *ASaveRuns; // a row per run
    QAction *ASaveTable; // the results table as shown, one row per arm
    QAction *ASaveChart; // the chart in view, with a caption
    QCheckBox *CBLogGenerations; // a logarithmic generation axis for run lengths and best so far
    // Checked: every chart page shows its chart's figures as a table instead of the chart.
    QPushButton *BShowTable;
    QTableView *TFinalBestData;
    QTableView *TRunLengthsData;
    QTableView *TBestSoFarData;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    struct ArmEntry
    {
        experiment::Settings settings;
        QString name; // as typed; empty: the made name
    };

    QString madeName(std::size_t arm) const;
    stats::ExperimentSummary summary() const;
    void fillArms();
    void armEdited(QTableWidgetItem *item);
    void updateCommand();
    // True when the file the command names holds the experiment shown.
    bool commandIsCurrent() const;
    // Results, progress and failures of the runs made, gone with the arms, runs or seed that
    // made them.
    void clearResults();
    // While runs go, what would change the experiment is off.
    void setPlanLocked(bool locked);
    // Starts the children on the experiment shown: every run, or only those the results lack.
    void startRuns(bool missingOnly);
    void runArrived(const experiment::ResultLine &run);
    // The missing runs in words under the progress bar, one line per arm that lacks some.
    void sayMissing();
    void runsEnded(bool cancelled);
    void updateProgress();
    void drawShownChart();
    void showTables(bool tables);
    void addStatus(const QString &line);
    // Whether there are arms and a valid first seed to `verb` ("save", "run"); when not, one
    // message says what is missing.
    bool readyTo(const QString &verb) const;

    QVBoxLayout *m_layout;
    std::vector<ArmEntry> m_arms;
    std::string m_title; // from an opened file
    QString m_path; // the file last saved or opened
    std::string m_savedText; // the experiment as that file holds it
    bool m_filling = false;

    ArmSummaryModel *m_resultsModel; // TResults'
    ArmSummaryModel *m_pairsModel; // TPairs'
    ExperimentRunner *m_runner;
    QTimer *m_resultTimer; // brings the results up to date while runs arrive
    bool m_resultsStale = false;
    std::array<bool, 3> m_chartsDrawn {}; // per page of PCharts, up to date with the results
    // Per page of PCharts: its chart and its table, one of them shown, and the table's figures.
    std::array<QChartView *, 3> m_chartViews {};
    std::array<QStackedLayout *, 3> m_chartStacks {};
    std::array<ChartFiguresModel *, 3> m_chartFigures {};
    // While runs arrive a chart that took d ms to draw is drawn again after 10 d ms at the
    // earliest, so that drawing never takes more than a tenth of the main thread.
    bool m_chartsThrottled = false;
    qint64 m_chartCostMs = 0; // the last drawing's
    QElapsedTimer m_sinceChartDrawn;
    std::vector<std::string> m_resultArms;
    std::vector<experiment::RunIdentity> m_resultIdentities; // per arm, of the runs started
    std::vector<std::vector<experiment::ResultLine>> m_results;
};
