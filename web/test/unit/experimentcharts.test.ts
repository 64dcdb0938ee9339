// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { armColour, armSwatch, shortName } from "../../src/experimentcharts";

describe("experiment charts", () => {
  it("colours the arms in the desktop's palette, around again after eight", () => {
    assert.equal(armColour(0), "#0072b2");
    assert.equal(armColour(1), "#d55e00");
    assert.equal(armColour(8), armColour(0));
  });

  it("draws each legend swatch with its arm's dashes, the gaps left clear", () => {
    const cases: [number, string][] = [
      [0, "#0072b2"],
      [1, "repeating-linear-gradient(to right, #d55e00 0px 6px, transparent 6px 10px)"],
      [3, "repeating-linear-gradient(to right, #815900 0px 8px, transparent 8px 11px, #815900 11px 13px, transparent 13px 16px)"],
      [4, "#cc79a7"],
    ];
    for (const [arm, want] of cases) assert.equal(armSwatch(arm), want, `arm ${arm}`);
  });

  it("shortens only names too long for a label", () => {
    const cases: [string, string][] = [
      ["", ""],
      ["x".repeat(28), "x".repeat(28)],
      ["x".repeat(29), `${"x".repeat(27)}…`],
    ];
    for (const [name, want] of cases) assert.equal(shortName(name), want, name);
  });
});
