// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's module under node: its messages are the runner's, its seeded runs are the runner's
// runs, the lessons load, and a lesson survives the trip through a link.
//   VARNELO_CORE           the built varnelo-core.js
//   VARNELO_LESSONS        data/lessons
//   VARNELO_NATIVE_RUNNER  varnelo-run of a native build; without it the comparisons with the
//                          runner itself are skipped
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { describe, test } from "node:test";

import { loadCore } from "./loadcore.mjs";

const core = await loadCore(process.env.VARNELO_CORE);
const runner = process.env.VARNELO_NATIVE_RUNNER || "";
const noRunner = runner
  ? false
  : "VARNELO_NATIVE_RUNNER is not set: configure with -DVARNELO_NATIVE_RUNNER=<release build>/tools/varnelo-run";

// What varnelo-run says on standard error for these arguments, without its name; "" when it
// accepts them.
function runnerSays(args) {
  try {
    execFileSync(runner, [...args, "--write-settings", "-"], { stdio: "pipe" });
    return "";
  } catch (error) {
    return error.stderr.toString().trim().replace(/^varnelo-run: /, "");
  }
}

// The settings after typing each [name, text] in turn, from the defaults.
function typed(changes) {
  let settings = core.defaultSettings();
  for (const [name, text] of changes) {
    const outcome = core.change(settings, name, text);
    assert.ok(outcome.ok, `${name} = ${text}: ${outcome.error}`);
    settings = outcome.value;
  }
  return settings;
}

function finish(run, stepSize) {
  while (run.step(stepSize)) {}
  const line = run.resultLine();
  run.delete();
  return line;
}

describe("settings", () => {
  // [what was typed before, the setting, the text, the runner's words]
  const bad = [
    [[], "genes", "abc", "--genes: 'abc' is not a whole number"],
    [[], "genes", "500", "--genes: 500 is not between 0 and 100"],
    [[], "genes", "", "--genes: the value is empty; give a whole number between 0 and 100"],
    [[], "population", "-3", "--population: -3 is not between 1 and 1000"],
    [[], "function", "foxholes",
     "--function: 'foxholes' is not one of uniary, sphere, griewank, shekel, michalewicz, " +
       "langerman, dejong1, dejong2, dejong3, dejong4, dejong5, their texts in the window, or 0 to 10"],
    [[], "crossover-rate", "2", "--crossover-rate: 2 is not between 0 and 1"],
    [[], "mutation-rate", "0,5", "--mutation-rate: '0,5' is not a number"],
    [[], "delay", "11", "--delay: 11 is not between 0 and 10"],
    [[], "mutation-range", "1e9", "--mutation-range: 1000000000 is not between 0 and 1 for The Uniary function"],
    [[["function", "shekel"]], "genes", "7",
     "--genes: 7 is not accepted for The Shekel's Foxholes; accepted: 5 or 10"],
    [[["encoding", "naive"]], "mutation", "bit", "--mutation: accepted under Naive encoding: noise or none"],
  ];

  test("a bad value is refused in the runner's words", () => {
    for (const [before, name, text, words] of bad) {
      const outcome = core.change(typed(before), name, text);
      assert.deepEqual(outcome, { ok: false, error: words }, `${name} = ${text}`);
    }
  });

  test("the runner says the same", { skip: noRunner }, () => {
    for (const [before, name, text, words] of bad) {
      const args = before.flatMap(([n, t]) => [`--${n}`, t]);
      assert.equal(runnerSays([...args, `--${name}`, text]), words, `${name} = ${text}`);
    }
  });

  test("check() judges a whole set as the runner does", () => {
    const shekel = { ...typed([["function", "shekel"]]), genes: 7 };
    assert.equal(core.check(shekel), "--genes: 7 is not accepted for The Shekel's Foxholes; accepted: 5 or 10");
    assert.equal(core.check(core.defaultSettings()), "");
    assert.match(core.check({}), /^--function: /);
    assert.match(core.check(null), /^--function: /);
    assert.equal(core.settingsToml({ ...core.defaultSettings(), function: 11 }), "");
  });

  test("a new function or encoding brings what the window brings with it", () => {
    // Whatever the order they are chosen in, as a settings file that gives only these two.
    const rules = core.rules();
    const functions = rules.find((r) => r.name === "function").choices;
    const encodings = rules.find((r) => r.name === "encoding").choices;
    for (const f of functions) {
      for (const e of encodings) {
        const file = core.readSettings(`function = "${f}"\nencoding = "${e}"\n`, "two.toml");
        assert.ok(file.ok, file.error);
        assert.deepEqual(typed([["function", f], ["encoding", e]]), file.value, `${f}, then ${e}`);
        assert.deepEqual(typed([["encoding", e], ["function", f]]), file.value, `${e}, then ${f}`);
      }
    }
  });

  test("settings go to a file and back unchanged", () => {
    const settings = typed([["function", "griewank"], ["encoding", "naive"], ["crossover-rate", "0.29"],
                            ["mutation-rate", "0.0123"], ["mutation-range", "0.7"], ["delay", "0.25"]]);
    const back = core.readSettings(core.settingsToml(settings), "back.toml");
    assert.deepEqual(back, { ok: true, value: settings });
  });

  test("the rules carry the window's names and lists", () => {
    const rules = core.rules();
    assert.deepEqual(rules.map((r) => r.name), Object.keys(core.defaultSettings()).map(
      (key) => key.replace(/[A-Z]/g, (c) => "-" + c.toLowerCase())));
    assert.equal(rules.find((r) => r.name === "encoding").choices[1], "Gary encoding");
    assert.equal(rules.find((r) => r.name === "sampling").choices[0], "Proporational");
    assert.equal(rules.find((r) => r.name === "mutation-rate").label, "Mutation Rate");
  });
});

