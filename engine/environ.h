// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The run: one Bench_Env evolves a population on a thread of its own and reports to the window
// through a RunObserver, whose notifications are carried out on the main thread.
//
// Thread body: seed, fix cell_width, allocate the population and select_prob, init_run, evolve,
// RunFinished, release. Each generation: evaluate, statistics, show_best on improvement, stop at
// the optimum, show_timing once per wall-clock second, show_generation, apply_operators, count,
// sleep. A stop request is seen at the head of every generation and before each notification; after
// it no notification is made. Suspend takes effect at the same pause points.
//
// The head of a generation is the run's step boundary: a step (SThread::step) of a suspended run
// runs on to the next head, so a run suspended at a head makes exactly one generation with its
// notifications and waits at the next head, still suspended; one suspended between notifications
// finishes the generation it is in. A run that ends in that generation ends as usual.
//
// The run records why it ended (stop_reason): the optimum, the last generation, or a stop.
//
// The generation step can be driven without a thread (tests): call init_run(), then
// run_generation() until it returns false.

#include "chromosome.h"
#include "sthread.h"
#include "stopreason.h"

#include <cstdint>
#include <optional>

class Bench_Env;

// What the run tells the window. The three notifications run on the main thread while the run is
// blocked, so they may read any field of the run. run_finished() runs on the run thread: it must
// record that the run is over at once and hand the rest to the main thread without waiting, and
// must not keep the run object: it is destroyed right after.
class RunObserver
{
public:
    virtual ~RunObserver() = default;
    virtual void show_best(Bench_Env &run) = 0;
    virtual void show_timing(Bench_Env &run) = 0;
    virtual void show_generation(Bench_Env &run) = 0;
    virtual void RunFinished(Bench_Env &run) = 0;
};

class Bench_Env : public SThread
{
public:
    // Width in pixels of the window's best-chromosome strip.
    static constexpr int strip_width = 502;

    // Builds gen_best, gen_worst and best_chromosome with define.codon_no genes each.
    Bench_Env(bool create_suspended, RunObserver *observer);
    // A body still running, suspended or not, is stopped and waited for (except on the run's own
    // thread, when it frees itself); then the population, select_prob and the pool are released.
    ~Bench_Env() override;

    // The seed of the run's random source; without one the body seeds from the time in seconds.
    void set_seed(std::uint64_t seed) { m_seed = seed; }
    // The seed actually used (valid once the body has begun; read it in a notification).
    std::uint64_t seed() const { return m_used_seed; }

    // --- the generation step without a thread ---
    // Allocates the population and select_prob (if not yet), sets generation 0, copies the rates
    // into pc and pm, randomises every chromosome (0 first), and prepares evolve's start values.
    void init_run();
    // One generation of evolve; false when the loop is over (limit passed, optimum, stop).
    bool run_generation();
    // The whole loop: run_generation() until it returns false.
    void evolve();
    // The number of chromosomes the population was allocated with (define.population at that
    // time, which the window keeps fixed while a run exists); the operators loop over this many.
    std::int32_t population_size() const { return m_population; }
    // Why the loop ended, once run_generation() has returned false (RunFinished may read it);
    // StopCause::Running before. init_run() clears it.
    const StopReason &stop_reason() const { return m_stop_reason; }

    // Selection, then crossover, then mutation, each dispatched on define's current value:
    // selection 0 to 11 the schemes below in their order, crossover_op 0 to 3, mutation_op 0 to 1;
    // any other value applies none. Chromosomes without genes get no crossover and no mutation.
    void apply_operators();

