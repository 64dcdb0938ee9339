// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Lesson tab: a lesson sets the main window exactly as a user setting the controls by hand
// would; a bad lesson, or one opened while a run exists, changes nothing in either window; a
// saved lesson opens as the same lesson; the built-in lessons all open; `varnelo --lesson`; the
// Evolution window remembers its place and tab.

#include "apptesting.h"
#include "armnames.h"
#include "evolution.h"
#include "experimenttab.h"
#include "label.h"
#include "lessontab.h"
#include "mainwindowdoor.h"
#include "qtmainthreadhost.h"
#include "settings.h"
#include "thread.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cmath>
#include <memory>
#include <sys/stat.h>

using apptesting::MessageCatcher;
using experiment::Settings;

// Registers Settings with Qt's meta-type system, which QTest::addColumn<Settings> and
// QFETCH(Settings, ...) need before a Settings value can be a data column.
Q_DECLARE_METATYPE(Settings)

namespace {

// Puts every parameter of the shared define into one line, so two states of it compare as one
// QCOMPARE and a mismatch prints every field side by side.
QString defineText()
{
    // Each .arg fills the lowest marker still left, so the thirteen calls reach %10 to %13 in
    // order after %9; the rates and the optimum are printed with 17 significant digits so that two
    // values differing only in the last bit of a float or double still give different text.
    return QStringLiteral("function %1 encode %2 genes %3 population %4 selection %5 crossover %6 "
                          "mutation %7 crossover_rate %8 mutate_rate %9 mutate_range %10 "
                          "generations %11 delay %12 optimum %13")
        .arg(define.function_index.load())
        .arg(define.encode.load())
        .arg(define.codon_no.load())
        .arg(define.population.load())
        .arg(define.selection.load())
        .arg(define.crossover_op.load())
        .arg(define.mutation_op.load())
        .arg(double(define.crossover_rate), 0, 'g', 17)
        .arg(double(define.mutate_rate), 0, 'g', 17)
        .arg(double(define.mutate_range), 0, 'g', 17)
        .arg(define.max_generation.load())
        .arg(define.delay.load())
        .arg(double(define.object_value), 0, 'g', 17);
}

// What every named control of the main window shows: texts, items, positions, enabled.
QStringList controlStates(const TMainForm &form)
{
    // The result is compared as an ordered list, so two forms are only comparable if both were
    // built the same way and findChildren walks them in the same order.
    QStringList states;
    // findChildren reaches every descendant, including those of the Evolution window and its tabs.
    for (const QWidget *widget : form.findChildren<QWidget *>()) {
        const QString name = widget->objectName();
        // Skips unnamed helper widgets and anything whose top-level window is not this form, so
        // the Evolution window's tabs, which a lesson also fills, never enter the comparison.
        if (name.isEmpty() || widget->window() != &form)
            continue;
        QString state = name + (widget->isEnabled() ? " on" : " off");
        // DropDown is tried before QLineEdit and TrackBar before QLabel, so a control is reported
        // by its most specific kind; other named widgets get only their name and on/off.
        if (const auto *box = qobject_cast<const controls::DropDown *>(widget)) {
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            // Records the whole item list and the drop-down style as well as the chosen index and
            // text, because switching functions rebuilds the gene list and can swap the box
            // between editable and list styles.
            state += QStringLiteral(" [%1] %2 \"%3\" %4")
                         .arg(items.join(QLatin1Char('|')))
                         .arg(box->itemIndex())
                         .arg(box->text())
                         .arg(int(box->dropDownStyle()));
        } else if (const auto *edit = qobject_cast<const QLineEdit *>(widget)) {
            state += QStringLiteral(" \"%1\"").arg(edit->text());
        } else if (const auto *bar = qobject_cast<const controls::TrackBar *>(widget)) {
            state += QStringLiteral(" %1 in %2..%3")
                         .arg(bar->position())
                         .arg(bar->minimum())
                         .arg(bar->maximum());
        } else if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            state += QStringLiteral(" \"%1\"").arg(label->text());
        }
        states << state;
    }
    return states;
}

// Seven significant digits keep all of a float's digits; localNumber gives the text with the
// separator the edits expect, as a user would type it.
QString decimal(double value)
{
    return apptesting::localNumber(QString::number(value, 'g', 7));
}

