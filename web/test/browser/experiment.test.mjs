// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Experiment view in a real browser: three arms made from the run view's settings, their runs
// made by the pool of workers, the exported JSON Lines and the summary against varnelo-run's,
// refusals, accessibility and screenshots.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { open, root, setSetting, shots, text } from "./harness.mjs";

const require = createRequire(import.meta.url);
const axeSource = require.resolve("axe-core/axe.min.js");
const runner =
  process.env.VARNELO_RUN ||
  [join(root, "build", "release", "tools", "varnelo-run")].find((path) => existsSync(path));
const noRunner = !runner && "no varnelo-run: build the release preset or set VARNELO_RUN";

let browser;
const scratch = mkdtempSync(join(tmpdir(), "varnelo-experiment-page-"));
before(async () => {
  browser = await open();
  mkdirSync(shots, { recursive: true });
});
after(async () => {
  assert.deepEqual(browser?.errors ?? [], [], "no uncaught error in the page");
  await browser?.close();
  rmSync(scratch, { recursive: true, force: true });
});

async function axe(page) {
  await page.addScriptTag({ path: axeSource });
  return page.evaluate(async () => {
    const result = await globalThis.axe.run(document, { runOnly: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "best-practice"] });
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
  });
}

// What a download button saves, as text.
async function downloaded(page, selector) {
  const [download] = await Promise.all([page.waitForEvent("download"), page.click(selector)]);
  const path = join(scratch, download.suggestedFilename());
  await download.saveAs(path);
  return readFileSync(path, "utf8");
}

// Three arms added as a person adds them: the base, Gray code, no mutation rate.
async function threeArms(page) {
  await setSetting(page, "function", "The Griewank's function");
  await setSetting(page, "population", "20");
  await setSetting(page, "generations", "60");
  await page.click("#add-arm");
  await setSetting(page, "encoding", "Gary encoding");
  await page.click("#add-arm");
  await setSetting(page, "encoding", "Binary encoding");
  await setSetting(page, "mutation-rate", "0");
  await page.click("#add-arm");
  await page.fill("#runs-per-arm", "6");
  await page.fill("#first-seed", "11");
}

// The summary asked for last is shown: its worker has answered.
async function settled(page) {
  await page.waitForFunction(() => document.querySelector("#experiment-results")?.getAttribute("aria-busy") !== "true",
                             null, { timeout: 60000 });
}

// Until the runs are all made, and their summary shown.
async function done(page, timeout = 60000) {
  await page.waitForFunction(() => /Done in/.test(document.querySelector("#experiment-progress-text")?.textContent ?? ""),
                             null, { timeout });
  await settled(page);
}

// Run, then Cancel as the first run comes in, from inside the page, before the others are made.
async function runThenCancel(page) {
  await page.evaluate(() => new Promise((resolve) => {
    const progress = document.querySelector("#experiment-progress-text");
    new MutationObserver((_, observer) => {
      if (!/Time left/.test(progress.textContent)) return;
      observer.disconnect();
      document.querySelector("#cancel-experiment").click();
      resolve();
    }).observe(progress, { childList: true, characterData: true, subtree: true });
    document.querySelector("#run-experiment").click();
  }));
}

async function runAll(page) {
  await page.click("#run-experiment");
  await done(page);
}

// Where each arm's colour is drawn on a chart's canvas: the mean x of its pixels, or null where
// the arm is not drawn at all.
async function armsDrawn(page, id, colours) {
  return page.locator(`#${id}-chart`).evaluate((canvas, colours) => {
    const { data, width } = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
    const rgb = colours.map((c) => [1, 3, 5].map((i) => parseInt(c.slice(i, i + 2), 16)));
    const sums = colours.map(() => [0, 0]);
    for (let p = 0; p < data.length; p += 4) {
      const a = rgb.findIndex(([r, g, b]) => Math.abs(data[p] - r) + Math.abs(data[p + 1] - g) + Math.abs(data[p + 2] - b) < 30);
      if (a >= 0 && data[p + 3] > 200) sums[a] = [sums[a][0] + ((p / 4) % width), sums[a][1] + 1];
    }
    return sums.map(([x, n]) => (n > 20 ? x / n : null));
  }, colours);
}

