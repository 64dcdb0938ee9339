// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// Ends the process when an allocation of genes, the population, the selection table or a
// selection's temporary population fails. Writes "Not enough memory! System halt!", a backspace and
// a line end to standard error in one write, and exits with status -1 (255 as the shell sees it) at
// once: no static destructors run and no other thread is waited for. Safe on any thread.
[[noreturn]] void out_of_memory() noexcept;

// Test hook, null in the program. When set, each of the allocations above asks it first with the
// number of bytes it wants, and fails as if memory had run out when the answer is true; a test can
// so make one chosen allocation fail for real.
using AllocationRefusal = bool (*)(std::size_t bytes);
extern AllocationRefusal refuse_allocation;

// True when the hook is set and refuses `bytes`.
inline bool allocation_refused(std::size_t bytes) noexcept
{
    return refuse_allocation && refuse_allocation(bytes);
}
