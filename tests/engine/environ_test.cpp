// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "environ.h"

#include "define.h"
#include "functions.h"
#include "random.h"
#include "savedsettings.h"
#include "scripted_source.h"
#include "thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The objective of the hand-set tests: gene 0's stored real value.
double first_value(const Codon *x, int n)
{
    // Guarding n > 0 keeps the objective defined for runs with no genes, which all score 0.0. With
    // genes, a lower gene 0 value counts as better: the tests below expect the lowest value to be
    // reported as best.
    return n > 0 ? x[0].value : 0.0;
}

// The kinds match the three observer callbacks one for one. Timing is left out of most comparisons
// because when it appears depends on the wall clock.
enum class Note { Best, Timing, Generation };

// These are expected note sequences for comparing with Recorder::notes(), which drops timing
// notes.
const std::vector<Note> best_only = {Note::Best};
const std::vector<Note> generation_only = {Note::Generation};
const std::vector<Note> best_and_generation = {Note::Best, Note::Generation};

// Snapshot of the run's public fields at the moment of a notification, so tests can check what
// each callback saw even after the run has moved on or been destroyed.
struct Event
{
    Note note;
    std::int32_t generation;
    double best_value;
    double average;
    std::int32_t now_time;
    std::int32_t elapsed;
    float speed;
    std::int32_t cell_width;
    // Read through run.seed(), so it records the seed the run reports, not one the test assumes.
    std::uint64_t seed;
};

// Records every notification with the fields it may show. Thread-safe, because RunFinished comes
// from the run thread while the notifications may come from the main thread.
class Recorder : public RunObserver
{
public:
    // Runs inside each notification, after it is recorded.
    std::function<void(Note, Bench_Env &)> hook;

    void show_best(Bench_Env &run) override { note(Note::Best, run); }
    void show_timing(Bench_Env &run) override { note(Note::Timing, run); }
    void show_generation(Bench_Env &run) override { note(Note::Generation, run); }
    // Stores only the stop reason and a count, not an Event, so the finish never appears in
    // events(), count() or notes(). Tests that wait for the end poll finished() instead.
    void RunFinished(Bench_Env &run) override
    {
        {
            // The reason is stored before the count goes up, so a test that waits for finished() >
            // 0 and then calls reason() reads the stored reason.
            std::lock_guard lock(m_mutex);
            m_reason = run.stop_reason();
        }
        ++m_finished;
    }
    StopReason reason() const
    {
        std::lock_guard lock(m_mutex);
        return m_reason;
    }

    // Returns a copy made under the lock, so callers can iterate while the run thread keeps
    // appending.
    std::vector<Event> events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    std::size_t count() const
    {
        std::lock_guard lock(m_mutex);
        return m_events.size();
    }
    // The kinds in order, without the timing notes, which depend on when the clock ticks.
    std::vector<Note> notes() const
    {
        std::vector<Note> kinds;
        // Iterates one copy taken from events(), so the lock is held only while copying.
        for (const Event &e : events()) {
            if (e.note != Note::Timing)
                kinds.push_back(e.note);
        }
        return kinds;
    }
    std::vector<std::int32_t> generations_shown() const
    {
        std::vector<std::int32_t> shown;
        for (const Event &e : events()) {
            if (e.note == Note::Generation)
                shown.push_back(e.generation);
        }
        return shown;
    }
    // Counts RunFinished calls; the tests expect exactly one per run.
    int finished() const { return m_finished; }

private:
    // Shared by all three callbacks. It appends the snapshot under the lock, then calls the hook
    // outside it, so a hook may query this recorder, for example with count(), without deadlocking
    // on m_mutex.
    void note(Note kind, Bench_Env &run)
    {
        {
            std::lock_guard lock(m_mutex);
            m_events.push_back({kind, run.generation, run.best_value, run.average, run.now_time,
                                run.elapsed, run.speed, run.cell_width, run.seed()});
        }
        if (hook)
            hook(kind, run);
    }

    // Mutable so that the const readers can lock it.
    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
    StopReason m_reason;
    // Atomic because RunFinished may increment it on the run thread while the test thread reads it
    // without the mutex.
    std::atomic<int> m_finished {0};
};

// The generation step driven on the test's own thread: no host, so notifications run inline.
class RunTest : public ::testing::Test
{
protected:
    // Members, saved included, are constructed before this body runs, so saved is created while
    // define still holds the values from before the test. Each test then starts from two genes,
    // four chromosomes, naive encoding, no operators, first_value as the objective, and the
    // generator seeded to 1.
    RunTest()
    {
        define.codon_no = 2;
        define.population = 4;
        define.encode = NaiveEncoding;
        define.selection = 99; // none
        define.crossover_op = 4; // "None"
        define.mutation_op = 2; // "None"
        define.delay = 0;
        define.max_generation = 10;
        // This optimum lies far below every value the tests set, so no run here ends by reaching
        // it. OptimumEndsTheRunAfterShowBest shows that a run stops once best_value is at or below
        // this setting.
        define.object_value = -1e9;
        set_decode_range(0.0, 1.0);
        bit_mode = false;
        objective = first_value;
        rng::seed(1);
    }

    Bench_Env &make_run()
    {
        // Replacing m_run destroys any earlier run of this fixture. Every run reports to the
        // shared recorder, which is declared before m_run and so outlives it.
        m_run = std::make_unique<Bench_Env>(true, &recorder);
        m_run->init_run();
        return *m_run;
    }

