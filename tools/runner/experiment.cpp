#include "experiment.h"

#include "define.h"
#include "environ.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <iomanip>
#include <mutex>
#include <numeric>
#include <ostream>
#include <thread>

namespace runner {

namespace {

// Collects one run's data. With no main-thread host installed, the notifications run on the run's
// own thread, so each run's observer is touched by one thread only.
class Recorder : public RunObserver
{
public:
    Recorder(RunResult &result, bool keep_rows, std::atomic<long long> &generations_done)
        : m_result(result)
        , m_keep_rows(keep_rows)
        , m_done(generations_done)
    {
        if (m_keep_rows)
            m_result.rows.reserve(static_cast<std::size_t>(define.max_generation) + 1);
    }

    void show_best(Bench_Env &) override { }
    void show_timing(Bench_Env &) override { }
    void show_generation(Bench_Env &run) override
    {
        record(run);
        m_done.fetch_add(1, std::memory_order_relaxed);
    }
    void RunFinished(Bench_Env &run) override
    {
        m_result.final_best = run.best_value;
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
    std::atomic<long long> &m_done;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

void run_one(RunResult &result, bool keep_rows, std::atomic<long long> &done)
{
    Recorder recorder(result, keep_rows, done);
    Bench_Env run(true, &recorder);
    run.set_seed(result.seed);
    run.start();
    run.wait();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

} // namespace

std::vector<RunResult> run_experiment(std::uint64_t first_seed, int runs, int jobs, bool keep_rows,
                                      void (*progress)(long long, long long))
{
    std::vector<RunResult> results(static_cast<std::size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        results[i].run = i;
        results[i].seed = first_seed + static_cast<std::uint64_t>(i);
    }

    std::atomic<int> next {0};
    std::atomic<long long> done {0};
    std::atomic<int> workers_left {std::clamp(jobs, 1, std::max(runs, 1))};
    std::mutex mutex;
    std::condition_variable all_done;

    std::vector<std::thread> workers;
    for (int w = workers_left; w > 0; --w) {
        workers.emplace_back([&] {
            for (int i; (i = next.fetch_add(1)) < runs;)
                run_one(results[i], keep_rows, done);
            std::lock_guard lock(mutex);
            if (--workers_left == 0)
                all_done.notify_all();
        });
    }

    const long long total = static_cast<long long>(runs) * (define.max_generation + 1);
    {
        std::unique_lock lock(mutex);
        while (!all_done.wait_for(lock, std::chrono::milliseconds(100),
                                  [&] { return workers_left == 0; })) {
            if (progress)
                progress(done.load(), total);
        }
    }
    for (auto &worker : workers)
        worker.join();
    if (progress)
        progress(total, total);
    return results;
}

void write_csv(std::ostream &out, const std::vector<RunResult> &results)
{
    write_csv_header(out);
    for (const RunResult &result : results) {
        for (const GenerationRow &row : result.rows)
            write_csv_row(out, result.run, result.seed, row);
    }
}

void write_summary(std::ostream &out, const std::vector<RunResult> &results)
{
    out << std::setprecision(15);
    std::vector<double> finals;
    std::vector<double> reached;
    for (const RunResult &result : results) {
        out << "run " << result.run << " (seed " << result.seed << "): best " << result.final_best;
        if (result.optimum_generation >= 0) {
            out << ", optimum reached at generation " << result.optimum_generation << '\n';
            reached.push_back(result.optimum_generation);
        } else {
            out << ", optimum not reached in " << result.generations << " generations\n";
        }
        finals.push_back(result.final_best);
    }
    if (finals.empty())
        return;
    const auto [least, most] = std::minmax_element(finals.begin(), finals.end());
    out << "runs: " << finals.size() << ", optimum reached in " << reached.size() << " ("
        << std::setprecision(3) << 100.0 * reached.size() / finals.size() << "%)\n"
        << std::setprecision(15);
    out << "final best: mean " << std::accumulate(finals.begin(), finals.end(), 0.0) / finals.size()
        << ", median " << median(finals) << ", best " << *least << ", worst " << *most << '\n';
    if (reached.empty())
        out << "generations to the optimum: never reached\n";
    else
        out << "generations to the optimum: mean "
            << std::accumulate(reached.begin(), reached.end(), 0.0) / reached.size() << '\n';
}

} // namespace runner
