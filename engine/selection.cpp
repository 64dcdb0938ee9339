// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The twelve selection schemes share one frame; environ.h states the draws and their order.

#include "environ.h"

#include "define.h"
#include "random.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

void sort_population(Bench_Env *run)
{
    Chromosome *const population = run->chromosomes;
    Chromosome &copy = run->m_sort_copy;
    for (std::int32_t i = 1; i < run->m_population; ++i) {
        // Already in place: moving nothing and putting the copy back would change nothing.
        if (!(population[i - 1].fitness > population[i].fitness))
            continue;
        copy = population[i];
        std::int32_t j = i - 1;
        while (j >= 0 && population[j].fitness > copy.fitness) {
            population[j + 1] = population[j];
            --j;
        }
        population[j + 1] = copy;
    }
}

void Bench_Env::build_proportional_table(int lo, int hi)
{
    const int m = hi - lo;
    // The whole generation's extremes, also when the range leaves some chromosomes out.
    const double best = gen_best.fitness;
    const double worst = gen_worst.fitness;
    if (best == worst) {
        select_prob[lo] = static_cast<float>(1.0 / m);
        for (int j = lo + 1; j < hi; ++j)
            select_prob[j] = static_cast<float>(select_prob[j - 1] + 1.0 / m);
    } else {
        // The worst keeps a small positive weight, 0.001 of the spread.
        const double ceiling = worst + (worst - best) * 0.001;
        float total = 0.0f;
        for (int j = lo; j < hi; ++j)
            total = static_cast<float>(total + (ceiling - m_pool[j].fitness));
        select_prob[lo] = static_cast<float>((ceiling - m_pool[lo].fitness) / total);
        for (int j = lo + 1; j < hi; ++j)
            select_prob[j] =
                static_cast<float>(select_prob[j - 1] + (ceiling - m_pool[j].fitness) / total);
    }
    // Whatever the rounding gave, every roulette number finds an entry.
    select_prob[hi - 1] = 2.0f;
}

void Bench_Env::build_ranking_table(int lo, int hi)
{
    // Candidate j weighs hi - j: the best M, the worst 1, out of S = M(M + 1) / 2.
    const std::int64_t m = hi - lo;
    const float sum = static_cast<float>(m * (m + 1) / 2);
    select_prob[lo] = static_cast<float>(m) / sum;
    for (int j = lo + 1; j < hi; ++j)
        select_prob[j] = select_prob[j - 1] + static_cast<float>(hi - j) / sum;
    select_prob[hi - 1] = 2.0f;
}

int Bench_Env::spin_roulette(int lo, int hi) const
{
    const float r = static_cast<float>(rng::rand() * (1.0 / 32767));
    // The first candidate whose cumulative share exceeds r. Every share is non-negative, so the
    // table never decreases and a binary search finds what a walk from lo would. The last entry is
    // 2.0 and r is at most 1, so the search stays inside the range. This is std::upper_bound over
    // lo to hi - 2, step for step (the same entries compared in the same order), written so that
    // each step picks its half without a branch.
    const float *first = select_prob + lo;
    std::ptrdiff_t length = hi - 1 - lo;
    while (length > 0) {
        const std::ptrdiff_t half = length >> 1;
        const bool below = r < first[half];
        first = below ? first : first + half + 1;
        length = below ? half : length - half - 1;
    }
    return static_cast<int>(first - select_prob);
}

int Bench_Env::hold_tournament(int lo, int hi) const
{
    const int m = hi - lo;
    const int a = lo + rng::random_index(m);
    const int b = lo + rng::random_index(m);
    return m_pool[a].fitness < m_pool[b].fitness ? a : b;
}

void Bench_Env::select(Preservation rule, Sampling sampling)
{
    const std::int32_t p = m_population;
    if (p < 1 || !chromosomes)
        return;

    const std::int32_t count = rule == Preservation::Pure ? 0 : rng::random_index(p / 10);

    // Ranking needs the order; the elitist and extinctive rules need to know who is best.
    if (rule != Preservation::Pure || sampling == Sampling::Ranking)
        sort_population(this);
    // The population moves into the pool by trading gene arrays, not by copying: every slot is
    // filled again below, the elitist ones from the pool after the switch.
    for (std::int32_t i = 0; i < p; ++i)
        m_pool[i].swap(chromosomes[i]);

    int lo = 0;
    int hi = p;
    int first_slot = 0;
    switch (rule) {
    case Preservation::Pure:
        break;
    case Preservation::Elitist:
        // Slots 0 to n - 1 keep the n best: after the sort pool members 0 to n - 1.
        first_slot = count;
        for (std::int32_t slot = 0; slot < first_slot; ++slot)
            chromosomes[slot] = m_pool[slot];
        break;
    case Preservation::RightExtinctive:
        hi = p - count;
        break;
    case Preservation::LeftExtinctive:
        lo = count;
        break;
    }

    switch (sampling) {
    case Sampling::Proportional:
        build_proportional_table(lo, hi);
        for (std::int32_t slot = first_slot; slot < p; ++slot)
            chromosomes[slot] = m_pool[spin_roulette(lo, hi)];
        break;
    case Sampling::Ranking:
        build_ranking_table(lo, hi);
        for (std::int32_t slot = first_slot; slot < p; ++slot)
            chromosomes[slot] = m_pool[spin_roulette(lo, hi)];
        break;
    case Sampling::Tournament:
        for (std::int32_t slot = first_slot; slot < p; ++slot)
            chromosomes[slot] = m_pool[hold_tournament(lo, hi)];
        break;
    }
}

void Bench_Env::select_pure_proportional()
{
    select(Preservation::Pure, Sampling::Proportional);
}

void Bench_Env::select_pure_ranking()
{
    select(Preservation::Pure, Sampling::Ranking);
}

void Bench_Env::select_pure_tournament()
{
    select(Preservation::Pure, Sampling::Tournament);
}

void Bench_Env::select_elitist_proportional()
{
    select(Preservation::Elitist, Sampling::Proportional);
}

void Bench_Env::select_elitist_ranking()
{
    select(Preservation::Elitist, Sampling::Ranking);
}

void Bench_Env::select_elitist_tournament()
{
    select(Preservation::Elitist, Sampling::Tournament);
}

void Bench_Env::select_right_proportional()
{
    select(Preservation::RightExtinctive, Sampling::Proportional);
}

void Bench_Env::select_right_ranking()
{
    select(Preservation::RightExtinctive, Sampling::Ranking);
}

void Bench_Env::select_right_tournament()
{
    select(Preservation::RightExtinctive, Sampling::Tournament);
}

void Bench_Env::select_left_proportional()
{
    select(Preservation::LeftExtinctive, Sampling::Proportional);
}

void Bench_Env::select_left_ranking()
{
    select(Preservation::LeftExtinctive, Sampling::Ranking);
}

void Bench_Env::select_left_tournament()
{
    select(Preservation::LeftExtinctive, Sampling::Tournament);
}
