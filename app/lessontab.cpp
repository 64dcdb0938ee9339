// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lessontab.h"

#include "armnames.h"
#include "controlmaking.h"
#include "evolution.h"
#include "experimenttab.h"
#include "mainwindowdoor.h"
#include "message.h"
#include "numbertext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <sstream>

// The lessons are compiled in from data/lessons; the resource lives in this static library. Outside
// the unnamed namespace: Q_INIT_RESOURCE declares the function it calls where it stands.
static void initLessonResources()
{
    // The static local's initializer runs only on the first call, so the lessons resource is
    // registered once however many lessons are listed or read; later calls only touch the flag.
    static const bool done = [] {
        Q_INIT_RESOURCE(lessons);
        return true;
    }();
    (void)done;
}

namespace {

// Reads a lesson from a file or, for a path beginning ":/", from the built-in ones; `shownName`
// is the name its messages give.
std::optional<experiment::SettingsError> readLesson(const QString &path, const QString &shownName,
                                                    experiment::ExperimentFile &lesson)
{
    // A path without ":/" goes to the file reader in the file system's encoding, and that reader
    // names its own messages, so `shownName` is not used on this branch.
    if (!path.startsWith(QStringLiteral(":/")))
        return experiment::read_experiment_file(QFile::encodeName(path).toStdString(), lesson);
    // QFile can open a ":/" path only once the resource is registered.
    initLessonResources();
    QFile file(path);
    // A missing built-in lesson gives an error with the shown name and no line or key, the same
    // shape as a parse error.
    if (!file.open(QIODevice::ReadOnly))
        return experiment::SettingsError {shownName.toStdString(), {}, "no such lesson"};
    // The whole resource is read into memory and parsed as text, with `shownName` as the file its
    // messages report.
    return experiment::parse_experiment(file.readAll().toStdString(), shownName.toStdString(),
                                        lesson);
}

} // namespace

