// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What one new summary costs the Experiment panel's three charts: 3 arms of 30 runs, a band of
// `generations` points an arm, each update with fresh figures as the module gives them after every
// run. Times the charts' first drawing and then `updates` updates of all three, each read back
// from the canvases so that the drawing is done, not only queued. Prints the median and mean ms.
// A measurement, not a test: a shared machine's load shows in it.
//   node web/bench/charts.mjs [updates] [generations]
import * as esbuild from "esbuild";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { open } from "../test/browser/harness.mjs";

const updates = Number(process.argv[2] || 200);
const generations = Number(process.argv[3] || 300);
if (![updates, generations].every((n) => Number.isInteger(n) && n >= 1)) {
  console.error("updates and generations are whole numbers of 1 or more");
  process.exit(2);
}

const web = join(dirname(fileURLToPath(import.meta.url)), "..");
const bundle = await esbuild.build({
  stdin: { contents: 'export { BandChart, FinalBestChart, RunLengthChart } from "./src/experimentcharts";', resolveDir: web, loader: "ts" },
  bundle: true,
  minify: true,
  format: "iife",
  globalName: "charts",
  write: false,
  logLevel: "warning",
});

const browser = await open();
try {
  const page = await browser.context.newPage();
  await page.setContent(`<!doctype html><body style="width:1300px">${["a", "b", "c"]
    .map((id) => `<div style="position:relative;height:260px"><canvas id="${id}"></canvas></div>`)
    .join("")}</body>`);
  await page.addScriptTag({ content: bundle.outputFiles[0].text });
  const times = await page.evaluate(({ updates, generations }) => {
    const { BandChart, FinalBestChart, RunLengthChart } = globalThis.charts;
    // Made-up figures of the module's shape; round r moves them a little, as a new run does.
    const table = { title: "", valueAxis: "", generationAxis: "", corner: "", columns: [], rows: [], cells: [], description: "" };
    const box = (a, r) => {
      const m = 10 + a * 3 + (r % 7) * 0.1;
      return { lowerWhisker: m - 4, lowerQuartile: m - 1.5, median: m, upperQuartile: m + 2, upperWhisker: m + 5,
               outliers: [m + 9, m + 11] };
    };
    const summary = (r) => {
      const g = Array.from({ length: generations }, (_, i) => i);
      const bands = [0, 1, 2].map((a) => {
        const median = g.map((i) => 60 / (1 + i * (0.05 + a * 0.01)) + (r % 5) * 0.01);
        return { generations: g, lowerQuartile: median.map((v) => v * 0.8), median, upperQuartile: median.map((v) => v * 1.25) };
      });
      // Each arm's runs reach the optimum one by one: a step each.
      const lines = [0, 1, 2].map((a) => {
        const steps = Array.from({ length: 30 }, (_, i) => 5 + i * (3 + a) + (r % 3));
        return { generations: [0, ...steps.flatMap((s) => [s, s]), generations - 1],
                 shares: [0, ...steps.flatMap((_, i) => [i / 30, (i + 1) / 30]), 1] };
      });
      return { names: ["Arm 0", "Arm 1", "Arm 2"],
               finalBest: { boxes: [0, 1, 2].map((a) => box(a, r)), least: 6, most: 30, logarithmic: false, low: 0, high: 0, table },
               runLengths: { last: generations - 1, lines, table },
               bestSoFar: { longest: generations, least: 0, most: 75, bands, table } };
    };
    const styles = ["#0072b2", "#d55e00", "#006f50"].map((colour, a) => ({ colour, dash: ["solid", "dash", "dot"][a], markers: false }));
    const tick = (v) => String(Number(v.toPrecision(4)));
    const canvases = ["a", "b", "c"].map((id) => document.getElementById(id));
    const charts = [new FinalBestChart(canvases[0], tick), new RunLengthChart(canvases[1], tick), new BandChart(canvases[2], tick)];
    const flush = () => canvases.forEach((c) => c.getContext("2d").getImageData(0, 0, 1, 1));
    const once = (r) => {
      const data = summary(r);
      const start = performance.now();
      for (const chart of charts) chart.update(data, styles, false);
      flush();
      return performance.now() - start;
    };
    const first = once(0);
    for (let r = 1; r <= 20; ++r) once(r); // warm up
    const each = [];
    for (let r = 0; r < updates; ++r) each.push(once(r + 21));
    return { first, each };
  }, { updates, generations });
  const sorted = [...times.each].sort((a, b) => a - b);
  const mean = times.each.reduce((a, b) => a + b, 0) / times.each.length;
  console.log(`first drawing ${times.first.toFixed(1)} ms; ${updates} updates of 3 charts, 3 arms, ${generations} generations:` +
              ` median ${sorted[sorted.length >> 1].toFixed(2)} ms, mean ${mean.toFixed(2)} ms, max ${sorted[sorted.length - 1].toFixed(2)} ms`);
  await page.close();
} finally {
  await browser.close();
}
