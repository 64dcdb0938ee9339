// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The experiment's charts, drawn by Chart.js and its box-plot plugin: box plots of the arms' final
// bests and run lengths, and each arm's median best so far with its middle half. Every figure
// (quartiles, whiskers, outliers, the band) is the module's; the library only draws them. Each chart
// is made once and its data replaced in place on every new summary, without animation, so that a
// summary per finished run stays cheap while an experiment runs.
import { BoxAndWiskers, BoxPlotController } from "@sgratzl/chartjs-chart-boxplot";
import type { IBoxPlot } from "@sgratzl/chartjs-chart-boxplot";
import {
  CategoryScale,
  Chart,
  Filler,
  LinearScale,
  LineController,
  LineElement,
  PointElement,
  Tooltip,
} from "chart.js";
import type { ChartDataset, ScaleOptions, TooltipItem } from "chart.js";
import type { ArmChart, BoxPlot } from "./core";

Chart.register(BoxPlotController, BoxAndWiskers, LineController, LineElement, PointElement, CategoryScale,
               LinearScale, Filler, Tooltip);
Chart.defaults.font.family = "system-ui, sans-serif";
Chart.defaults.color = "#1a1a1a";

// The desktop's colour-blind-safe palette of arms (Okabe and Ito's, darkened where light): blue,
// vermilion, bluish green, brown, reddish purple, sky blue, olive, black.
export const armColours = ["#0072b2", "#d55e00", "#006f50", "#815900", "#cc79a7", "#4a9bc8", "#9a922a", "#000000"];

export function armColour(index: number): string {
  return armColours[Math.abs(index) % armColours.length];
}

// Each arm's median line also has a dash of its own, for those who cannot tell the colours apart.
export function armDash(index: number): number[] {
  return [[], [6, 4], [2, 3], [8, 3, 2, 3]][Math.abs(index) % 4];
}

// A legend swatch's CSS background that shows the arm's colour with its line's dashes.
export function armSwatch(index: number): string {
  const colour = armColour(index);
  const dash = armDash(index);
  if (!dash.length) return colour;
  let at = 0;
  const stops = dash.map((length, i) => {
    const stop = `${i % 2 ? "transparent" : colour} ${at}px ${at + length}px`;
    at += length;
    return stop;
  });
  return `repeating-linear-gradient(to right, ${stops.join(", ")})`;
}

// An arm's name as a category label: long names shortened, the tooltip has the whole.
export function shortName(name: string): string {
  return name.length > 28 ? `${name.slice(0, 27)}…` : name;
}

const grid = { color: "#e0e0e0" };
const titleColour = "#595959";

type BoxItem = IBoxPlot | null;

// The module's box as the plugin takes it; with every figure given, the plugin computes none.
function boxItem(box: BoxPlot | null): BoxItem {
  if (!box) return null;
  return { min: box.least, max: box.most, q1: box.lowerQuartile, median: box.median, q3: box.upperQuartile,
           whiskerMin: box.lowerWhisker, whiskerMax: box.upperWhisker, outliers: box.outliers, items: [],
           mean: NaN };
}

// A value axis; `whole` for counts such as generations, which have no ticks between whole numbers.
function valueAxis(title: string, text: (v: number) => string, whole = false): ScaleOptions<"linear"> {
  return {
    type: "linear",
    beginAtZero: false,
    grace: "5%",
    grid,
    ticks: { callback: (value) => text(Number(value)), ...(whole ? { precision: 0 } : {}) },
    title: { display: title !== "", text: title, color: titleColour },
  };
}

// One box plot: an arm a box, in the arms' colours, the outliers as dots.
export class BoxChart {
  private chart: Chart<"boxplot", BoxItem[], string> | null = null;
  private names: string[] = [];

  constructor(private readonly canvas: HTMLCanvasElement, private readonly title: string,
              private readonly pick: (c: ArmChart) => BoxPlot | null, private readonly text: (v: number) => string,
              private readonly whole = false) {}

  update(charts: ArmChart[]): void {
    this.names = charts.map((c) => c.name);
    const data = charts.map((c) => boxItem(this.pick(c)));
    const chart = (this.chart ??= this.make());
    chart.data.labels = this.names;
    const dataset = chart.data.datasets[0];
    dataset.data = data;
    dataset.backgroundColor = charts.map((_, a) => `${armColour(a)}40`);
    dataset.borderColor = charts.map((_, a) => armColour(a));
    chart.update("none");
  }

