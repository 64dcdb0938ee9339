// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "experimenttab.h"

#include "armnames.h"
#include "armsummary.h"
#include "controlmaking.h"
#include "experimentcharts.h"
#include "mergedresults.h"
#include "message.h"
#include "numbertext.h"
#include "pace.h"
#include "verdict.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedLayout>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <array>
#include <charconv>
#include <limits>
#include <set>
#include <sstream>

namespace {

// A path as a POSIX shell reads it: bare when it holds only safe characters, else in quotes.
QString shellWord(const QString &word)
{
    // Only the characters in the set are left bare. Any other word is put in single quotes, and
    // each quote inside it becomes '\'' (close, escaped quote, reopen), so "my file's.toml"
    // becomes 'my file'\''s.toml'. An empty word does not match the pattern and becomes ''.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_./=:+-]+$"));
    if (safe.match(word).hasMatch())
        return word;
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

// The widgets are built first, then the layouts, then the connections. The constructor ends with
// setPlanLocked(false) and fillArms(), which read the arm table's selection and write the command
// line, so both need every widget to exist already.
ExperimentTab::ExperimentTab(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TSExperiment"));
    setAcceptDrops(true); // experiment and result files

    TArms = new QTableWidget(0, 2, this);
    TArms->setObjectName(QStringLiteral("TArms"));
    TArms->setAccessibleName(QStringLiteral("Arms"));
    // Tab leaves the table; the arrow keys move between its cells.
    TArms->setTabKeyNavigation(false);
    TArms->setHorizontalHeaderLabels({QStringLiteral("Arm"), QStringLiteral("Settings")});
    TArms->horizontalHeader()->setStretchLastSection(true);
    TArms->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    TArms->setColumnWidth(0, 200);
    TArms->verticalHeader()->setVisible(false);
    TArms->setSelectionBehavior(QAbstractItemView::SelectRows);
    TArms->setSelectionMode(QAbstractItemView::SingleSelection);
    TArms->setMinimumHeight(90);

    BAddArm = makeButton(QStringLiteral("&Add current settings"), "BAddArm", this);
    BAddArm->setToolTip(QStringLiteral("A new arm with the main window's settings"));
    BRemoveArm = makeButton(QStringLiteral("Remo&ve arm"), "BRemoveArm", this);
    SERuns = new QSpinBox(this);
    SERuns->setObjectName(QStringLiteral("SERuns"));
    // From 1 to 100000 runs per arm, 30 by default.
    SERuns->setRange(1, 100000);
    SERuns->setValue(30);
    ESeed = new QLineEdit(QStringLiteral("1"), this);
    ESeed->setObjectName(QStringLiteral("ESeed"));
    // The validator only limits the text to 1 to 19 digits. seed() still refuses a 19-digit value
    // above the largest signed 64-bit number.
    ESeed->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,19}")), ESeed));
    BOpenExperiment = makeButton(QStringLiteral("&Open…"), "BOpenExperiment", this);
    BSaveExperiment = makeButton(QStringLiteral("&Save…"), "BSaveExperiment", this);

    ECommand = new QLineEdit(this);
    ECommand->setObjectName(QStringLiteral("ECommand"));
    ECommand->setReadOnly(true);
    BCopyCommand = makeButton(QStringLiteral("&Copy"), "BCopyCommand", this);
    LCommandNote = new QLabel(this);
    LCommandNote->setObjectName(QStringLiteral("LCommandNote"));
    LCommandNote->setStyleSheet(QStringLiteral("color: #a00000"));

    auto *side = new QGridLayout;
    side->addWidget(BAddArm, 0, 0, 1, 2);
    side->addWidget(BRemoveArm, 1, 0, 1, 2);
    auto *runsLabel = new QLabel(QStringLiteral("Runs p&er arm"), this);
    runsLabel->setBuddy(SERuns);
    side->addWidget(runsLabel, 2, 0);
    side->addWidget(SERuns, 2, 1);
    auto *seedLabel = new QLabel(QStringLiteral("&First seed"), this);
    seedLabel->setBuddy(ESeed);
    side->addWidget(seedLabel, 3, 0);
    side->addWidget(ESeed, 3, 1);
    side->addWidget(BOpenExperiment, 4, 0);
    side->addWidget(BSaveExperiment, 4, 1);
    side->setRowStretch(5, 1);
    auto *plan = new QHBoxLayout;
    plan->addWidget(TArms, 1);
    plan->addLayout(side);
    auto *command = new QHBoxLayout;
    auto *commandLabel = new QLabel(QStringLiteral("Co&mmand"), this);
    commandLabel->setBuddy(ECommand);
    command->addWidget(commandLabel);
    command->addWidget(ECommand, 1);
    command->addWidget(LCommandNote);
    command->addWidget(BCopyCommand);

    BRun = makeButton(QStringLiteral("R&un"), "BRun", this);
    BCancel = makeButton(QStringLiteral("Ca&ncel"), "BCancel", this);
    BCancel->setEnabled(false);
    BRunMissing = makeButton(QStringLiteral("Run m&issing runs"), "BRunMissing", this);
    BRunMissing->setToolTip(
        QStringLiteral("Make the runs that the results lack, with their own seeds, and add them"));
    PBProgress = new QProgressBar(this);
    PBProgress->setObjectName(QStringLiteral("PBProgress"));
    // A range of 0 to 1 with value 0 shows an empty bar carrying the placeholder text;
    // updateProgress goes back to this whenever there are no results.
    PBProgress->setRange(0, 1);
    PBProgress->setValue(0);
    PBProgress->setFormat(QStringLiteral("No runs yet"));
    LTimeLeft = new QLabel(this);
    LTimeLeft->setObjectName(QStringLiteral("LTimeLeft"));
    LTimeLeft->setMinimumWidth(140);
    auto *running = new QHBoxLayout;
    running->addWidget(BRun);
    running->addWidget(BCancel);
    running->addWidget(BRunMissing);
    running->addWidget(PBProgress, 1);
    running->addWidget(LTimeLeft);
    LStatus = new QLabel(this);
    LStatus->setObjectName(QStringLiteral("LStatus"));
    LStatus->setWordWrap(true);
    LStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LStatus->setStyleSheet(QStringLiteral("color: #a00000"));
    LStatus->hide();

    // The arms are the rows' headers, so that their names stay in view while the figures scroll.
    m_resultsModel = new ArmSummaryModel(ArmSummaryModel::Table::Arms, this);
    TResults = new QTableView(this);
    TResults->setObjectName(QStringLiteral("TResults"));
    TResults->setAccessibleName(QStringLiteral("Results per arm"));
    TResults->setTabKeyNavigation(false);
    TResults->setModel(m_resultsModel);
    TResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TResults->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TResults->verticalHeader()->setMaximumWidth(220);
    // Every pair of arms, when there are more than two.
    m_pairsModel = new ArmSummaryModel(ArmSummaryModel::Table::Pairs, this);
    TPairs = new QTableView(this);
    TPairs->setObjectName(QStringLiteral("TPairs"));
    TPairs->setAccessibleName(QStringLiteral("Every pair of arms compared"));
    TPairs->setTabKeyNavigation(false);
    TPairs->setModel(m_pairsModel);
    TPairs->verticalHeader()->setVisible(false);
    TPairs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TPairs->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TPairs->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    TPairs->hide();
    LVerdict = new QLabel(this);
    LVerdict->setObjectName(QStringLiteral("LVerdict"));
    LVerdict->setWordWrap(true);
    LVerdict->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LVerdict->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    PCharts = new QTabWidget(this);
    PCharts->setObjectName(QStringLiteral("PCharts"));
    PCharts->setAccessibleName(QStringLiteral("Charts of the experiment"));
    // Each page holds a chart and, in its place on request, its figures as a table.
    auto makeChart = [this](const char *name, const char *tableName, const QString &tab,
                            QTableView *&table) {
        // The page index is read before addTab, so it equals the tab's index. It addresses
        // m_chartFigures, m_chartViews and m_chartStacks, so the order of the calls below is the
        // order of the tabs.
        const auto page = static_cast<std::size_t>(PCharts->count());
        auto *holder = new QWidget(PCharts);
        auto *stack = new QStackedLayout(holder);
        stack->setContentsMargins(0, 0, 0, 0);
        auto *chart = new QChart;
        chart->setAnimationOptions(QChart::NoAnimation);
        chart->setMargins(QMargins(4, 4, 4, 4));
        auto *view = new QChartView(chart, holder);
        view->setObjectName(QLatin1String(name));
        view->setAccessibleName(tab + QStringLiteral(" chart"));
        view->setAccessibleDescription(QStringLiteral("No runs yet."));
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumSize(260, 200);
        table = new QTableView(holder);
        table->setObjectName(QLatin1String(tableName));
        table->setAccessibleName(tab + QStringLiteral(" data"));
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setTabKeyNavigation(false);
        table->verticalHeader()->setVisible(false);
        m_chartFigures[page] = new ChartFiguresModel(table);
        table->setModel(m_chartFigures[page]);
        // The chart view is the stack's index 0 and the table index 1; showTables switches between
        // them by these indices.
        stack->addWidget(view);
        stack->addWidget(table);
        m_chartViews[page] = view;
        m_chartStacks[page] = stack;
        PCharts->addTab(holder, tab);
        return view;
    };
    // Page 0 is the final best, 1 the run lengths and 2 the best so far; the log-generations
    // handler below marks pages 1 and 2 by these numbers.
    CFinalBest =
        makeChart("CFinalBest", "TFinalBestData", QStringLiteral("Final best"), TFinalBestData);
    CRunLengths =
        makeChart("CRunLengths", "TRunLengthsData", QStringLiteral("Run lengths"), TRunLengthsData);
    CBestSoFar =
        makeChart("CBestSoFar", "TBestSoFarData", QStringLiteral("Best so far"), TBestSoFarData);
    BShowTable = makeButton(QStringLiteral("Show as &table"), "BShowTable", this);
    BShowTable->setCheckable(true);
    BShowTable->setToolTip(QStringLiteral("The chart's figures as a table, and back"));

    // Beside the charts' tabs only what is short enough to leave them their width: a tab bar
    // that scrolls would also keep Tab inside its arrows.
    CBLogGenerations = new QCheckBox(QStringLiteral("Log &generations"), this);
    CBLogGenerations->setObjectName(QStringLiteral("CBLogGenerations"));
    CBLogGenerations->setToolTip(QStringLiteral("Run lengths and best so far on a logarithmic "
                                                "generation axis, generation g at g + 1"));
    PCharts->setCornerWidget(CBLogGenerations, Qt::TopRightCorner);

    // The results' exports, under one button: three buttons would not fit beside the progress.
    BExport = makeButton(QStringLiteral("E&xport"), "BExport", this);
    auto *exports = new QMenu(BExport);
    ASaveResults = exports->addAction(QStringLiteral("Results as JSON Lines…"));
    ASaveResults->setObjectName(QStringLiteral("ASaveResults"));
    ASaveResults->setToolTip(QStringLiteral("Every run, to open again here or to merge with other "
                                            "results (varnelo-run --summarize)"));
    ASaveRuns = exports->addAction(QStringLiteral("Runs as CSV…"));
    ASaveRuns->setObjectName(QStringLiteral("ASaveRuns"));
    ASaveTable = exports->addAction(QStringLiteral("Table as CSV…"));
    ASaveTable->setObjectName(QStringLiteral("ASaveTable"));
    ASaveChart = exports->addAction(QStringLiteral("Chart as PNG…"));
    ASaveChart->setObjectName(QStringLiteral("ASaveChart"));
    ASaveChart->setToolTip(QStringLiteral("The chart in view, with a caption that says what it "
                                          "shows"));
    exports->setToolTipsVisible(true);
    BExport->setMenu(exports);
    running->addWidget(BExport);
    // In the row above the charts rather than beside their tabs, which keep their width.
    running->addWidget(BShowTable);

    auto *numbers = new QWidget(this);
    auto *numbersLayout = new QVBoxLayout(numbers);
    numbersLayout->setContentsMargins(0, 0, 0, 0);
    numbersLayout->addWidget(TResults, 1);
    numbersLayout->addWidget(TPairs);
    numbersLayout->addWidget(LVerdict);
    auto *results = new QSplitter(Qt::Horizontal, this);
    results->setObjectName(QStringLiteral("SResults"));
    results->addWidget(numbers);
    results->addWidget(PCharts);
    results->setStretchFactor(0, 1);
    results->setStretchFactor(1, 1);

    m_layout = new QVBoxLayout(this);
    m_layout->addLayout(plan);
    m_layout->addLayout(command);
    m_layout->addLayout(running);
    m_layout->addWidget(LStatus);
    m_layout->addWidget(results, 1);

    m_runner = new ExperimentRunner(this);
    m_resultTimer = new QTimer(this);
    // Four refreshes a second follow the runs closely enough and leave the cores to them.
    m_resultTimer->setInterval(250);
    connect(m_resultTimer, &QTimer::timeout, this, [this] {
        // m_chartsThrottled is set only around the timer's drawing, so drawShownChart may skip a
        // draw here but never when called by a user action. With new runs, updateResults redraws;
        // without them, a chart skipped by the throttle on an earlier tick is tried again.
        m_chartsThrottled = true;
        if (m_resultsStale)
            updateResults();
        else
            drawShownChart(); // one held back by the throttle
        m_chartsThrottled = false;
        updateProgress();
    });
    // runArrived only stores the run and marks the results stale; the timer does the redrawing, at
    // most four times a second.
    connect(m_runner, &ExperimentRunner::runFinished, this, &ExperimentTab::runArrived);
    connect(m_runner, &ExperimentRunner::childFailed, this, &ExperimentTab::addStatus);
    connect(m_runner, &ExperimentRunner::finished, this, &ExperimentTab::runsEnded);
    connect(BRun, &QPushButton::clicked, this, &ExperimentTab::BRunClick);
    connect(PCharts, &QTabWidget::currentChanged, this, &ExperimentTab::drawShownChart);
    connect(BShowTable, &QPushButton::toggled, this, &ExperimentTab::showTables);
    connect(CBLogGenerations, &QCheckBox::toggled, this, [this] {
        // The final-best chart has no generation axis, so only the other two are redrawn.
        m_chartsDrawn[1] = m_chartsDrawn[2] = false; // run lengths, best so far
        drawShownChart();
    });
    connect(BCancel, &QPushButton::clicked, this, &ExperimentTab::BCancelClick);
    connect(BRunMissing, &QPushButton::clicked, this, &ExperimentTab::BRunMissingClick);
    connect(ASaveResults, &QAction::triggered, this, &ExperimentTab::ASaveResultsClick);
    connect(ASaveRuns, &QAction::triggered, this, &ExperimentTab::ASaveRunsClick);
    connect(ASaveTable, &QAction::triggered, this, &ExperimentTab::ASaveTableClick);
    connect(ASaveChart, &QAction::triggered, this, &ExperimentTab::ASaveChartClick);

    connect(BAddArm, &QPushButton::clicked, this, &ExperimentTab::BAddArmClick);
    connect(BRemoveArm, &QPushButton::clicked, this, &ExperimentTab::BRemoveArmClick);
    connect(BCopyCommand, &QPushButton::clicked, this, &ExperimentTab::BCopyCommandClick);
    connect(BSaveExperiment, &QPushButton::clicked, this, &ExperimentTab::BSaveExperimentClick);
    connect(BOpenExperiment, &QPushButton::clicked, this, &ExperimentTab::BOpenExperimentClick);
    connect(TArms, &QTableWidget::itemChanged, this, &ExperimentTab::armEdited);
    connect(TArms, &QTableWidget::itemSelectionChanged, this, [this] {
        // Removing is allowed only while adding is, which is false while the plan is locked during
        // a run.
        BRemoveArm->setEnabled(BAddArm->isEnabled() && !TArms->selectedItems().isEmpty());
    });
    // Results belong to the runs and seeds that made them.
    connect(SERuns, &QSpinBox::valueChanged, this, [this] {
        // clearResults does nothing while a run is going on; the spin box and seed field are
        // disabled then anyway.
        clearResults();
        updateCommand();
    });
    connect(ESeed, &QLineEdit::textChanged, this, [this] {
        clearResults();
        updateCommand();
    });
    setPlanLocked(false);
    fillArms();
}

ExperimentTab::~ExperimentTab() = default;

// Precondition: `arm` is an index into m_arms, which is not empty. Each later arm is named by how
// its settings differ from arm 0's. Arm 0 is named from its own settings against all the others.
QString ExperimentTab::madeName(std::size_t arm) const
{
    if (arm > 0)
        return QString::fromStdString(
            experiment::difference_name(m_arms[arm].settings, m_arms[0].settings));
    std::vector<experiment::Settings> others;
    for (std::size_t i = 1; i < m_arms.size(); ++i)
        others.push_back(m_arms[i].settings);
    return QString::fromStdString(experiment::first_arm_name(m_arms[0].settings, others));
}

void ExperimentTab::fillArms()
{
    // m_filling stops armEdited from treating the texts set below as edits by the user.
    m_filling = true;
    const int selected = TArms->currentRow();
    // Growing the count adds empty rows, which get their items below; shrinking it deletes the
    // items of the rows removed.
    TArms->setRowCount(static_cast<int>(m_arms.size()));
    for (std::size_t i = 0; i < m_arms.size(); ++i) {
        const int row = static_cast<int>(i);
        const QString name = m_arms[i].name.isEmpty() ? madeName(i) : m_arms[i].name;
        const QString changes = i == 0 ? QStringLiteral("the base of the experiment")
                                       : QString::fromStdString(experiment::difference_name(
                                           m_arms[i].settings, m_arms[0].settings));
        // Items are kept and only their texts change: this also runs from inside an item's
        // itemChanged, whose item must outlive the signal.
        if (!TArms->item(row, 0)) {
            auto *nameItem = new QTableWidgetItem;
            nameItem->setToolTip(
                QStringLiteral("Double-click to rename; empty goes back to the made name"));
            TArms->setItem(row, 0, nameItem);
            auto *changesItem = new QTableWidgetItem;
            changesItem->setFlags(changesItem->flags() & ~Qt::ItemIsEditable);
            TArms->setItem(row, 1, changesItem);
        }
        TArms->item(row, 0)->setText(name);
        TArms->item(row, 1)->setText(changes);
    }
    // The selection is restored by row number, so after a removal the row that moved up into the
    // same place is selected.
    if (selected >= 0 && selected < TArms->rowCount())
        TArms->selectRow(selected);
    BRemoveArm->setEnabled(!TArms->selectedItems().isEmpty());
    m_filling = false;
    // The names written here go into the experiment text, so the command line and its note are
    // brought up to date.
    updateCommand();
}

void ExperimentTab::armEdited(QTableWidgetItem *item)
{
    // Only the name column is editable; changes to the settings column and changes made by
    // fillArms itself are ignored.
    if (m_filling || item->column() != 0)
        return;
    const auto arm = static_cast<std::size_t>(item->row());
    if (arm >= m_arms.size())
        return;
    const QString typed = item->text().trimmed();
    if (const auto fault = experiment::plain_line_fault(typed.toStdString())) {
        show_message(QStringLiteral("Arm name: %1.").arg(QString::fromStdString(*fault)));
        // A refused name is not stored, so refilling the table puts back the name the arm had.
        fillArms(); // the name it had
        return;
    }
    // A name typed equal to the made name is stored as empty, so the arm keeps following its made
    // name if the arms change later.
    m_arms[arm].name = typed == madeName(arm) ? QString() : typed;
    // The results stay with their arms, under the new names.
    if (m_resultArms.size() == m_arms.size()) {
        const std::vector<experiment::Arm> named = arms();
        for (std::size_t i = 0; i < named.size(); ++i)
            m_resultArms[i] = named[i].name;
        updateResults();
    }
    fillArms();
}

// Two arms with the same settings are refused, and the message names the existing arm by its
// deduplicated name. A new arm starts with an empty name, so it shows its made name. Any results
// are cleared, since they were made for the old arms.
void ExperimentTab::BAddArmClick()
{
    const experiment::Settings settings = currentSettings();
    for (std::size_t i = 0; i < m_arms.size(); ++i) {
        if (m_arms[i].settings == settings) {
            show_message(QString::fromStdString(experiment::same_arm_message(arms()[i].name)));
            return;
        }
    }
    m_arms.push_back({settings, QString()});
    clearResults();
    fillArms();
}

void ExperimentTab::BRemoveArmClick()
{
    // The current row is removed even when it is not selected, as long as it is in range.
    const int row = TArms->currentRow();
    if (row < 0 || row >= static_cast<int>(m_arms.size()))
        return;
    m_arms.erase(m_arms.begin() + row);
    clearResults();
    fillArms();
}

// Names are made unique in arm order by adding " (2)", " (3)" and so on to the name shown. For
// example, two arms both named "fast" become "fast" and "fast (2)". These names are the ones
// written to the experiment file and matched against result lines.
std::vector<experiment::Arm> ExperimentTab::arms() const
{
    std::vector<experiment::Arm> result;
    std::set<std::string> taken;
    for (std::size_t i = 0; i < m_arms.size(); ++i) {
        const QString shown = m_arms[i].name.isEmpty() ? madeName(i) : m_arms[i].name;
        std::string name = shown.toStdString();
        for (int copy = 2; taken.count(name) != 0; ++copy)
            name = shown.toStdString() + " (" + std::to_string(copy) + ")";
        taken.insert(name);
        result.push_back({name, m_arms[i].settings});
    }
    return result;
}

int ExperimentTab::runs() const
{
    return SERuns->value();
}

std::optional<std::uint64_t> ExperimentTab::seed() const
{
    const std::string text = ESeed->text().toStdString();
    std::uint64_t value = 0;
    // from_chars must take the whole text. Empty text, a non-digit, an overflow of 64 bits, or a
    // value above the signed 64-bit limit gives no seed; for example "9223372036854775808" gives
    // none.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()
        || value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    return value;
}

std::string ExperimentTab::experimentText() const
{
    const std::vector<experiment::Arm> all = arms();
    // With no arms there is no experiment text, and commandIsCurrent then compares against an
    // empty text.
    if (all.empty())
        return {};
    std::ostringstream out;
    // The seed is passed as it stands and may be empty when the field holds no valid number.
    experiment::write_experiment(out, {m_title, {}, runs(), seed()}, all);
    return out.str();
}

QString ExperimentTab::commandLine() const
{
    // Before the experiment is saved, the command names experiment.toml as a bare word. Jobs is
    // the number of threads this machine can run at once.
    const QString file = m_path.isEmpty() ? QStringLiteral("experiment.toml") : m_path;
    return QStringLiteral("varnelo-run --experiment %1 --jobs %2 --results results.jsonl")
        .arg(shellWord(QDir::toNativeSeparators(file)))
        .arg(QThread::idealThreadCount());
}

bool ExperimentTab::commandIsCurrent() const
{
    // Only a saved or opened experiment whose text, written again now, is identical to the text
    // last saved or opened counts as current.
    return !m_path.isEmpty() && experimentText() == m_savedText;
}

void ExperimentTab::updateCommand()
{
    ECommand->setText(commandLine());
    ECommand->setCursorPosition(0);
    const bool current = commandIsCurrent();
    LCommandNote->setText(current                ? QString()
                              : m_path.isEmpty() ? QStringLiteral("not saved yet")
                                                 : QStringLiteral("changed since saved"));
    ECommand->setToolTip(current ? QStringLiteral("Runs the experiment shown, as saved")
                                 : QStringLiteral("Runs the file, which does not hold the "
                                                  "experiment shown: Copy saves it first"));
}

void ExperimentTab::BCopyCommandClick()
{
    // A command that names a file without the arms shown would run something else.
    if (!commandIsCurrent() && !m_arms.empty()) {
        if (m_path.isEmpty()) {
            BSaveExperimentClick();
        } else if (confirm(QStringLiteral("The experiment shown differs from %1. Save it there "
                                          "first, so that the command runs it?")
                               .arg(QDir::toNativeSeparators(m_path)))) {
            saveExperiment(m_path);
        }
        // The command is copied only if the save actually happened; a cancelled dialog, a refused
        // save or a failed write leaves the clipboard alone.
        if (!commandIsCurrent())
            return;
    }
    QApplication::clipboard()->setText(ECommand->text());
}

bool ExperimentTab::saveExperiment(const QString &path)
{
    const std::string text = experimentText();
    // m_path and m_savedText change only after a successful write, so a failed save keeps the
    // command note as it was.
    if (!saveFile(path, QByteArray::fromStdString(text)))
        return false;
    m_path = path;
    m_savedText = text;
    updateCommand();
    return true;
}

bool ExperimentTab::openExperiment(const QString &path)
{
    // Opening is refused while children run, because their results are matched against the arms
    // shown.
    if (m_runner->isRunning()) {
        show_message(QStringLiteral("Cancel the experiment first: its results belong to the arms "
                                    "shown."));
        return false;
    }
    experiment::ExperimentFile file;
    std::vector<experiment::Arm> read;
    auto error = experiment::read_experiment_file(path.toStdString(), file);
    // The arms are resolved only when the file could be read; the first error met is the one
    // shown.
    if (!error)
        error = experiment::resolve_arms(file, {}, read);
    if (error) {
        show_message(QString::fromStdString(error->message()));
        return false;
    }
    showExperiment(file, read, path);
    return true;
}

void ExperimentTab::showExperiment(const experiment::ExperimentFile &file,
                                   const std::vector<experiment::Arm> &arms, const QString &path)
{
    m_arms.clear();
    for (const experiment::Arm &arm : arms)
        m_arms.push_back({arm.settings, QString::fromStdString(arm.name)});
    m_title = file.title;
    m_path = path;
    // Setting the runs and seed fires their change handlers, which clear the results and rewrite
    // the command. A file without a seed leaves the seed field as it was.
    SERuns->setValue(file.runs);
    if (file.seed)
        ESeed->setText(QString::number(*file.seed));
    clearResults();
    fillArms();
    // What the file holds, as this tab would write it: a file written by hand still counts as
    // saved when it holds the same experiment.
    m_savedText = path.isEmpty() ? std::string() : experimentText();
    updateCommand();
}

bool ExperimentTab::readyTo(const QString &verb) const
{
    // The checks run in order: at least one arm, a seed that parses, then seeds_fault on that seed
    // with the runs per arm. seed() is only dereferenced after it has been found to hold a value.
    if (m_arms.empty()) {
        show_message(
            QStringLiteral("Nothing to %1: add an arm first (Add current settings).").arg(verb));
        return false;
    }
    if (!seed()) {
        show_message(
            QStringLiteral("First seed: enter a whole number from 0 to 9223372036854775807."));
        return false;
    }
    if (const auto fault =
            experiment::seeds_fault(*seed(), runs(), experiment::largest_file_seed)) {
        show_message(QStringLiteral("First seed: %1.").arg(QString::fromStdString(*fault)));
        return false;
    }
    return true;
}

void ExperimentTab::BSaveExperimentClick()
{
    if (!readyTo(QStringLiteral("save")))
        return;
    const QString suggested =
        m_path.isEmpty() ? QDir::home().filePath(QStringLiteral("experiment.toml")) : m_path;
    const QString path = chooseSaveFile(this, QStringLiteral("Save experiment"), suggested,
                                        QStringLiteral("Experiment files (*.toml)"));
    if (!path.isEmpty())
        saveExperiment(path);
}

void ExperimentTab::BOpenExperimentClick()
{
    // The dialog starts in the folder of the current experiment, or in the home folder when there
    // is none.
    const QString suggested = m_path.isEmpty() ? QDir::homePath() : QFileInfo(m_path).path();
    const QString path = chooseOpenFile(
        this, QStringLiteral("Open experiment or results"), suggested,
        QStringLiteral("Experiments and results (*.toml *.jsonl);;Experiment files (*.toml);;"
                       "Results (*.jsonl);;All files (*)"));
    if (path.isEmpty())
        return;
    // Results and experiments are told apart only by the file's suffix.
    if (isResultsFile(path))
        openResults({path});
    else
        openExperiment(path);
}

void ExperimentTab::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // A drop is offered only when every URL is a local file; otherwise the event is left
    // unaccepted.
    const bool files = !urls.isEmpty()
        && std::all_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
    if (files)
        event->acceptProposedAction();
}

