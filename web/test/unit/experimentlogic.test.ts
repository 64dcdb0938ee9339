// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { jobsOf, jsonLines, missingJobs, poolSize } from "../../src/experimentlogic";

describe("experiment view logic", () => {
  it("leaves the page a core where there are more than two, and keeps at least one worker", () => {
    const cases: [number | undefined, number][] = [[undefined, 1], [0, 1], [1, 1], [2, 2], [3, 2], [8, 7], [NaN, 1]];
    for (const [cores, workers] of cases) assert.equal(poolSize(cores), workers, String(cores));
  });

  it("orders the runs arm by arm, run by run, and leaves the runs not made out of the file", () => {
    assert.deepEqual(jobsOf(2, 2), [
      { arm: 0, run: 0, slot: 0 }, { arm: 0, run: 1, slot: 1 },
      { arm: 1, run: 0, slot: 2 }, { arm: 1, run: 1, slot: 3 },
    ]);
    const lines: (string | undefined)[] = [];
    lines[3] = "d";
    lines[0] = "a";
    assert.equal(jsonLines(lines), "a\nd\n");
    assert.equal(jsonLines([]), "");
  });

  it("finds the runs still missing, each with its own run number, beyond the last line made too", () => {
    const lines: (string | undefined)[] = [];
    lines[1] = "b";
    lines[2] = "c";
    assert.deepEqual(missingJobs(lines, 2, 2), [{ arm: 0, run: 0, slot: 0 }, { arm: 1, run: 1, slot: 3 }]);
    assert.deepEqual(missingJobs(["a", "b"], 1, 2), []);
    assert.deepEqual(missingJobs([], 1, 1), [{ arm: 0, run: 0, slot: 0 }]);
  });
});