    // Gives chromosome i the value values[i] and the tag i in both genes.
    static void set_values(Bench_Env &run, const std::vector<double> &values)
    {
        // values must not be longer than the population. Only gene 0 carries the value first_value
        // reads. The two equal codes let a test tell which original chromosome a slot or a saved
        // copy came from.
        for (std::size_t i = 0; i < values.size(); ++i) {
            Chromosome &c = run.chromosomes[i];
            c.codons[0].value = values[i];
            c.codons[0].code = c.codons[1].code = static_cast<std::uint32_t>(i);
        }
    }

    SavedSettings saved;
    Recorder recorder;

private:
    std::unique_ptr<Bench_Env> m_run;
};

// With max_generation 0, the first call evaluates generation 0, shows best and generation, applies
// one operator step and returns true. The second call finds generation 1 past the limit and
// returns false; a second step there would overrun the script.
TEST_F(RunTest, LastGenerationZeroEvaluatesOnceAndAppliesOneOperatorStep)
{
    define.max_generation = 0;
    define.selection = 2; // pure tournament
    Bench_Env &run = make_run();
    set_values(run, {0.4, 0.3, 0.2, 0.1});

    // Every tournament is chromosome 3 against itself; a second step would draw past the script.
    ScriptedSource draws({r31(3), r31(3), r31(3), r31(3), r31(3), r31(3), r31(3), r31(3)});
    EXPECT_TRUE(run.run_generation());
    EXPECT_FALSE(run.run_generation());

    EXPECT_EQ(run.generation, 1);
    // Every slot now carries tag 3, the chromosome with the lowest value, 0.1, so the single
    // tournament step copied it everywhere.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(run.chromosomes[i].codons[0].code, 3u) << "slot " << i;
    EXPECT_EQ(recorder.notes(), best_and_generation);
    EXPECT_EQ(recorder.generations_shown(), std::vector<std::int32_t> {0});
    EXPECT_DOUBLE_EQ(run.best_value, 0.1);
    // The average is (0.4 + 0.3 + 0.2 + 0.1) / 4 = 0.25, taken at evaluation, before the step
    // filled every slot with chromosome 3.
    EXPECT_DOUBLE_EQ(run.average, 0.25);
}

