// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "random.h"

#include <ctime>

namespace rng {

void seed(std::uint64_t value) noexcept
{
    detail::generator.reseed(value);
}

std::uint64_t seed_from_time() noexcept
{
    // Two calls within the same second get the same seed, so their runs draw the same numbers.
    const auto value = static_cast<std::uint64_t>(std::time(nullptr));
    seed(value);
    return value;
}

// The previous source is saved and restored on destruction, so nested scopes must end in reverse
// order.
ScopedSource::ScopedSource(Source &source) noexcept : m_previous(detail::replacement)
{
    detail::replacement = &source;
}

ScopedSource::~ScopedSource()
{
    detail::replacement = m_previous;
}

} // namespace rng
