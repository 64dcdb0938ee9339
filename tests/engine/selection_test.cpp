// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "environ.h"

#include "define.h"
#include "random.h"
#include "savedsettings.h"
#include "scripted_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Scheme = void (Bench_Env::*)();

// Real draws, logged, so a test can tell the counts a scheme drew and how many draws it made.
class RecordingSource : public rng::Source
{
public:
    explicit RecordingSource(std::uint64_t seed)
        : m_generator(seed)
    { }

    int rand() override
    {
        const int value = static_cast<int>(m_generator.next() >> 17);
        log.push_back(r15(value));
        return value;
    }
    std::int32_t rand31() override
    {
        const auto value = static_cast<std::int32_t>(m_generator.next() >> 1);
        log.push_back(r31(value));
        return value;
    }

    std::vector<Draw> log;

private:
    rng::Xoshiro128 m_generator;
    rng::ScopedSource m_scope {*this};
};

// Builds populations whose chromosomes carry their first index as a tag: code 1000 + i in both
// genes and value i. Puts the settings it changes back afterwards.
class SelectionTest : public SavedSettingsTest
{
protected:
    SelectionTest() { define.codon_no = 2; }

    Bench_Env &make(const std::vector<double> &fitness)
    {
        const int p = static_cast<int>(fitness.size());
        define.population = p;
        m_run = std::make_unique<Bench_Env>(true, nullptr);
        rng::seed(3);
        m_run->init_run();
        int best = 0, worst = 0;
        for (int i = 0; i < p; ++i) {
            Chromosome &c = m_run->chromosomes[i];
            c.fitness = fitness[i];
            c.codons[0].code = c.codons[1].code = 1000u + static_cast<std::uint32_t>(i);
            c.codons[0].value = c.codons[1].value = i;
            if (fitness[i] < fitness[best])
                best = i;
            if (fitness[i] > fitness[worst])
                worst = i;
        }
        m_run->gen_best = m_run->chromosomes[best];
        m_run->gen_worst = m_run->chromosomes[worst];
        return *m_run;
    }

    // The tag of every slot, after checking that the slot is a whole copy of that chromosome.
    static std::vector<int> tags(const Bench_Env &run, const std::vector<double> &fitness)
    {
        std::vector<int> result;
        for (std::size_t slot = 0; slot < fitness.size(); ++slot) {
            const Chromosome &c = run.chromosomes[slot];
            const int tag = static_cast<int>(c.codons[0].code) - 1000;
            EXPECT_TRUE(tag >= 0 && tag < static_cast<int>(fitness.size()))
                << "slot " << slot << " holds no chromosome of the population";
            if (tag < 0 || tag >= static_cast<int>(fitness.size()))
                return result;
            EXPECT_EQ(c.codons[1].code, c.codons[0].code) << "slot " << slot;
            EXPECT_EQ(c.codons[1].value, tag) << "slot " << slot;
            EXPECT_EQ(c.fitness, fitness[tag]) << "slot " << slot;
            result.push_back(tag);
        }
        return result;
    }

private:
    std::unique_ptr<Bench_Env> m_run;
};

TEST_F(SelectionTest, SortIsAscendingAndStable)
{
    struct Case
    {
        std::vector<double> fitness;
        std::vector<int> order;
    };
    const Case cases[] = {
        {{3, 1, 2, 1, 3, 0, 2}, {5, 1, 3, 2, 6, 0, 4}},
        {{2, 2, 2}, {0, 1, 2}},
        {{4, 3, 2, 1}, {3, 2, 1, 0}},
        {{-1, 0.5, 7}, {0, 1, 2}},
        {{9}, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.fitness));
        Bench_Env &run = make(c.fitness);
        sort_population(&run);
        EXPECT_EQ(tags(run, c.fitness), c.order);
    }
}

std::vector<Draw> repeat(const std::vector<Draw> &pattern, int times)
{
    std::vector<Draw> draws;
    for (int i = 0; i < times; ++i)
        draws.insert(draws.end(), pattern.begin(), pattern.end());
    return draws;
}

std::vector<int> repeat_tags(const std::vector<int> &pattern, int times)
{
    std::vector<int> values;
    for (int i = 0; i < times; ++i)
        values.insert(values.end(), pattern.begin(), pattern.end());
    return values;
}

