// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "experimentrunner.h"

#include "pace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

ExperimentRunner::ExperimentRunner(QObject *parent)
    : QObject(parent)
{ }

// Only children still running are touched. Disconnecting them from the runner first keeps their
// finished and errorOccurred handlers, which capture this runner and the Child, from reaching
// childEnded while the runner is being destroyed. Each kill waits at most one second for its child
// to end.
ExperimentRunner::~ExperimentRunner()
{
    for (auto &child : m_children) {
        if (child->process->state() != QProcess::NotRunning) {
            child->process->disconnect(this);
            child->process->kill();
            child->process->waitForFinished(1000);
        }
    }
}

// The environment variable wins whenever it is set, even if it names no file. Only a candidate
// beside the program that is an executable file is taken, and it is returned as its canonical
// path. The PATH lookup gives an empty string when nothing is found, and start() reports that.
QString ExperimentRunner::findRunner()
{
    const QString fromEnvironment = qEnvironmentVariable("VARNELO_RUN");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString &candidate : {here.filePath(QStringLiteral("varnelo-run")),
                                     here.filePath(QStringLiteral("../tools/varnelo-run"))}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return info.canonicalFilePath();
    }
    return QStandardPaths::findExecutable(QStringLiteral("varnelo-run"));
}

QString ExperimentRunner::runnerPath() const
{
    return m_runnerPath.isEmpty() ? findRunner() : m_runnerPath;
}

// The steps run in order: refuse while children run, find the program, drop the previous children
// and folder, write the experiment file, then the made runs if any. Each early return leaves
// m_running at zero, so isRunning() stays false. The previous children go through deleteLater
// rather than at once.
bool ExperimentRunner::start(const std::string &experimentText, int children, int totalRuns,
                             QString *error, const std::string &madeRuns)
{
    if (isRunning()) {
        *error = QStringLiteral("An experiment is already running.");
        return false;
    }
    const QString program = runnerPath();
    if (program.isEmpty()) {
        *error = QStringLiteral("Cannot find varnelo-run beside the program or on the PATH.");
        return false;
    }
    for (auto &child : m_children)
        child->process->deleteLater();
    m_children.clear();
    // A new temporary folder replaces the previous one, which QTemporaryDir removes by default
    // when it is destroyed.
    m_folder = std::make_unique<QTemporaryDir>();
    const QString path = m_folder->filePath(QStringLiteral("experiment.toml"));
    QFile file(path);
    if (!m_folder->isValid() || !file.open(QIODevice::WriteOnly)
        || file.write(experimentText.data(), static_cast<qint64>(experimentText.size()))
            != static_cast<qint64>(experimentText.size())) {
        *error = QStringLiteral("Cannot write the experiment to a temporary folder: %1")
                     .arg(file.errorString());
        return false;
    }
    file.close();
    QStringList arguments {QStringLiteral("--results"), QStringLiteral("-"),
                           QStringLiteral("--quiet")};
    // The made runs go to a file of their own, named to varnelo-run with --missing, so that the
    // children only make the runs this text lacks.
    if (!madeRuns.empty()) {
        const QString made = m_folder->filePath(QStringLiteral("made.jsonl"));
        QFile madeFile(made);
        if (!madeFile.open(QIODevice::WriteOnly)
            || madeFile.write(madeRuns.data(), static_cast<qint64>(madeRuns.size()))
                != static_cast<qint64>(madeRuns.size())) {
            *error = QStringLiteral("Cannot write the runs made to a temporary folder: %1")
                         .arg(madeFile.errorString());
            return false;
        }
        arguments << QStringLiteral("--missing") << made;
    }

    // No more children than runs: a shard with no runs would only cost a start.
    const int count = std::max(1, std::min(children, totalRuns));
    // Example of the count above: 8 children asked and 3 runs give 3 children; 0 runs still give 1
    // child.
    m_totalRuns = totalRuns;
    m_finishedRuns = 0;
    m_cancelled = false;
    // m_running counts children not yet ended. childEnded lowers it once per child, so finished()
    // is emitted once, when the last child ends.
    m_running = count;
    m_clock.start();
    m_arrivals.clear();
    // Every child is created and connected before any is started. The handlers capture a raw Child
    // pointer, which stays valid because each Child lives in its own unique_ptr and does not move
    // when the vector grows.
    for (int k = 0; k < count; ++k) {
        auto child = std::make_unique<Child>();
        child->shard = k;
        child->process = new QProcess(this);
        Child *raw = child.get();
        connect(child->process, &QProcess::readyReadStandardOutput, this,
                [this, raw] { readOutput(*raw); });
        connect(child->process, &QProcess::readyReadStandardError, this,
                [raw] { raw->errors += raw->process->readAllStandardError(); });
        connect(child->process, &QProcess::finished, this, [this, raw] { childEnded(*raw); });
        // A process that fails to start emits no finished signal, so FailedToStart is routed to
        // childEnded here. Other errors, such as a crash, are followed by finished, which ends the
        // child instead.
        connect(child->process, &QProcess::errorOccurred, this,
                [this, raw](QProcess::ProcessError what) {
                    if (what == QProcess::FailedToStart)
                        childEnded(*raw);
                });
        m_children.push_back(std::move(child));
    }
    // Each child gets its own shard as K/N, for example 2/3 for the third of three, followed by
    // the shared arguments: results to standard output, quiet, and the made runs when given.
    for (auto &child : m_children)
        child->process->start(program,
                              QStringList {QStringLiteral("--experiment"), path,
                                           QStringLiteral("--shard"),
                                           QStringLiteral("%1/%2").arg(child->shard).arg(count)}
                                  + arguments);
    return true;
}

