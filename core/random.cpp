#include "random.h"

#include <ctime>

namespace rng {

namespace {
std::uint64_t splitmix64(std::uint64_t &state) noexcept
{
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
} // namespace

void Xoshiro128::reseed(std::uint64_t seed) noexcept
{
    // splitmix64 spreads any seed, 0 included, over a state that is never all zero.
    const std::uint64_t a = splitmix64(seed);
    const std::uint64_t b = splitmix64(seed);
    m_s[0] = static_cast<std::uint32_t>(a);
    m_s[1] = static_cast<std::uint32_t>(a >> 32);
    m_s[2] = static_cast<std::uint32_t>(b);
    m_s[3] = static_cast<std::uint32_t>(b >> 32);
}

void seed(std::uint64_t value) noexcept
{
    detail::generator.reseed(value);
}

std::uint64_t seed_from_time() noexcept
{
    const auto value = static_cast<std::uint64_t>(std::time(nullptr));
    seed(value);
    return value;
}

ScopedSource::ScopedSource(Source &source) noexcept : m_previous(detail::replacement)
{
    detail::replacement = &source;
}

ScopedSource::~ScopedSource()
{
    detail::replacement = m_previous;
}

} // namespace rng