// The best value here is 0.1. The run ends when the optimum is 0.1 or 0.5, and goes on when it is
// 0.09, so it stops once best_value <= object_value. An ended run returns false, keeps generation
// at 0, and shows only best, with no timing or generation note.
TEST_F(RunTest, OptimumEndsTheRunAfterShowBest)
{
    struct Case
    {
        const char *name;
        double object_value;
        bool ends;
    };
    const Case cases[] = {
        {"optimum below the best", 0.09, false},
        {"optimum equal to the best", 0.1, true},
        {"optimum above the best", 0.5, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh recorder per case keeps earlier cases' notes out of the comparison. It is
        // declared before run, so it is destroyed after the run that reports to it.
        Recorder fresh;
        define.object_value = c.object_value;
        define.selection = 2;
        Bench_Env run(true, &fresh);
        run.init_run();
        // Chromosome 2 holds the lowest value, 0.1, which the first Best event must report
        // exactly.
        set_values(run, {0.4, 0.3, 0.1, 0.2});

        // An operator step would draw: the run that ends must not make one.
        ScriptedSource draws({});
        if (!c.ends) {
            // Eight draws of 0, two per tournament for four slots as in the first test, feed the
            // one operator step of the run that goes on.
            for (int i = 0; i < 8; ++i)
                draws.add(r31(0));
        }
        EXPECT_EQ(run.run_generation(), !c.ends);
        EXPECT_EQ(run.generation, c.ends ? 0 : 1);
        EXPECT_EQ(fresh.notes(), c.ends ? best_only : best_and_generation);
        for (const Event &e : fresh.events())
            EXPECT_NE(e.note, Note::Timing);
        EXPECT_EQ(fresh.events().front().best_value, 0.1);
    }
}

// The cases show strict comparisons with fallbacks. Ties keep the lower index. A lowest value
// counts only below 1e7, a highest only above -1e7, and index 0 is reported when none qualifies.
// Cases three and four show best_value left at 10000005.0 when nothing beats it, and 10000004
// beating that start.
TEST_F(RunTest, StatisticsFollowTheStrictComparisons)
{
    struct Case
    {
        const char *name;
        std::vector<double> values;
        std::uint32_t best, worst;
        bool shown;
        double best_value;
    };
    const Case cases[] = {
        {"all equal: the first is best and worst", {5, 5, 5, 5}, 0, 0, true, 5},
        {"ties go to the smallest index", {3, 1, 7, 1}, 1, 2, true, 1},
        {"1e7 and more is never lowest", {2e7, 3e7, 1.5e7, 1e7}, 0, 1, false, 10000005.0},
        {"below the start of the best", {10000004, 10000001, 1e7, 2e7}, 0, 3, true, 10000004},
        {"-1e7 and less is never highest", {-2e7, -3e7, -1e7, -1e8}, 3, 0, true, -1e8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Recorder fresh;
        Bench_Env run(true, &fresh);
        run.init_run();
        set_values(run, c.values);

        EXPECT_TRUE(run.run_generation());
        EXPECT_EQ(run.gen_best.codons[0].code, c.best);
        EXPECT_EQ(run.gen_worst.codons[0].code, c.worst);
        EXPECT_EQ(run.gen_best.fitness, c.values[c.best]);
        // In the third case gen_best falls back to chromosome 0 at 2e7. That does not beat
        // 10000005, so best_value stays put and show_best is not called.
        EXPECT_EQ(run.best_value, c.best_value);
        EXPECT_DOUBLE_EQ(run.average, (c.values[0] + c.values[1] + c.values[2] + c.values[3]) / 4);
        EXPECT_EQ(fresh.notes(), c.shown ? best_and_generation : generation_only);
        if (c.shown) {
            // codons[1] carries the same tag, so this checks that the whole chromosome was copied
            // into best_chromosome, not just gene 0.
            EXPECT_EQ(run.best_chromosome.codons[1].code, c.best);
        }
    }
}

// With no operators, each call leaves the population as set_values wrote it. The generations'
// lowest values are 0.5, 0.5 and 0.25. show_best fires only for 0.5 and 0.25, because an equal
// best is no improvement.
TEST_F(RunTest, BestValueOnlyImprovesStrictly)
{
    Bench_Env &run = make_run();
    set_values(run, {0.5, 0.6, 0.7, 0.8});
    EXPECT_TRUE(run.run_generation());
    set_values(run, {0.6, 0.5, 0.7, 0.8}); // as good, not better
    EXPECT_TRUE(run.run_generation());
    set_values(run, {0.6, 0.9, 0.25, 0.8});
    EXPECT_TRUE(run.run_generation());

    std::vector<double> shown;
    for (const Event &e : recorder.events()) {
        if (e.note == Note::Best)
            shown.push_back(e.best_value);
    }
    EXPECT_EQ(shown, (std::vector<double> {0.5, 0.25}));
    // Tag 2 is the chromosome that held 0.25 in the third generation.
    EXPECT_EQ(run.best_chromosome.codons[0].code, 2u);
}

// The limit is compared with the generation about to run on every call, not fixed at init_run. A
// false result is not final either: raising the limit lets the same run continue.
TEST_F(RunTest, LastGenerationIsReadAnewEveryGeneration)
{
    define.max_generation = 10;
    Bench_Env &run = make_run();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(run.run_generation());

    define.max_generation = 2; // below the next generation, 3
    EXPECT_FALSE(run.run_generation());
    // The fields read as the cause, the last generation shown (2) and the limit in force (2).
    EXPECT_EQ(run.stop_reason(), (StopReason {StopCause::LastGeneration, 2, 2}));
    define.max_generation = 3;
    EXPECT_TRUE(run.run_generation());
    EXPECT_FALSE(run.run_generation());
    EXPECT_EQ(recorder.generations_shown(), (std::vector<std::int32_t> {0, 1, 2, 3}));
}

// evolve() keeps calling run_generation on this thread. A request_stop made inside a callback ends
// the run as Terminated, naming generation 0 and the limit 10, and no further notification
// follows.
TEST_F(RunTest, StopRequestEndsTheRunWithoutAnotherNotification)
{
    struct Case
    {
        const char *name;
        Note stop_in;
        std::int32_t generations_done;
        std::vector<Note> notes;
    };
    // Stopping inside show_best leaves the generation before its other notifications and its
    // operator step; stopping inside show_generation lets the step finish, then the head sees it.
    // Either way generation 0 is the last one evaluated.
    const Case cases[] = {
        {"stop in show_best", Note::Best, 0, {Note::Best}},
        {"stop in show_generation", Note::Generation, 1, {Note::Best, Note::Generation}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Recorder fresh;
        // request_stop is called from within the very callback the case names, before that
        // callback returns to the run.
        fresh.hook = [&](Note kind, Bench_Env &run) {
            if (kind == c.stop_in)
                run.request_stop();
        };
        Bench_Env run(true, &fresh);
        run.init_run();
        set_values(run, {0.4, 0.3, 0.2, 0.1});

        EXPECT_EQ(run.stop_reason().cause, StopCause::Running);
        run.evolve();
        EXPECT_EQ(run.generation, c.generations_done);
        EXPECT_EQ(fresh.notes(), c.notes);
        EXPECT_EQ(run.stop_reason(), (StopReason {StopCause::Terminated, 0, 10}));
    }
}

// The expected widths are what the run reports after init_run for each gene count, 0 genes
// included. Only init_run is called, with a null observer.
TEST_F(RunTest, CellWidthIsTheStripShared)
{
    struct Case
    {
        std::int32_t codon_no, cell_width;
    };
    for (const Case c : {Case {32, 15}, Case {5, 100}, Case {100, 5}, Case {502, 1}, Case {0, 0}}) {
        SCOPED_TRACE(c.codon_no);
        define.codon_no = c.codon_no;
        Bench_Env run(true, nullptr);
        run.init_run();
        EXPECT_EQ(run.cell_width, c.cell_width);
    }
}

// With no genes and both rates at 1.0, any crossover or mutation that drew would overrun the empty
// script. The run must still go through generations 0 to 2.
TEST_F(RunTest, NoGenesRunsWithoutCrossoverAndMutation)
{
    define.codon_no = 0;
    define.crossover_op = 0; // would draw pairs even for empty chromosomes
    define.mutation_op = 0;
    define.crossover_rate = 1.0f;
    define.mutate_rate = 1.0f;
    define.max_generation = 2;
    objective = uniary; // 0 for no genes
    Bench_Env &run = make_run();
    EXPECT_EQ(run.cell_width, 0);

    ScriptedSource no_draws({});
    run.evolve();
    // generation is 3 because the head of generation 3 found it past max_generation 2 and ended
    // the run.
    EXPECT_EQ(run.generation, 3);
    EXPECT_EQ(recorder.generations_shown(), (std::vector<std::int32_t> {0, 1, 2}));
    EXPECT_EQ(run.best_value, 0.0);
}

// Each timing note must carry a new clock value and elapsed = now_time - start_time. Its speed
// must equal generation / elapsed, computed in long double and narrowed to float. It must also be
// followed at once by the same generation's show_generation.
TEST_F(RunTest, TimingIsShownOncePerClockSecond)
{
    // About 1.25 s of delays: the clock second changes at least once.
    define.delay = 250;
    define.max_generation = 5;
    Bench_Env &run = make_run();
    run.evolve();

    // Starting from start_time means even the first timing note must carry a later clock value
    // than the run's start.
    std::int32_t last_shown = run.start_time;
    int timings = 0;
    const std::vector<Event> events = recorder.events();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event &e = events[i];
        if (e.note != Note::Timing)
            continue;
        ++timings;
        SCOPED_TRACE(e.generation);
        EXPECT_NE(e.now_time, last_shown);
        last_shown = e.now_time;
        EXPECT_EQ(e.elapsed, e.now_time - run.start_time);
        // This also guards the division in the expected speed below.
        ASSERT_GT(e.elapsed, 0);
        // The comparison is exact, so it holds only if the run's rounding matches this long double
        // division narrowed to float.
        EXPECT_EQ(e.speed, static_cast<float>(static_cast<long double>(e.generation) / e.elapsed));
        // Made before the generation's own show_generation.
        ASSERT_LT(i + 1, events.size());
        EXPECT_EQ(events[i + 1].note, Note::Generation);
        EXPECT_EQ(events[i + 1].generation, e.generation);
    }
    EXPECT_GE(timings, 1);
    // Generations 0 to 5 are each shown once, which gives six generation notes.
    EXPECT_EQ(recorder.generations_shown().size(), 6u);
}

// The four chromosome copies compare equal gene for gene.
void expect_same_population(const Bench_Env &a, const Bench_Env &b, int population, int genes)
{
    // An ASSERT inside this helper returns from the helper at the first mismatch. The failure is
    // recorded, and the calling test's loop goes on.
    for (int i = 0; i < population; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(a.chromosomes[i].fitness, b.chromosomes[i].fitness);
        for (int g = 0; g < genes; ++g) {
            ASSERT_EQ(a.chromosomes[i].codons[g].code, b.chromosomes[i].codons[g].code);
            ASSERT_EQ(a.chromosomes[i].codons[g].value, b.chromosomes[i].codons[g].value);
        }
    }
}

// Evaluates everyone and records the extremes as the run would.
void evaluate(Bench_Env &run, int population)
{
    // Starting both at index 0 with strict comparisons keeps the earliest of tied chromosomes.
    int best = 0, worst = 0;
    for (int i = 0; i < population; ++i) {
        run.chromosomes[i].evaluate();
        if (run.chromosomes[i].fitness < run.chromosomes[best].fitness)
            best = i;
        if (run.chromosomes[i].fitness > run.chromosomes[worst].fitness)
            worst = i;
    }
    // Both runs store their extremes the same way, so the dispatched and the direct operator steps
    // start from the same recorded extremes.
    run.gen_best = run.chromosomes[best];
    run.gen_worst = run.chromosomes[worst];
}

// One run calls apply_operators and an identical twin calls the listed steps directly, with the
// generator reseeded alike before each. Equal populations then show the dispatch called exactly
// those steps, in that order. An empty list means the value selects nothing. Selection 99,
// crossover 4 and mutation 2 are neutral, so single-operator cases isolate one list.
TEST_F(RunTest, OperatorStepDispatchesInTheOrderOfTheLists)
{
    using Step = void (Bench_Env::*)();
    struct Case
    {
        std::int32_t selection, crossover_op, mutation_op, encode;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {0, 4, 2, NaiveEncoding, {&Bench_Env::select_pure_proportional}},
        {1, 4, 2, NaiveEncoding, {&Bench_Env::select_pure_ranking}},
        {2, 4, 2, NaiveEncoding, {&Bench_Env::select_pure_tournament}},
        {3, 4, 2, NaiveEncoding, {&Bench_Env::select_elitist_proportional}},
        {4, 4, 2, NaiveEncoding, {&Bench_Env::select_elitist_ranking}},
        {5, 4, 2, NaiveEncoding, {&Bench_Env::select_elitist_tournament}},
        {6, 4, 2, NaiveEncoding, {&Bench_Env::select_right_proportional}},
        {7, 4, 2, NaiveEncoding, {&Bench_Env::select_right_ranking}},
        {8, 4, 2, NaiveEncoding, {&Bench_Env::select_right_tournament}},
        {9, 4, 2, NaiveEncoding, {&Bench_Env::select_left_proportional}},
        {10, 4, 2, NaiveEncoding, {&Bench_Env::select_left_ranking}},
        {11, 4, 2, NaiveEncoding, {&Bench_Env::select_left_tournament}},
        {12, 4, 2, NaiveEncoding, {}},
        {-1, 4, 2, NaiveEncoding, {}},
        {99, 0, 2, BinaryEncoding, {&Bench_Env::crossover_one_point}},
        {99, 1, 2, BinaryEncoding, {&Bench_Env::crossover_two_point}},
        {99, 2, 2, BinaryEncoding, {&Bench_Env::crossover_multi_point}},
        {99, 3, 2, BinaryEncoding, {&Bench_Env::crossover_uniform}},
        {99, 5, 2, BinaryEncoding, {}},
        {99, 4, 0, BinaryEncoding, {&Bench_Env::mutate_bit_complement}},
        {99, 4, 1, NaiveEncoding, {&Bench_Env::mutate_noise}},
        {99, 4, 3, NaiveEncoding, {}},
        {5,
         2,
         0,
         BinaryEncoding,
         {&Bench_Env::select_elitist_tournament, &Bench_Env::crossover_multi_point,
          &Bench_Env::mutate_bit_complement}},
    };
    constexpr int population = 40; // counts of 0 to 3
    define.population = population;
    define.codon_no = 3;
    define.crossover_rate = 0.5f;
    define.mutate_rate = 0.3f;
    define.mutate_range = 0.2f;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "selection " << c.selection << ", crossover "
                                        << c.crossover_op << ", mutation " << c.mutation_op);
        define.selection = c.selection;
        define.crossover_op = c.crossover_op;
        define.mutation_op = c.mutation_op;
        define.encode = c.encode;
        Bench_Env dispatched(true, nullptr);
        Bench_Env direct(true, nullptr);
        // Seeding 7 before each init_run gives the two runs identical starting populations.
        rng::seed(7);
        dispatched.init_run();
        rng::seed(7);
        direct.init_run();
        evaluate(dispatched, population);
        evaluate(direct, population);

        // Reseeding to 99 before both operator passes gives them the same draws, so any difference
        // comes from which steps ran.
        rng::seed(99);
        dispatched.apply_operators();
        rng::seed(99);
        for (Step step : c.steps)
            (direct.*step)();
        expect_same_population(dispatched, direct, population, 3);
    }
}

