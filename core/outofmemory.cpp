// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "outofmemory.h"

#include <unistd.h>

AllocationRefusal refuse_allocation = nullptr;

void out_of_memory() noexcept
{
    static constexpr char message[] = "Not enough memory! System halt!\b\n";
    // One write: the text must not interleave with anything another thread prints. Nothing useful
    // can be done if it fails.
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(-1);
}
