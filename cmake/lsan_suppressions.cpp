// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Built into every program of a build with AddressSanitizer, so that the leak checker ignores
// leaks inside system libraries that are not ours to mend whether the program runs under ctest or
// by hand: a leak report always means a fault of ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libdbus\n";
}

// A clean run says nothing, not even which suppressions it used.
extern "C" const char *__lsan_default_options()
{
    return "print_suppressions=0";
}