// The loops cover 3 gene counts × 3 encodings × 12 selections × 5 crossovers = 540 full runs.
// Mutation is noise for naive encoding and bit complement otherwise, matching the dispatch cases.
// Every chromosome must keep its gene count through all generations.
TEST_F(RunTest, EveryOperatorCombinationKeepsThePopulationSound)
{
    // Sanitizer builds watch for reads and writes outside the arrays.
    define.population = 23;
    define.max_generation = 3;
    define.crossover_rate = 1.0f;
    define.mutate_rate = 0.5f;
    define.mutate_range = 0.3f;
    for (const std::int32_t genes : {0, 1, 3}) {
        for (const std::int32_t encode : {BinaryEncoding, GrayEncoding, NaiveEncoding}) {
            for (std::int32_t selection = 0; selection < 12; ++selection) {
                for (std::int32_t crossover = 0; crossover <= 4; ++crossover) {
                    SCOPED_TRACE(testing::Message()
                                 << genes << " genes, encoding " << encode << ", selection "
                                 << selection << ", crossover " << crossover);
                    define.codon_no = genes;
                    define.encode = encode;
                    define.selection = selection;
                    define.crossover_op = crossover;
                    define.mutation_op = encode == NaiveEncoding ? 1 : 0;
                    objective = sphere;
                    Recorder fresh;
                    Bench_Env run(true, &fresh);
                    run.init_run();
                    run.evolve();
                    // The head of generation 4 ends the run, so generation finishes at
                    // max_generation + 1.
                    ASSERT_EQ(run.generation, 4);
                    for (int i = 0; i < 23; ++i)
                        ASSERT_EQ(run.chromosomes[i].size(), genes);
                }
            }
        }
    }
}