describe("runs", () => {
  // Functions of every kind; a seed and the settings give the same bits in both builds.
  const cases = [
    { changes: [["function", "sphere"], ["generations", "300"]], seed: "1" },
    { changes: [["function", "sphere"], ["encoding", "naive"], ["sampling", "tournament"],
                ["crossover", "uniform"], ["generations", "300"]], seed: "7" },
    { changes: [["function", "uniary"], ["generations", "3000"]], seed: "2" }, // reaches the optimum
    { changes: [["function", "uniary"], ["preservation", "elitist"], ["sampling", "ranking"],
                ["mutation", "none"], ["generations", "200"]], seed: "18446744073709551615" },
    { changes: [["function", "dejong1"], ["encoding", "gray"], ["crossover", "two"],
                ["generations", "300"]], seed: "3" },
    { changes: [["function", "dejong3"], ["preservation", "right"], ["crossover", "multi"],
                ["generations", "300"]], seed: "4" },
    { changes: [["function", "shekel"], ["genes", "10"], ["preservation", "left"],
                ["sampling", "tournament"], ["generations", "300"]], seed: "5" },
    // Sine, cosine and the exponential come from core/portablemath.h in both builds.
    { changes: [["function", "griewank"], ["generations", "300"]], seed: "3" },
    { changes: [["function", "michalewicz"], ["encoding", "naive"], ["generations", "300"]], seed: "6" },
    { changes: [["function", "langerman"], ["encoding", "gray"], ["generations", "300"]], seed: "8" },
  ];

  test("a seeded run's result line is the runner's", { skip: noRunner }, () => {
    for (const [i, { changes, seed }] of cases.entries()) {
      const outcome = core.startRun(typed(changes), seed);
      assert.ok(outcome.ok, outcome.error);
      const mine = finish(outcome.value, [1, 7, 10000][i % 3]);
      const args = changes.flatMap(([n, t]) => [`--${n}`, t]);
      const native = execFileSync(runner, [...args, "--seed", seed, "--results", "-", "-q"],
                                  { stdio: ["ignore", "pipe", "ignore"] }).toString().trim();
      assert.equal(mine, native, JSON.stringify(changes));
    }
  });

  test("runs alive at once do not disturb one another", () => {
    const alone = cases.slice(0, 3).map(({ changes, seed }) =>
      finish(core.startRun(typed(changes), seed).value, 50));
    const runs = cases.slice(0, 3).map(({ changes, seed }) => core.startRun(typed(changes), seed).value);
    for (let going = true; going;) {
      going = false;
      for (const run of runs) going = run.step(1) || going;
    }
    assert.deepEqual(runs.map((run) => finish(run, 1)), alone);
  });

  test("a change in the middle of a run takes effect at the next generation; the population's shape stays", () => {
    const settings = typed([["function", "sphere"], ["generations", "300"]]);
    const plain = core.startRun(settings, "9").value;
    const changed = core.startRun(settings, "9").value;
    plain.step(100);
    changed.step(100);
    assert.equal(changed.change(core.change(settings, "population", "20").value),
                 "Population Size stays as it is while a run exists");
    assert.match(changed.change({ ...settings, mutationRate: 2 }), /mutation-rate/);
    assert.equal(changed.change(core.change(settings, "mutation", "none").value), "");
    // Up to the change the two runs are one; after it, no mutation makes another run.
    assert.equal(changed.generation, plain.generation);
    assert.notEqual(finish(changed, 50), finish(plain, 50));
    assert.deepEqual(core.rules().filter((rule) => rule.keptDuringRun).map((rule) => rule.name),
                     ["function", "encoding", "genes", "population"]);
  });

  test("read-outs follow the run, and Terminate ends it", () => {
    const run = core.startRun(typed([["function", "sphere"], ["genes", "5"]]), "11").value;
    assert.equal(run.stripSummary(), "No chromosome yet: press Train");
    assert.ok([run.bestSoFar, run.generationBest, run.average, run.worst].every(Number.isNaN));
    assert.equal(run.bestGenes().length, 0);
    assert.equal(run.stopReason(), "");
    assert.equal(run.geneText(0), "");
    assert.equal(run.step(20), true);
    assert.equal(run.generation, 20);
    assert.equal(run.seed(), "11");
    assert.ok(run.bestSoFar <= run.generationBest && run.generationBest <= run.average &&
              run.average <= run.worst);
    const genes = run.bestGenes();
    assert.equal(genes.length, 5);
    assert.equal(run.geneText(2), `Gene 2: ${core.numberText(genes[2])}`);
    assert.match(run.geneShade(4), /^rgb\(\d+, 0, 0\)$/);
    assert.equal(run.geneShade(5), "");
    assert.equal(run.geneShade(-1), "");
    assert.equal(run.stripSummary(),
                 `Best value ${core.numberText(run.bestSoFar)}; 5 genes; Left and Right read them one by one`);
    assert.equal(run.resultLine(), "");
    run.terminate();
    assert.equal(run.stopReason(), "Terminated at generation 19");
    assert.equal(run.step(1), false);
    assert.equal(JSON.parse(run.resultLine()).generations, 20);
    run.delete();
  });

  test("the gene shades run from black at the low end to red at the high end", () => {
    const run = core.startRun(typed([["function", "sphere"], ["encoding", "naive"], ["genes", "100"],
                                     ["generations", "0"]]), "5").value;
    run.step(1);
    const genes = Array.from(run.bestGenes());
    const shade = (i) => Number(/^rgb\((\d+), 0, 0\)$/.exec(run.geneShade(i))[1]);
    const order = genes.map((value, i) => [value, i]).sort((a, b) => a[0] - b[0]);
    for (let k = 1; k < order.length; ++k)
      assert.ok(shade(order[k - 1][1]) <= shade(order[k][1]));
    assert.ok(shade(order[0][1]) < 30 && shade(order.at(-1)[1]) > 225);
    run.delete();
  });

  test("a bad seed or bad settings start nothing", () => {
    assert.deepEqual(core.startRun(core.defaultSettings(), "18446744073709551616"),
                     { ok: false, error: "--seed: 18446744073709551616 is not between 0 and 18446744073709551615" });
    assert.deepEqual(core.startRun(core.defaultSettings(), "-1"),
                     { ok: false, error: "--seed: -1 is not between 0 and 18446744073709551615" });
    assert.deepEqual(core.startRun({ ...core.defaultSettings(), population: 0 }, "1"),
                     { ok: false, error: "--population: 0 is not between 1 and 1000" });
    const fresh = core.startRun(core.defaultSettings(), "");
    assert.ok(fresh.ok);
    assert.match(fresh.value.seed(), /^\d+$/);
    fresh.value.delete();
  });

  test("numbers are written as the window's read-outs write them", () => {
    assert.deepEqual([0.1 + 0.2, 1e300, -0.5, 0, 123456789012345678].map((x) => core.numberText(x)),
                     ["0.3", "1E300", "-0.5", "0", "1.23456789012346E17"]);
  });
});