  private make(): Chart<"boxplot", BoxItem[], string> {
    const names = () => this.names;
    return new Chart<"boxplot", BoxItem[], string>(this.canvas, {
      type: "boxplot",
      data: {
        labels: [],
        datasets: [{ data: [], borderWidth: 2, outlierRadius: 2.5, outlierBackgroundColor: "#000000",
                     outlierBorderColor: "#000000", meanRadius: 0, itemRadius: 0, maxBarThickness: 80 }],
      },
      options: {
        animation: false,
        responsive: true,
        maintainAspectRatio: false,
        scales: {
          x: { type: "category", grid, ticks: { callback: (_, index) => shortName(names()[index] ?? "") } },
          y: valueAxis(this.title, this.text, this.whole),
        },
        plugins: {
          tooltip: {
            callbacks: {
              title: (items) => (items.length ? names()[items[0].dataIndex] ?? "" : ""),
              label: (item: TooltipItem<"boxplot">) => {
                const box = item.raw as BoxItem;
                if (!box) return "no runs";
                const t = this.text;
                return `median ${t(box.median)}, quartiles ${t(box.q1)} to ${t(box.q3)}, whiskers ${t(box.whiskerMin)} to ${t(box.whiskerMax)}`;
              },
            },
          },
        },
      },
    });
  }
}

type Point = { x: number; y: number };

// Each arm's median best so far as a line in its colour and dash, the middle half as a shaded band:
// per arm the upper quartile (filled down to the next dataset), the lower quartile, the median.
export class BandChart {
  private chart: Chart<"line", Point[], number> | null = null;

  constructor(private readonly canvas: HTMLCanvasElement, private readonly text: (v: number) => string) {}

  update(charts: ArmChart[]): void {
    const chart = (this.chart ??= this.make());
    const datasets = chart.data.datasets;
    if (datasets.length !== 3 * charts.length) {
      datasets.length = 0;
      charts.forEach((_, a) => datasets.push(...BandChart.armDatasets(a)));
    }
    let last = 1;
    charts.forEach((c, a) => {
      const { generations: g, lowerQuartile, median, upperQuartile } = c.band;
      if (g.length) last = Math.max(last, g[g.length - 1]);
      const points = (values: number[]) => g.map((x, i) => ({ x, y: values[i] }));
      datasets[3 * a].data = points(upperQuartile);
      datasets[3 * a + 1].data = points(lowerQuartile);
      datasets[3 * a + 2].data = points(median);
      datasets[3 * a + 2].label = c.name;
    });
    const x = chart.options.scales?.x;
    if (x) x.max = last;
    chart.update("none");
  }

  private static armDatasets(a: number): ChartDataset<"line", Point[]>[] {
    const colour = armColour(a);
    const edge = { data: [], spanGaps: true, borderWidth: 0, pointRadius: 0, pointHitRadius: 0, parsing: false as const,
                   normalized: true };
    return [
      { ...edge, label: "", fill: "+1", backgroundColor: `${colour}30` },
      { ...edge, label: "", fill: false },
      { data: [], spanGaps: true, parsing: false, normalized: true, borderColor: colour, borderWidth: 2, borderDash: armDash(a),
        pointRadius: 0, fill: false },
    ];
  }

  private make(): Chart<"line", Point[], number> {
    return new Chart<"line", Point[], number>(this.canvas, {
      type: "line",
      data: { datasets: [] },
      options: {
        animation: false,
        responsive: true,
        maintainAspectRatio: false,
        interaction: { mode: "nearest", axis: "x", intersect: false },
        scales: {
          x: { type: "linear", min: 0, max: 1, grid, ticks: { callback: (value) => this.text(Number(value)), precision: 0 },
               title: { display: true, text: "Generation", color: titleColour } },
          y: valueAxis("Best so far", this.text),
        },
        plugins: {
          // Only the medians have tooltips; the band's edges are in the table.
          tooltip: { filter: (item) => item.datasetIndex % 3 === 2 },
        },
      },
    });
  }
}