// --- threaded runs ---

class ThreadedRunTest : public ::testing::Test
{
protected:
    ThreadedRunTest()
    {
        select_function(); // the uniary function, index 0
        define.codon_no = 32;
        define.population = 20;
        define.encode = BinaryEncoding;
        define.selection = 4;
        define.crossover_op = 1;
        define.mutation_op = 0;
        define.crossover_rate = 0.6f;
        define.mutate_rate = 0.02f;
        define.delay = 0;
        define.max_generation = 30;
        define.object_value = -1.0; // never reached
    }
    // The test fails if any platform thread is still running 10 s after the body. A run thread
    // left behind thus shows up as a failure of the test that left it.
    ~ThreadedRunTest() override { EXPECT_TRUE(platform::Thread::wait_for_all(10s)); }

    SavedSettings saved;
};

// Runs to the end on its own thread with no host: the notifications run on the run thread.
std::vector<Event> run_to_end(std::uint64_t seed)
{
    // The recorder is declared before run, so it outlives the run that reports to it.
    Recorder recorder;
    Bench_Env run(true, &recorder);
    run.set_seed(seed);
    run.start();
    // The checks below rely on wait() returning only after the run has ended.
    run.wait();
    EXPECT_EQ(recorder.finished(), 1);
    EXPECT_EQ(run.chromosomes, nullptr) << "the population is released at the end";
    return recorder.events();
}

