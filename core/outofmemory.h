#pragma once

// Ends the process when an allocation of genes, the population, the selection table or a
// selection's temporary population fails. Writes "Not enough memory! System halt!", a backspace and
// a line end to standard error in one write, and exits with status -1 (255 as the shell sees it) at
// once: no static destructors run and no other thread is waited for. Safe on any thread.
[[noreturn]] void out_of_memory() noexcept;