// A user sets every control: the lists with the arrow keys, the numbers typed.
void setByHand(TMainForm &form, const Settings &s)
{
    // Function and encoding go first: choosing them rebuilds the gene list, the mutation list and
    // the range box, so setting genes, mutation or range before them would be undone.
    apptesting::pick(form.CBFunction, s.function);
    apptesting::pick(form.CBEncode, s.encoding);
    // An editable gene box takes typed digits; a fixed list, as Shekel's has, can only be picked,
    // so its row is looked up by the number's text.
    const QString genes = QString::number(s.genes);
    if (form.CBCodon_no->dropDownStyle() == controls::DropDown::Style::Editable)
        apptesting::typeInto(form.CBCodon_no->lineEdit(), genes);
    else
        apptesting::pick(form.CBCodon_no, form.CBCodon_no->findText(genes));
    apptesting::typeInto(form.EPopulation, QString::number(s.population));
    apptesting::pick(form.CBSelectionOP1, s.preservation);
    apptesting::pick(form.CBSelectionOP2, s.sampling);
    apptesting::pick(form.CBCrossoverOP, s.crossover);
    // Settings keeps mutation as 0, 1 or 2, while the list's second row always maps to 2; mutation
    // 0 and 1 both land on the first row, whichever of the two the current encoding shows there.
    apptesting::pick(form.CBMutationOP, s.mutation == 2 ? 1 : 0);
    // Four characters can be typed into the box; the slider goes to 10000.
    if (s.last_generation > 9999)
        apptesting::moveThumb(form.TBMax_generation, s.last_generation);
    else
        apptesting::typeInto(form.EMax_generation, QString::number(s.last_generation));
    apptesting::typeInto(form.EMutate, decimal(s.mutation_rate));
    apptesting::typeInto(form.ECrossover, decimal(s.crossover_rate));
    // The range box is only open for a real-valued function under naive encoding; when it is shut
    // the window keeps its own range and the hand path types nothing.
    if (form.EMutate_range->isEnabled())
        apptesting::typeInto(form.EMutate_range, decimal(s.mutation_range));
    apptesting::typeInto(form.EDelay, decimal(s.delay));
}

// Writes raw bytes, so a test can hand over text that no Settings could produce, such as broken
// TOML or a megabyte-long key.
QString writeLesson(const QTemporaryDir &folder, const QString &name, const QByteArray &text)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

// A one-arm plan written by the same writer the program uses; its title "A lesson" is what later
// checks find in the title box after opening.
QString lessonOf(const QTemporaryDir &folder, const Settings &settings, const QString &name)
{
    // write_experiment writes into a std::ostream, so the text is collected in memory and then
    // written out as the file.
    std::ostringstream out;
    experiment::Plan plan;
    plan.title = "A lesson";
    const experiment::Arm arm {"only", settings};
    experiment::write_experiment(out, plan, std::span(&arm, 1));
    return writeLesson(folder, name, QByteArray::fromStdString(out.str()));
}

// Where a lesson leads the window: Griewank under Gray code, every operator moved.
Settings elsewhere()
{
    // Every field differs from a default Settings, so a lesson opened after this one has to set
    // each control again instead of leaving a field that already matched.
    Settings s;
    s.function = 2;
    s.encoding = 1;
    s.genes = 7;
    s.population = 33;
    s.preservation = 3;
    s.sampling = 2;
    s.crossover = 4;
    s.mutation = 2;
    s.crossover_rate = 0.25f;
    s.mutation_rate = 0.5f;
    s.mutation_range = experiment::default_mutation_range(2); // the box is shut
    s.last_generation = 77;
    s.delay = 0.5;
    return s;
}

// A main window of nothing but the door: it records what the tab asks of it.
class FakeDoor : public MainWindowDoor
{
public:
    // Reports the exists field, so a test can claim a run exists or not without any thread.
    bool runExists() const override { return exists; }
    bool runSuspended() const override { return false; }
    void step() override { }
    // Hands back whatever seed the tab last stored, so a test can see whether opening a lesson
    // cleared it.
    std::optional<std::uint64_t> nextTrainSeed() const override { return seed; }
    void setNextTrainSeed(std::optional<std::uint64_t> next) override { seed = next; }
    // Returns a default Settings; no test in this file depends on this value.
    experiment::Settings currentSettings() const override { return {}; }
    // Refuses with the refusal field's text when it holds one; an empty optional lets the tab go
    // on.
    std::optional<std::string> cannotTake(const experiment::Settings &) const override
    {
        return refusal;
    }
    // Only records the call, so a test can count how many times the tab applied settings and with
    // which values.
    void applySettings(const experiment::Settings &settings) override
    {
        applied.push_back(settings);
    }

    // Starts false, and refusal starts empty, so a fresh door lets a lesson through.
    bool exists = false;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> refusal;
    // Grows by one entry per applySettings call; stays empty whenever the tab stopped before
    // applying.
    std::vector<experiment::Settings> applied;
};

} // namespace

