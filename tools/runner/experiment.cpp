// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "experiment.h"

#include "define.h"
#include "environ.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <iomanip>
#include <mutex>
#include <ostream>
#include <span>
#include <string>
#include <thread>

namespace runner {

namespace {

// Collects one run's data. With no main-thread host installed, the notifications run on the run's
// own thread, so each run's observer is touched by one thread only.
class Recorder : public RunObserver
{
public:
    Recorder(RunResult &result, bool keep_rows, std::atomic<int> &generation)
        : m_result(result)
        , m_keep_rows(keep_rows)
        , m_generation(generation)
    {
        if (m_keep_rows)
            m_result.rows.reserve(static_cast<std::size_t>(define.max_generation) + 1);
    }

    void show_best(Bench_Env &) override { }
    void show_timing(Bench_Env &) override { }
    void show_generation(Bench_Env &run) override
    {
        record(run);
        m_generation.store(run.generation + 1, std::memory_order_relaxed);
    }
    void RunFinished(Bench_Env &run) override
    {
        m_result.final_best = run.best_value;
        m_result.stop = run.stop_reason();
        m_result.generations = run.generation; // the loop counts a generation after its operators
        if (run.best_value <= define.object_value) {
            // The run ends before it shows the generation that reached the optimum.
            m_result.optimum_generation = run.generation;
            m_result.generations = run.generation + 1;
            record(run);
        }
    }

private:
    void record(const Bench_Env &run)
    {
        if (!m_keep_rows)
            return;
        const std::chrono::duration<double> since = std::chrono::steady_clock::now() - m_start;
        m_result.rows.push_back({run.generation, run.best_value, run.gen_best.fitness, run.average,
                                 run.gen_worst.fitness, since.count()});
    }

    RunResult &m_result;
    bool m_keep_rows;
    std::atomic<int> &m_generation;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// What the calling thread knows of one worker; on a line of its own, as the run thread writes the
// generation count every generation.
struct alignas(64) Worker
{
    std::atomic<int> generation {0}; // generations shown by the worker's current run
    Bench_Env *run = nullptr; // the run in flight, for a stop; guarded by Experiment::mutex
    std::thread thread;
};

// The state the workers and the calling thread share.
class Experiment
{
public:
    Experiment(std::uint64_t first_seed, std::span<const int> runs, int jobs,
               const ExperimentHooks &hooks)
        : m_runs(static_cast<int>(runs.size()))
        , m_hooks(hooks)
        , m_results(static_cast<std::size_t>(m_runs))
        , m_ended(m_results.size(), false)
        , m_workers(static_cast<std::size_t>(std::clamp(jobs, 1, std::max(m_runs, 1))))
        // Runs may begin this far beyond the first one not yet handed on, so that a long run does
        // not leave the others idle, while the rows held stay bounded.
        , m_lead(2 * static_cast<int>(m_workers.size()))
    {
        for (std::size_t j = 0; j < runs.size(); ++j) {
            m_results[j].run = runs[j];
            m_results[j].seed = first_seed + static_cast<std::uint64_t>(runs[j]);
        }
    }

    ExperimentOutcome run()
    {
        for (Worker &worker : m_workers)
            worker.thread = std::thread([this, &worker] { work(worker); });

        const double generations_per_run = define.max_generation + 1.0;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait_for(lock, std::chrono::milliseconds(100),
                               [this] { return m_workers_left == 0 || next_has_ended(); });
            // Read before handing on: once no worker is left, every run has ended.
            const bool all_ended = m_workers_left == 0;
            if (!hand_on(lock))
                stop_all();
            if (all_ended)
                break;
            if (!m_stopping && m_hooks.stop) {
                lock.unlock();
                const bool stop = m_hooks.stop();
                lock.lock();
                if (stop)
                    stop_all();
            }
            if (m_hooks.progress) {
                double in_flight = 0.0;
                for (const Worker &worker : m_workers)
                    in_flight += worker.generation.load(std::memory_order_relaxed);
                const double share = m_runs > 0
                    ? (m_runs_ended + in_flight / generations_per_run) / m_runs
                    : 1.0; // a shard may hold no run
                const Progress progress {m_runs_ended, m_runs, share};
                lock.unlock();
                m_hooks.progress(progress);
                lock.lock();
            }
        }
        lock.unlock();
        for (Worker &worker : m_workers)
            worker.thread.join();