describe("lessons", () => {
  const folder = process.env.VARNELO_LESSONS;
  const files = readdirSync(folder).filter((name) => name.endsWith(".toml")).sort();

  test("every built-in lesson loads, as the program's files", () => {
    assert.deepEqual(core.lessonIds(), files.map((name) => name.replace(/\.toml$/, "")));
    for (const id of core.lessonIds()) {
      const lesson = core.lesson(id);
      assert.ok(lesson.ok, lesson.error);
      assert.equal(lesson.value.id, id);
      assert.ok(lesson.value.title && lesson.value.text, id);
      assert.equal(core.check(lesson.value.settings), "", id);
      const text = readFileSync(join(folder, `${id}.toml`), "utf8");
      assert.deepEqual(core.readLesson(text, `${id}.toml`).value, { ...lesson.value, id: null });
    }
    assert.deepEqual(core.lesson("11-none"), { ok: false, error: "no built-in lesson is named '11-none'" });
  });

  test("a broken lesson says file:line: key: what", () => {
    const cases = [
      ['title = "T"\ntext = "x"\ngenes = "five"\n',
       'bad.toml:3: genes: expected a whole number between 0 and 100, found "five"'],
      ['title = "T"\nmutation_rate = 0.1\n', "bad.toml:2: mutation_rate: unknown key"],
      ['function = "shekel"\n\n[[arm]]\nname = "a"\ngenes = 7\n',
       "bad.toml:5: genes: 7 is not accepted for The Shekel's Foxholes; accepted: 5 or 10"],
    ];
    for (const [text, error] of cases)
      assert.deepEqual(core.readLesson(text, "bad.toml"), { ok: false, error });
    assert.match(core.readLesson("title = \n", "bad.toml").error, /^bad\.toml:1: /);
  });

  test("a lesson goes through a link and back", () => {
    const texts = files.map((name) => readFileSync(join(folder, name), "utf8"));
    texts.push('title = "Größe – 大小"\ntext = "ünïcödé ✓"\nfunction = "sphere"\n', "title = \"x\"\n");
    for (const text of texts) {
      const link = core.linkOfLesson(text);
      assert.match(link, /^[A-Za-z0-9_-]+$/);
      assert.deepEqual(core.lessonFromLink(link), core.readLesson(text, "lesson link"));
    }
  });

  test("a broken link gives one message", () => {
    const good = core.linkOfLesson('title = "x"\ntext = "y"\n');
    for (const param of ["", good.slice(0, -1) + "$", good + "A", good.slice(0, 5) + "%20" + good.slice(5),
                         "A".repeat(2000000), core.linkOfLesson("title = [\n")]) {
      const outcome = core.lessonFromLink(param);
      assert.equal(outcome.ok, false, param.slice(0, 40));
      assert.match(outcome.error, /^lesson link(:\d+)?: [^\n]+$/, param.slice(0, 40));
    }
  });
});
