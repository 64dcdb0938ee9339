// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the window suites: the settings back at their defaults, the main window set up alike,
// user-like input, and a catcher that closes every message box as soon as it opens and keeps what
// it said.

#include "bitbutton.h"
#include "define.h"
#include "dropdown.h"
#include "edit.h"
#include "functions.h"
#include "geneval.h"
#include "mainfu.h"
#include "message.h"
#include "qtmainthreadhost.h"
#include "statusbar.h"
#include "trackbar.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <memory>

namespace apptesting {

// `define` is one record for the whole program; every test starts from the built-in defaults.
inline void resetDefine()
{
    const Define fresh;
    define.codon_no = fresh.codon_no;
    define.population = fresh.population;
    define.upper = fresh.upper;
    define.lower = fresh.lower;
    define.crossover_rate = fresh.crossover_rate;
    define.mutate_rate = fresh.mutate_rate;
    define.mutate_range = fresh.mutate_range;
    define.max_generation = fresh.max_generation;
    define.function_index = fresh.function_index;
    define.encode = fresh.encode;
    define.selection = fresh.selection;
    define.crossover_op = fresh.crossover_op;
    define.mutation_op = fresh.mutation_op;
    define.delay = fresh.delay;
    define.object_value = fresh.object_value;
}

// What the main window's suites set up alike: for the whole suite the main-thread host of the
// runs and, where a suite asks, the message box and the gene popup; for every test function a
// main window, shown. A suite derives from it beside QObject and calls these from its own
// initTestCase, cleanupTestCase, init and cleanup.
class MainWindowSuite
{
protected:
    enum Extra { NoExtra = 0, WithMessageBox = 1, WithGenePopup = 2 };

    void startSuite(int extras = NoExtra)
    {
        m_host = std::make_unique<controls::QtMainThreadHost>();
        if (extras & WithMessageBox)
            m_box = std::make_unique<TMsgDlg>();
        if (extras & WithGenePopup)
            m_popup = std::make_unique<TGV1>();
    }
    void endSuite()
    {
        m_popup.reset();
        m_box.reset();
        m_host.reset();
    }
    // A main window from what `define` holds now; false when it could not be shown.
    [[nodiscard]] bool openMainWindow()
    {
        m_form = std::make_unique<TMainForm>();
        m_form->show();
        return QTest::qWaitForWindowExposed(m_form.get());
    }

    std::unique_ptr<controls::QtMainThreadHost> m_host;
    std::unique_ptr<TMsgDlg> m_box;
    std::unique_ptr<TGV1> m_popup;
    std::unique_ptr<TMainForm> m_form;
};

// While it exists, every message box that opens modally is noted and closed with its OK button
// (from a timer, as a user would, since the box blocks the test inside its own event loop).
class MessageCatcher
{
public:
    struct Seen
    {
        QString text;
        QString title;
        bool modal;
    };

    MessageCatcher()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { closeBox(); });
        m_timer.start(5);
    }

    QStringList texts() const
    {
        QStringList result;
        for (const Seen &seen : m_seen)
            result << seen.text;
        return result;
    }
    const QList<Seen> &seen() const { return m_seen; }
    void clear() { m_seen.clear(); }

private:
    void closeBox()
    {
        QWidget *modal = QApplication::activeModalWidget();
        auto *box = qobject_cast<TMsgDlg *>(modal);
        if (!box)
            return;
        m_seen.append({box->Memo1->toPlainText(), box->windowTitle(), box->isModal()});
        box->OKBtn->click();
    }

    QTimer m_timer;
    QList<Seen> m_seen;
};

// Replaces the whole text of an edit by typing, keystroke by keystroke.
inline void typeInto(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

// The user picks item `index` of a drop-down with the arrow keys.
inline void pick(controls::DropDown *box, int index)
{
    if (index > 0) {
        box->setItemIndex(index - 1);
        QTest::keyClick(box, Qt::Key_Down);
    } else {
        box->setItemIndex(1);
        QTest::keyClick(box, Qt::Key_Up);
    }
}

// The user moves a track bar's thumb to `position`, one arrow-key step from its neighbour.
inline void moveThumb(controls::TrackBar *bar, int position)
{
    if (position > bar->minimum()) {
        bar->setPosition(position - 1);
        QTest::keyClick(bar, Qt::Key_Right);
    } else {
        bar->setPosition(position + 1);
        QTest::keyClick(bar, Qt::Key_Left);
    }
}

// A mouse event on a widget, with the buttons held after it.
inline void sendMouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons held)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline QString separator()
{
    return QLocale::system().decimalPoint();
}

// A real number as the user types it here: "0.29" with the system's decimal separator.
inline QString localNumber(QString text)
{
    return text.replace(QLatin1Char('.'), separator());
}

// The rows of the window's state table.
enum class Shown { Running, Suspended, Idle };

// Empty when the buttons, the locked parameter controls, the run-status text and run_state are
// those of the row; otherwise what differs. The gene-number bar is enabled only between runs of a
// function with a free gene number.
inline QString stateMismatch(const TMainForm &form, Shown shown)
{
    const bool running = shown == Shown::Running;
    const bool suspended = shown == Shown::Suspended;
    const bool idle = shown == Shown::Idle;
    QStringList wrong;
    auto expect = [&wrong](const QWidget *widget, bool enabled) {
        if (widget->isEnabled() != enabled)
            wrong << widget->objectName() + (enabled ? " disabled" : " enabled");
    };
    expect(form.BTrain, idle);
    expect(form.BSuspend, running);
    expect(form.BResume, suspended);
    expect(form.BTerminate, !idle);
    for (const QWidget *locked : {static_cast<const QWidget *>(form.EPopulation),
                                  static_cast<const QWidget *>(form.TBPopulation),
                                  static_cast<const QWidget *>(form.CBCodon_no),
                                  static_cast<const QWidget *>(form.CBFunction),
                                  static_cast<const QWidget *>(form.CBEncode)})
        expect(locked, idle);
    const int function = form.CBFunction->itemIndex();
    const bool freeGeneNumber =
        function >= 0 && function < function_count && function_specs[function].choice_count == -1;
    expect(form.TBCodon_no, idle && freeGeneNumber);
    const QString status = running ? QStringLiteral("Training...")
        : suspended                ? QStringLiteral("Suspended")
                                   : QStringLiteral("No Population");
    if (form.SB1->panelText(1) != status)
        wrong << QStringLiteral("status \"%1\"").arg(form.SB1->panelText(1));
    const int state = running ? 0 : suspended ? 1 : 2;
    if (form.run_state.load() != state)
        wrong << QStringLiteral("run_state %1").arg(form.run_state.load());
    return wrong.join(QStringLiteral(", "));
}

} // namespace apptesting