// Result files dropped together are merged; an experiment file is opened.
void ExperimentTab::dropEvent(QDropEvent *event)
{
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls())
        paths << url.toLocalFile();
    event->acceptProposedAction();
    // Only a single file that is not a results file opens as an experiment. Two or more files of
    // any kind are all read as results.
    if (paths.size() == 1 && !isResultsFile(paths[0]))
        openExperiment(paths[0]);
    else
        openResults(paths);
}

bool ExperimentTab::isResultsFile(const QString &path)
{
    // The test is only on the suffix, in any case: .jsonl or .json.
    return path.endsWith(QStringLiteral(".jsonl"), Qt::CaseInsensitive)
        || path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive);
}

bool ExperimentTab::openResults(const QStringList &paths)
{
    if (m_runner->isRunning()) {
        show_message(QStringLiteral("Cancel the experiment first: its results belong to the arms "
                                    "shown."));
        return false;
    }
    if (m_arms.empty()) {
        show_message(QStringLiteral("Results need the experiment that made them: open it "
                                    "(Open…) or add its arms, then open the results."));
        return false;
    }
    std::vector<std::string> files;
    // Paths are given in the local 8-bit file name encoding that QFile::encodeName produces.
    for (const QString &path : paths)
        files.push_back(QFile::encodeName(path).toStdString());
    experiment::MergedResults merged;
    if (const auto error = experiment::merge_result_files(files, merged)) {
        show_message(QString::fromStdString(error->message()));
        return false;
    }
    // Every arm of the files is an arm shown, made with its settings.
    const std::vector<experiment::Arm> shown = arms();
    std::vector<std::vector<experiment::ResultLine>> byArm;
    if (const auto fault = experiment::runs_of_arms(merged, shown, byArm)) {
        QString said = QString::fromStdString(*fault);
        said[0] = said[0].toUpper();
        show_message(said + QLatin1Char('.'));
        return false;
    }
    // The plan the results were made to: the runs per arm and the first seed.
    if (merged.runs)
        SERuns->setValue(*merged.runs);
    if (merged.first_seed)
        ESeed->setText(QString::number(*merged.first_seed));
    clearResults();
    m_resultArms.clear();
    m_resultIdentities.clear();
    for (std::size_t a = 0; a < shown.size(); ++a) {
        m_resultArms.push_back(shown[a].name);
        m_resultIdentities.push_back(
            {experiment::settings_fingerprint(shown[a].settings), seed().value_or(0), runs()});
        for (experiment::ResultLine &run : byArm[a])
            run.arm_index = static_cast<int>(a);
    }
    m_results = std::move(byArm);
    LTimeLeft->setText(QStringLiteral("Opened"));
    // Gaps are reported before the progress is drawn, one status line per arm that lacks runs.
    sayMissing();
    updateProgress();
    updateResults();
    return true;
}

