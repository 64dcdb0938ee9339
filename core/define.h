// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings of a run: one record, one global instance `define`.
//
// The window writes a field as soon as its control holds a valid value; the run reads most fields
// anew at every use, also while the window changes them. Each field is therefore read and written
// whole, as one atomic value with relaxed ordering, behind a wrapper that keeps the feel of a plain
// record: `define.population = 50;` and `int p = define.population;`.

#include <atomic>
#include <cstdint>

template<class T>
class Relaxed
{
public:
    constexpr Relaxed(T value = T{}) noexcept : m_value(value) { }
    Relaxed(const Relaxed &) = delete;

    Relaxed &operator=(T value) noexcept
    {
        m_value.store(value, std::memory_order_relaxed);
        return *this;
    }
    Relaxed &operator=(const Relaxed &other) noexcept { return *this = T(other); }
    operator T() const noexcept { return m_value.load(std::memory_order_relaxed); }
    T load() const noexcept { return *this; }

private:
    static_assert(std::atomic<T>::is_always_lock_free);
    std::atomic<T> m_value;
};

// Codes of `encode`: the position of the entry in the window's encoding list.
enum EncodeCode : std::int32_t { BinaryEncoding = 0, GrayEncoding = 1, NaiveEncoding = 2 };

class Define
{
public:
    Define();
    ~Define() = default;
    Define(const Define &) = delete;
    Define &operator=(const Define &) = delete;

    Relaxed<std::int32_t> codon_no;       // genes per chromosome: 0 to 100
    Relaxed<std::int32_t> population;     // chromosomes in the population: 1 to 1000
    Relaxed<double> upper;                // upper end of the start-up decode range
    Relaxed<double> lower;                // lower end of the start-up decode range
    Relaxed<float> crossover_rate;        // 0 to 1
    Relaxed<float> mutate_rate;           // 0 to 1
    Relaxed<float> mutate_range;          // noise amplitude in decoded units: 0 to the decode range
    Relaxed<std::int32_t> max_generation; // number of the last generation run: 0 to 10000
    Relaxed<std::int32_t> function_index; // row of function_specs: 0 to 10
    Relaxed<std::int32_t> encode;         // EncodeCode
    Relaxed<std::int32_t> selection;      // preservation rule * 3 + sampling rule: 0 to 11
    Relaxed<std::int32_t> crossover_op;   // 0 one point, 1 two point, 2 multi-point, 3 uniform, 4 none
    Relaxed<std::int32_t> mutation_op;    // 0 bit complement, 1 noise, 2 none
    Relaxed<std::int32_t> delay;          // pause after every generation, milliseconds: 0 to 10000
    Relaxed<double> object_value;         // known optimum of the current function and gene number
};

extern Define define;

// Sets the decode range from `define.lower` and `define.upper`. Runs once at program start, right
// after `define` is built, before any function has been chosen.
void init_decode_range();
