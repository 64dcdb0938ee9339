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
//    user would (MainWindowDoor::applySettings), the seed to repeat at the next Train (a lesson
//    without a seed clears it), the Experiment tab's arms, runs and first seed, and shows the title
//    and the text.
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

class MainWindowDoor;
class TEvolutionForm;

class LessonTab : public QWidget
{
    Q_OBJECT
public:
    // The tab of `window`, which reaches the main window through `door`; both outlive it.
    LessonTab(MainWindowDoor *door, TEvolutionForm *window);
    ~LessonTab() override;

    // The built-in lessons' resource paths (":/lessons/..."), sorted by file name.
    static QStringList builtInLessons();

    // --- handlers ---
    void BOpenBuiltInClick();
    void BOpenLessonClick();
    void BSaveLessonClick();

    // Opens the lesson at `path` (a file, or a built-in lesson's resource path). On failure the
    // message is returned and nothing has changed; an empty message when the user chose to keep
    // unsaved edits of the title or the text (asked through `confirm`).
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
    std::function<bool(const QString &question)> confirm = askYesNo;

    // The title or the text differs from what was last opened or saved.
    bool hasUnsavedEdits() const;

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
    void markSaved();

    MainWindowDoor *m_door;
    TEvolutionForm *m_window;
    QString m_path; // the file last opened or saved; empty for none or a built-in lesson
    QString m_savedTitle; // as last opened or saved
    QString m_savedText;
};
