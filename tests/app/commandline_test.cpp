// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window program's command line: help and version, --lesson, and the refusals.

#include "commandline.h"
#include "varnelo/version.h"

#include <QtTest>

class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
};

// Each row gives the arguments after the program's path, whether the window should run, the exit
// status, the start of the standard output, the exact error text and the lesson file.
void CommandLineTest::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<QString>("output"); // what the output starts with
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("lesson");

    // The version text is built from the version string read through its data and size. Only this
    // leading part is checked, because output is matched by prefix.
    const QString version =
        QStringLiteral("varnelo (Varnelo) %1\nCopyright (C) 2026")
            .arg(QString::fromUtf8(varnelo::version.data(), qsizetype(varnelo::version.size())));
    const QString usage = QStringLiteral("Usage: varnelo [options]\n");
    QTest::newRow("nothing: the window")
        << QStringList() << true << 0 << QString() << QString() << QString();
    QTest::newRow("--help") << QStringList {"--help"} << false << 0 << usage << QString()
                            << QString();
    QTest::newRow("-h") << QStringList {"-h"} << false << 0 << usage << QString() << QString();
    QTest::newRow("--version") << QStringList {"--version"} << false << 0 << version << QString()
                               << QString();
    QTest::newRow("-v") << QStringList {"-v"} << false << 0 << version << QString() << QString();
    // Each refusal ends with status 2, no output and an error message prefixed with the program
    // name, while help and version end with status 0.
    QTest::newRow("unknown option")
        << QStringList {"--lessen"} << false << 2 << QString()
        << QStringLiteral("varnelo: Unknown option 'lessen'.") << QString();
    // An unknown option is refused even next to --help, so no usage text is printed.
    QTest::newRow("unknown option beside --help")
        << QStringList {"--help", "--bogus"} << false << 2 << QString()
        << QStringLiteral("varnelo: Unknown option 'bogus'.") << QString();
    QTest::newRow("a file name") << QStringList {"lesson.toml"} << false << 2 << QString()
                                 << QStringLiteral("varnelo: Unexpected argument 'lesson.toml'.")
                                 << QString();
    // --version takes no value, so --version=2 is refused rather than read as a request for the
    // version.
    QTest::newRow("a value for --version")
        << QStringList {"--version=2"} << false << 2 << QString()
        << QStringLiteral("varnelo: Unexpected value after '--version'.") << QString();
    // The lesson file is accepted as --lesson FILE or --lesson=FILE and kept exactly as given,
    // spaces included.
    QTest::newRow("--lesson FILE") << QStringList {"--lesson", "gray code.toml"} << true << 0
                                   << QString() << QString() << QStringLiteral("gray code.toml");
    QTest::newRow("--lesson=FILE") << QStringList {"--lesson=a.toml"} << true << 0 << QString()
                                   << QString() << QStringLiteral("a.toml");
    QTest::newRow("--lesson without its file")
        << QStringList {"--lesson"} << false << 2 << QString()
        << QStringLiteral("varnelo: Missing value after '--lesson'.") << QString();
    // An empty name still counts as a value, so it is refused with its own message instead of the
    // one for a missing value.
    QTest::newRow("--lesson with an empty name")
        << QStringList {"--lesson", ""} << false << 2 << QString()
        << QStringLiteral("varnelo: --lesson needs a file.") << QString();
    // Only one file is accepted, so the second one is refused as an unexpected argument.
    QTest::newRow("two files") << QStringList {"--lesson", "a.toml", "b.toml"} << false << 2
                               << QString()
                               << QStringLiteral("varnelo: Unexpected argument 'b.toml'.")
                               << QString();
}

void CommandLineTest::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, runs);
    QFETCH(int, exitStatus);
    QFETCH(QString, output);
    QFETCH(QString, error);
    QFETCH(QString, lesson);

    // The first element stands for the program's own path, so the data rows list only the
    // arguments that follow it.
    arguments.prepend(QStringLiteral("/usr/bin/varnelo"));
    const CommandLine commandLine = parseCommandLine(arguments);
    QCOMPARE(commandLine.action == CommandLine::Action::Run, runs);
    QCOMPARE(commandLine.exitStatus, exitStatus);
    // Output is matched by prefix, so the rest of the usage and version text can change freely;
    // the actual output is printed if the check fails.
    QVERIFY2(commandLine.output.startsWith(output), qPrintable(commandLine.output));
    // Any string starts with an empty prefix, so this comparison is what makes rows that expect no
    // output require that there is none.
    QCOMPARE(output.isEmpty(), commandLine.output.isEmpty());
    QCOMPARE(commandLine.error, error);
    QCOMPARE(commandLine.lesson, lesson);
}

QTEST_MAIN(CommandLineTest)
#include "commandline_test.moc"