// Each slot builds its own main window; the define is global, so init and cleanup put it back to
// its defaults around every test.
class LessonTabTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lessonSetsTheWindowAsAUserWould_data();
    void lessonSetsTheWindowAsAUserWould();
    void badLessonChangesNothing_data();
    void badLessonChangesNothing();
    void onlyRegularFilesAreRead();
    void noLessonWhileARunExists();
    void lessonReachesTheMainWindowOnlyThroughItsDoor();
    void savedLessonOpensAsTheSame();
    void lessonPacesTrainAndKeepsUnsavedEdits();
    void failedSaveSaysSo();
    void builtInLessonsAllOpen();
    void startsWithALesson();
    void windowRemembersPlaceAndTab();
    void offScreenPlaceIsNotRestored();

private:
    // Created once in initTestCase and kept for the whole run, before any form is built.
    std::unique_ptr<controls::QtMainThreadHost> m_host;
    std::unique_ptr<TMsgDlg> m_box;
    // A pointer so the folder is made only after test mode is on and can be handed to
    // QSettings::setPath as the place for remembered window state.
    std::unique_ptr<QTemporaryDir> m_settingsFolder;
    // Holds every lesson file the tests write; names such as lesson.toml are reused and
    // overwritten between tests.
    QTemporaryDir m_folder;
};

// These steps must run before the first QSettings object is made, or remembered window state would
// be read from and written to the real user settings.
void LessonTabTest::initTestCase()
{
    // What the Evolution window remembers goes to a folder of this test, never the user's.
    QStandardPaths::setTestModeEnabled(true);
    m_settingsFolder = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsFolder->path());
    // A default-constructed QSettings needs an organization name to find its file; this one is
    // only used here.
    QCoreApplication::setOrganizationName(QStringLiteral("VarneloLessonTest"));
    m_host = std::make_unique<controls::QtMainThreadHost>();
    m_box = std::make_unique<TMsgDlg>();
}

void LessonTabTest::init()
{
    // Each test starts from the default define, because one test's runs and lessons write into the
    // same global object the next test reads.
    apptesting::resetDefine();
    // Clears the remembered Evolution window place and tab, so a geometry saved by one test cannot
    // move the window in the next.
    QSettings().clear();
}

void LessonTabTest::cleanup()
{
    // Undoes whatever the test left in define, even when a check failed halfway.
    apptesting::resetDefine();
}

void LessonTabTest::lessonSetsTheWindowAsAUserWould_data()
{
    // Each row is a complete Settings table, opened once by hand and once as a lesson.
    QTest::addColumn<Settings>("settings");
    QTest::newRow("the defaults") << Settings {};

    // The settings elsewhere() returns, opened here as the lesson itself and not only as the one
    // before it.
    Settings griewank = elsewhere();
    QTest::newRow("Griewank, Gray, every operator moved") << griewank;

    // Naive encoding of a real-valued function: noise, and the mutation range box open.
    Settings sphere;
    // Sphere under naive encoding with noise (mutation 1), the only row where the range box is
    // open and its 0.25 is typed in.
    sphere.function = 1;
    sphere.encoding = 2;
    sphere.genes = 12;
    sphere.mutation = 1;
    sphere.mutation_range = 0.25;
    sphere.population = 150;
    sphere.crossover_rate = 0.9f;
    sphere.mutation_rate = 0.0025f;
    sphere.delay = 0.01;
    QTest::newRow("sphere, naive, noise of 0.25") << sphere;

    // A fixed list of gene numbers, its second entry with its own optimum.
    Settings shekel;
    // Shekel's gene box is a fixed list, so setByHand picks 10 from it instead of typing; sampling
    // 1 moves the second selection list as well.
    shekel.function = 3;
    shekel.genes = 10;
    shekel.mutation_range = experiment::default_mutation_range(3); // the box is shut
    shekel.sampling = 1;
    QTest::newRow("Shekel's foxholes, 10 genes") << shekel;

    // The bit-counting function under naive encoding: the range box stays shut at 1.
    Settings uniary;
    // Encoding 2 with the default function 0 keeps the range box shut at 1, so mutation_range
    // stays at its default in the table.
    uniary.encoding = 2;
    uniary.mutation = 1;
    uniary.genes = 40;
    QTest::newRow("Uniary, naive") << uniary;
}

