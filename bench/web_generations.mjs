// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Generations per second of the browser's module under node, on the three workloads of
// bench/workloads.h, to set beside the native figures of `generations` (same workloads, same
// counts):
//   node bench/web_generations.mjs build/web-core/web/core/varnelo-core.js [rounds] [native generations]
// Given the native program (build/release/bench/generations), the two run in turn, round by round,
// so that the machine's load falls on both alike, and a table gives the medians and their ratio.
// The module's run stops at the function's optimum, where the native program's never does: a run
// that ends early is followed by the next seed's, so that every workload makes its full count of
// generations (the short start of a new run is counted in).
import { execFileSync } from "node:child_process";

import { loadCore } from "../web/core/tests/loadcore.mjs";

const core = await loadCore(process.argv[2] ?? "build/web-core/web/core/varnelo-core.js");
const rounds = Number(process.argv[3] ?? 3);
const native = process.argv[4];

function settingsOf(changes) {
  let settings = core.defaultSettings();
  for (const [name, text] of changes) {
    const outcome = core.change(settings, name, text);
    if (!outcome.ok) throw new Error(outcome.error);
    settings = outcome.value;
  }
  return settings;
}

const workloads = [
  // The window's start state: Uniary, 32 genes, 50 chromosomes, pure proportional, one point 0.6,
  // bit complement 0.01, binary encoding.
  { name: "defaults", generations: 10001, settings: settingsOf([]) },
  // Sphere, naive encoding, 5 genes, binary tournament, uniform crossover, noise 0.1.
  { name: "sphere_naive", generations: 10001,
    settings: settingsOf([["function", "sphere"], ["encoding", "naive"], ["sampling", "tournament"],
                          ["crossover", "uniform"]]) },
  // 1000 chromosomes of 100 genes on the Uniary function.
  { name: "large", generations: 201,
    settings: settingsOf([["population", "1000"], ["genes", "100"], ["generations", "200"]]) },
];

// Makes `count` generations, as a Web Worker would, a hundred at a time.
function generations(settings, count) {
  let made = 0;
  for (let seed = 1; made < count; ++seed) {
    const run = core.startRun(settings, String(seed)).value;
    while (run.step(Math.min(100, count - made - run.generation)) && made + run.generation < count) {}
    // Generations evaluated: the one that reached the optimum counts too (generation 0 is the
    // first). The result line says the same, but writing it (every number in its shortest exact
    // text, done by printf and strtod in this C library) costs as much as a short run's
    // generations, and a Web Worker writes it once per run, not per generation.
    made += run.stopReason() ? run.generation + 1 : run.generation;
    run.delete();
  }
  return made;
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const figures = new Map(workloads.map(({ name }) => [name, { web: [], native: [] }]));
for (let round = 1; round <= rounds; ++round) {
  for (const { name, generations: count, settings } of workloads) {
    const start = performance.now();
    const made = generations(settings, count);
    const seconds = (performance.now() - start) / 1000;
    figures.get(name).web.push(made / seconds);
    console.log(`${name}: ${made} generations in ${seconds.toFixed(3)} s, ` +
                `${(made / seconds).toFixed(0)} generations/s`);
    if (native) {
      // The native program counts to at most 10000.
      const line = execFileSync(native, [name, String(Math.min(count, 10000))]).toString();
      figures.get(name).native.push(Number(/ ([0-9.]+) generations\/s/.exec(line)[1]));
      console.log(`  native ${line.trim()}`);
    }
  }
}
if (native) {
  console.log("workload      web g/s  native g/s  web/native  (medians)");
  for (const [name, { web, native: n }] of figures)
    console.log(`${name.padEnd(12)} ${median(web).toFixed(0).padStart(8)} ${median(n).toFixed(0).padStart(11)}` +
                `  ${(median(web) / median(n)).toFixed(2).padStart(10)}`);
}
