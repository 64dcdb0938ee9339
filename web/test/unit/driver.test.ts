// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import type { Run, Settings } from "../../src/core";
import { RunDriver } from "../../src/driver";
import { pointWidth } from "../../src/protocol";

// A run of `last` generations whose best improves every third generation; each generation
// moves the fake clock on by `cost` milliseconds.
function fakeRun(last: number, clock: { t: number }, cost: number) {
  let generation = 0;
  let over = false;
  let reason = "";
  const calls: string[] = [];
  const run: Run & { calls: string[]; refuse: string } = {
    calls,
    refuse: "",
    change(this: { refuse: string }) {
      return this.refuse;
    },
    step(n: number) {
      assert.equal(n, 1, "the driver makes one generation at a time");
      if (over) return false;
      generation += 1;
      clock.t += cost;
      if (generation >= last) {
        over = true;
        reason = `Last generation (${last}) reached`;
      }
      return !over;
    },
    terminate() {
      calls.push("terminate");
      over = true;
      reason = `Terminated at generation ${generation}`;
    },
    get generation() {
      return generation;
    },
    get bestSoFar() {
      return 100 - Math.floor(generation / 3);
    },
    get generationBest() {
      return 101 - Math.floor(generation / 3);
    },
    get average() {
      return 150;
    },
    get worst() {
      return 200;
    },
    get optimum() {
      return 0;
    },
    get improved() {
      return generation > 0 && generation % 3 === 0;
    },
    elapsed: 0,
    speed: 0,
    bestGenes: () => Float64Array.of(0.5, 1),
    geneText: (i: number) => `Gene ${i}`,
    stripSummary: () => "Best of two genes",
    geneShade: (i: number) => (i === 0 ? "#800000" : "#ff0000"),
    stopReason: () => reason,
    resultLine: () => (over ? `{"generations":${generation}}` : ""),
    seed: () => "42",
    delete: () => undefined,
  };
  return run;
}

const texts = { numberText: (v: number) => `<${v}>` };

function setUp(last: number, cost: number, delay = 0) {
  const clock = { t: 1000 };
  const run = fakeRun(last, clock, cost);
  const driver = new RunDriver(run, texts, () => clock.t, delay, 4);
  return { clock, run, driver };
}

function generationsIn(points: Float64Array): number[] {
  const out: number[] = [];
  for (let i = 0; i < points.length; i += pointWidth) out.push(points[i]);
  return out;
}

describe("RunDriver", () => {
  it("makes generations for one slice of time, then hands back", () => {
    const { driver, run } = setUp(1000, 1);
    assert.equal(driver.slice(), 0);
    assert.equal(run.generation, 4, "four generations of 1 ms fill a 4 ms slice");
    const slow = setUp(1000, 30);
    assert.equal(slow.driver.slice(), 0);
    assert.equal(slow.run.generation, 1, "a slow generation still makes progress, one a slice");
  });

  it("sends every generation's point once, in order, across frames", () => {
    const { driver } = setUp(10, 1);
    const seen: number[] = [];
    while (driver.runState === "running") {
      driver.slice();
      const frame = driver.takeFrame();
      if (frame) seen.push(...generationsIn(frame.points));
    }
    const last = driver.takeFrame();
    if (last) seen.push(...generationsIn(last.points));
    assert.deepEqual(seen, [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]);
  });

  it("gives no frame when nothing changed, and the strip only when the best improved", () => {
    const { driver } = setUp(100, 1);
    const first = driver.takeFrame();
    assert.ok(first?.strip, "the first frame carries the strip");
    assert.deepEqual(first.strip.shades, ["#800000", "#ff0000"]);
    assert.deepEqual(first.strip.texts, ["Gene 0", "Gene 1"]);
    assert.equal(driver.takeFrame(), null);
    driver.suspend();
    driver.step(); // generation 1: no improvement
    assert.equal(driver.takeFrame()?.strip, null);
    driver.step();
    driver.step(); // generation 3 improves
    assert.ok(driver.takeFrame()?.strip);
  });

  it("honours Suspend, Step, Resume and Terminate", () => {
    const { driver, run } = setUp(100, 1);
    driver.slice();
    const before = run.generation;
    driver.suspend();
    assert.equal(driver.slice(), null, "a suspended run makes nothing");
    assert.equal(run.generation, before);
    driver.step();
    assert.equal(run.generation, before + 1, "Step makes exactly one generation");
    assert.equal(driver.runState, "suspended");
    driver.resume();
    assert.equal(driver.slice(), 0);
    driver.terminate();
    driver.terminate();
    assert.deepEqual(run.calls, ["terminate"], "Terminate reaches the run once");
    const frame = driver.takeFrame();
    assert.equal(frame?.state, "over");
    assert.match(frame?.stopReason ?? "", /^Terminated at generation \d+$/);
    assert.ok(frame?.resultLine.startsWith("{"), "the result line comes with the end");
    driver.step();
    assert.equal(driver.slice(), null, "an ended run stays ended");
  });

  it("waits the delay after every generation", () => {
    const { driver, run } = setUp(100, 1, 0.25);
    assert.equal(driver.slice(), 250);
    assert.equal(run.generation, 1);
    // A delay changed while the run goes counts from the next generation; a change the run
    // refuses leaves the delay as it was.
    assert.equal(driver.change({ delay: 0 } as Settings), "");
    assert.equal(driver.slice(), 0);
    run.refuse = "Gene Number stays as it is while a run exists";
    assert.equal(driver.change({ delay: 1 } as Settings), run.refuse);
    assert.equal(driver.slice(), 0);
  });

  it("ends at once when the run has nothing to make", () => {
    const clock = { t: 0 };
    const run = fakeRun(0, clock, 1);
    run.step(1); // the fake ends on its first step: a run of generation 0 reports its end at once
    const driver = new RunDriver(run, texts, () => clock.t, 0);
    assert.equal(driver.runState, "over");
    assert.equal(driver.slice(), null);
  });
});