void LessonTabTest::lessonSetsTheWindowAsAUserWould()
{
    // Rejecting an invalid table here keeps a bad row from showing up as a window mismatch further
    // down.
    QFETCH(Settings, settings);
    // check_settings yields something truthy only when it has a complaint, so its negation means
    // the row is valid.
    QVERIFY2(!experiment::check_settings(settings), "a settings table that cannot be");
    MessageCatcher catcher;

    // The hand-built form lives only inside the following block, so its windows are gone before
    // the lesson's form is made.
    QString handDefine;
    QStringList handControls;
    {
        TMainForm form;
        setByHand(form, settings);
        handDefine = defineText();
        handControls = controlStates(form);
    }
    // Setting the controls by hand must not bring up a single message box, or the row asked for a
    // value the window refuses.
    QCOMPARE(catcher.texts(), QStringList());

    // The hand pass left its values in define; resetting means the lesson's form starts from the
    // program's own defaults.
    apptesting::resetDefine();
    TMainForm form;
    LessonTab *tab = form.Evolution->TSLesson;
    // From somewhere else first: the outcome must not depend on where the window stood.
    QVERIFY(tab->openLesson(lessonOf(m_folder, elsewhere(), QStringLiteral("before.toml"))));
    // Opening this lesson after elsewhere() proves every control is written, even those where the
    // row's value equals a default.
    QVERIFY(tab->openLesson(lessonOf(m_folder, settings, QStringLiteral("lesson.toml"))));
    QCOMPARE(catcher.texts(), QStringList());
    // Both the global define and every named control must match the hand-set window exactly,
    // including list contents and disabled boxes.
    QCOMPARE(defineText(), handDefine);
    QCOMPARE(controlStates(form), handControls);

    // And the run has the settings the runner would give it.
    // The edits keep single precision, and the delay is cut to whole milliseconds from it.
    Settings expected = settings;
    // The range passes through a float on the way to define, so 0.25 stays 0.25 but other values
    // come back as the nearest float.
    expected.mutation_range = double(float(settings.mutation_range));
    // Worked example: delay 0.01 as a float is 0.0099999998, times 1000 is 9.9999998, truncated to
    // 9, so the run gets 0.009; 0.5 is exact and stays 0.5. The long double keeps the
    // multiplication itself from rounding up to 10.
    expected.delay = std::trunc(static_cast<long double>(float(settings.delay)) * 1000) / 1000.0;
    QCOMPARE(experiment::settings_from_define(), expected);
}

void LessonTabTest::badLessonChangesNothing_data()
{
    // Each row is a whole file's bytes; the lesson is expected to be refused with one message
    // naming the file.
    QTest::addColumn<QByteArray>("text");
    // The message column is matched as a prefix after the path, so the rest of the message may say
    // more.
    QTest::addColumn<QString>("message"); // after the file's path

    QTest::newRow("not TOML") << QByteArray("title = \"x\"\nfunction = \n") << QStringLiteral(":2");
    QTest::newRow("a word for a number")
        << QByteArray("title = \"x\"\ngenes = \"five\"\n") << QStringLiteral(":2: genes: ");
    QTest::newRow("a gene number the function refuses")
        << QByteArray("function = \"shekel\"\ngenes = 7\n") << QStringLiteral(":2: genes: ");
    QTest::newRow("a bad arm") << QByteArray(
        "seed = 3\n[[arm]]\nname = \"a\"\n\n[[arm]]\nname = \"b\"\n"
        "population = 0\n") << QStringLiteral(":7: population: ");
    // The key is cut to its first 40 characters and an ellipsis in the message, which the test
    // also keeps under 300 characters overall.
    QTest::newRow("a key of almost a megabyte")
        << QByteArray((1 << 20) - 100, 'k') + " = 1\n"
        << QStringLiteral(":1: %1...: unknown key").arg(QString(40, QLatin1Char('k')));
    // A quoted "name" is the same key as the bare name two lines up, so the second assignment is
    // reported along with the line of the first.
    QTest::newRow("a key given twice") << QByteArray("[[arm]]\nname = \"a\"\n\"name\" = \"b\"\n")
                                       << QStringLiteral(":3: name: set twice (first at line 2)");
    // The TOML escape puts an ESC byte in the title; the message names it as U+001B.
    QTest::newRow("a title with a terminal escape")
        << QByteArray("title = \"\\u001b[31mred\"\n")
        << QStringLiteral(":1: title: holds the control character U+001B");
    // Unlike the other rows this message has no line number after the path, only the key and the
    // value.
    QTest::newRow("a rate the window cannot show")
        << QByteArray("crossover-rate = 0.12345\n") << QStringLiteral(": crossover-rate: 0.12345");
}