// Two runs with the same seed must give the same sequence of best values and averages. A run with
// a different seed must give another. Timing notes are left out because they depend on the clock.
TEST_F(ThreadedRunTest, SameSeedGivesTheSameRun)
{
    define.function_index = 1; // the sphere model
    select_function();
    define.codon_no = 5;

    const std::vector<Event> first = run_to_end(20240611);
    const std::vector<Event> second = run_to_end(20240611);
    const std::vector<Event> other = run_to_end(20240612);

    auto trail = [](const std::vector<Event> &events) {
        std::vector<std::pair<std::int32_t, double>> values;
        for (const Event &e : events) {
            if (e.note != Note::Timing)
                values.emplace_back(e.generation, e.note == Note::Best ? e.best_value : e.average);
        }
        return values;
    };
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front().seed, 20240611u);
    // 100 is the width init_run gives for five genes, as in the cell width cases.
    EXPECT_EQ(first.front().cell_width, 100);
    EXPECT_EQ(trail(first), trail(second));
    EXPECT_NE(trail(first), trail(other));
    // The last non-timing note belongs to generation 30, the fixture's limit.
    EXPECT_EQ(trail(first).back().first, 30);
}

// Carries the run's calls out on the test's thread, as the window's event loop would.
class TestHost : public platform::MainThreadHost
{
public:
    // Installing in the constructor and removing in the destructor ties the host to this object's
    // scope. Run calls go through pump() only while a TestHost exists.
    TestHost() { platform::install_main_thread_host(this); }
    ~TestHost() override { platform::install_main_thread_host(nullptr); }

    // The flag is set under the lock before notifying, so a wake that arrives while pump() is not
    // waiting is still seen at its next wait.
    void wake() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_woken = true;
        }
        m_wake.notify_one();
    }

    // Runs calls until `done` holds or the time is up; returns `done`'s last answer.
    template<class Predicate> bool pump(Predicate done, std::chrono::milliseconds limit)
    {
        // pump always runs pending calls at least once, even with a 0 ms limit, before checking
        // done and the deadline.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            platform::run_pending_calls();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::unique_lock lock(m_mutex);
            // Waiting at most 5 ms rechecks done() and the deadline even when no wake arrives.
            // Clearing m_woken afterwards consumes the wake that ended this wait.
            m_wake.wait_for(lock, 5ms, [this] { return m_woken; });
            m_woken = false;
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_woken = false;
};

// Sets the caller's flag when deleted, so a test can see that a free-on-terminate run deleted
// itself. The flag must outlive the object.
class SelfFreeingRun : public Bench_Env
{
public:
    SelfFreeingRun(RunObserver *observer, std::atomic<bool> &destroyed)
        : Bench_Env(true, observer)
        , m_destroyed(destroyed)
    { }
    ~SelfFreeingRun() override { m_destroyed = true; }

private:
    std::atomic<bool> &m_destroyed;
};

// A suspended run must make no notification while paused. A stop request followed by resume must
// then end it with no further notification, call RunFinished once, and, with free-on-terminate,
// delete it.
TEST_F(ThreadedRunTest, StopWhileSuspendedEndsTheRunWithoutAnotherNotification)
{
    define.max_generation = 10000;
    // Suspended in show_best the run waits before its next notification; suspended in
    // show_generation it waits at the head of the next generation.
    for (const Note suspend_in : {Note::Best, Note::Generation}) {
        SCOPED_TRACE(suspend_in == Note::Best ? "suspended in show_best"
                                              : "suspended in show_generation");
        TestHost host;
        Recorder recorder;
        std::atomic<bool> destroyed {false};
        // A plain bool suffices because, with a host installed, the hook runs inside host.pump on
        // this thread.
        bool suspended = false;
        recorder.hook = [&](Note kind, Bench_Env &run) {
            if (kind == suspend_in && !suspended) {
                run.suspend();
                suspended = true;
            }
        };
        // Allocated with new and never deleted here: with set_free_on_terminate(true) the run
        // deletes itself when it ends.
        auto *run = new SelfFreeingRun(&recorder, destroyed);
        run->set_free_on_terminate(true);
        run->start();

        ASSERT_TRUE(host.pump([&] { return suspended; }, 10s));
        const std::size_t made = recorder.count();
        // Drains calls for 300 ms with no goal, giving a run that kept going time to make a
        // notification.
        host.pump([] { return false; }, 300ms);
        EXPECT_EQ(recorder.count(), made) << "a suspended run made a notification";
        EXPECT_EQ(recorder.finished(), 0);

        // Still paused, so still alive: the window stops it and resumes it, then lets go of it.
        run->request_stop();
        run->resume();
        // The run frees itself after resume, so the pointer is dropped rather than used again.
        run = nullptr;

        EXPECT_TRUE(host.pump([&] { return destroyed.load(); }, 10s));
        EXPECT_TRUE(platform::Thread::wait_for_all(10s));
        // A final pump with a 0 ms limit runs any calls still queued, so a late notification would
        // be counted.
        host.pump([] { return true; }, 0ms);
        EXPECT_EQ(recorder.count(), made) << "a notification after the stop";
        EXPECT_EQ(recorder.finished(), 1);
        EXPECT_TRUE(destroyed);
    }
}

