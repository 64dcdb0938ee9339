// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Evolution window's Lesson tab. A lesson is an experiment file with a title and a text for
// the student (experimentfile.h): the settings to start from, the seed, and arms to compare.
//  - The built-in lessons (data/lessons/*.toml, compiled into the program under :/lessons) as a
//    list of titles; double-click, Enter or Open opens the one chosen. "Open lesson…" reads a file.
//  - Opening reads the whole file first; a file that cannot be read is said in one message (file,
//    line, key) and changes nothing. While a run exists it is refused with one message and changes
//    nothing. Otherwise it sets the main window's controls to the first arm's settings the way a
//    user would (applyThroughControls), the seed to repeat at the next Train (a lesson without a
//    seed clears it), the Experiment tab's arms, runs and first seed, and shows the title and the
//    text.
//  - The title and the text can be typed into, and "Save as lesson…" writes them with the
//    settings, the seed and the arms in effect, whole or not at all.

#include "experimentfile.h"
#include "savefile.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
QT_END_NAMESPACE

class TEvolutionForm;
class TMainForm;

// Why `settings` cannot be given to the main window exactly: a number whose shortest text does
// not fit its edit box, or does not read back as the same number. Nothing when it can.
std::optional<std::string> windowCannotTake(const experiment::Settings &settings);

// Sets every parameter control of `form` to `settings` as a user would, in the order a user
// would (the function first, whose handler resets the controls that depend on it, then the
// encoding, the gene number, the population, the operators, and the numbers), and runs each
// control's own change handler, so that every rule of the window holds. `settings` must pass
// check_settings() and windowCannotTake(); only while no run exists.
void applyThroughControls(TMainForm &form, const experiment::Settings &settings);

// `varnelo --lesson FILE`: opens the lesson and shows the Evolution window on the Lesson tab. On
// failure the message is returned and both windows stay as they were.
std::optional<QString> startWithLesson(TMainForm &form, const QString &path);

class LessonTab : public QWidget
{
    Q_OBJECT
public:
    // The tab of `window`, which belongs to `form`; both outlive it.
    LessonTab(TMainForm *form, TEvolutionForm *window);
    ~LessonTab() override;

    // The built-in lessons' resource paths (":/lessons/..."), sorted by file name.
    static QStringList builtInLessons();

    // --- handlers ---
    void BOpenBuiltInClick();
    void BOpenLessonClick();
    void BSaveLessonClick();

    // Opens the lesson at `path` (a file, or a built-in lesson's resource path). On failure the
    // message is returned and nothing has changed.
    std::optional<QString> loadLesson(const QString &path);
    // loadLesson, with its message shown in a message box.
    bool openLesson(const QString &path);
    // Writes the lesson to `path`, whole or not at all; false (with a message) on failure.
    bool saveLesson(const QString &path);
    // The lesson as saveLesson writes it; empty (with a message) when it cannot be written.
    std::optional<std::string> lessonText() const;

    // The system's dialogs unless replaced (tests).
    FileChooser chooseSaveFile = saveFileDialog();
    FileChooser chooseOpenFile = openFileDialog();

    // --- controls; each one's objectName is its member name ---
    QListWidget *LBLessons; // the built-in lessons' titles; each item's data is its path
    QPushButton *BOpenBuiltIn;
    QPushButton *BOpenLesson;
    QPushButton *BSaveLesson;
    QLabel *LSource; // where the lesson shown came from
    QLineEdit *ETitle;
    QPlainTextEdit *MText;

private:
    void fillBuiltIns();

    TMainForm *m_form;
    TEvolutionForm *m_window;
    QString m_path; // the file last opened or saved; empty for none or a built-in lesson
};