void ExperimentTab::sayMissing()
{
    const std::vector<std::vector<int>> missing = missingRuns();
    for (std::size_t a = 0; a < missing.size(); ++a) {
        if (!missing[a].empty())
            addStatus(
                QString::fromStdString(experiment::missing_runs_text(m_resultArms[a], missing[a])));
    }
}

std::vector<std::vector<int>> ExperimentTab::missingRuns() const
{
    std::vector<std::vector<int>> missing;
    // For each arm, the missing run numbers are counted against the runs per arm set now.
    for (const auto &arm : m_results)
        missing.push_back(experiment::missing_runs(arm, runs()));
    return missing;
}

// --- running ---

void ExperimentTab::BRunClick()
{
    startRuns(false);
}

void ExperimentTab::BRunMissingClick()
{
    startRuns(true);
}

void ExperimentTab::startRuns(bool missingOnly)
{
    if (m_runner->isRunning())
        return;
    if (!readyTo(QStringLiteral("run")))
        return;
    const std::vector<experiment::Arm> all = arms();
    // For a full run the total is runs × arms, for example 30 × 3 = 90.
    int total = runs() * static_cast<int>(all.size());
    std::string made;
    if (missingOnly) {
        total = 0;
        for (const std::vector<int> &arm : missingRuns())
            total += static_cast<int>(arm.size());
        // Missing runs can only be made when the results cover every arm shown; otherwise, or when
        // no run is missing, nothing starts.
        if (m_results.size() != all.size() || total == 0) {
            show_message(QStringLiteral("No run is missing: the results hold every run of the "
                                        "experiment."));
            return;
        }
        // The results held are passed to the runner, which writes them for --missing so that the
        // children make only the runs lacking.
        made = resultsText();
    }
    QString error;
    if (!m_runner->start(experimentText(), QThread::idealThreadCount(), total, &error, made)) {
        show_message(error);
        return;
    }
    // start only launches the processes, and their output is read through the event loop after
    // this method returns, so setting the identities here is in time for runArrived. For missing
    // runs the results are kept, so the new runs are added to them.
    if (!missingOnly) {
        m_resultArms.clear();
        m_resultIdentities.clear();
        for (const experiment::Arm &arm : all) {
            m_resultArms.push_back(arm.name);
            m_resultIdentities.push_back(
                {experiment::settings_fingerprint(arm.settings), *seed(), runs()});
        }
        m_results.assign(all.size(), {});
    }
    LStatus->clear();
    LStatus->hide();
    LTimeLeft->setText(QStringLiteral("Starting…"));
    setPlanLocked(true);
    updateProgress();
    updateResults();
    m_resultTimer->start();
}