void ExperimentRunner::cancel()
{
    if (!isRunning())
        return;
    // The flag is set before any child is stopped, so the children ending from here on report no
    // failure line in childEnded.
    m_cancelled = true;
    for (auto &child : m_children)
        if (!child->done)
            child->process->terminate();
    // The timer is tied to this runner, so it is dropped if the runner goes first; it only kills
    // children that have not ended in the grace.
    QTimer::singleShot(cancel_grace_ms, this, [this] {
        for (auto &child : m_children)
            if (!child->done)
                child->process->kill();
    });
}

// Output arrives in arbitrary pieces, so it is gathered in the child's pending bytes and only
// complete lines are read. For example, pending "A\nB" reads line A and keeps "B" until its
// newline arrives. Blank lines are skipped. A line the reader refuses is reported and not counted.
// Each line that is read counts toward the child's runs and m_finishedRuns, and its arrival time
// is kept for secondsLeft().
void ExperimentRunner::readOutput(Child &child)
{
    child.pending += child.process->readAllStandardOutput();
    qsizetype start = 0;
    for (qsizetype end = child.pending.indexOf('\n'); end >= 0;
         end = child.pending.indexOf('\n', start)) {
        const QByteArray line = child.pending.mid(start, end - start);
        start = end + 1;
        experiment::ResultLine run;
        if (line.trimmed().isEmpty())
            continue;
        if (const auto error =
                experiment::parse_result_line(std::string_view(line.data(), line.size()), run)) {
            emit childFailed(QStringLiteral("Shard %1: a result line could not be read: %2")
                                 .arg(child.shard)
                                 .arg(QString::fromStdString(error->message())));
            continue;
        }
        ++child.runs;
        ++m_finishedRuns;
        m_arrivals.push_back(m_clock.elapsed());
        emit runFinished(run);
    }
    // Only the bytes up to the last newline are dropped, so a partial line stays for the next
    // read.
    child.pending.remove(0, start);
}

void ExperimentRunner::childEnded(Child &child)
{
    // The done flag lets only the first call through for a child, so m_running is never lowered
    // twice for one child.
    if (child.done)
        return;
    child.done = true;
    QProcess &process = *child.process;
    // A child that never started has no output to read. Any other child may still hold complete
    // lines that were not yet read.
    if (process.error() != QProcess::FailedToStart)
        readOutput(child);
    if (!m_cancelled) {
        QString what;
        if (process.error() == QProcess::FailedToStart)
            what = QStringLiteral("could not start %1: %2")
                       .arg(QDir::toNativeSeparators(process.program()), process.errorString());
        else if (process.exitStatus() == QProcess::CrashExit)
            what = QStringLiteral("varnelo-run stopped abnormally (crashed or killed)");
        else if (process.exitCode() != 0)
            what = QStringLiteral("varnelo-run ended with status %1").arg(process.exitCode());
        if (!what.isEmpty()) {
            // Only the last line of the child's standard error is kept, trimmed, so the failure
            // stays on one line, for example "Shard 1 of 4: varnelo-run ended with status 2 after
            // 7 runs: " followed by that line.
            const QString said =
                QString::fromUtf8(child.errors).trimmed().section(QLatin1Char('\n'), -1);
            emit childFailed(QStringLiteral("Shard %1 of %2: %3 after %4 runs%5")
                                 .arg(child.shard)
                                 .arg(m_children.size())
                                 .arg(what)
                                 .arg(child.runs)
                                 .arg(said.isEmpty() ? QString() : QStringLiteral(": ") + said));
        }
    }
    if (--m_running == 0)
        emit finished(m_cancelled);
}

std::optional<double> ExperimentRunner::secondsLeft() const
{
    // The runs left are the total asked for minus those read so far, which is never counted below
    // the lines actually parsed.
    return experiment::seconds_left(m_arrivals, elapsedMs(), m_totalRuns - m_finishedRuns);
}
