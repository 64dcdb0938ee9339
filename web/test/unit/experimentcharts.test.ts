// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { armColour, span } from "../../src/experimentcharts";

describe("experiment charts", () => {
  it("colours the arms in the desktop's palette, around again after eight", () => {
    assert.equal(armColour(0), "#0072b2");
    assert.equal(armColour(1), "#d55e00");
    assert.equal(armColour(8), armColour(0));
  });

  it("gives the value axis room, also for one value or none", () => {
    const cases: [number[], { low: number; high: number }][] = [
      [[0, 10], { low: -0.5, high: 10.5 }],
      [[3, 3], { low: 2.45, high: 3.55 }],
      [[], { low: 0, high: 1 }],
      [[NaN, Infinity], { low: 0, high: 1 }],
    ];
    for (const [values, want] of cases) {
      const got = span(values);
      assert.ok(Math.abs(got.low - want.low) < 1e-12 && Math.abs(got.high - want.high) < 1e-12, JSON.stringify(values));
    }
  });
});