// A stop alone does not end a pause, so the destructor must end it too, or it would wait forever.
TEST_F(ThreadedRunTest, DestroyingASuspendedRunReturnsPromptly)
{
    define.max_generation = 10000;
    Recorder recorder;
    // Atomic because, without a host, the hook runs on the run thread while this thread polls the
    // flag.
    std::atomic<bool> suspended {false};
    recorder.hook = [&](Note kind, Bench_Env &run) {
        if (kind == Note::Generation && run.generation == 3) {
            run.suspend();
            suspended = true;
        }
    };
    auto run = std::make_unique<Bench_Env>(true, &recorder);
    run->start();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!suspended && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(suspended);
    std::this_thread::sleep_for(20ms); // let it reach its pause point

    // Kept so the test can still resume the run if the destructor hangs, since run is reset on
    // another thread.
    Bench_Env *raw = run.get();
    std::atomic<bool> destroyed {false};
    // Destroying on a separate thread lets the timeout below detect a hang instead of blocking the
    // test.
    std::thread destroyer([&] {
        run.reset();
        destroyed = true;
    });
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (!destroyed && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(destroyed) << "the destructor of a suspended run hangs";
    if (!destroyed)
        raw->resume(); // end the hang, so that the test can report it and go on
    destroyer.join();
    // The run showed nothing after the generation it was suspended in.
    EXPECT_EQ(recorder.generations_shown().back(), 3);
}

// A finished free-on-terminate run must delete itself after showing generations 0 to 5, with
// RunFinished called once.
TEST_F(ThreadedRunTest, FinishedRunFreesItself)
{
    define.max_generation = 5;
    TestHost host;
    Recorder recorder;
    std::atomic<bool> destroyed {false};
    auto *run = new SelfFreeingRun(&recorder, destroyed);
    run->set_free_on_terminate(true);
    run->start();

    EXPECT_TRUE(host.pump([&] { return destroyed.load(); }, 10s));
    EXPECT_TRUE(platform::Thread::wait_for_all(10s));
    EXPECT_EQ(recorder.finished(), 1);
    EXPECT_EQ(recorder.generations_shown(), (std::vector<std::int32_t> {0, 1, 2, 3, 4, 5}));
}

// --- why a run stopped, and steps ---

// The three ends of real seeded runs, each with the generation it names.
TEST_F(ThreadedRunTest, RunsRecordWhyTheyStopped)
{
    // Each case uses seed 5 and a limit of 300. The uniary function with an optimum of 0.0 ends by
    // optimum; with -1.0 it runs to 300. A stop requested in generation 7's show_generation ends
    // it as Terminated.
    struct Case
    {
        const char *name;
        int function_index;
        double object_value;
        int stop_at; // stop inside show_generation of this generation; -1 never
        StopCause cause;
    };
    const Case cases[] = {
        {"the uniary function reaches its optimum", 0, 0.0, -1, StopCause::Optimum},
        {"an optimum out of reach", 0, -1.0, -1, StopCause::LastGeneration},
        {"a stop in generation 7", 0, -1.0, 7, StopCause::Terminated},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        define.function_index = c.function_index;
        select_function();
        define.codon_no = 32;
        define.object_value = c.object_value;
        define.max_generation = 300;
        Recorder recorder;
        recorder.hook = [&](Note kind, Bench_Env &run) {
            // Without a host this runs on the run thread, inside show_generation.
            if (kind == Note::Generation && run.generation == c.stop_at)
                run.request_stop();
        };
        Bench_Env run(true, &recorder);
        run.set_seed(5);
        run.start();
        run.wait();

        const StopReason reason = recorder.reason();
        EXPECT_EQ(reason.cause, c.cause);
        EXPECT_EQ(reason.last_generation, 300);
        const std::vector<Event> events = recorder.events();
        ASSERT_FALSE(events.empty());
        // The generation named is the last one the run showed.
        EXPECT_EQ(reason.generation, events.back().generation);
        switch (c.cause) {
        case StopCause::Optimum:
            // An optimum ends the run right after show_best, so that is the last note.
            EXPECT_EQ(events.back().note, Note::Best);
            EXPECT_LE(events.back().best_value, 0.0);
            EXPECT_LT(reason.generation, 300);
            break;
        case StopCause::LastGeneration:
            EXPECT_EQ(reason.generation, 300);
            break;
        default:
            EXPECT_EQ(reason.generation, 7);
            break;
        }
    }
}

// A run suspended in show_generation waits at the next head; each step then makes exactly one
// generation with its notifications and waits at the head after it, still suspended.
class SteppedRunTest : public ThreadedRunTest
{
protected:
    // Installs a hook that suspends the run once, inside show_generation of generation suspend_at.
    // It then starts the run with seed 11 and pumps until the suspension has happened, leaving the
    // run waiting at the next head.
    void start(int suspend_at)
    {
        // Captures this because suspended and recorder are members; the hook runs through
        // host.pump on the test thread.
        recorder.hook = [this, suspend_at](Note kind, Bench_Env &r) {
            if (kind == Note::Generation && r.generation == suspend_at && !suspended) {
                r.suspend();
                suspended = true;
            }
        };
        run = std::make_unique<Bench_Env>(true, &recorder);
        run->set_seed(11);
        run->start();
        ASSERT_TRUE(host.pump([&] { return suspended; }, 10s));
    }

    // Steps once and returns the notifications the step made.
    std::vector<Event> step()
    {
        // Events are only ever appended, so everything from this index on was made during this
        // step.
        const std::size_t before = recorder.count();
        EXPECT_TRUE(run->step());
        // Pumping stops when the step completes or the run ends, whichever comes first.
        EXPECT_TRUE(host.pump([&] { return !run->stepping() || recorder.finished() > 0; }, 10s));
        // Nothing more until the next request.
        host.pump([] { return false; }, 30ms);
        // After the step the run is suspended again, waiting at the next head.
        EXPECT_TRUE(run->suspended());
        const std::vector<Event> events = recorder.events();
        return {events.begin() + std::ptrdiff_t(before), events.end()};
    }

    // Declared as host, recorder, run, so run is destroyed first, then recorder, then host. The
    // base destructor's wait for threads runs after all of them.
    TestHost host;
    Recorder recorder;
    bool suspended = false;
    std::unique_ptr<Bench_Env> run;
};

// Starting suspended after generation 2, each step must make notes for exactly one generation, 3
// to 6 in turn. Each ends with its single show_generation, and none ends the run.
TEST_F(SteppedRunTest, EachStepMakesOneGenerationWithItsNotifications)
{
    define.function_index = 1; // the sphere model: best values go on improving
    select_function();
    define.codon_no = 5;
    define.max_generation = 10000;
    start(2);
    for (int g = 3; g <= 6; ++g) {
        SCOPED_TRACE("generation " + std::to_string(g));
        const std::vector<Event> made = step();
        ASSERT_FALSE(made.empty());
        int shown = 0;
        for (const Event &e : made) {
            EXPECT_EQ(e.generation, g);
            // A bool adds as 0 or 1, so this counts the generation notes.
            shown += e.note == Note::Generation;
        }
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(made.back().note, Note::Generation);
    }
    EXPECT_EQ(recorder.finished(), 0);
}

// A step under way, then the run resumed, or terminated as the window does it (stop, resume).
class StepThenTest : public SteppedRunTest, public ::testing::WithParamInterface<bool>
{ };

// The parameter selects termination: true stops and resumes during a pending step, false only
// resumes. Either way the run must end once, with consecutive generations and the matching
// StopReason.
TEST_P(StepThenTest, RunEndsAsUsual)
{
    const bool terminate = GetParam();
    define.max_generation = 40;
    start(2);
    step();
    EXPECT_EQ(recorder.generations_shown().back(), 3);
    // A second step is requested and left pending, so the stop and resume arrive while a step is
    // under way.
    ASSERT_TRUE(run->step());
    if (terminate)
        run->request_stop();
    run->resume();
    // resume ends stepping at once, as checked straight after.
    EXPECT_FALSE(run->stepping());
    ASSERT_TRUE(host.pump([&] { return recorder.finished() > 0; }, 10s));
    // After the run ends, a 20 ms pump runs any calls still queued before the notes are read.
    run->wait();
    host.pump([] { return false; }, 20ms);
    const std::vector<std::int32_t> shown = recorder.generations_shown();
    if (terminate) {
        // The step may have shown generation 4 before the stop; nothing came after it.
        EXPECT_LE(shown.back(), 4);
        EXPECT_EQ(recorder.reason(), (StopReason {StopCause::Terminated, shown.back(), 40}));
    } else {
        EXPECT_EQ(shown.back(), 40);
        EXPECT_EQ(recorder.reason(), (StopReason {StopCause::LastGeneration, 40, 40}));
    }
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], shown[i - 1] + 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, StepThenTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &case_info) {
                             return case_info.param ? "Terminate" : "Resume";
                         });

