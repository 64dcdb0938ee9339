// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the windows beside the main window learn of its runs, and the colour they paint genes in.

#include "stopreason.h"

#include <QColor>

class Bench_Env;

// What the main window passes on from its runs to the windows beside it. Every call is made on the
// main thread. runBest and runGeneration are made from inside show_best and show_generation,
// while the run is blocked: they may read any field of the run but must not keep it. Once the
// main window is closing, no call is made any more.
class RunWatcher
{
public:
    virtual ~RunWatcher() = default;
    // Train has made a new run and is about to start it: define holds the run's settings and
    // the decode range and objective are the run's.
    virtual void runStarted() = 0;
    virtual void runBest(const Bench_Env &run) = 0;
    virtual void runGeneration(const Bench_Env &run) = 0;
    // The current run has passed its end-of-run step, for `reason`.
    virtual void runFinished(const StopReason &reason) = 0;
};

// The colour of a gene's cell on the best-chromosome strip: red from 0 at decode_low to 255 at
// decode_high, black outside the range's colours (below it, or not a number).
QColor geneColor(double value);