LessonTab::LessonTab(MainWindowDoor *door, TEvolutionForm *window)
    : m_door(door)
    , m_window(window)
{
    setObjectName(QStringLiteral("TSLesson"));

    auto *left = new QWidget;
    LBLessons = new QListWidget(left);
    LBLessons->setObjectName(QStringLiteral("LBLessons"));
    // Titles are sentences: wrapped whole, one entry apart from the next.
    LBLessons->setWordWrap(true);
    // No eliding, no horizontal scroll bar and Adjust re-laying the items on each resize: a long
    // title wraps to the list's width instead of being cut or scrolled.
    LBLessons->setTextElideMode(Qt::ElideNone);
    LBLessons->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LBLessons->setResizeMode(QListView::Adjust);
    LBLessons->setAccessibleName(QStringLiteral("Built-in lessons"));
    BOpenBuiltIn = makeButton(QStringLiteral("&Open"), "BOpenBuiltIn", left);
    BOpenBuiltIn->setToolTip(QStringLiteral("Opens the lesson chosen in the list"));
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral("Built-in lessons"), left));
    leftLayout->addWidget(LBLessons, 1);
    leftLayout->addWidget(BOpenBuiltIn);

    auto *right = new QWidget;
    // Read like a page, but open to typing: a teacher writes a lesson here.
    ETitle = new QLineEdit(right);
    ETitle->setObjectName(QStringLiteral("ETitle"));
    ETitle->setFrame(false);
    ETitle->setPlaceholderText(QStringLiteral("Title (type here to write a lesson)"));
    QFont titleFont = ETitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    ETitle->setFont(titleFont);
    ETitle->setAccessibleName(QStringLiteral("Lesson title"));
    // The tooltip follows the title, so a title wider than the line can still be read whole.
    connect(ETitle, &QLineEdit::textChanged, ETitle, &QLineEdit::setToolTip);
    MText = new QPlainTextEdit(right);
    MText->setObjectName(QStringLiteral("MText"));
    MText->setFrameShape(QFrame::NoFrame);
    MText->setAccessibleName(QStringLiteral("Lesson text"));
    // Tab leaves the text for the next control, as everywhere else in the window.
    MText->setTabChangesFocus(true);
    MText->setPlaceholderText(
        QStringLiteral("What to watch, what to try, a question to answer (type here)."));
    // Each field's Base colour is set to the Window colour, so the editable title and text sit on
    // the tab like a page rather than in white boxes.
    for (QWidget *page : {static_cast<QWidget *>(ETitle), static_cast<QWidget *>(MText)}) {
        QPalette palette = page->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        page->setPalette(palette);
    }
    LSource = new QLabel(right);
    LSource->setObjectName(QStringLiteral("LSource"));
    LSource->setTextInteractionFlags(Qt::TextSelectableByMouse);
    BOpenLesson = makeButton(QStringLiteral("Open &lesson…"), "BOpenLesson", right);
    BSaveLesson = makeButton(QStringLiteral("&Save as lesson…"), "BSaveLesson", right);
    BSaveLesson->setToolTip(
        QStringLiteral("Writes the title and text with the main window's settings, the seed and "
                       "the Experiment tab's arms"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(LSource, 1);
    buttons->addWidget(BOpenLesson);
    buttons->addWidget(BSaveLesson);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(ETitle);
    rightLayout->addWidget(MText, 1);
    rightLayout->addLayout(buttons);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    // Extra width goes to the right-hand page; 280 and 520 are only the starting widths, which the
    // user can drag.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({280, 520});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    fillBuiltIns();

    // itemActivated is the list's double-click or Enter, which opens the same way as the Open
    // button.
    connect(LBLessons, &QListWidget::itemActivated, this, &LessonTab::BOpenBuiltInClick);
    // A current row of -1 means nothing is chosen, so the button is disabled again; it also starts
    // disabled below.
    connect(LBLessons, &QListWidget::currentRowChanged, this,
            [this](int row) { BOpenBuiltIn->setEnabled(row >= 0); });
    connect(BOpenBuiltIn, &QPushButton::clicked, this, &LessonTab::BOpenBuiltInClick);
    connect(BOpenLesson, &QPushButton::clicked, this, &LessonTab::BOpenLessonClick);
    connect(BSaveLesson, &QPushButton::clicked, this, &LessonTab::BSaveLessonClick);
    BOpenBuiltIn->setEnabled(false);
}

LessonTab::~LessonTab() = default;

QStringList LessonTab::builtInLessons()
{
    initLessonResources();
    const QDir lessons(QStringLiteral(":/lessons"));
    QStringList paths;
    // Only files matching *.toml, sorted by name; filePath turns "intro.toml" into
    // ":/lessons/intro.toml".
    for (const QString &name :
         lessons.entryList({QStringLiteral("*.toml")}, QDir::Files, QDir::Name))
        paths << lessons.filePath(name);
    return paths;
}

void LessonTab::fillBuiltIns()
{
    for (const QString &path : builtInLessons()) {
        experiment::ExperimentFile lesson;
        // The title falls back to the file name without its extension ("intro.toml" gives "intro")
        // when the lesson fails to read or has an empty title; an unreadable lesson is still
        // listed, and opening it shows the error.
        QString title = QFileInfo(path).completeBaseName();
        if (!readLesson(path, QFileInfo(path).fileName(), lesson) && !lesson.title.empty())
            title = QString::fromStdString(lesson.title);
        auto *item = new QListWidgetItem(title, LBLessons);
        // The resource path kept in UserRole is what BOpenBuiltInClick reads back to open the
        // item.
        item->setData(Qt::UserRole, path);
        item->setToolTip(QFileInfo(path).fileName());
    }
}

std::optional<QString> LessonTab::loadLesson(const QString &path)
{
    const bool builtIn = path.startsWith(QStringLiteral(":/"));
    // A built-in lesson is named by its file name ("intro.toml"), a file by its full path in the
    // platform's separators.
    const QString shownName = builtIn ? QFileInfo(path).fileName() : QDir::toNativeSeparators(path);
    // The refusal comes before any reading, from whether a run exists and whether the Experiment
    // tab's runner is running.
    if (const auto refused = experiment::lesson_refusal(
            m_door->runExists(), m_window->TSExperiment->runner()->isRunning()))
        return QString::fromStdString(*refused);

    // Everything is read and checked before anything changes.
    experiment::ExperimentFile lesson;
    // Each later step runs only while `error` is empty, so the first failure is the one reported.
    std::optional<experiment::SettingsError> error = readLesson(path, shownName, lesson);
    std::vector<experiment::Arm> arms;
    if (!error)
        error = experiment::resolve_arms(lesson, {}, arms);
    // Train starts from the first arm, at the lesson's own pace when it has one.
    experiment::Settings train = arms.empty() ? experiment::Settings {} : arms.front().settings;
    if (lesson.train_delay)
        train.delay = *lesson.train_delay;
    if (!error) {
        // The main window's own objection to the settings is wrapped with the lesson's shown name
        // and no line, so it reads like a file error.
        if (const auto fault = m_door->cannotTake(train))
            error = experiment::SettingsError {shownName.toStdString(), {}, *fault};
    }
    if (error)
        return QString::fromStdString(error->message());
    // The question comes after all checks, so the user is asked only when the lesson would really
    // open; declining returns an empty message that openLesson does not show.
    if (hasUnsavedEdits()
        && !confirm(QStringLiteral("The lesson's title or text has changes that are not saved. "
                                   "Open the other lesson, and lose them?")))
        return QString(); // the user's choice: nothing to say

    m_door->applySettings(train);
    m_window->repeatSeed(lesson.seed);
    // Only a file's path is handed on; a built-in lesson passes an empty one.
    m_window->TSExperiment->showExperiment(lesson, arms, builtIn ? QString() : path);
    ETitle->setText(QString::fromStdString(lesson.title));
    ETitle->setCursorPosition(0); // a long title shows its beginning, and whole in its tooltip
    MText->setPlainText(QString::fromStdString(lesson.text));
    // The snapshot is taken after the fields are filled, so a just-opened lesson has no unsaved
    // edits.
    markSaved();
    m_path = builtIn ? QString() : path;
    LSource->setText(builtIn ? QStringLiteral("Built-in lesson %1").arg(shownName) : shownName);
    return std::nullopt;
}

bool LessonTab::openLesson(const QString &path)
{
    if (const auto error = loadLesson(path)) {
        // An empty message means the user chose to keep their edits: false, but no box.
        if (!error->isEmpty())
            show_message(*error);
        return false;
    }
    return true;
}

bool LessonTab::hasUnsavedEdits() const
{
    return ETitle->text() != m_savedTitle || MText->toPlainText() != m_savedText;
}

void LessonTab::markSaved()
{
    m_savedTitle = ETitle->text();
    m_savedText = MText->toPlainText();
}

void LessonTab::BOpenBuiltInClick()
{
    const QListWidgetItem *item = LBLessons->currentItem();
    if (item)
        openLesson(item->data(Qt::UserRole).toString());
}

void LessonTab::BOpenLessonClick()
{
    // The dialog starts in the folder of the last file opened or saved, else in the home folder.
    const QString suggested = m_path.isEmpty() ? QDir::homePath() : QFileInfo(m_path).path();
    const QString path = chooseOpenFile(this, QStringLiteral("Open lesson"), suggested,
                                        QStringLiteral("Lessons (*.toml);;All files (*)"));
    // An empty path is a cancelled dialog.
    if (!path.isEmpty())
        openLesson(path);
}

std::optional<std::string> LessonTab::lessonText() const
{
    std::vector<experiment::Arm> arms = m_window->TSExperiment->arms();
    // With no arms in the Experiment tab, one arm is made from the main window's current settings,
    // named by first_arm_name.
    if (arms.empty()) {
        const experiment::Settings settings = experiment::settings_from_define();
        arms.push_back({experiment::first_arm_name(settings, {}), settings});
    }
    // Every arm is checked before anything is written; the first fault stops the save with its
    // message, and no file is touched.
    for (const experiment::Arm &arm : arms) {
        if (const auto fault = experiment::check_settings(arm.settings)) {
            show_message(QStringLiteral("The settings cannot be saved: %1")
                             .arg(QString::fromStdString(fault->message())));
            return std::nullopt;
        }
    }
    experiment::Plan plan;
    plan.title = ETitle->text().toStdString();
    plan.text = MText->toPlainText().toStdString();
    plan.runs = m_window->TSExperiment->runs();
    // The seed waiting for the next Train wins when it is nonzero; otherwise the Experiment tab's
    // seed is saved.
    plan.seed = m_door->nextTrainSeed() ? m_door->nextTrainSeed() : m_window->TSExperiment->seed();
    // The main window's Delay, for Train to keep the pace the lesson was written at.
    if (const double delay = m_door->currentSettings().delay; delay > 0)
        plan.train_delay = delay;
    // The whole lesson is built in memory first, so saveFile receives complete text or nothing at
    // all.
    std::ostringstream out;
    experiment::write_experiment(out, plan, arms);
    return out.str();
}

bool LessonTab::saveLesson(const QString &path)
{
    const std::optional<std::string> text = lessonText();
    if (!text)
        return false;
    // On failure the path, the saved snapshot and the source label stay as they were.
    if (!saveFile(path, QByteArray::fromStdString(*text)))
        return false;
    m_path = path;
    markSaved();
    LSource->setText(QDir::toNativeSeparators(path));
    return true;
}

void LessonTab::BSaveLessonClick()
{
    const QString suggested =
        m_path.isEmpty() ? QDir::home().filePath(QStringLiteral("lesson.toml")) : m_path;
    const QString path = chooseSaveFile(this, QStringLiteral("Save as lesson"), suggested,
                                        QStringLiteral("Lessons (*.toml)"));
    if (!path.isEmpty())
        saveLesson(path);
}