void ExperimentTab::BCancelClick()
{
    m_runner->cancel();
}

void ExperimentTab::runArrived(const experiment::ResultLine &run)
{
    // Only the runs of the arms shown, of the experiment started; anything else a child might
    // write is said, and left out.
    const auto arm = static_cast<std::size_t>(run.arm_index);
    // A run is kept only if its arm index is in range and its name and identity both match what
    // was stored for that arm when the runs started or the results were opened.
    if (run.arm_index < 0 || arm >= m_results.size() || run.arm != m_resultArms[arm]
        || run.identity != m_resultIdentities[arm]) {
        addStatus(QStringLiteral("A result of \"%1\", run %2, does not belong to the experiment "
                                 "shown; it is left out.")
                      .arg(qtText(run.arm.value_or(std::string())))
                      .arg(run.run));
        return;
    }
    m_results[arm].push_back(run);
    m_resultsStale = true;
}

void ExperimentTab::runsEnded(bool cancelled)
{
    // The timer is stopped first, so no throttled tick runs after the last full update.
    m_resultTimer->stop();
    updateResults();
    std::size_t missing = 0;
    for (const std::vector<int> &arm : missingRuns())
        missing += arm.size();
    // "Stopped" means the children ended without being cancelled but runs are still missing, for
    // example after a child failed.
    if (cancelled)
        LTimeLeft->setText(QStringLiteral("Cancelled"));
    else if (missing > 0)
        LTimeLeft->setText(QStringLiteral("Stopped"));
    else
        LTimeLeft->setText(qtText(experiment::done_text(m_runner->elapsedMs() / 1000.0)));
    sayMissing();
    setPlanLocked(false);
    updateProgress();
}