void LessonTabTest::badLessonChangesNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    MessageCatcher catcher;
    TMainForm form;
    LessonTab *tab = form.Evolution->TSLesson;
    // A good lesson and a typed title first give the window a state that differs from the
    // defaults, so "nothing changed" is a real check.
    QVERIFY(tab->openLesson(lessonOf(m_folder, elsewhere(), QStringLiteral("good.toml"))));
    tab->ETitle->setText(QStringLiteral("typed title"));
    const QString defineBefore = defineText();
    const QStringList controlsBefore = controlStates(form);
    // The Experiment tab's arms and the window's next seed are recorded as well, since a lesson
    // can set both.
    const auto armsBefore = form.Evolution->TSExperiment->arms();
    const auto seedBefore = form.nextSeed;

    const QString path = writeLesson(m_folder, QStringLiteral("bad.toml"), text);
    // Exactly one message per refused file, starting with the path and the row's expected text.
    QVERIFY(!tab->openLesson(path));
    QCOMPARE(catcher.texts().size(), 1);
    QVERIFY2(catcher.texts().first().startsWith(path + message), qPrintable(catcher.texts()[0]));
    QVERIFY(catcher.texts().first().size() < 300);

    // A file that is not there is refused the same way, with its path at the start of a second
    // message.
    QVERIFY(!tab->openLesson(m_folder.filePath(QStringLiteral("missing.toml"))));
    QCOMPARE(catcher.texts().size(), 2);
    QVERIFY2(catcher.texts().last().startsWith(m_folder.filePath(QStringLiteral("missing.toml"))),
             qPrintable(catcher.texts().last()));

    // After both refusals every part of the window, the arms, the seed and the typed title are
    // exactly as before.
    QCOMPARE(defineText(), defineBefore);
    QCOMPARE(controlStates(form), controlsBefore);
    QVERIFY(form.Evolution->TSExperiment->arms() == armsBefore);
    QCOMPARE(form.nextSeed, seedBefore);
    QCOMPARE(tab->ETitle->text(), QStringLiteral("typed title"));
}

// A named pipe would block the window until something wrote to it, a folder has nothing to read:
// each gets one message at once, from the lesson tab and the experiment tab alike.
void LessonTabTest::onlyRegularFilesAreRead()
{
    // A FIFO and a folder both pass a simple existence check, which is why each is opened here.
    const QString fifo = m_folder.filePath(QStringLiteral("fifo.toml"));
    // mkfifo returns 0 on success; the pipe is made with owner-only read and write and goes when
    // m_folder is removed.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = m_folder.path();
    MessageCatcher catcher;
    TMainForm form;
    QVERIFY(!form.Evolution->TSLesson->openLesson(fifo));
    // The Experiment tab gets the same message for the pipe, so both tabs refuse it before any
    // read starts.
    QVERIFY(!form.Evolution->TSExperiment->openExperiment(fifo));
    QVERIFY(!form.Evolution->TSLesson->openLesson(folder));
    QCOMPARE(catcher.texts(),
             QStringList({fifo + QStringLiteral(": not a regular file but a named pipe"),
                          fifo + QStringLiteral(": not a regular file but a named pipe"),
                          folder + QStringLiteral(": not a regular file but a folder")}));
}

// The tab asks the main window through the door alone: whether a run exists, whether it can take
// the settings, then to take them, and the seed for the next Train.
void LessonTabTest::lessonReachesTheMainWindowOnlyThroughItsDoor()
{
    MessageCatcher catcher;
    FakeDoor door;
    // The Evolution window is built on the fake door with no parent, so the test sees every
    // request the lesson tab makes of its main window.
    TEvolutionForm window(&door, nullptr);
    LessonTab *tab = window.TSLesson;
    const QString path = lessonOf(m_folder, elsewhere(), QStringLiteral("door.toml"));

    // While a run exists the tab stops at once, before asking whether the settings can be taken.
    door.exists = true;
    QVERIFY(!tab->openLesson(path));
    door.exists = false;
    // The refusal text is passed on after the file's path, exactly as the door gave it.
    door.refusal = "mutation-rate: 0.123456 does not fit";
    QVERIFY(!tab->openLesson(path));
    QCOMPARE(catcher.texts().size(), 2);
    QVERIFY(catcher.texts()[0].startsWith(QStringLiteral("Terminate the run first")));
    QCOMPARE(catcher.texts()[1], path + QStringLiteral(": mutation-rate: 0.123456 does not fit"));
    // Neither refused open reached applySettings.
    QVERIFY(door.applied.empty());

    door.refusal.reset();
    // A seed left over from before, so the check below shows that opening a lesson clears it.
    door.seed = 5;
    QVERIFY(tab->openLesson(path));
    QCOMPARE(door.applied.size(), std::size_t(1));
    QVERIFY(door.applied[0] == elsewhere());
    QCOMPARE(door.seed, std::nullopt); // the lesson has no seed: each Train takes the clock's
}

