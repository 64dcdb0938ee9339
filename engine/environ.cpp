// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "environ.h"

#include "define.h"
#include "outofmemory.h"
#include "random.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iterator>
#include <new>

Bench_Env *env = nullptr;

namespace {

// The start of the run's best: above any value the eleven functions give, so the first generation
// with a best below it is shown.
constexpr double initial_best_value = 10000005.0;
// Bounds of the search for a generation's best and worst. Strict comparisons against them mean a
// value of 1e7 or more is never taken as the lowest, nor one of -1e7 or less as the highest.
constexpr double lowest_start = 10000000.0;
constexpr double highest_start = -10000000.0;

std::int32_t clock_seconds()
{
    return static_cast<std::int32_t>(std::time(nullptr));
}

// new (std::nothrow) T[count], unless the test hook refuses it: null when memory cannot be had.
template<class T> T *allocate_array(std::size_t count)
{
    return allocation_refused(count * sizeof(T)) ? nullptr : new (std::nothrow) T[count];
}

} // namespace

Bench_Env::Bench_Env(bool create_suspended, RunObserver *observer)
    : SThread(create_suspended)
    , m_observer(observer)
{ }

Bench_Env::~Bench_Env()
{
    // A body still running would use the population and the record chromosomes: stop it and wait
    // before they go. A stop does not end a pause, so a suspended run is resumed too, and sees the
    // stop at once. On the run's own thread (free on terminate) wait() returns at once.
    request_stop();
    resume();
    wait();
    release();
}

void Bench_Env::allocate()
{
    const std::int32_t codon_no = define.codon_no;
    // A chromosome without genes has no strip to paint; the run goes on with width 0.
    cell_width = codon_no > 0 ? strip_width / codon_no : 0;

    m_population = std::max<std::int32_t>(define.population, 0);
    m_codon_no = std::max<std::int32_t>(codon_no, 0);
    const auto count = static_cast<std::size_t>(m_population);

    chromosomes = allocate_array<Chromosome>(count);
    if (!chromosomes)
        out_of_memory();
    select_prob = allocate_array<float>(count);
    if (!select_prob)
        out_of_memory();
    m_pool = allocate_array<Chromosome>(count);
    if (!m_pool)
        out_of_memory();
}

void Bench_Env::release()
{
    delete[] chromosomes;
    chromosomes = nullptr;
    delete[] select_prob;
    select_prob = nullptr;
    delete[] m_pool;
    m_pool = nullptr;
    m_population = 0;
}

void Bench_Env::execute()
{
    if (m_seed) {
        rng::seed(*m_seed);
        m_used_seed = *m_seed;
    } else {
        m_used_seed = rng::seed_from_time();
    }

    // Cell width, population, select_prob; init_run() would do it too, but not twice.
    if (!chromosomes)
        allocate();
    init_run();
    elapsed = 0;
    evolve();

    if (m_observer)
        m_observer->RunFinished(*this);
    release();
}

void Bench_Env::init_run()
{
    if (!chromosomes)
        allocate();

    generation = 0;
    pc = define.crossover_rate;
    pm = define.mutate_rate;
    for (std::int32_t i = 0; i < m_population; ++i)
        chromosomes[i].randomize();

    best_value = initial_best_value;
    m_stop_reason = StopReason {};
    elapsed = 0;
    start_time = clock_seconds();
    shown_time = start_time;
}

void Bench_Env::evolve()
{
    while (run_generation()) { }
}

bool Bench_Env::stopped(StopCause cause, std::int32_t evaluated)
{
    m_stop_reason = {cause, std::max<std::int32_t>(evaluated, 0), define.max_generation};
    return false;
}

bool Bench_Env::notify(Notification which)
{
    // A stop names the last generation finished, the one before this.
    if (stop_requested() || !pause_point())
        return stopped(StopCause::Terminated, generation - 1);
    if (!m_observer)
        return true;
    const bool made = synchronize([this, which] {
        switch (which) {
        case Notification::Best:
            m_observer->show_best(*this);
            break;
        case Notification::Timing:
            m_observer->show_timing(*this);
            break;
        case Notification::Generation:
            m_observer->show_generation(*this);
            break;
        }
    });
    return made || stopped(StopCause::Terminated, generation - 1);
}

