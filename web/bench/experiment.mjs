// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How long the page's Experiment panel takes over an experiment against varnelo-run on the same
// file: two arms (pure against elitist preservation) of 30 runs, 10000 generations each on the
// Griewank's function. Rounds alternate page and runner, so a change in the machine's load falls
// on both. Prints each time, the ratio, the page's JS heap after the runs and how many workers ran.
// A measurement, not a test: a shared machine's load shows in it.
//   node web/bench/experiment.mjs [rounds]      after scripts/web --build and the release preset
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { availableParallelism, tmpdir } from "node:os";
import { join } from "node:path";
import { open, root, setSetting } from "../test/browser/harness.mjs";

const rounds = Number(process.argv[2] || 3);
if (!Number.isInteger(rounds) || rounds < 1) {
  console.error(`rounds: ${process.argv[2]} is not a whole number of 1 or more`);
  process.exit(2);
}
const runs = 30;
const runner = process.env.VARNELO_RUN || join(root, "build", "release", "tools", "varnelo-run");
if (!existsSync(runner)) {
  console.error(`no varnelo-run at ${runner}: build the release preset or set VARNELO_RUN`);
  process.exit(2);
}

// The two arms added as a person adds them, the plan typed in.
async function plan(page) {
  await setSetting(page, "function", "The Griewank's function");
  await setSetting(page, "generations", "10000");
  await setSetting(page, "preservation", "Pure preservative");
  await page.click("#add-arm");
  await setSetting(page, "preservation", "Elitist preservative");
  await page.click("#add-arm");
  await page.fill("#runs-per-arm", String(runs));
  await page.fill("#first-seed", "1");
}

// The page's runs, timed from the click to the line that says they are made; the workers counted
// while they run.
async function onPage(browser, file) {
  const page = await browser.page();
  await plan(page);
  if (file) {
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#export-experiment")]);
    await download.saveAs(file);
  }
  // Every task of 50 ms or more on the page's thread while the runs go: input waits behind them.
  await page.evaluate(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.longTasks.push(`${Math.round(entry.duration)} ms at ${Math.round(entry.startTime - window.runStarted)} ms`);
    }).observe({ type: "longtask" });
    // What a long frame spent its time on.
    window.longFrames = [];
    new PerformanceObserver((list) => {
      for (const f of list.getEntries()) {
        const scripts = f.scripts.map((s) => `${s.invoker || "?"} ${Math.round(s.duration)} ms`).join(", ");
        const render = f.renderStart ? Math.round(f.startTime + f.duration - f.renderStart) : 0;
        window.longFrames.push(`${Math.round(f.duration)} ms at ${Math.round(f.startTime - window.runStarted)} ms ` +
                               `(rendering ${render} ms; ${scripts || "no script"})`);
      }
    }).observe({ type: "long-animation-frame" });
  });
  await page.evaluate(() => {
    document.querySelector("#run-experiment").addEventListener("click", () => (window.runStarted = performance.now()),
                                                              { capture: true, once: true });
  });
  const started = performance.now();
  await page.click("#run-experiment");
  await page.waitForFunction(() => /Time left|Done in/.test(document.querySelector("#experiment-progress-text")?.textContent ?? ""),
                             null, { timeout: 0, polling: 100 });
  const workers = page.workers().filter((worker) => /expworker/.test(worker.url())).length;
  const said = await page.waitForFunction(() => {
    const text = document.querySelector("#experiment-progress-text")?.textContent ?? "";
    return /Done in/.test(text) && text;
  }, null, { timeout: 0, polling: 50 });
  const seconds = (performance.now() - started) / 1000;
  const progress = await said.jsonValue();
  const longTasks = await page.evaluate(() => window.longTasks);
  const longFrames = await page.evaluate(() => window.longFrames);
  const session = await browser.context.newCDPSession(page);
  await session.send("HeapProfiler.collectGarbage");
  const { usedSize, totalSize } = await session.send("Runtime.getHeapUsage");
  await session.detach();
  await page.close();
  return { seconds, workers, progress, usedSize, totalSize, longTasks, longFrames };
}

function onRunner(file) {
  const jobs = String(availableParallelism());
  const started = performance.now();
  execFileSync(runner, ["--experiment", file, "--jobs", jobs, "--results", "/dev/null", "-q"], { stdio: "ignore" });
  return (performance.now() - started) / 1000;
}

const mib = (bytes) => `${(bytes / 1048576).toFixed(1)} MiB`;
const scratch = mkdtempSync(join(tmpdir(), "varnelo-experiment-bench-"));
const file = join(scratch, "griewank.toml");
const browser = await open();
const ratios = [];
try {
  for (let round = 0; round < rounds; ++round) {
    const page = await onPage(browser, round === 0 ? file : null);
    const native = onRunner(file);
    ratios.push(page.seconds / native);
    console.log(`round ${round + 1}: page ${page.seconds.toFixed(1)} s ("${page.progress}"), ` +
      `varnelo-run ${native.toFixed(1)} s, ratio ${(page.seconds / native).toFixed(2)}; ` +
      `page's JS heap after a collection ${mib(page.usedSize)} used of ${mib(page.totalSize)}; workers ${page.workers}; ` +
      `tasks of 50 ms or more: ${page.longTasks.length ? page.longTasks.map(String).join(", ") : "none"}`);
    if (page.longTasks.length) console.log(`  long frames: ${page.longFrames.join("; ")}`);
  }
} finally {
  await browser.close();
  rmSync(scratch, { recursive: true, force: true });
}
ratios.sort((a, b) => a - b);
console.log(`median ratio in ${rounds} rounds: ${ratios[Math.floor(ratios.length / 2)].toFixed(2)} ` +
  `(at most 1.5 is the aim); varnelo-run --jobs ${availableParallelism()}`);