void LessonTabTest::noLessonWhileARunExists()
{
    using namespace std::chrono_literals;
    MessageCatcher catcher;
    // Ten thousand generations at 5 ms each take at least 50 seconds, so the run is still going
    // during every check below.
    define.max_generation = 10000;
    define.delay = 5;
    {
        TMainForm form;
        form.show();
        LessonTab *tab = form.Evolution->TSLesson;
        const QString path = lessonOf(m_folder, elsewhere(), QStringLiteral("lesson.toml"));
        // Train starts a real run; QTRY_VERIFY then waits until the generation label shows it has
        // advanced.
        form.BTrain->click();
        QTRY_VERIFY(form.LGeneration->text().toInt() > 0);
        // The lesson is refused both while the run goes and while it is suspended, since a
        // suspended run still exists.
        for (bool suspended : {false, true}) {
            if (suspended)
                form.BSuspend->click();
            catcher.clear();
            const QString defineBefore = defineText();
            // A refused lesson leaves the title empty and adds no arms, as well as leaving define
            // alone.
            QVERIFY(!tab->openLesson(path));
            QCOMPARE(catcher.texts().size(), 1);
            QVERIFY2(catcher.texts().first().startsWith(QStringLiteral("Terminate the run first")),
                     qPrintable(catcher.texts().first()));
            QCOMPARE(defineText(), defineBefore);
            QVERIFY(tab->ETitle->text().isEmpty());
            QVERIFY(form.Evolution->TSExperiment->arms().empty());
        }
        form.BTerminate->click();
        // Up to ten seconds for the worker to stop and Train to come back on.
        QTRY_VERIFY_WITH_TIMEOUT(form.BTrain->isEnabled(), 10000);
        // Once the run has ended the same lesson opens.
        QVERIFY(tab->openLesson(path));
    }
    // After the form is gone, every thread must end within three seconds so no run outlives the
    // test.
    QVERIFY(platform::Thread::wait_for_all(3s));
}

// A lesson's train-delay paces Train while its arms run at full speed; opening another lesson
// asks before it drops what was typed into the title or the text; a long title shows its start.
void LessonTabTest::lessonPacesTrainAndKeepsUnsavedEdits()
{
    MessageCatcher catcher;
    const QString title = QStringLiteral("Noise: when the same settings give another value every "
                                         "time, which of two populations can be trusted?");
    // A lesson with a train-delay is written by hand here, since lessonOf gives no way to set one.
    std::ostringstream out;
    experiment::Plan plan;
    plan.title = title.toStdString();
    plan.text = "Watch the first 20 generations.";
    plan.train_delay = 0.05;
    const experiment::Arm arm {"only", Settings {}};
    experiment::write_experiment(out, plan, std::span(&arm, 1));
    // Checks the writer puts the key in the file exactly in this form; otherwise the checks below
    // would test a default.
    QVERIFY2(out.str().find("\ntrain-delay = 0.05\n") != std::string::npos, out.str().c_str());
    const QString paced =
        writeLesson(m_folder, QStringLiteral("paced.toml"), QByteArray::fromStdString(out.str()));

    TMainForm form;
    form.Evolution->show();
    LessonTab *tab = form.Evolution->TSLesson;
    QVERIFY(tab->openLesson(paced));
    // The 0.05 s train-delay reaches define as 50, the same unit the delay edit writes.
    QCOMPARE(define.delay.load(), 50); // milliseconds
    QCOMPARE(form.EDelay->text(), QStringLiteral("0.05"));
    // Arms keep a delay of 0, so the lesson's pace only slows Train and not the experiment.
    QCOMPARE(form.Evolution->TSExperiment->arms().front().settings.delay, 0.0);
    // The long title is shown from its first character rather than scrolled to its end.
    QCOMPARE(tab->ETitle->cursorPosition(), 0);
    // A freshly opened lesson counts as nothing typed, so opening the next one asks no question.
    QVERIFY(!tab->hasUnsavedEdits());

    QStringList asked;
    bool answer = false;
    // Replaces the tab's question to the user: each call is recorded and answered with the current
    // answer.
    tab->confirm = [&](const QString &question) {
        asked << question;
        return answer;
    };
    const QString other = lessonOf(m_folder, elsewhere(), QStringLiteral("other.toml"));
    // Appending to the text is an unsaved edit, so the next open must ask first.
    tab->MText->appendPlainText(QStringLiteral("My own note."));
    // Answering no keeps the current lesson: title, delay and define all stay as they were.
    QVERIFY(!tab->openLesson(other));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(catcher.texts(), QStringList()); // the user's choice needs no message
    QCOMPARE(tab->ETitle->text(), title);
    QCOMPARE(define.delay.load(), 50);
    answer = true;
    QVERIFY(tab->openLesson(other));
    QCOMPARE(asked.size(), 2);
    QCOMPARE(tab->ETitle->text(), QStringLiteral("A lesson"));
    // Opening a lesson cleared the unsaved state, so no third question.
    QVERIFY(tab->openLesson(paced)); // nothing typed since: nothing to ask
    QCOMPARE(asked.size(), 2);
}