// The charts show each of the three arms in its colour, the boxes in the arms' order. (No run of
// these reaches the optimum: the run lengths' lines lie on the axis, one over the other.)
async function chartsDrawn(page, when) {
  const colours = ["#0072b2", "#d55e00", "#006f50"];
  for (const id of ["final-best", "best-so-far"]) {
    const xs = await armsDrawn(page, id, colours);
    assert.ok(xs.every((x) => x !== null), `${id} ${when}: every arm drawn: ${xs}`);
    if (id === "final-best") assert.ok(xs[0] < xs[1] && xs[1] < xs[2], `${id} ${when}: a box per arm, in order: ${xs}`);
  }
}

// The table as varnelo-run --summarize lays it out.
async function laidOut(page) {
  return page.evaluate(() => {
    const rows = [...document.querySelectorAll("#summary-table tr")].map((tr) => [...tr.children].map((c) => c.textContent));
    const width = (t) => [...t].length;
    const widths = rows[0].map((_, c) => Math.max(...rows.map((r) => width(r[c]))));
    const lines = rows.map((r) => r.map((cell, c) => {
      const pad = " ".repeat(widths[c] - width(cell));
      return c === 0 ? cell + pad : pad + cell;
    }).join("  ").trimEnd());
    const verdicts = [...document.querySelectorAll("#verdict p")].map((p) => p.textContent);
    if (verdicts.length) lines.push("", ...verdicts);
    return lines.join("\n") + "\n";
  });
}