    // --- selection (selection.cpp) ---
    // Each scheme rebuilds the population in place: draw the count (elitist n, extinctive k:
    // random_index(P / 10)), sort best first (all but pure proportional and pure tournament), copy
    // the population into the pool, build select_prob over the candidates (proportional, ranking),
    // then fill the sampled slots in increasing order with copies of pool members, fresh draws per
    // slot:
    //   proportional  one rand(); r = rand() * (1 / 32767) rounded to float; the first candidate j
    //                 with r < select_prob[j]. Weights c - fitness with c = worst + 0.001 * (worst
    //                 - best), best and worst from gen_best and gen_worst; equal shares when these
    //                 are equal. The last entry of the range is 2.0.
    //   ranking       as proportional, candidate j weighing hi - j.
    //   tournament    a = lo + random_index(M), then b = lo + random_index(M); b unless a is
    //                 strictly better.
    // Candidates: all of them for pure and elitist, 0 to P - k - 1 for right extinctive, k to
    // P - 1 for left extinctive. The elitist schemes keep the n best in slots 0 to n - 1.
    void select_pure_proportional();
    void select_pure_ranking();
    void select_pure_tournament();
    void select_elitist_proportional();
    void select_elitist_ranking();
    void select_elitist_tournament();
    void select_right_proportional();
    void select_right_ranking();
    void select_right_tournament();
    void select_left_proportional();
    void select_left_ranking();
    void select_left_tournament();

    // --- crossover (crossover.cpp) ---
    void crossover_one_point();
    void crossover_two_point();
    void crossover_multi_point();
    void crossover_uniform();

    // --- mutation (mutation.cpp) ---
    void mutate_bit_complement();
    void mutate_noise();

    // Fields, in the order the program has always kept them.
    std::int32_t start_time = 0; // clock second at which the loop started
    std::int32_t now_time = 0; // clock second read at the latest generation
    std::int32_t shown_time = 0; // clock second of the last show_timing
    std::int32_t elapsed = 0; // now_time - start_time
    float *select_prob = nullptr; // population cumulative selection probabilities
    float pc = 0.0f; // crossover rate, copied at init_run
    float pm = 0.0f; // mutation rate, copied at init_run
    Chromosome *chromosomes = nullptr; // the population
    Chromosome gen_best; // copy of this generation's best
    Chromosome gen_worst; // copy of this generation's worst
    double best_value = 10000005.0; // lowest value found so far
    double average = 0.0; // mean value of this generation
    Chromosome best_chromosome; // copy of the chromosome that holds best_value
    std::int32_t cell_width = 0; // strip pixels per gene
    std::int32_t generation = 0; // counted from 0
    float speed = 0.0f; // generations per second

protected:
    void execute() override; // the thread body
    void on_terminate() override { } // nothing reaches the window when the thread ends

private:
    friend void sort_population(Bench_Env *env);

    enum class Preservation { Pure, Elitist, RightExtinctive, LeftExtinctive };
    enum class Sampling { Proportional, Ranking, Tournament };

    // Fixes cell_width and allocates the population, select_prob and the selection pool; ends the
    // program through out_of_memory() when memory cannot be had.
    void allocate();
    // Frees what allocate() took; safe to call twice.
    void release();
    enum class Notification { Best, Timing, Generation };
    // The guard before every notification: false (leave the loop) when a stop has been requested,
    // at the pause point or while the call was waiting for the main thread.
    bool notify(Notification which);
    // Records why the loop ends and the generation it names (StopReason); returns false, to leave
    // the loop.
    bool stopped(StopCause cause, std::int32_t evaluated);

    // The frame every selection scheme shares (selection.cpp).
    void select(Preservation rule, Sampling sampling);
    void build_proportional_table(int lo, int hi);
    void build_ranking_table(int lo, int hi);
    int spin_roulette(int lo, int hi) const;
    int hold_tournament(int lo, int hi) const;

    RunObserver *m_observer;
    std::optional<std::uint64_t> m_seed;
    std::uint64_t m_used_seed = 0;
    StopReason m_stop_reason;

    // Sizes the population was allocated with; they stay fixed for the run.
    std::int32_t m_population = 0;
    std::int32_t m_codon_no = 0;
    // The selection's temporary population, allocated once per run so that the generation loop
    // allocates nothing; its contents live for one scheme call.
    Chromosome *m_pool = nullptr;
    // The copy the insertion sort moves along, built with the run.
    Chromosome m_sort_copy;
};

// Sorts `chromosomes` ascending by fitness, best first, stably (insertion sort by assignment).
void sort_population(Bench_Env *env);

// The current run; the window uses it only while its run_state is not 2.
extern Bench_Env *env;