void LessonTabTest::savedLessonOpensAsTheSame()
{
    MessageCatcher catcher;
    // Quotes, a backslash, a tab and an empty line check that the saved text is escaped and read
    // back unchanged.
    const QString text = QStringLiteral(
        "Watch the orange line: does it stay with the red one?\n\nTry \"elitist\" next; "
        "a back\\slash, a tab\there.\n");
    const QString path = m_folder.filePath(QStringLiteral("saved.toml"));
    std::vector<experiment::Arm> arms;
    {
        TMainForm form;
        LessonTab *tab = form.Evolution->TSLesson;
        ExperimentTab *experimentTab = form.Evolution->TSExperiment;
        setByHand(form, elsewhere());
        // Two arms: the first with elsewhere(), the second the same but for the first selection
        // list moved to row 1.
        experimentTab->BAddArm->click();
        apptesting::pick(form.CBSelectionOP1, 1);
        experimentTab->BAddArm->click();
        experimentTab->SERuns->setValue(12);
        // Repeating seed 424242 must come back both as the window's next seed and as the
        // Experiment tab's seed.
        form.Evolution->repeatSeed(424242);
        tab->ETitle->setText(QStringLiteral("Keeping the best"));
        tab->MText->setPlainText(text);
        arms = experimentTab->arms();
        // The first form is gone before the reopen, so everything checked after comes only from
        // the file.
        QVERIFY(tab->saveLesson(path));
    }
    apptesting::resetDefine();
    TMainForm form;
    LessonTab *tab = form.Evolution->TSLesson;
    QVERIFY(tab->openLesson(path));
    QCOMPARE(catcher.texts(), QStringList());
    QCOMPARE(tab->ETitle->text(), QStringLiteral("Keeping the best"));
    QCOMPARE(tab->MText->toPlainText(), text);
    QCOMPARE(form.nextSeed, std::optional<std::uint64_t>(424242));
    QVERIFY(form.Evolution->CBRepeatSeed->isChecked());
    QCOMPARE(form.Evolution->TSExperiment->seed(), std::optional<std::uint64_t>(424242));
    QCOMPARE(form.Evolution->TSExperiment->runs(), 12);
    QVERIFY(form.Evolution->TSExperiment->arms() == arms);
    // With arms in the lesson, define takes the first arm's settings.
    QCOMPARE(experiment::settings_from_define(), arms.front().settings);

    // Without arms the window's own settings are the lesson, and without a seed to repeat the
    // Experiment tab's first seed is its seed.
    QString saved;
    // The second save starts from defaults, so the window's own settings are exactly the Shekel
    // table set by hand.
    apptesting::resetDefine(); // as the program starts
    {
        TMainForm other;
        Settings shekel;
        shekel.function = 3;
        shekel.genes = 10;
        shekel.last_generation = 500;
        setByHand(other, shekel);
        saved = defineText();
        // No seed is being repeated, so the seed saved is the one typed in the Experiment tab.
        other.Evolution->TSExperiment->ESeed->setText(QStringLiteral("9"));
        QVERIFY(other.Evolution->TSLesson->saveLesson(path));
    }
    apptesting::resetDefine();
    QVERIFY(tab->openLesson(path));
    QCOMPARE(defineText(), saved);
    // Shekel's gene box is a list again after opening, and shows 10, the second of its choices.
    QCOMPARE(form.CBCodon_no->text(), QStringLiteral("10"));
    QCOMPARE(form.nextSeed, std::optional<std::uint64_t>(9));
    QVERIFY(tab->ETitle->text().isEmpty());
    QCOMPARE(catcher.texts(), QStringList());
}

void LessonTabTest::failedSaveSaysSo()
{
    MessageCatcher catcher;
    TMainForm form;
    LessonTab *tab = form.Evolution->TSLesson;
    // The parent folder does not exist, so the save must fail.
    const QString path = m_folder.filePath(QStringLiteral("no-such-folder/lesson.toml"));
    QVERIFY(!tab->saveLesson(path));
    QCOMPARE(catcher.texts().size(), 1);
    QVERIFY2(catcher.texts().first().startsWith(QStringLiteral("Cannot write ") + path),
             qPrintable(catcher.texts().first()));
    // A failed save leaves no file behind at the path.
    QVERIFY(!QFile::exists(path));
}