bool Bench_Env::run_generation()
{
    // The head of the generation and the step boundary: a suspended run waits here; the last
    // generation and the stop request are tested anew every time. The generation before this one
    // is the last finished.
    if (!step_point())
        return stopped(StopCause::Terminated, generation - 1);
    if (generation > define.max_generation)
        return stopped(StopCause::LastGeneration, generation - 1);
    if (stop_requested())
        return stopped(StopCause::Terminated, generation - 1);

    // Evaluate everyone and find the best, the worst and the average.
    average = 0.0;
    double lowest = lowest_start;
    double highest = highest_start;
    std::int32_t best_index = 0;
    std::int32_t worst_index = 0;
    for (std::int32_t i = 0; i < m_population; ++i) {
        const double value = chromosomes[i].evaluate();
        average += value;
        if (value < lowest) {
            lowest = value;
            best_index = i;
        }
        if (value > highest) {
            highest = value;
            worst_index = i;
        }
    }
    if (m_population > 0) {
        average /= m_population;
        gen_best = chromosomes[best_index];
        gen_worst = chromosomes[worst_index];
    }

    // A new best of the run is shown at once.
    if (gen_best.fitness < best_value) {
        best_value = gen_best.fitness;
        best_chromosome = gen_best;
        if (!notify(Notification::Best))
            return false;
    }

    // The optimum is reached at or below the known value.
    if (best_value <= define.object_value)
        return stopped(StopCause::Optimum, generation);

    // Elapsed time and speed, at most once per wall-clock second.
    now_time = clock_seconds();
    elapsed = now_time - start_time;
    if (now_time != shown_time) {
        shown_time = now_time;
        // A clock set back gives no positive elapsed time; the previous speed stays.
        if (elapsed > 0)
            speed = static_cast<float>(static_cast<long double>(generation) / elapsed);
        if (!notify(Notification::Timing))
            return false;
    }

    if (!notify(Notification::Generation))
        return false;

    apply_operators();
    ++generation;
    sleep_for(std::chrono::milliseconds(std::max<std::int32_t>(define.delay, 0)));
    return true;
}

void Bench_Env::apply_operators()
{
    if (!chromosomes)
        return;

    // Preservation rule * 3 + sampling rule, in the order of the window's lists.
    using Scheme = void (Bench_Env::*)();
    static constexpr Scheme schemes[] = {
        &Bench_Env::select_pure_proportional,  &Bench_Env::select_pure_ranking,
        &Bench_Env::select_pure_tournament,    &Bench_Env::select_elitist_proportional,
        &Bench_Env::select_elitist_ranking,    &Bench_Env::select_elitist_tournament,
        &Bench_Env::select_right_proportional, &Bench_Env::select_right_ranking,
        &Bench_Env::select_right_tournament,   &Bench_Env::select_left_proportional,
        &Bench_Env::select_left_ranking,       &Bench_Env::select_left_tournament,
    };
    const std::int32_t selection = define.selection;
    if (selection >= 0 && selection < static_cast<std::int32_t>(std::size(schemes)))
        (this->*schemes[selection])();

    // Chromosomes without genes have nothing to cross or mutate.
    if (m_codon_no == 0)
        return;

    switch (define.crossover_op) {
    case 0:
        crossover_one_point();
        break;
    case 1:
        crossover_two_point();
        break;
    case 2:
        crossover_multi_point();
        break;
    case 3:
        crossover_uniform();
        break;
    default: // 4 "None", and anything else
        break;
    }

    switch (define.mutation_op) {
    case 0:
        mutate_bit_complement();
        break;
    case 1:
        mutate_noise();
        break;
    default: // 2 "None", and anything else
        break;
    }
}
