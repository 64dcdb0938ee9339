// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "experimentrunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

ExperimentRunner::ExperimentRunner(QObject *parent)
    : QObject(parent)
{ }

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

bool ExperimentRunner::start(const std::string &experimentText, int children, int totalRuns,
                             QString *error)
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

    // No more children than runs: a shard with no runs would only cost a start.
    const int count = std::max(1, std::min(children, totalRuns));
    m_totalRuns = totalRuns;
    m_finishedRuns = 0;
    m_cancelled = false;
    m_running = count;
    m_clock.start();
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
        connect(child->process, &QProcess::errorOccurred, this,
                [this, raw](QProcess::ProcessError what) {
                    if (what == QProcess::FailedToStart)
                        childEnded(*raw);
                });
        m_children.push_back(std::move(child));
    }
    for (auto &child : m_children)
        child->process->start(program,
                              {QStringLiteral("--experiment"), path, QStringLiteral("--shard"),
                               QStringLiteral("%1/%2").arg(child->shard).arg(count),
                               QStringLiteral("--results"), QStringLiteral("-"),
                               QStringLiteral("--quiet")});
    return true;
}

void ExperimentRunner::cancel()
{
    if (!isRunning())
        return;
    m_cancelled = true;
    for (auto &child : m_children)
        if (!child->done)
            child->process->terminate();
    QTimer::singleShot(cancel_grace_ms, this, [this] {
        for (auto &child : m_children)
            if (!child->done)
                child->process->kill();
    });
}

bool ExperimentRunner::parseLine(const QByteArray &line, ExperimentRun &run) const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    if (!object.value(QLatin1String("arm_index")).isDouble()
        || !object.value(QLatin1String("run")).isDouble()
        || !object.value(QLatin1String("best_so_far")).isArray())
        return false;
    run.arm = object.value(QLatin1String("arm_index")).toInt();
    run.run = object.value(QLatin1String("run")).toInt();
    run.seed = static_cast<std::uint64_t>(object.value(QLatin1String("seed")).toDouble());
    // The exact seed, beyond a double's 53 bits: read from the text.
    const qsizetype at = line.indexOf("\"seed\":");
    if (at >= 0)
        run.seed = line.mid(at + 7, line.indexOf(',', at) - at - 7).toULongLong();
    run.outcome.final_best = object.value(QLatin1String("final_best")).toDouble();
    run.outcome.generations = object.value(QLatin1String("generations")).toInt();
    const QJsonValue optimum = object.value(QLatin1String("optimum_generation"));
    if (optimum.isDouble())
        run.outcome.optimum_generation = optimum.toInt();
    const QJsonArray curve = object.value(QLatin1String("best_so_far")).toArray();
    run.bestSoFar.reserve(static_cast<std::size_t>(curve.size()));
    for (const QJsonValue &value : curve)
        run.bestSoFar.push_back(value.toDouble());
    return true;
}

void ExperimentRunner::readOutput(Child &child)
{
    child.pending += child.process->readAllStandardOutput();
    qsizetype start = 0;
    for (qsizetype end = child.pending.indexOf('\n'); end >= 0;
         end = child.pending.indexOf('\n', start)) {
        const QByteArray line = child.pending.mid(start, end - start);
        start = end + 1;
        ExperimentRun run;
        if (line.trimmed().isEmpty())
            continue;
        if (!parseLine(line, run)) {
            emit childFailed(QStringLiteral("Shard %1: a result line could not be read: %2")
                                 .arg(child.shard)
                                 .arg(QString::fromUtf8(line.left(80))));
            continue;
        }
        ++child.runs;
        ++m_finishedRuns;
        emit runFinished(run);
    }
    child.pending.remove(0, start);
}

void ExperimentRunner::childEnded(Child &child)
{
    if (child.done)
        return;
    child.done = true;
    QProcess &process = *child.process;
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
