// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"

#include "varnelo/version.h"

#include <QCommandLineParser>

namespace {

// helpText() names the program by the path it was started with ("Usage: ./app/varnelo [options]");
// the manual page and the help should say "varnelo".
QString usageNamingTheProgram(QString help)
{
    const QString usage = QStringLiteral("Usage: ");
    const qsizetype end = help.indexOf(QStringLiteral(" [options]"));
    if (help.startsWith(usage) && end > usage.size())
        help.replace(usage.size(), end - usage.size(), QStringLiteral("varnelo"));
    return help;
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Watch a genetic algorithm evolve a population on classic benchmark "
                       "functions.\nvarnelo-run runs the same engine without the window."));
    // Our own help and version options rather than addHelpOption() and addVersionOption(): those
    // print and exit() by themselves, and bring --help-all with Qt's options.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print this help and exit."));
    const QCommandLineOption version(
        {QStringLiteral("v"), QStringLiteral("version")},
        QStringLiteral("Print the version and the licence, and exit."));
    const QCommandLineOption lesson(
        QStringLiteral("lesson"),
        QStringLiteral(
            "Start with the lesson FILE open: its settings in the window, its text in the "
            "Lesson tab of the Evolution window (a lesson or experiment file, TOML)."),
        QStringLiteral("FILE"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(lesson);

    CommandLine outcome;
    const auto refuse = [&outcome](const QString &message) {
        outcome.action = CommandLine::Action::Exit;
        outcome.exitStatus = 2;
        outcome.error = QStringLiteral("varnelo: ") + message;
        return outcome;
    };
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return refuse(
            QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    if (parser.isSet(help) || parser.isSet(version)) {
        outcome.action = CommandLine::Action::Exit;
        outcome.output = parser.isSet(help)
            ? usageNamingTheProgram(parser.helpText())
            : QString::fromStdString(varnelo::version_text("varnelo"));
        return outcome;
    }
    if (parser.isSet(lesson) && parser.value(lesson).isEmpty())
        return refuse(QStringLiteral("--lesson needs a file."));
    outcome.lesson = parser.value(lesson);
    return outcome;
}
