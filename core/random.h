// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The random source of the run thread.
//
// Each thread has its own generator state (xoshiro128++), seeded once per run. Two draws feed the
// whole program:
//   rng::rand()   an integer 0 to 32767 (real-valued draws use rand() * (1 / 32767.0), so both ends
//                 of a range are reachable);
//   rng::rand31() an integer 0 to 2^31 - 1 (indices, counts and bits);
// and random_index(n) is 0 without a draw for n == 0, else rand31() % n.
//
// A test can replace the current thread's source with a ScopedSource to script the exact draws an
// operation sees.

#include <cstdint>

namespace rng {

class Source
{
public:
    virtual ~Source() = default;
    virtual int rand() = 0; // 0 to 32767
    virtual std::int32_t rand31() = 0; // 0 to 2^31 - 1
};

// xoshiro128++ by Blackman and Vigna: small, fast, and passes BigCrush.
class Xoshiro128
{
public:
    // constexpr, so a thread's generator needs no dynamic initialisation and a draw no guard.
    constexpr explicit Xoshiro128(std::uint64_t seed = 0x5eed) noexcept { reseed(seed); }

    constexpr void reseed(std::uint64_t seed) noexcept
    {
        // splitmix64 spreads any seed, 0 included, over a state that is never all zero.
        const std::uint64_t a = splitmix64(seed);
        const std::uint64_t b = splitmix64(seed);
        m_s[0] = static_cast<std::uint32_t>(a);
        m_s[1] = static_cast<std::uint32_t>(a >> 32);
        m_s[2] = static_cast<std::uint32_t>(b);
        m_s[3] = static_cast<std::uint32_t>(b >> 32);
    }

    constexpr std::uint32_t next() noexcept
    {
        const std::uint32_t result = rotl(m_s[0] + m_s[3], 7) + m_s[0];
        const std::uint32_t t = m_s[1] << 9;
        m_s[2] ^= m_s[0];
        m_s[3] ^= m_s[1];
        m_s[1] ^= m_s[2];
        m_s[0] ^= m_s[3];
        m_s[2] ^= t;
        m_s[3] = rotl(m_s[3], 11);
        return result;
    }

private:
    static constexpr std::uint32_t rotl(std::uint32_t x, int k) noexcept
    {
        return (x << k) | (x >> (32 - k));
    }
    static constexpr std::uint64_t splitmix64(std::uint64_t &state) noexcept
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    std::uint32_t m_s[4] {};
};

namespace detail {
constinit inline thread_local Xoshiro128 generator;
constinit inline thread_local Source *replacement = nullptr;
} // namespace detail

inline int rand() noexcept
{
    if (detail::replacement) [[unlikely]]
        return detail::replacement->rand();
    return static_cast<int>(detail::generator.next() >> 17);
}

inline std::int32_t rand31() noexcept
{
    if (detail::replacement) [[unlikely]]
        return detail::replacement->rand31();
    return static_cast<std::int32_t>(detail::generator.next() >> 1);
}

inline std::int32_t random_index(std::int32_t n) noexcept
{
    return n == 0 ? 0 : rand31() % n;
}

// x % n for one n > 0 and any x below 2^32, by two multiplications instead of a division (Lemire,
// Kaser and Kurz, "Faster remainder by direct computation", 2019): exact for every such x and n.
// For loops that take many draws modulo the same number.
class Modulus
{
public:
    explicit constexpr Modulus(std::uint32_t n) noexcept
        : m_n(n)
        , m_factor(~std::uint64_t {0} / n + 1)
    { }
    constexpr std::uint32_t of(std::uint32_t x) const noexcept
    {
        __extension__ using Wide = unsigned __int128;
        return static_cast<std::uint32_t>((Wide {m_factor * x} * m_n) >> 64);
    }

private:
    std::uint64_t m_n;
    std::uint64_t m_factor;
};

// A burst of draws from this thread's source, for the operators' inner loops: the generator state
// is held in registers for the burst and handed back when it ends. It draws exactly what
// rng::rand(), rng::rand31() and rng::random_index() would, in the same order, and honours a replaced source; nothing
// else may draw on this thread while a burst lives.
class Burst
{
public:
    Burst() noexcept
        : m_replacement(detail::replacement)
        , m_generator(detail::generator)
    { }
    ~Burst()
    {
        if (!m_replacement)
            detail::generator = m_generator;
    }
    Burst(const Burst &) = delete;
    Burst &operator=(const Burst &) = delete;

    int rand() noexcept
    {
        if (m_replacement) [[unlikely]]
            return m_replacement->rand();
        return static_cast<int>(m_generator.next() >> 17);
    }
    std::int32_t rand31() noexcept
    {
        if (m_replacement) [[unlikely]]
            return m_replacement->rand31();
        return static_cast<std::int32_t>(m_generator.next() >> 1);
    }
    std::int32_t random_index(std::int32_t n) noexcept { return n == 0 ? 0 : rand31() % n; }

    // True when a ScopedSource replaces this thread's generator.
    bool replaced() const noexcept { return m_replacement != nullptr; }
    // Only while not replaced(): the generator's next 32-bit word, the draw that rand() would turn
    // into word >> 17 and rand31() into word >> 1. For loops that test a draw against a bound
    // without shifting it first.
    std::uint32_t next_word() noexcept { return m_generator.next(); }

private:
    Source *const m_replacement;
    Xoshiro128 m_generator;
};

// Seeds this thread's generator with a given number (reproducible runs).
void seed(std::uint64_t value) noexcept;

// Seeds this thread's generator from the current time in seconds and returns the seed used.
std::uint64_t seed_from_time() noexcept;

// Makes `source` this thread's random source for the life of the object; nestable.
class ScopedSource
{
public:
    explicit ScopedSource(Source &source) noexcept;
    ~ScopedSource();
    ScopedSource(const ScopedSource &) = delete;
    ScopedSource &operator=(const ScopedSource &) = delete;

private:
    Source *m_previous;
};

} // namespace rng