void ExperimentTab::setPlanLocked(bool locked)
{
    // The arms, runs and seed of the results being made stay as they are until the runs end.
    for (QWidget *control :
         std::initializer_list<QWidget *> {BAddArm, SERuns, ESeed, BOpenExperiment, BRun})
        control->setEnabled(!locked);
    // Removing also needs a selected arm, as in the selection handler.
    BRemoveArm->setEnabled(!locked && !TArms->selectedItems().isEmpty());
    TArms->setEditTriggers(locked ? QAbstractItemView::NoEditTriggers
                                  : QAbstractItemView::DoubleClicked
                                   | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed);
    BCancel->setEnabled(locked);
    // The button stays disabled until updateProgress, which runs after each caller, enables it
    // when runs are missing and nothing is running.
    BRunMissing->setEnabled(false); // until the progress says what is missing
}

void ExperimentTab::clearResults()
{
    if (m_runner->isRunning())
        return; // the controls that change the plan are locked meanwhile
    m_resultArms.clear();
    m_resultIdentities.clear();
    m_results.clear();
    LStatus->clear();
    LStatus->hide();
    LTimeLeft->clear();
    updateProgress();
    updateResults();
}

void ExperimentTab::updateProgress()
{
    std::size_t held = 0;
    for (const auto &arm : m_results)
        held += arm.size();
    const bool running = m_runner->isRunning();
    // Run missing is offered only when nothing runs, results exist and fewer runs are held than
    // runs × arms; for example 85 held of 3 × 30 = 90 enables it.
    BRunMissing->setEnabled(!running && !m_results.empty()
                            && held < static_cast<std::size_t>(runs()) * m_results.size());
    if (m_results.empty()) {
        PBProgress->setRange(0, 1);
        PBProgress->setValue(0);
        PBProgress->setFormat(QStringLiteral("No runs yet"));
        return;
    }
    // %v and %m are the bar's value and maximum, so the text reads, for example, "85 of 90 runs".
    PBProgress->setRange(0, runs() * static_cast<int>(m_results.size()));
    PBProgress->setValue(static_cast<int>(held));
    PBProgress->setFormat(QStringLiteral("%v of %m runs"));
    if (!running)
        return;
    // The estimate is shown only while running; otherwise the label keeps what the last action
    // wrote.
    LTimeLeft->setText(qtText(experiment::time_left_text(m_runner->secondsLeft())));
}

