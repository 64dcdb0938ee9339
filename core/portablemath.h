// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The C library's functions that the run and the statistics call, in one implementation for every
// build, so that a seeded run and its summary come out the same to the last bit on the desktop
// (glibc) and in the browser (emscripten's musl).
//
// The code is musl's (src/math, as emscripten 3.1.6 ships it: fdlibm's sin, cos and erfc, Arm's
// exp and pow), compiled in plain double arithmetic: the Qt-free layers are built with
// -ffp-contract=off, so no a * b + c becomes a fused multiply-add, and x86-64 and WebAssembly have
// no extended precision. The results are musl's bit for bit, within an ulp of the true value
// (exp 0.51, pow 0.54, sin and cos below 1), in round-to-nearest. No errno is set and no
// floating-point exception is raised on purpose. sqrt, floor, round and the basic operations
// are exact in IEEE arithmetic and stay std::.

namespace pmath {

double sin(double x);
double cos(double x);
double exp(double x);
double pow(double x, double y);
double erfc(double x);

} // namespace pmath