// Once the run is resumed, step() refuses, stepping and suspended stay false, and the run keeps
// making notifications by itself.
TEST_F(SteppedRunTest, AStepOfARunningRunDoesNothing)
{
    define.max_generation = 10000;
    start(2);
    run->resume();
    EXPECT_FALSE(run->step());
    EXPECT_FALSE(run->stepping());
    EXPECT_FALSE(run->suspended());
    const std::size_t before = recorder.count();
    // More than five new notes show the run going on with no step.
    EXPECT_TRUE(host.pump([&] { return recorder.count() > before + 5; }, 10s));
}

// The step that reaches the optimum, or comes to the head after the last generation, ends the
// run as usual.
TEST_F(SteppedRunTest, AStepEndsTheRunWhereTheRunEnds)
{
    // With a limit of 3, the first step shows the last generation and the run stays alive. The
    // second step reaches the head of generation 4, which ends the run without any notification.
    define.max_generation = 3;
    start(2);
    std::vector<Event> made = step(); // generation 3, the last one
    EXPECT_EQ(recorder.generations_shown().back(), 3);
    EXPECT_EQ(recorder.finished(), 0);
    made = step(); // the head of generation 4 ends the run
    EXPECT_TRUE(made.empty());
    ASSERT_TRUE(host.pump([&] { return recorder.finished() > 0; }, 10s));
    EXPECT_EQ(recorder.reason(), (StopReason {StopCause::LastGeneration, 3, 3}));
}

} // namespace
