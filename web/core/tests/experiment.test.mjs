// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Experiments in the browser's module: arms named and refused as the desktop does, the experiment
// file, arm runs whose result lines are varnelo-run --experiment's, and result files merged,
// checked and summarized as --summarize and the desktop's Experiment tab do.
//   VARNELO_CORE           the built varnelo-core.js
//   VARNELO_NATIVE_RUNNER  varnelo-run of a native build; without it the comparisons are skipped
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, describe, test } from "node:test";

import { loadCore } from "./loadcore.mjs";

const core = await loadCore(process.env.VARNELO_CORE);
const runner = process.env.VARNELO_NATIVE_RUNNER || "";
const noRunner = runner ? false : "VARNELO_NATIVE_RUNNER is not set";
const scratch = mkdtempSync(join(tmpdir(), "varnelo-experiment-"));
after(() => rmSync(scratch, { recursive: true, force: true }));

function typed(changes, from = core.defaultSettings()) {
  let settings = from;
  for (const [name, text] of changes) {
    const outcome = core.change(settings, name, text);
    assert.ok(outcome.ok, `${name} = ${text}: ${outcome.error}`);
    settings = outcome.value;
  }
  return settings;
}

const linesToo = { logGenerations: false, lines: true };

function value(outcome) {
  assert.ok(outcome.ok, outcome.error);
  return outcome.value;
}

// Three arms added as the page adds them: the base, then two changes of it.
const base = typed([["function", "griewank"], ["population", "20"], ["generations", "60"]]);
let arms = [];
for (const settings of [base, typed([["encoding", "gray"]], base),
                        typed([["mutation-rate", "0"]], base)])
  arms = value(core.addArm(arms, settings));
const runs = 5;
const runsText = String(runs);
const seed = "11";

// Every run of every arm made in the module, as the page's workers make them, in the runner's
// order: arm by arm, run by run.
function moduleLines(steps = 7) {
  const lines = [];
  for (let a = 0; a < arms.length; ++a) {
    for (let r = 0; r < runs; ++r) {
      const run = value(core.startArmRun(arms, a, runsText, seed, r));
      while (run.step(steps)) {}
      lines.push(run.resultLine());
      run.delete();
    }
  }
  return lines.join("\n") + "\n";
}

// The summary as the runner lays it out: names left-aligned, figures right-aligned, two spaces
// between columns, then the verdict after an empty line and the notes after another.
function laidOut(summary) {
  const table = [summary.columns, ...summary.rows];
  const width = (text) => [...text].length;
  const widths = summary.columns.map((_, c) => Math.max(...table.map((row) => width(row[c]))));
  const lines = table.map((row) => row.map((cell, c) => {
    const padding = " ".repeat(widths[c] - width(cell));
    return c === 0 ? cell + padding : padding + cell;
  }).join("  ").trimEnd());
  if (summary.verdicts.length) lines.push("", ...summary.verdicts);
  if (summary.notes.length) lines.push("", ...summary.notes.map((note) => `Note: ${note}`));
  return lines.join("\n") + "\n";
}

