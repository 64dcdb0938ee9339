// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import type { ArmStyle } from "../../src/core";
import { armSwatch, generationX, shortName, styleOf } from "../../src/experimentcharts";

describe("experiment charts", () => {
  const styles: ArmStyle[] = [
    { colour: "#0072b2", dash: "solid", markers: false },
    { colour: "#d55e00", dash: "dash", markers: false },
    { colour: "#815900", dash: "dashDot", markers: true },
  ];

  it("takes the arms' styles in turn, around again after the last", () => {
    assert.equal(styleOf(styles, 1), styles[1]);
    assert.equal(styleOf(styles, 3), styles[0]);
  });

  it("draws each legend swatch with its arm's dashes, the gaps left clear", () => {
    const cases: [number, string][] = [
      [0, "#0072b2"],
      [1, "repeating-linear-gradient(to right, #d55e00 0px 8px, transparent 8px 12px)"],
      [2, "repeating-linear-gradient(to right, #815900 0px 8px, transparent 8px 12px, #815900 12px 14px, transparent 14px 18px)"],
    ];
    for (const [arm, want] of cases) assert.equal(armSwatch(styles[arm]), want, `arm ${arm}`);
  });

  it("shortens only names too long for a label", () => {
    const cases: [string, string][] = [
      ["", ""],
      ["x".repeat(28), "x".repeat(28)],
      ["x".repeat(29), `${"x".repeat(27)}…`],
    ];
    for (const [name, want] of cases) assert.equal(shortName(name), want, name);
  });

  it("draws generation g at g + 1 on a logarithmic axis", () => {
    assert.equal(generationX(0, true), 1);
    assert.equal(generationX(0, false), 0);
  });
});