describe("the experiment view", () => {
  it("runs three arms in workers as varnelo-run --experiment does, and summarizes them as --summarize", { skip: noRunner }, async () => {
    const page = await browser.page();
    await threeArms(page);
    assert.deepEqual(await page.locator("#arm-list option").allInnerTexts(),
                     ["Binary encoding, Mutation rate 0.01", "Gray encoding", "Mutation rate 0"]);
    await runAll(page);
    const lines = await downloaded(page, "#export-results");
    const toml = await downloaded(page, "#export-experiment");
    writeFileSync(join(scratch, "study.toml"), toml);
    const native = join(scratch, "native.jsonl");
    execFileSync(runner, ["--experiment", join(scratch, "study.toml"), "--results", native, "-q"], { stdio: "ignore" });
    assert.equal(lines, readFileSync(native, "utf8"), "the JSON Lines, byte for byte");
    const summary = execFileSync(runner, ["--summarize", native], { encoding: "utf8" });
    assert.equal(await laidOut(page), summary, "the table and the verdict");
    assert.equal(await page.isVisible("#pairs"), true, "three arms show every pair");
    assert.equal(await page.locator("#pairs-table tbody tr").count(), 3);
    assert.deepEqual(await axe(page), [], "no accessibility violations with the results shown");
    await chartsDrawn(page, "after the runs");
    // Each chart has a table in its place, from the keyboard too.
    for (const id of ["final-best", "run-length", "best-so-far"]) {
      assert.match(await page.getAttribute(`#${id}-chart`, "aria-label"), /Binary encoding, Mutation rate 0\.01: /);
      await page.focus(`#${id}-toggle`);
      await page.keyboard.press("Enter");
      assert.equal(await page.isHidden(`#${id}-chart`), true);
      assert.equal(await page.getAttribute(`#${id}-toggle`, "aria-pressed"), "true");
      // A row per arm, or (run lengths) at least the first and the last generation.
      assert.ok(await page.locator(`#${id}-table tbody tr`).count() >= (id === "run-length" ? 2 : 3), id);
    }
    assert.deepEqual(await page.locator("#final-best-table tbody th").allInnerTexts(),
                     await page.locator("#arm-list option").allInnerTexts());
    assert.deepEqual(await axe(page), [], "nor with the charts as tables");
    for (const id of ["final-best", "run-length", "best-so-far"]) await page.click(`#${id}-toggle`);
    await chartsDrawn(page, "shown again after the tables");
    await page.check("#log-generations");
    await settled(page);
    await chartsDrawn(page, "on logarithmic generations");
    // On a narrow screen the arms' table scrolls in its own labelled region, by the keyboard too,
    // and the page itself does not.
    await page.setViewportSize({ width: 768, height: 1024 });
    const region = page.locator("#summary-table").locator("xpath=..");
    assert.equal(await region.getAttribute("role"), "region");
    assert.equal(await region.getAttribute("tabindex"), "0");
    const widths = await region.evaluate((e) => [e.clientWidth, e.scrollWidth, document.documentElement.scrollWidth]);
    assert.ok(widths[1] > widths[0], `the table is wider than its region at 768 px: ${widths}`);
    assert.equal(widths[2], 768, "the page does not scroll sideways");
    await region.focus();
    await page.keyboard.press("ArrowRight");
    await region.evaluate((e) => new Promise((resolve) => {  // the arrow keys scroll the focused region
      const seen = () => (e.scrollLeft > 0 ? resolve() : requestAnimationFrame(seen));
      seen();
    }));
    await region.evaluate((e) => { e.scrollLeft = 0; e.blur(); });
    assert.deepEqual(await axe(page), [], "nor on a narrow screen");
    for (const [width, height] of [[1366, 768], [768, 1024]]) {
      await page.setViewportSize({ width, height });
      await page.evaluate(() => document.getElementById("experiment").scrollIntoView({ block: "start" }));
      await page.screenshot({ path: join(shots, `experiment-${width}x${height}.png`) });
      await page.evaluate(() => document.getElementById("final-best-heading").scrollIntoView({ block: "start" }));
      await page.screenshot({ path: join(shots, `experiment-charts-${width}x${height}.png`) });
    }
    // Renamed, an arm keeps its results, under its new name.
    await page.selectOption("#arm-list", { index: 1 });
    assert.equal(await page.inputValue("#arm-name"), "Gray encoding");
    await page.fill("#arm-name", "Gray");
    await page.press("#arm-name", "Enter");
    await settled(page);
    assert.deepEqual(await page.locator("#summary-table tbody th").allInnerTexts(),
                     ["Binary encoding, Mutation rate 0.01", "Gray", "Mutation rate 0"]);
    assert.match(await downloaded(page, "#export-results"), /"arm":"Gray","arm_index":1,/);
    await page.close();
  });

  it("refuses an arm twice, a bad plan and foreign result files, in the module's words", async () => {
    const page = await browser.page();
    await page.click("#add-arm");
    await page.click("#add-arm");
    const message = page.locator("#experiment-message");
    assert.equal(await message.getAttribute("role"), "alert");
    assert.match(await message.innerText(), /^These settings are the arm "Base" already/);
    assert.equal(await page.locator("#arm-list option").count(), 1, "nothing was added");
    await page.fill("#runs-per-arm", "0");
    await page.click("#run-experiment");
    assert.equal(await message.innerText(), "--runs: 0 is not between 1 and 100000");
    assert.equal(await page.isDisabled("#cancel-experiment"), true, "nothing runs");
    const foreign = join(scratch, "foreign.jsonl");
    writeFileSync(foreign, '{"format":2,"arm":"naive"}\n');
    await page.setInputFiles("#result-files", foreign);
    await page.waitForFunction(() => /^foreign\.jsonl:1: /.test(document.querySelector("#experiment-message")?.textContent ?? ""));
    assert.equal(await page.isHidden("#experiment-results"), true, "no results shown");
    // Remove by the keyboard.
    await page.focus("#arm-list");
    await page.keyboard.press("Delete");
    assert.equal(await page.locator("#arm-list option").count(), 0);
    assert.equal(await page.isDisabled("#run-experiment"), true);
    await page.close();
  });

  it("cancels the runs and keeps those made, then opens them again merged", async () => {
    const page = await browser.page();
    await threeArms(page);
    await setSetting(page, "generations", "3000");
    await page.click("#add-arm");
    await page.fill("#runs-per-arm", "40");
    await runThenCancel(page);
    assert.match(await text(page, "#experiment-progress-text"), /^\d+ of 160 runs\. Cancelled$/);
    await settled(page);
    assert.equal(await page.isEnabled("#run-experiment"), true);
    assert.match(await text(page, "#experiment-notes"), /missing/);
    const lines = await downloaded(page, "#export-results");
    const path = join(scratch, "part.jsonl");
    writeFileSync(path, lines);
    const made = lines.trimEnd().split("\n").length;
    await page.setInputFiles("#result-files", [path, path]);
    await page.waitForFunction(() => document.querySelector("#experiment-progress-text")?.textContent === "Opened");
    assert.equal(await page.isHidden("#experiment-message"), true);
    const counts = await page.locator("#summary-table tbody tr td:nth-child(2)").allInnerTexts();
    assert.equal(counts.map(Number).reduce((a, b) => a + b, 0), made, "a run in both files counts once");
    await page.close();
  });

  it("exports opened result files as the module merges them, and makes the runs they lack", { skip: noRunner }, async () => {
    let page = await browser.page();
    await threeArms(page);
    const study = join(scratch, "gaps.toml");
    writeFileSync(study, await downloaded(page, "#export-experiment"));
    await page.close();
    const native = join(scratch, "gaps-whole.jsonl");
    execFileSync(runner, ["--experiment", study, "--results", native, "-q"], { stdio: "ignore" });
    const whole = readFileSync(native, "utf8");
    const all = whole.trimEnd().split("\n");
    // Two files with gaps, each out of order and overlapping the other.
    const first = join(scratch, "gaps-1.jsonl");
    const second = join(scratch, "gaps-2.jsonl");
    writeFileSync(first, [all[4], all[0], all[1], all[12]].join("\n") + "\n");
    writeFileSync(second, [all[17], all[1], all[13], all[2]].join("\n") + "\n");
    const kept = [0, 1, 2, 4, 12, 13, 17].map((i) => all[i] + "\n").join("");

    // Without arms: the lines as they are merged, arm by arm and run by run.
    page = await browser.page();
    await page.setInputFiles("#result-files", [first, second]);
    await page.waitForSelector("#experiment-results:not([hidden])");
    await settled(page);
    assert.equal(await downloaded(page, "#export-results"), kept);
    assert.equal(await page.isDisabled("#run-missing"), true, "no arms, no runs to make");
    await page.close();

    // With the experiment's arms: the missing runs said, made and put in their places.
    page = await browser.page();
    await page.setInputFiles("#experiment-file", study);
    await page.waitForFunction(() => document.querySelectorAll("#arm-list option").length === 3);
    await page.fill("#runs-per-arm", "2");
    await page.setInputFiles("#result-files", [first, second]);
    await page.waitForSelector("#experiment-results:not([hidden])");
    await settled(page);
    assert.equal(await page.inputValue("#runs-per-arm"), "6", "the plan the files were made to");
    assert.match(await text(page, "#experiment-notes"), /Gray encoding: runs .+ missing/);
    assert.equal(await downloaded(page, "#export-results"), kept);
    await page.click("#run-missing");
    await done(page);
    assert.match(await text(page, "#experiment-progress-text"), /^11 of 11 runs\. Done in/);
    assert.equal(await downloaded(page, "#export-results"), whole, "the JSON Lines, byte for byte");
    await page.close();
  });

  it("opens a lesson's experiment, and refuses a lesson while the runs go on", async () => {
    const page = await browser.page("?lesson=02-gray-binary-sphere");
    assert.deepEqual(await page.locator("#arm-list option").allInnerTexts(), ["Binary encoding", "Gary encoding"]);
    assert.equal(await page.inputValue("#runs-per-arm"), "20");
    assert.equal(await page.inputValue("#first-seed"), "1");
    assert.equal(await page.isEnabled("#run-experiment"), true);
    const title = await text(page, "#lesson-title");
    // Another lesson asked for in the same task as Run, so that the runs surely go on.
    await page.evaluate(() => {
      document.querySelector("#run-experiment").click();
      document.querySelector("#lesson-list").value = "03-mutation-uniary";
      document.querySelector("#lesson-open").click();
    });
    assert.equal(await text(page, "#lesson-message"),
                 "Cancel the experiment first: a lesson replaces its arms, and its results belong to the arms shown.");
    assert.equal(await text(page, "#lesson-title"), title, "the lesson shown stays");
    await page.click("#cancel-experiment");
    assert.deepEqual(await page.locator("#arm-list option").allInnerTexts(), ["Binary encoding", "Gary encoding"]);
    await page.click("#lesson-open");
    assert.equal(await page.isHidden("#lesson-message"), true);
    assert.equal(await page.locator("#arm-list option").count(), 2);
    assert.notDeepEqual(await page.locator("#arm-list option").allInnerTexts(), ["Binary encoding", "Gary encoding"]);
    await page.close();
  });

  // The missing runs made later, each with its own seed, leave the results the uninterrupted
  // experiment would have: after a Cancel, and after a worker failed (the test parameter makes the
  // worker given the fifth run fail once).
  for (const [how, path] of [["a Cancel", ""], ["a failed worker", "?experiment-fail-run=4"]]) {
    it(`makes the runs missing after ${how}, ending as varnelo-run --experiment`, { skip: noRunner }, async () => {
      const page = await browser.page(path);
      await threeArms(page);
      const button = page.locator("#run-missing");
      assert.equal(await button.isDisabled(), true, "nothing is missing before a run");
      if (path) {
        await page.click("#run-experiment");
        await page.waitForFunction(() => !document.querySelector("#experiment-message")?.hidden, null, { timeout: 60000 });
        assert.match(await text(page, "#experiment-message"),
                     /^A worker failed on run 4 of "Binary encoding, Mutation rate 0\.01": failed on purpose\. \d+ of 18 runs are missing\.$/);
        await page.waitForFunction(() => document.querySelector("#cancel-experiment")?.disabled);
      } else {
        await setSetting(page, "generations", "3000");
        await page.click("#add-arm");
        await page.fill("#runs-per-arm", "8");
        await runThenCancel(page);
        assert.match(await text(page, "#experiment-progress-text"), /^\d+ of 32 runs\. Cancelled$/);
      }
      await settled(page);
      // The results so far stay, the arms compared on the seeds both ran, and the missing runs said.
      assert.equal(await page.isVisible("#summary-table"), true);
      assert.match(await text(page, "#experiment-notes"), /: runs? .+ missing/);
      assert.equal(await button.isEnabled(), true);
      await button.click();
      await done(page, 120000);
      assert.equal(await text(page, "#experiment-notes").then((notes) => /missing/.test(notes)), false, "nothing is missing");
      assert.equal(await button.isDisabled(), true);
      assert.equal(await page.isHidden("#experiment-message"), true);
      const lines = await downloaded(page, "#export-results");
      writeFileSync(join(scratch, "whole.toml"), await downloaded(page, "#export-experiment"));
      const native = join(scratch, "whole.jsonl");
      execFileSync(runner, ["--experiment", join(scratch, "whole.toml"), "--results", native, "-q"], { stdio: "ignore" });
      assert.equal(lines, readFileSync(native, "utf8"), "the JSON Lines, byte for byte");
      await page.close();
    });
  }
});
