// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { Series, decadeTicks, linearTicks, shown, valueAxis } from "../../src/chart";

function series(rows: number[][]): Series {
  const s = new Series();
  s.append(Float64Array.from(rows.flat()));
  return s;
}

describe("chart", () => {
  it("grows its series past the first block without losing a point", () => {
    const s = new Series();
    for (let g = 0; g < 3000; ++g) s.append(Float64Array.of(g, g, g, g, g));
    assert.equal(s.length, 3000);
    assert.equal(s.at(0, 1), 0);
    assert.equal(s.at(1500, 4), 1500);
    assert.equal(s.at(2999, 0), 2999);
  });

  it("puts linear ticks on round numbers that cover the range", () => {
    const cases: [number, number, number[]][] = [
      [0, 1, [0, 0.2, 0.4, 0.6, 0.8, 1]],
      [0.1, 0.7, [0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7]],
      [-3, 47, [0, 10, 20, 30, 40]],
      [5, 5, [5]],
    ];
    for (const [low, high, want] of cases) assert.deepEqual(linearTicks(low, high), want, `${low}..${high}`);
  });

  it("puts logarithmic ticks on powers of ten", () => {
    assert.deepEqual(decadeTicks(1e-3, 10), [1e-3, 1e-2, 1e-1, 1, 10]);
    assert.ok(decadeTicks(1e-15, 1e5).length <= 11, "a wide range thins its decades");
  });

  it("shows the distance to the optimum on the log axis, the optimum and below on its floor", () => {
    // A negative optimum works the same way.
    assert.equal(shown(-3, -5, true, 1e-6), 2);
    assert.equal(shown(-5, -5, true, 1e-6), 1e-6);
    assert.equal(shown(-7, -5, true, 1e-6), 1e-6);
    assert.equal(shown(-7, -5, false, 1e-6), -7);
  });

  it("spans every figure and the optimum", () => {
    const s = series([
      [0, 10, 12, 20, 40],
      [1, 2, 3, 15, 30],
    ]);
    const linear = valueAxis(s, -1, false);
    assert.ok(linear.low <= -1 && linear.high >= 40);
    const log = valueAxis(s, -1, true);
    assert.ok(log.low <= 3 && log.high >= 41, `${log.low}..${log.high}`);
    const reached = valueAxis(series([[0, 0, 0, 0, 0]]), 0, true);
    assert.ok(reached.low > 0 && reached.high > reached.low, "a run at its optimum still has an axis");
    const flat = valueAxis(series([[0, 3, 3, 3, 3]]), NaN, false);
    assert.ok(flat.high > flat.low, "a flat run still has an axis");
  });
});