        ExperimentOutcome outcome;
        outcome.complete = !m_stopping && m_handed == m_runs;
        m_results.resize(static_cast<std::size_t>(m_handed));
        outcome.results = std::move(m_results);
        if (m_hooks.progress)
            m_hooks.progress({m_handed, m_runs, m_runs > 0 ? double(m_handed) / m_runs : 1.0});
        return outcome;
    }

private:
    void work(Worker &worker)
    {
        for (;;) {
            int i;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] {
                    return m_stopping || m_next >= m_runs || m_next < m_handed + m_lead;
                });
                if (m_stopping || m_next >= m_runs)
                    break;
                i = m_next++;
            }
            run_one(worker, m_results[static_cast<std::size_t>(i)]);
            std::lock_guard lock(m_mutex);
            m_ended[static_cast<std::size_t>(i)] = true;
            ++m_runs_ended;
            worker.generation.store(0, std::memory_order_relaxed);
            m_changed.notify_all();
        }
        std::lock_guard lock(m_mutex);
        --m_workers_left;
        m_changed.notify_all();
    }

    void run_one(Worker &worker, RunResult &result)
    {
        Recorder recorder(result, m_hooks.keep_rows, worker.generation);
        Bench_Env run(true, &recorder);
        run.set_seed(result.seed);
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            worker.run = &run;
        }
        run.start();
        run.wait();
        std::lock_guard lock(m_mutex);
        worker.run = nullptr;
    }

    // With the lock held: the next run to hand on has ended (and nothing has stopped the
    // hand-over).
    bool next_has_ended() const
    {
        return !m_stopping && m_handed < m_runs && m_ended[static_cast<std::size_t>(m_handed)];
    }

    // Hands the runs that have ended, in order, to the finished hook, and frees their rows. False
    // when the hook asked to end the experiment. Called and returns with the lock held.
    bool hand_on(std::unique_lock<std::mutex> &lock)
    {
        while (next_has_ended()) {
            RunResult &result = m_results[static_cast<std::size_t>(m_handed)];
            lock.unlock();
            const bool go_on = !m_hooks.finished || m_hooks.finished(result);
            std::vector<GenerationRow>().swap(result.rows);
            lock.lock();
            ++m_handed;
            m_changed.notify_all();
            if (!go_on)
                return false;
        }
        return true;
    }

    // With the lock held: no run begins any more, and those in flight end within a generation.
    void stop_all()
    {
        m_stopping = true;
        for (Worker &worker : m_workers) {
            if (worker.run)
                worker.run->request_stop();
        }
        m_changed.notify_all();
    }

    const int m_runs;
    const ExperimentHooks &m_hooks;
    std::vector<RunResult> m_results;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<bool> m_ended; // guarded by m_mutex, like the counts below
    std::vector<Worker> m_workers;
    const int m_lead;
    int m_workers_left = static_cast<int>(m_workers.size());
    int m_next = 0; // the next run to begin
    int m_handed = 0; // runs handed to the finished hook
    int m_runs_ended = 0;
    bool m_stopping = false;
};

} // namespace

std::vector<int> runs_of_shard(std::span<const int> runs, Shard shard)
{
    std::vector<int> mine;
    if (shard.count < 1 || shard.index < 0)
        return mine;
    for (std::size_t p = static_cast<std::size_t>(shard.index); p < runs.size();
         p += static_cast<std::size_t>(shard.count))
        mine.push_back(runs[p]);
    return mine;
}

std::vector<int> every_run(int runs)
{
    std::vector<int> all(static_cast<std::size_t>(std::max(runs, 0)));
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    return all;
}

ExperimentOutcome run_experiment(std::uint64_t first_seed, std::span<const int> runs, int jobs,
                                 const ExperimentHooks &hooks)
{
    return Experiment(first_seed, runs, jobs, hooks).run();
}

ExperimentOutcome run_experiment(std::uint64_t first_seed, int runs, int jobs,
                                 const ExperimentHooks &hooks)
{
    return run_experiment(first_seed, every_run(runs), jobs, hooks);
}

stats::RunOutcome outcome_of(const RunResult &result)
{
    stats::RunOutcome outcome;
    outcome.final_best = result.final_best;
    outcome.generations = result.generations;
    if (result.optimum_generation >= 0)
        outcome.optimum_generation = result.optimum_generation;
    return outcome;
}

experiment::ResultLine result_line(const RunResult &result, const std::optional<std::string> &arm,
                                   int arm_index, const experiment::RunIdentity &identity)
{
    experiment::ResultLine line;
    line.arm = arm;
    line.arm_index = arm_index;
    line.run = result.run;
    line.seed = result.seed;
    line.outcome = outcome_of(result);
    std::vector<double> curve;
    curve.reserve(result.rows.size());
    for (const GenerationRow &row : result.rows)
        curve.push_back(row.best_so_far);
    line.best_so_far = stats::curve_changes(curve);
    line.identity = identity;
    return line;
}

void write_csv_rows(std::ostream &out, const RunResult &result)
{
    for (const GenerationRow &row : result.rows)
        write_csv_row(out, result.run, result.seed, row);
}

void write_summary(std::ostream &out, const std::vector<RunResult> &results)
{
    out << std::setprecision(15);
    for (const RunResult &result : results) {
        out << "run " << result.run << " (seed " << result.seed << "): best " << result.final_best;
        std::string why = stop_reason_text(result.stop);
        if (!why.empty()) {
            // In the middle of a line: "Optimum reached..." becomes "optimum reached...".
            why.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(why.front())));
            out << ", " << why;
        }
        out << '\n';
    }
}

} // namespace runner
