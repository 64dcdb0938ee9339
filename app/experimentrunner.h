// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs an experiment in child processes of varnelo-run, one shard each (--shard K/N), and reads
// their results line by line as runs finish (JSON Lines on standard output). The children are
// other processes: a run that faults ends its child, never the window, and the window's own run
// and `define` are untouched. Everything happens on the main thread, through QProcess's signals.
//
// The runner is found, in this order: the VARNELO_RUN environment variable; varnelo-run beside
// the program; ../tools/varnelo-run from it (the build tree); varnelo-run on the PATH.
//
// Each line is read by the result lines' own reader (experiment/resultline.h); a line it refuses
// is said in one line, and the runs go on.

#include "resultline.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QProcess;

class ExperimentRunner : public QObject
{
    Q_OBJECT
public:
    explicit ExperimentRunner(QObject *parent = nullptr);
    // Kills the children still running.
    ~ExperimentRunner() override;

    // The program found as said above; empty when there is none.
    static QString findRunner();
    // Replaces the program found (tests); empty goes back to finding it.
    void setRunnerPath(const QString &path) { m_runnerPath = path; }
    QString runnerPath() const;

    // Writes `experimentText` (an experiment file) to a temporary folder and starts `children`
    // processes on it, `totalRuns` runs in all. With `madeRuns` (result lines of runs of the
    // experiment already made), only the runs they lack are made, `totalRuns` of them. False,
    // with `error` set, when nothing could start.
    bool start(const std::string &experimentText, int children, int totalRuns, QString *error,
               const std::string &madeRuns = {});
    // Asks every child to stop (SIGTERM); those still there after a short grace are killed.
    // finished() follows once all have ended.
    void cancel();
    bool isRunning() const { return m_running > 0; }

    int totalRuns() const { return m_totalRuns; }
    int finishedRuns() const { return m_finishedRuns; }
    qint64 elapsedMs() const { return m_clock.isValid() ? m_clock.elapsed() : 0; }

    // The seconds left at the pace of the latest runs (experiment::seconds_left); nothing while
    // that pace is not known yet.
    std::optional<double> secondsLeft() const;

    // How long a child has between SIGTERM and SIGKILL.
    static constexpr int cancel_grace_ms = 300;

signals:
    void runFinished(const experiment::ResultLine &run);
    // One line for a child that failed: it could not start, crashed, or ended with an error.
    void childFailed(const QString &line);
    // Every child has ended; `cancelled` when cancel() asked them to.
    void finished(bool cancelled);

private:
    struct Child
    {
        QProcess *process = nullptr;
        int shard = 0;
        int runs = 0; // results read from it
        QByteArray pending; // a line not yet complete
        QByteArray errors; // its standard error, for the failure line
        bool done = false;
    };

    void readOutput(Child &child);
    void childEnded(Child &child);

    QString m_runnerPath;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::vector<std::unique_ptr<Child>> m_children;
    int m_running = 0;
    int m_totalRuns = 0;
    int m_finishedRuns = 0;
    bool m_cancelled = false;
    QElapsedTimer m_clock;
    std::vector<std::int64_t> m_arrivals; // when each run arrived, on m_clock
};