void ExperimentTab::addStatus(const QString &line)
{
    // Status lines are kept one per line until clearResults or a new run clears them.
    LStatus->setText(LStatus->text().isEmpty() ? line : LStatus->text() + QLatin1Char('\n') + line);
    LStatus->show();
}

stats::ExperimentSummary ExperimentTab::summary() const
{
    // The outcomes and seeds of each arm are kept in the same order, so each index pairs a run's
    // outcome with its seed.
    std::vector<stats::ArmRuns> arms(m_results.size());
    for (std::size_t a = 0; a < m_results.size(); ++a) {
        arms[a].name = m_resultArms[a];
        for (const experiment::ResultLine &run : m_results[a]) {
            arms[a].outcomes.push_back(run.outcome);
            arms[a].seeds.push_back(run.seed);
        }
    }
    return stats::summarize_arms(arms);
}

void ExperimentTab::updateResults()
{
    // The flag is cleared first, so a run arriving during the update marks the results stale again
    // for the next tick.
    m_resultsStale = false;
    stats::ExperimentSummary summary = this->summary();

    // The pair table is shown only for more than two arms. The summary is moved into the pair
    // model last, after the results model and the verdicts have read it.
    TPairs->setVisible(summary.arms.size() > 2);
    m_resultsModel->setSummary(summary);
    QStringList verdicts;
    for (const std::string &sentence : summary.verdicts)
        verdicts << QString::fromStdString(sentence);
    LVerdict->setText(verdicts.join(QLatin1Char('\n')));
    m_pairsModel->setSummary(std::move(summary));

    // Every chart is marked stale, but only the one in view is drawn now; the others are drawn
    // when their page is shown.
    m_chartsDrawn.fill(false);
    drawShownChart();
}

