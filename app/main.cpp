// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program: the command line, the application, the main-thread host for the runs, and the three
// windows.

#include "commandline.h"
#include "geneval.h"
#include "lessontab.h"
#include "mainfu.h"
#include "message.h"
#include "qtmainthreadhost.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <exception>

namespace {

// Prints what the command line asked for; true when the program ends there.
bool answered(const CommandLine &commandLine)
{
    if (commandLine.action == CommandLine::Action::Run)
        return false;
    std::fputs(commandLine.output.toLocal8Bit().constData(), stdout);
    if (!commandLine.error.isEmpty())
        std::fprintf(stderr, "%s\n", commandLine.error.toLocal8Bit().constData());
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // --help and --version answer before QApplication, which needs a display. An option this
    // reading does not know may be one of Qt's (-style, -platform...), which QApplication takes
    // out of argv: it is only refused if it is still there afterwards (so, without a display, Qt's
    // own complaint about the display comes first).
    CommandLine commandLine;
    {
        QCoreApplication reader(argc, argv);
        commandLine = parseCommandLine(QCoreApplication::arguments());
    }
    if (commandLine.exitStatus == 0 && answered(commandLine))
        return 0;

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnelo"));
    // Where QSettings keeps what the windows remember (~/.config/Varnelo/Varnelo.conf).
    QApplication::setOrganizationName(QStringLiteral("Varnelo"));
    if (commandLine.action == CommandLine::Action::Exit) {
        commandLine = parseCommandLine(QApplication::arguments());
        if (answered(commandLine))
            return commandLine.exitStatus;
    }
    try {
        // The host outlives the windows: the main window asks its runs to stop as it goes, and
        // the host then waits for their threads.
        controls::QtMainThreadHost host;
        TMainForm mainForm;
        TMsgDlg msgDlg;
        TGV1 gv1;
        QApplication::setWindowIcon(mainForm.windowIcon());
        mainForm.show();
        if (!commandLine.lesson.isEmpty()) {
            // Once the window is up, so that a message about the lesson has a window to go with.
            QTimer::singleShot(0, &mainForm, [&mainForm, path = commandLine.lesson] {
                if (const auto error = startWithLesson(mainForm, path)) {
                    std::fprintf(stderr, "varnelo: %s\n", error->toLocal8Bit().constData());
                    show_message(*error);
                }
            });
        }
        QApplication::exec();
    } catch (const std::exception &error) {
        QMessageBox::critical(nullptr, QStringLiteral("Varnelo"),
                              QString::fromLocal8Bit(error.what()));
    }
    return 0;
}