describe("arms", () => {
  test("arms are named by how they differ, and the same settings twice are refused", () => {
    assert.deepEqual(core.armNames(arms), ["Binary encoding, Mutation rate 0.01", "Gray encoding",
                                           "Mutation rate 0"]);
    const again = core.addArm(arms, typed([["encoding", "gray"]], base));
    assert.deepEqual(again, { ok: false, error: 'These settings are the arm "Gray encoding" already: ' +
                                                 "change a setting in the main window, then add the arm." });
    const named = [{ ...arms[0], name: "plain" }, ...arms.slice(1)];
    assert.deepEqual(core.armNames(named).slice(0, 2), ["plain", "Gray encoding"]);
    assert.equal(core.addArm(arms, { ...base, genes: 500 }).error,
                 "--genes: 500 is not between 0 and 100");
  });

  test("an arm is renamed as the desktop takes a typed name, and its runs follow it", () => {
    const renamed = value(core.renameArm(arms, 1, "  Gray  "));
    assert.deepEqual(core.armNames(renamed), ["Binary encoding, Mutation rate 0.01", "Gray", "Mutation rate 0"]);
    for (const back of ["", "Gray encoding"]) assert.equal(value(core.renameArm(renamed, 1, back))[1].name, "", back);
    const cases = [
      ["tab\there", /^Arm name: .*U\+0009/],
      ["Mutation rate 0", /^Arm name: "Mutation rate 0" is the name of arm 3 already\.$/],
    ];
    for (const [name, message] of cases) assert.match(core.renameArm(arms, 1, name).error, message, name);
    const made = (arm) => {
      const run = value(core.startArmRun(arms, arm, runsText, seed, 0));
      while (run.step(100)) {}
      const line = run.resultLine();
      run.delete();
      return line;
    };
    const lines = ["", made(1), made(2)];
    const moved = core.renamedLines(lines, "Gray encoding", "Gray");
    assert.deepEqual([moved[0], moved[2]], [lines[0], lines[2]], "the other arms' lines stay as they are");
    assert.equal(moved[1], lines[1].replace('"arm":"Gray encoding"', '"arm":"Gray"'));
  });

  test("an experiment goes to a file and back", () => {
    const toml = value(core.experimentToml(arms, runsText, seed, "Gray or not"));
    const read = value(core.readExperiment(toml, "study.toml"));
    assert.equal(read.title, "Gray or not");
    assert.equal(read.runs, runs);
    assert.equal(read.seed, seed);
    assert.deepEqual(read.arms.map((arm) => arm.settings), arms.map((arm) => arm.settings));
    assert.deepEqual(read.arms.map((arm) => arm.name), core.armNames(arms));
  });

  test("a bad plan or file is refused with its place", () => {
    const cases = [
      [core.experimentToml(arms, "0", seed, ""), /^--runs: 0 is not between 1 and 100000$/],
      [core.experimentToml(arms, "many", seed, ""), /^--runs: 'many' is not a whole number$/],
      [core.experimentToml(arms, runsText, "-1", ""), /^--seed: /],
      [core.experimentToml(arms, runsText, "9223372036854775806", ""), /^--seed: .*/],
      [core.experimentToml([], runsText, seed, ""), /no arms/],
      [core.readExperiment('runs = 5\n[[arm]]\nname = "a"\ngenes = 500\n', "study.toml"),
       /^study\.toml:4: genes: /],
      [core.readExperiment("runs = \n", "study.toml"), /^study\.toml:1: /],
      [core.startArmRun(arms, 3, runsText, seed, 0), /no arm 4/],
      [core.startArmRun(arms, 0, runsText, seed, runs), /no run 5 of 5/],
    ];
    for (const [outcome, message] of cases) {
      assert.equal(outcome.ok, false);
      assert.match(outcome.error, message);
    }
  });
});