void ExperimentTab::showTables(bool tables)
{
    // Focus moves into the table only when the shown chart page had it and tables are being shown;
    // a negative current index is taken as page 0.
    const bool hadFocus = PCharts->currentWidget() && PCharts->currentWidget()->hasFocus();
    for (std::size_t page = 0; page < m_chartStacks.size(); ++page)
        m_chartStacks[page]->setCurrentIndex(tables ? 1 : 0);
    if (hadFocus && tables)
        m_chartStacks[static_cast<std::size_t>(std::max(0, PCharts->currentIndex()))]
            ->currentWidget()
            ->setFocus();
}

void ExperimentTab::drawShownChart()
{
    // Only the chart in view is drawn; another is drawn when its page is shown.
    const int page = PCharts->currentIndex();
    if (page < 0 || page >= static_cast<int>(m_chartsDrawn.size())
        || m_chartsDrawn[static_cast<std::size_t>(page)])
        return;
    // This throttle holds only during the timer's ticks. A chart is redrawn only after ten times
    // its last drawing time has passed. For example, a 40 ms draw waits 400 ms, which keeps
    // drawing near a tenth of the time. A draw measured at 0 ms is never held back. A chart held
    // back stays marked undrawn, so the next tick tries it again.
    if (m_chartsThrottled && m_sinceChartDrawn.isValid()
        && m_sinceChartDrawn.elapsed() < 10 * m_chartCostMs)
        return;
    // The page is marked drawn before drawing, so a page change during the draw does not start a
    // second draw of it.
    m_chartsDrawn[static_cast<std::size_t>(page)] = true;
    QElapsedTimer clock;
    clock.start();
    std::vector<ChartArm> chartArms;
    for (std::size_t a = 0; a < m_results.size(); ++a)
        chartArms.push_back({QString::fromStdString(m_resultArms[a]), &m_results[a]});
    const GenerationScale generationScale =
        CBLogGenerations->isChecked() ? GenerationScale::logarithmic : GenerationScale::linear;
    QChartView *shown = m_chartViews[static_cast<std::size_t>(page)];
    ChartFigures figures;
    if (shown == CFinalBest)
        figures = drawFinalBest(CFinalBest->chart(), chartArms);
    else if (shown == CRunLengths)
        figures = drawRunLengths(CRunLengths->chart(), chartArms, generationScale);
    else if (shown == CBestSoFar)
        figures = drawBestSoFar(CBestSoFar->chart(), chartArms, generationScale);
    shown->setAccessibleDescription(figures.description);
    m_chartFigures[static_cast<std::size_t>(page)]->setFigures(std::move(figures));
    // The time this draw took sets the throttle for the next one.
    m_chartCostMs = clock.elapsed();
    m_sinceChartDrawn.start();
}

// --- export ---

