// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { geneAfterKey, lessonAddress, lessonRequest, paragraphs, settingKey, tableRows } from "../../src/pagelogic";

describe("page logic", () => {
  it("maps the runner's option names onto the settings' fields", () => {
    const cases: [string, string][] = [
      ["function", "function"],
      ["crossover-rate", "crossoverRate"],
      ["mutation-range", "mutationRange"],
      ["generations", "generations"],
    ];
    for (const [name, key] of cases) assert.equal(settingKey(name), key);
  });

  it("reads the lesson the address asks for, and makes the address again", () => {
    assert.deepEqual(lessonRequest(""), { kind: "none" });
    assert.deepEqual(lessonRequest("?lesson=02-gray-binary-sphere"), { kind: "builtin", id: "02-gray-binary-sphere" });
    assert.deepEqual(lessonRequest("?lesson=x&l=abc_-"), { kind: "link", param: "abc_-" });
    const page = "http://127.0.0.1:8080/varnelo/?lesson=old#top";
    assert.equal(lessonAddress(page, { kind: "builtin", id: "03 a&b" }), "http://127.0.0.1:8080/varnelo/?lesson=03+a%26b");
    const carried = "eJxLy-_PAQAA_w";
    const link = lessonAddress(page, { kind: "link", param: carried });
    assert.equal(link, `http://127.0.0.1:8080/varnelo/?l=${carried}`);
    assert.deepEqual(lessonRequest(new URL(link).search), { kind: "link", param: carried }, "the round trip keeps the value");
  });

  it("moves along the strip's genes by key, and stops at its ends", () => {
    const cases: [string, number, number | null][] = [
      ["ArrowRight", 3, 4],
      ["ArrowRight", 9, 9],
      ["ArrowLeft", 0, 0],
      ["ArrowLeft", 5, 4],
      ["Home", 7, 0],
      ["End", 2, 9],
      ["PageDown", 5, 9],
      ["a", 5, null],
    ];
    for (const [key, from, to] of cases) assert.equal(geneAfterKey(key, from, 10), to, `${key} from ${from}`);
    assert.equal(geneAfterKey("End", 0, 0), null, "a strip without genes takes no key");
  });

  it("lists every point in the table up to its limit, then every k-th on a round step and the last", () => {
    assert.deepEqual(tableRows(0), { rows: [], every: 1 });
    assert.deepEqual(tableRows(4, 10).rows, [0, 1, 2, 3]);
    const cases: [number, number, number][] = [
      [10, 10, 1],
      [11, 10, 2],
      [101, 10, 20],
      [10000, 100, 100],
      [10001, 100, 200],
    ];
    for (const [count, most, every] of cases) {
      const table = tableRows(count, most);
      assert.equal(table.every, every, `${count} points in ${most} rows`);
      assert.ok(table.rows.length <= most + 1);
      assert.equal(table.rows[0], 0);
      assert.equal(table.rows[table.rows.length - 1], count - 1, "the last point is always listed");
    }
    const before = tableRows(950).rows;
    const after = tableRows(980).rows;
    assert.deepEqual(after.slice(0, before.length - 1), before.slice(0, -1), "a growing run keeps its rows");
  });

  it("parts a lesson's text into paragraphs at blank lines", () => {
    assert.deepEqual(paragraphs("\nOne line\nand more.\n\n  \nTwo.\n"), ["One line and more.", "Two."]);
  });
});
