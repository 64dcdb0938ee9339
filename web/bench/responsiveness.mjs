// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How long the page's tasks take while a heavy run goes (Griewank, 100 genes, population 1000), with
// the chart's table shown and hidden, the logarithmic axis and the strip read by keyboard: every
// task of 50 ms or more (the browser's "long tasks") and what its frame spent its time on.
// A measurement, not a test: a shared machine's load shows in it.
//   node web/bench/responsiveness.mjs [rounds]      after scripts/web --build
import { generation, open, setSetting, text } from "../test/browser/harness.mjs";

const rounds = Number(process.argv[2] || 3);
const browser = await open();
let longest = 0;
try {
  for (let round = 0; round < rounds; ++round) {
    const page = await browser.page();
    // Generations of a few milliseconds each, the most the window allows: 10000 of them outlast
    // what follows.
    await setSetting(page, "function", "The Griewank's function");
    await setSetting(page, "genes", "100");
    await setSetting(page, "population", "1000");
    await setSetting(page, "generations", "10000");
    // The page is driven from inside: the automation's own work, done on the page's thread as
    // well, stays out of what is measured.
    const { tasks, frames } = await page.evaluate(async () => {
      const tasks = [];
      const frames = [];
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) tasks.push(`${Math.round(entry.duration)} ms (${entry.name})`);
      }).observe({ type: "longtask" });
      // What a long frame spent its time on.
      new PerformanceObserver((list) => {
        for (const f of list.getEntries()) {
          const scripts = f.scripts.map((s) => `${s.invoker || "?"} ${Math.round(s.duration)} ms`).join(", ");
          const render = f.renderStart ? Math.round(f.startTime + f.duration - f.renderStart) : 0;
          frames.push(`${Math.round(f.duration)} ms (rendering ${render} ms; ${scripts || "no script"})`);
        }
      }).observe({ type: "long-animation-frame" });
      const pause = (ms) => new Promise((done) => setTimeout(done, ms));
      const click = (id) => document.getElementById(id).click();
      click("train");
      await pause(2000);
      click("show-table");
      await pause(1200);
      click("show-table");
      click("log-scale");
      await pause(800);
      const strip = document.getElementById("strip");
      strip.focus();
      strip.dispatchEvent(new KeyboardEvent("keydown", { key: "End", bubbles: true }));
      await pause(400);
      return { tasks, frames };
    });
    const made = await generation(page);
    const stopped = await text(page, "#stop-reason");
    if (await page.isEnabled("#terminate")) await page.click("#terminate");
    console.log(`round ${round + 1}: ${made} generations in 4.4 s${stopped ? ` (${stopped})` : ""}; ` +
      `tasks of 50 ms or more: ${tasks.length}${tasks.length ? ` [${tasks.join(", ")}]` : ""}`);
    if (tasks.length) console.log(`  long frames: ${frames.join("; ")}`);
    longest = Math.max(longest, ...tasks.map((task) => parseInt(task, 10)));
    await page.close();
  }
} finally {
  await browser.close();
}
console.log(`longest task in ${rounds} rounds: ${longest ? `${longest} ms` : "none of 50 ms or more"}`);