namespace {

QString csvField(const QString &text)
{
    // A field is quoted only when it holds a comma, a quote, CR or LF, and each quote inside is
    // doubled, so He said "hi" becomes "He said ""hi""".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The shortest text that reads back as `value`, as the runner's JSON has it.
QString exact(double value)
{
    std::array<char, 32> text;
    // to_chars without a format gives the shortest text that reads back as the same double, which
    // fits well within 32 characters.
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return QString::fromLatin1(text.data(), end - text.data());
}

QString suggested(const QString &experimentPath, const QString &suffix)
{
    // Without an experiment file the name goes in the home folder. Otherwise it goes beside that
    // file, under its complete base name: /data/trial.toml with "-runs.csv" gives
    // /data/trial-runs.csv.
    if (experimentPath.isEmpty())
        return QDir::home().filePath(QStringLiteral("experiment") + suffix);
    const QFileInfo info(experimentPath);
    return info.dir().filePath(info.completeBaseName() + suffix);
}

} // namespace

QByteArray ExperimentTab::runsCsv() const
{
    QString text =
        QStringLiteral("arm,arm_index,run,seed,final_best,generations,optimum_generation\n");
    for (std::size_t a = 0; a < m_results.size(); ++a) {
        // Each arm's runs are sorted by run number through pointers, so the stored runs are
        // neither copied nor reordered.
        std::vector<const experiment::ResultLine *> sorted;
        for (const experiment::ResultLine &run : m_results[a])
            sorted.push_back(&run);
        std::sort(sorted.begin(), sorted.end(),
                  [](const experiment::ResultLine *x, const experiment::ResultLine *y) {
                      return x->run < y->run;
                  });
        // arm_index is written as the arm's position, and optimum_generation as an empty field
        // when a run has none.
        for (const experiment::ResultLine *run : sorted)
            text += QStringLiteral("%1,%2,%3,%4,%5,%6,%7\n")
                        .arg(csvField(QString::fromStdString(m_resultArms[a])))
                        .arg(a)
                        .arg(run->run)
                        .arg(run->seed)
                        .arg(exact(run->outcome.final_best))
                        .arg(run->outcome.generations)
                        .arg(run->outcome.optimum_generation
                                 ? QString::number(*run->outcome.optimum_generation)
                                 : QString());
    }
    return text.toUtf8();
}

void ExperimentTab::ASaveRunsClick()
{
    std::size_t count = 0;
    for (const auto &arm : m_results)
        count += arm.size();
    // The runs are counted across all arms, so having arms without any finished run still counts
    // as nothing to save.
    if (count == 0) {
        show_message(QStringLiteral("Nothing to save: no run of the experiment has finished yet."));
        return;
    }
    const QString path = chooseSaveFile(this, QStringLiteral("Save runs as CSV"),
                                        suggested(m_path, QStringLiteral("-runs.csv")),
                                        QStringLiteral("CSV files (*.csv)"));
    if (!path.isEmpty())
        saveFile(path, runsCsv());
}

// Arms are written in their order and each arm's runs by run number, one line each. The same text
// is handed to the runner as the runs already made when running missing runs.
std::string ExperimentTab::resultsText() const
{
    std::string text;
    for (const auto &arm : m_results) {
        std::vector<const experiment::ResultLine *> sorted;
        for (const experiment::ResultLine &run : arm)
            sorted.push_back(&run);
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto *x, const auto *y) { return x->run < y->run; });
        for (const experiment::ResultLine *run : sorted) {
            text += experiment::result_line_text(*run);
            text += '\n';
        }
    }
    return text;
}

void ExperimentTab::ASaveResultsClick()
{
    const std::string text = resultsText();
    if (text.empty()) {
        show_message(QStringLiteral("Nothing to save: no run of the experiment has finished yet."));
        return;
    }
    const QString path = chooseSaveFile(this, QStringLiteral("Save results as JSON Lines"),
                                        suggested(m_path, QStringLiteral("-results.jsonl")),
                                        QStringLiteral("Results (*.jsonl)"));
    if (!path.isEmpty())
        saveFile(path, QByteArray::fromStdString(text));
}

QByteArray ExperimentTab::tableCsv() const
{
    // The arms' names are the rows' headers; in the file they are the first column.
    const QAbstractItemModel &table = *m_resultsModel;
    // The first header cell is the title of the summary's first column, which heads the arm names;
    // the remaining titles come from the model's own columns.
    QStringList header {csvField(qtText(stats::summary_columns[0].title))};
    for (int column = 0; column < table.columnCount(); ++column)
        header << csvField(table.headerData(column, Qt::Horizontal).toString());
    QString text = header.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells {csvField(table.headerData(row, Qt::Vertical).toString())};
        for (int column = 0; column < table.columnCount(); ++column)
            cells << csvField(table.index(row, column).data().toString());
        text += cells.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

void ExperimentTab::ASaveTableClick()
{
    // Results exist once runs have started or results were opened, even while no run has finished.
    if (m_results.empty()) {
        show_message(QStringLiteral("Nothing to save: the experiment has not run yet."));
        return;
    }
    const QString path = chooseSaveFile(this, QStringLiteral("Save table as CSV"),
                                        suggested(m_path, QStringLiteral("-table.csv")),
                                        QStringLiteral("CSV files (*.csv)"));
    if (!path.isEmpty())
        saveFile(path, tableCsv());
}

QString ExperimentTab::chartCaption() const
{
    std::set<int> functions;
    // The functions are taken from the arms shown, each only once and in ascending order, and
    // named by their choice text in the function rule.
    for (const ArmEntry &arm : m_arms)
        functions.insert(arm.settings.function);
    QStringList names;
    for (const int function : functions)
        names << qtText(
            experiment::rule_of(experiment::Setting::Function).choices[std::size_t(function)].text);
    QStringList arms;
    // The arms named are those of the results, under the names the results were stored with, not
    // necessarily the arms shown.
    for (const std::string &arm : m_resultArms)
        arms << QString::fromStdString(arm);
    return QStringLiteral("%1; arms: %2; %3 runs per arm from seed %4")
        .arg(names.join(QStringLiteral(", ")), arms.join(QStringLiteral(", ")))
        .arg(runs())
        .arg(ESeed->text());
}

void ExperimentTab::ASaveChartClick()
{
    const int page = PCharts->currentIndex();
    if (page < 0 || page >= static_cast<int>(m_chartViews.size()))
        return;
    QChartView *view = m_chartViews[static_cast<std::size_t>(page)];
    // Outside the timer the throttle does not hold, so a chart still undrawn is drawn before it is
    // saved.
    drawShownChart(); // one the throttle held back is saved as the results stand
    // The file name comes from the tab's text, lowercased with hyphens for spaces: "Best so far"
    // gives "best-so-far", suggested for example as trial-best-so-far.png.
    const QString name = PCharts->tabText(PCharts->currentIndex())
                             .toLower()
                             .replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString path =
        chooseSaveFile(this, QStringLiteral("Save chart as PNG"),
                       suggested(m_path, QLatin1Char('-') + name + QStringLiteral(".png")),
                       QStringLiteral("PNG images (*.png)"));
    if (path.isEmpty())
        return;
    // The picture says what it shows: the chart, with a caption under it.
    savePicture(path, *view, chartCaption());
}