describe("results", () => {
  const mine = moduleLines();

  test("a three-arm experiment's result lines are varnelo-run --experiment's, byte for byte",
       { skip: noRunner }, () => {
    const file = join(scratch, "study.toml");
    writeFileSync(file, value(core.experimentToml(arms, runsText, seed, "")));
    const results = join(scratch, "native.jsonl");
    execFileSync(runner, ["--experiment", file, "--results", results, "-q", "--jobs", "1"],
                 { stdio: "ignore" });
    assert.equal(mine, readFileSync(results, "utf8"));
    // The step size does not change a run.
    assert.equal(moduleLines(10000), mine);
  });

  test("the summary is varnelo-run --summarize's", { skip: noRunner }, () => {
    const results = join(scratch, "mine.jsonl");
    // Runs of the second file again, and two runs left out: merged and said missing.
    const lines = mine.trimEnd().split("\n");
    const first = lines.slice(0, 8).join("\n") + "\n";
    const second = lines.slice(6, 13).join("\n") + "\n";
    writeFileSync(results, first);
    writeFileSync(results + "2", second);
    const native = execFileSync(runner, ["--summarize", results, results + "2"]).toString();
    const files = [{ name: results, text: first }, { name: results + "2", text: second }];
    assert.equal(laidOut(value(core.summarizeResults(files, null, linesToo))), native);

    const checked = value(core.summarizeResults(files, arms, linesToo));
    assert.deepEqual(checked.rows.map((row) => row[0]), core.armNames(arms));
    assert.deepEqual(checked.missing, ["Mutation rate 0: runs 3–4 missing"]);
    assert.deepEqual(checked.pairColumns, ["Arms", "Seeds", "p (Holm)", "A12"]);
    assert.equal(checked.pairs.length, 3);
    assert.equal(checked.pairs[0][0], `${checked.rows[0][0]} / ${checked.rows[1][0]}`);
    // The merged lines written again byte for byte, each run once; against the arms each in its
    // place, the missing ones empty.
    assert.deepEqual(value(core.summarizeResults(files, null, linesToo)).lines, lines.slice(0, 13));
    assert.deepEqual(checked.lines, [...lines.slice(0, 13), "", ""]);
  });

  // The figures' rules are the native layer's; here, that they reach the page whole and in order.
  test("the charts' figures are the arms' runs", () => {
    const summary = value(core.summarizeResults([{ name: "mine.jsonl", text: mine }], arms, { logGenerations: false, lines: false }));
    const runsOf = mine.trimEnd().split("\n").map((line) => JSON.parse(line));
    const { names, finalBest, runLengths, bestSoFar } = summary.charts;
    assert.deepEqual(names, core.armNames(arms));
    assert.deepEqual(summary.lines, [], "lines only when asked for");
    for (const [a, box] of finalBest.boxes.entries()) {
      const own = runsOf.filter((run) => run.arm_index === a);
      const finals = own.map((run) => run.final_best).sort((x, y) => x - y);
      assert.equal(box.median, finals[2], "five runs: the third is the median");
      assert.equal(Number(finalBest.table.cells[a][2]), Number(finals[2].toPrecision(6)), "six digits, as the desktop's tables");
      const { generations, median } = bestSoFar.bands[a];
      assert.equal(generations[0], 0);
      assert.equal(generations.at(-1), Math.max(...own.map((run) => run.generations)) - 1);
      assert.ok(median.every((v, i) => i === 0 || v <= median[i - 1]), "a best so far never rises");
      const { generations: steps, shares } = runLengths.lines[a];
      assert.equal(steps.length, shares.length);
      assert.equal(steps.at(-1), runLengths.last);
    }
    assert.equal(finalBest.table.rows.length, arms.length);
    assert.match(finalBest.table.description, new RegExp(`^${names[0].replace(/[.()]/g, "\\$&")}: median `));
    const logarithmic = value(core.summarizeResults([{ name: "mine.jsonl", text: mine }], arms, { logGenerations: true, lines: false }));
    assert.equal(logarithmic.charts.bestSoFar.table.generationAxis, "Generation + 1 (logarithmic)");
    const none = value(core.summarizeResults([{ name: "mine.jsonl", text: runsOf.slice(0, 5).map((r) => JSON.stringify(r)).join("\n") }], arms,
                                             { logGenerations: false, lines: false }));
    assert.equal(none.charts.finalBest.boxes[1], null, "an arm without runs has no box");
    assert.deepEqual(none.charts.bestSoFar.bands[1].median, []);
    assert.deepEqual(none.charts.runLengths.lines[1].generations, []);
  });

  test("files that do not fit are refused in the desktop's words", () => {
    const lines = mine.trimEnd().split("\n");
    // The same run with another result.
    const other = lines[0].replace(/"final_best":[^,]*,/, '"final_best":1e9,');
    assert.notEqual(other, lines[0]);
    const foreign = JSON.parse(lines[0]);
    foreign.arm = "naive";
    const cases = [
      [[{ name: "a.jsonl", text: lines[0] + "\n{\n" }], null, /^a\.jsonl:2: /],
      [[{ name: "a.jsonl", text: JSON.stringify(foreign) + "\n" }], arms,
       /^The results hold runs of arm "naive", which is not an arm of this experiment/],
      [[{ name: "a.jsonl", text: lines[0] + "\n" }, { name: "b.jsonl", text: other + "\n" }], null,
       /a\.jsonl:1.*b\.jsonl:1|b\.jsonl:1.*a\.jsonl:1/],
    ];
    for (const [files, against, message] of cases) {
      const outcome = core.summarizeResults(files, against, linesToo);
      assert.equal(outcome.ok, false, JSON.stringify(files).slice(0, 80));
      assert.match(outcome.error, message);
    }
    assert.deepEqual(value(core.summarizeResults([], null, linesToo)).rows, []);
  });
});

describe("pace", () => {
  // The arithmetic is the native layer's; here, that the page's arrivals reach it as they are.
  test("the time left is the module's, from the arrivals in milliseconds", () => {
    assert.equal(core.timeLeft([], 5000, 10), "Time left: -");
    assert.equal(core.timeLeft([1000, 2000, 3000], 3000, 65), "Time left: 1 min 05 s");
    assert.equal(core.timeLeft([3000, 1000], 3000, 10), "Time left: -", "arrivals out of order");
    assert.equal(core.doneText(3.14), "Done in 3.1 s");
  });
});