void LessonTabTest::builtInLessonsAllOpen()
{
    MessageCatcher catcher;
    // VARNELO_LESSONS_DIR comes from the build; the tab's list must have one entry per .toml file
    // found there.
    const QStringList files = QDir(QStringLiteral(VARNELO_LESSONS_DIR))
                                  .entryList({QStringLiteral("*.toml")}, QDir::Files, QDir::Name);
    TMainForm form;
    LessonTab *tab = form.Evolution->TSLesson;
    // Counted before the skip, so a build without lessons still checks that the list is empty.
    QCOMPARE(tab->LBLessons->count(), files.size());
    if (files.isEmpty())
        QSKIP("no built-in lessons in this build");
    for (int row = 0; row < tab->LBLessons->count(); ++row) {
        tab->LBLessons->setCurrentRow(row);
        tab->BOpenBuiltIn->click();
        QVERIFY2(catcher.texts().isEmpty(),
                 qPrintable(files[row] + QStringLiteral(": ") + catcher.texts().join("; ")));
        // Each built-in lesson opens without a message and its title matches the entry shown in
        // the list.
        QCOMPARE(tab->ETitle->text(), tab->LBLessons->item(row)->text());
        QVERIFY2(!tab->MText->toPlainText().isEmpty(), qPrintable(files[row]));
    }
    // Enter on an entry opens it too (over the cleared title, once asked).
    tab->ETitle->clear();
    // Confirms any question, so opening over the cleared title goes ahead.
    tab->confirm = [](const QString &) {
        return true;
    };
    // Return only reaches the list if the window is shown and its tab is current.
    form.Evolution->show();
    form.Evolution->PageControl->setCurrentWidget(tab);
    tab->LBLessons->setCurrentRow(0);
    tab->LBLessons->setFocus();
    QTest::keyClick(tab->LBLessons, Qt::Key_Return);
    QCOMPARE(tab->ETitle->text(), tab->LBLessons->item(0)->text());
}

void LessonTabTest::startsWithALesson()
{
    MessageCatcher catcher;
    {
        TMainForm form;
        form.show();
        const QString before = defineText();
        // A missing lesson comes back as an error for the caller instead of a message box.
        const auto error = startWithLesson(form, m_folder.filePath(QStringLiteral("none.toml")));
        QVERIFY(error);
        QVERIFY2(error->startsWith(m_folder.filePath(QStringLiteral("none.toml"))),
                 qPrintable(*error));
        // On failure the Evolution window stays hidden and define is untouched.
        QVERIFY(!form.Evolution->isVisible());
        QCOMPARE(defineText(), before);
        QCOMPARE(catcher.texts(), QStringList()); // the caller says it, once
    }
    apptesting::resetDefine();
    TMainForm form;
    form.show();
    // A good lesson shows the Evolution window on the lesson tab and sets the main window, here
    // Griewank from elsewhere().
    const auto error =
        startWithLesson(form, lessonOf(m_folder, elsewhere(), QStringLiteral("start.toml")));
    QVERIFY2(!error, error ? qPrintable(*error) : "");
    QVERIFY(form.Evolution->isVisible());
    QCOMPARE(form.Evolution->PageControl->currentWidget(), form.Evolution->TSLesson);
    QCOMPARE(form.Evolution->TSLesson->ETitle->text(), QStringLiteral("A lesson"));
    QCOMPARE(define.function_index.load(), 2);
}

void LessonTabTest::windowRemembersPlaceAndTab()
{
    // The place is inside the screen's free area, 20 pixels in from each side and 30 down from the
    // top, so nothing can move it on the way back.
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect place(room.left() + 20, room.top() + 30, room.width() - 40, room.height() - 50);
    {
        TMainForm form;
        form.show();
        form.BChart->click();
        form.Evolution->setGeometry(place);
        form.Evolution->PageControl->setCurrentWidget(form.Evolution->TSLandscape);
        // Closing the main window is the moment the place and the current tab are written to
        // QSettings.
        form.close();
    }
    TMainForm form;
    // The tab comes back when the form is built, before either window is shown.
    QCOMPARE(form.Evolution->PageControl->currentWidget(), form.Evolution->TSLandscape);
    form.show();
    form.BChart->click();
    // The place is applied when the Evolution window is shown through the Chart button.
    QCOMPARE(form.Evolution->geometry(), place);
    // The main window keeps its start state.
    QCOMPARE(form.size(), QSize(697, 500));
}

void LessonTabTest::offScreenPlaceIsNotRestored()
{
    QPoint beside;
    {
        TMainForm form;
        form.show();
        form.BChart->click();
        // Where a first showing puts the Evolution window when nothing is remembered.
        beside = form.Evolution->pos();
        form.close();
    }
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    // A saved place 100 pixels past the screen's right edge, written under the key the window
    // reads back.
    QSettings().setValue(QStringLiteral("Evolution/geometry"),
                         QRect(room.right() + 100, room.top(), 400, 300));
    TMainForm form;
    form.show();
    form.BChart->click();
    // The off-screen place is ignored, so the window opens where it would with nothing remembered,
    // inside the screen.
    QCOMPARE(form.Evolution->pos(), beside);
    QVERIFY(room.intersects(form.Evolution->geometry()));
}

// Creates the Qt application the widgets need and runs every private slot.
QTEST_MAIN(LessonTabTest)
#include "lessontab_test.moc"
