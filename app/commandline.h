// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window program's command line: -h/--help and -v/--version, which need no display,
// --lesson FILE, and a refusal of anything else. Qt's own options (-platform, -style...) are not
// known here: the program reads its arguments again once QApplication has taken those out.

#include <QString>
#include <QStringList>

struct CommandLine
{
    enum class Action { Run, Exit } action = Action::Run;
    int exitStatus = 0; // with Exit: 0 after help or version, 2 after a refusal
    QString output; // for standard output: the help or the version
    QString error; // one line for standard error, "varnelo: Unknown option 'x'."
    QString lesson; // with Run: the lesson to open at start; empty for none
};

// `arguments` starts with the program's name, as QCoreApplication::arguments() does.
CommandLine parseCommandLine(const QStringList &arguments);