template<class T> std::vector<T> operator+(std::vector<T> a, const std::vector<T> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(SelectionTest, HandWorkedSchemes)
{
    // Twenty chromosomes, worst first: after the sort, position p holds tag 19 - p.
    std::vector<double> twenty(20);
    for (int i = 0; i < 20; ++i)
        twenty[i] = 20 - i;
    const std::vector<double> level(20, 5.0);

    struct Case
    {
        const char *name;
        Scheme scheme;
        std::vector<double> fitness;
        std::vector<Draw> draws;
        std::vector<int> tags;
    };
    const Case cases[] = {
        // Shares 0.25, 0.5, 0.75, then 2.0: r = 1.0 takes the last candidate.
        {"proportional, equal fitness",
         &Bench_Env::select_pure_proportional,
         {5, 5, 5, 5},
         {r15(0), r15(8191), r15(8192), r15(32767)},
         {0, 0, 1, 3}},
        // 32767 = 7 * 4681, so r lands exactly on the entries j/7: not below, so the next one.
        {"proportional, r on an entry",
         &Bench_Env::select_pure_proportional,
         {5, 5, 5, 5, 5, 5, 5},
         {r15(4681), r15(4680), r15(28086), r15(28085), r15(0), r15(32767), r15(9362)},
         {1, 0, 6, 5, 0, 6, 2}},
        // c = 4.003; weights 2.003, 0.003, 3.003 of 5.009: entries 0.39988, 0.40048, 2.0. The
        // generation's worst keeps its thin slice. No sort.
        {"proportional, the worst keeps a share",
         &Bench_Env::select_pure_proportional,
         {2, 4, 1},
         {r15(13130), r15(13107), r15(13100)},
         {2, 1, 0}},
        // Sorted tags 1, 3, 0, 2; weights 4, 3, 2, 1 of 10: entries 0.4, 0.7, 0.9, 2.0.
        {"ranking sorts first",
         &Bench_Env::select_pure_ranking,
         {3, 1, 4, 2},
         {r15(32767), r15(13000), r15(13200), r15(29000)},
         {2, 1, 3, 0}},
        // Fewer than ten chromosomes: no elite, and no draw for its count.
        {"elitist ranking below ten chromosomes",
         &Bench_Env::select_elitist_ranking,
         {3, 1, 4, 2},
         {r15(32767), r15(13000), r15(13200), r15(29000)},
         {2, 1, 3, 0}},
        // (a, b) = (0, 1): b better; (1, 2): a tie goes to b; (1, 0): a better; (3, 3).
        {"tournament",
         &Bench_Env::select_pure_tournament,
         {5, 3, 3, 9},
         {r31(8), r31(1), r31(5), r31(2), r31(1), r31(2147483644), r31(3), r31(7)},
         {1, 2, 1, 3}},
        // k = 1 % 2 = 1: candidates 0 to 18, M = 19; 18 is the last, 19 % 19 the first.
        {"right extinctive tournament", &Bench_Env::select_right_tournament, twenty,
         std::vector<Draw> {r31(1)} + repeat({r31(18), r31(37), r31(19), r31(19)}, 10),
         repeat_tags({1, 19}, 10)},
        // k = 1: candidates 1 to 19; a draw of 0 is candidate 1, 18 is candidate 19.
        {"left extinctive tournament", &Bench_Env::select_left_tournament, twenty,
         std::vector<Draw> {r31(1)} + repeat({r31(0), r31(0), r31(18), r31(18)}, 10),
         repeat_tags({18, 0}, 10)},
        // n = 3 % 2 = 1: slot 0 keeps the best, slots 1 to 19 are drawn.
        {"elitist tournament", &Bench_Env::select_elitist_tournament, twenty,
         std::vector<Draw> {r31(3)} + repeat({r31(19), r31(19)}, 19),
         std::vector<int> {19} + repeat_tags({0}, 19)},
        // k = 1: shares of 1/19 from entry 1; r = 0 takes candidate 1, r = 1.0 candidate 19.
        {"left extinctive proportional", &Bench_Env::select_left_proportional, level,
         std::vector<Draw> {r31(1)} + repeat({r15(0), r15(32767)}, 10), repeat_tags({1, 19}, 10)},
        // k = 1: ranks over candidates 0 to 18; r = 1.0 takes candidate 18.
        {"right extinctive ranking", &Bench_Env::select_right_ranking, twenty,
         std::vector<Draw> {r31(1)} + repeat({r15(32767), r15(0)}, 10), repeat_tags({1, 19}, 10)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bench_Env &run = make(c.fitness);
        {
            ScriptedSource source({});
            for (const Draw &d : c.draws)
                source.add(d);
            (run.*c.scheme)();
        }
        EXPECT_EQ(tags(run, c.fitness), c.tags);
    }
}

enum class Rule { Pure, Elitist, Right, Left };
enum class Sampling { Proportional, Ranking, Tournament };

struct SchemeCase
{
    const char *name;
    Scheme scheme;
    Rule rule;
    Sampling sampling;
};

const SchemeCase schemes[] = {
    {"pure proportional", &Bench_Env::select_pure_proportional, Rule::Pure, Sampling::Proportional},
    {"pure ranking", &Bench_Env::select_pure_ranking, Rule::Pure, Sampling::Ranking},
    {"pure tournament", &Bench_Env::select_pure_tournament, Rule::Pure, Sampling::Tournament},
    {"elitist proportional", &Bench_Env::select_elitist_proportional, Rule::Elitist,
     Sampling::Proportional},
    {"elitist ranking", &Bench_Env::select_elitist_ranking, Rule::Elitist, Sampling::Ranking},
    {"elitist tournament", &Bench_Env::select_elitist_tournament, Rule::Elitist,
     Sampling::Tournament},
    {"right proportional", &Bench_Env::select_right_proportional, Rule::Right,
     Sampling::Proportional},
    {"right ranking", &Bench_Env::select_right_ranking, Rule::Right, Sampling::Ranking},
    {"right tournament", &Bench_Env::select_right_tournament, Rule::Right, Sampling::Tournament},
    {"left proportional", &Bench_Env::select_left_proportional, Rule::Left, Sampling::Proportional},
    {"left ranking", &Bench_Env::select_left_ranking, Rule::Left, Sampling::Ranking},
    {"left tournament", &Bench_Env::select_left_tournament, Rule::Left, Sampling::Tournament},
};

TEST_F(SelectionTest, EverySchemeCopiesOnlyChromosomesOfThePopulation)
{
    for (const SchemeCase &s : schemes) {
        for (const int p : {1, 2, 9, 10, 37, 100}) {
            for (const bool level : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << s.name << ", population " << p << (level ? ", level" : ""));
                // Distinct values in a shuffled order, or all equal.
                std::vector<double> fitness(static_cast<std::size_t>(p));
                rng::seed(static_cast<std::uint64_t>(p));
                for (int i = 0; i < p; ++i)
                    fitness[i] = level ? 1.5 : 0.25 * i - 3;
                for (int i = p - 1; i > 0; --i)
                    std::swap(fitness[i], fitness[rng::random_index(i + 1)]);
                // Tags from best to worst; equal values stay in index order.
                std::vector<int> ranked(static_cast<std::size_t>(p));
                std::iota(ranked.begin(), ranked.end(), 0);
                std::stable_sort(ranked.begin(), ranked.end(),
                                 [&](int a, int b) { return fitness[a] < fitness[b]; });

                Bench_Env &run = make(fitness);
                RecordingSource source(11u * p);
                (run.*s.scheme)();
                const std::vector<int> result = tags(run, fitness);
                ASSERT_EQ(result.size(), fitness.size());

                // The count comes first, from rand31(), when there is a tenth to draw from.
                int count = 0;
                std::size_t draws = 0;
                if (s.rule != Rule::Pure && p / 10 > 0) {
                    ASSERT_FALSE(source.log.empty());
                    ASSERT_EQ(source.log[0].kind, Draw::Rand31);
                    count = source.log[0].value % (p / 10);
                    draws = 1;
                }
                const int first_slot = s.rule == Rule::Elitist ? count : 0;
                const int per_slot = s.sampling == Sampling::Tournament ? 2 : 1;
                draws += static_cast<std::size_t>(per_slot * (p - first_slot));
                EXPECT_EQ(source.log.size(), draws);

                for (int slot = 0; slot < first_slot; ++slot)
                    EXPECT_EQ(result[slot], ranked[slot]) << "elite slot " << slot;
                if (!level) {
                    for (int slot = 0; slot < p; ++slot) {
                        const auto rank =
                            std::find(ranked.begin(), ranked.end(), result[slot]) - ranked.begin();
                        if (s.rule == Rule::Right) {
                            EXPECT_LT(rank, p - count) << "an extinct worst in slot " << slot;
                        }
                        if (s.rule == Rule::Left) {
                            EXPECT_GE(rank, count) << "an extinct best in slot " << slot;
                        }
                    }
                }
            }
        }
    }
}

TEST_F(SelectionTest, ExtinctionLeavesTheExcludedOutOverManyDraws)
{
    // With k drawn anew each call, over many calls every excluded rank stays out and the others
    // all appear: the range is neither too short nor too long.
    constexpr int p = 30; // k from 0 to 2
    for (const SchemeCase &s : schemes) {
        if (s.rule != Rule::Right && s.rule != Rule::Left)
            continue;
        SCOPED_TRACE(s.name);
        std::vector<double> fitness(p);
        for (int i = 0; i < p; ++i)
            fitness[i] = i; // already sorted: rank = tag
        std::vector<int> seen(p, 0);
        RecordingSource source(5);
        for (int round = 0; round < 400; ++round) {
            Bench_Env &run = make(fitness);
            const std::size_t first = source.log.size();
            (run.*s.scheme)();
            const int k = source.log[first].value % (p / 10);
            for (const int tag : tags(run, fitness)) {
                ++seen[tag];
                if (s.rule == Rule::Right) {
                    ASSERT_LT(tag, p - k);
                } else {
                    ASSERT_GE(tag, k);
                }
            }
        }
        // The worst's roulette share is 0.001 of the spread, too thin to be sure of a visit.
        const int last = s.sampling == Sampling::Proportional ? p - 1 : p;
        for (int tag = 0; tag < last; ++tag)
            EXPECT_GT(seen[tag], 0) << "tag " << tag << " never drawn";
    }
}

} // namespace
