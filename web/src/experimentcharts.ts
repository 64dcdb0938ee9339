// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The experiment's charts, drawn by Chart.js and its box-plot plugin: box plots of the arms' final
// bests, the share of each arm's runs that had reached the optimum by each generation, and each
// arm's median best so far with its middle half. Every figure (quartiles, whiskers, the dots drawn
// beyond them, the logarithmic axis and its decades, the step lines, the band) and every title is
// the module's, as the desktop's Experiment tab draws them; the library only draws. Each chart is
// made once and its data replaced in place on every new summary, without animation, so that the
// summaries shown while an experiment runs stay cheap.
import { BoxAndWiskers, BoxPlotController } from "@sgratzl/chartjs-chart-boxplot";
import type { IBoxPlot } from "@sgratzl/chartjs-chart-boxplot";
import {
  CategoryScale,
  Chart,
  Filler,
  LinearScale,
  LineController,
  LineElement,
  LogarithmicScale,
  PointElement,
  Tooltip,
} from "chart.js";
import type { ChartDataset, ScaleOptions, TooltipItem } from "chart.js";
import { dashes } from "./chart";
import type { ArmStyle, BoxPlot, ChartTable, ExperimentCharts } from "./core";

Chart.register(BoxPlotController, BoxAndWiskers, LineController, LineElement, PointElement, CategoryScale,
               LinearScale, LogarithmicScale, Filler, Tooltip);
Chart.defaults.font.family = "system-ui, sans-serif";
Chart.defaults.color = "#1a1a1a";

// An arm's dashes: the module's pen style as the convergence chart dashes it.
export function armDash(style: ArmStyle): number[] {
  return [...dashes[style.dash]];
}

// Arm `index`'s style among `styles` (the module's, which repeat).
export function styleOf(styles: readonly ArmStyle[], index: number): ArmStyle {
  return styles[Math.abs(index) % styles.length];
}

// A legend swatch's CSS background that shows the arm's colour with its line's dashes.
export function armSwatch(style: ArmStyle): string {
  const dash = armDash(style);
  if (!dash.length) return style.colour;
  let at = 0;
  const stops = dash.map((length, i) => {
    const stop = `${i % 2 ? "transparent" : style.colour} ${at}px ${at + length}px`;
    at += length;
    return stop;
  });
  return `repeating-linear-gradient(to right, ${stops.join(", ")})`;
}

// An arm's name as a category label: long names shortened, the tooltip has the whole.
export function shortName(name: string): string {
  return name.length > 28 ? `${name.slice(0, 27)}…` : name;
}

// Where generation g is drawn: on a logarithmic axis at g + 1, as the axis' title says.
export function generationX(generation: number, logarithmic: boolean): number {
  return logarithmic ? generation + 1 : generation;
}

const grid = { color: "#e0e0e0" };
const titleColour = "#595959";
type Text = (value: number) => string;

function title(text: string) {
  return { display: text !== "", text, color: titleColour };
}

// A linear value axis from `low` to `high` (their span widened a little), or a logarithmic one
// over the module's whole decades.
function valueAxis(table: ChartTable, text: Text, range: { low: number; high: number } | null,
                   logarithmic = false): ScaleOptions<"linear" | "logarithmic"> {
  const ticks = { callback: (value: number | string) => text(Number(value)) };
  if (logarithmic && range)
    return { type: "logarithmic", min: range.low, max: range.high, grid, ticks, title: title(table.valueAxis) };
  return { type: "linear", beginAtZero: false, grace: "5%", grid, ticks, title: title(table.valueAxis),
           ...(range ? { suggestedMin: range.low, suggestedMax: range.high } : {}) };
}

// The generation axis, from 0 to `last` or on a logarithmic one from 1 to last + 1.
function generationAxis(table: ChartTable, text: Text, last: number, logarithmic: boolean): ScaleOptions<"linear" | "logarithmic"> {
  const max = generationX(Math.max(1, last), logarithmic);
  // On a logarithmic axis only 1, 2 and 5 times a power of ten are labelled, and the end, and
  // none so near the end that the two would overlap.
  const labelled = (value: number) => {
    if (!logarithmic || value === max) return true;
    const mantissa = value / 10 ** Math.floor(Math.log10(value));
    return [1, 2, 5].some((m) => Math.abs(mantissa - m) < 1e-9) && value <= max / 1.3;
  };
  const common = { min: generationX(0, logarithmic), max, grid,
                   ticks: { callback: (value: number | string) => (labelled(Number(value)) ? text(Number(value)) : ""),
                            precision: 0, autoSkip: !logarithmic },
                   title: title(table.generationAxis) };
  return logarithmic ? { type: "logarithmic", ...common } : { type: "linear", ...common };
}

type BoxItem = IBoxPlot | null;

// Axes with our own tick labels from the start: the library's own format makes an
// Intl.NumberFormat, whose first one costs the page some 50 ms.
function plainScales(text: Text) {
  const ticks = { callback: (value: number | string) => text(Number(value)) };
  return { x: { type: "linear" as const, ticks }, y: { type: "linear" as const, ticks } };
}

// The module's box as the plugin takes it; with every figure given, the plugin computes none.
function boxItem(box: BoxPlot | null): BoxItem {
  if (!box) return null;
  return { min: box.lowerWhisker, max: box.upperWhisker, q1: box.lowerQuartile, median: box.median,
           q3: box.upperQuartile, whiskerMin: box.lowerWhisker, whiskerMax: box.upperWhisker,
           outliers: box.outliers, items: [], mean: NaN };
}

// The final bests: an arm a box, in the arms' colours, the values beyond the whiskers as dots.
export class FinalBestChart {
  private chart: Chart<"boxplot", BoxItem[], string> | null = null;
  private names: string[] = [];

  constructor(private readonly canvas: HTMLCanvasElement, private readonly text: Text) {}

  private readonly tickText = (value: number | string) => this.text(Number(value));

  update(charts: ExperimentCharts, styles: readonly ArmStyle[], _logarithmic = false): void {
    const figures = charts.finalBest;
    this.names = charts.names;
    const chart = (this.chart ??= this.make());
    chart.data.labels = this.names;
    const dataset = chart.data.datasets[0];
    dataset.data = figures.boxes.map(boxItem);
    dataset.backgroundColor = this.names.map((_, a) => `${styleOf(styles, a).colour}40`);
    dataset.borderColor = this.names.map((_, a) => styleOf(styles, a).colour);
    const range = figures.logarithmic
      ? { low: figures.low, high: figures.high }
      : figures.least !== null && figures.most !== null ? { low: figures.least, high: figures.most } : null;
    chart.options.scales!.y = valueAxis(figures.table, this.text, range, figures.logarithmic);
    chart.update("none");
  }

  destroy(): void {
    this.chart?.destroy();
    this.chart = null;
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
          y: { type: "linear", ticks: { callback: this.tickText } },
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

function armLine(style: ArmStyle, label: string): ChartDataset<"line", Point[]> {
  return { data: [], label, spanGaps: true, parsing: false, normalized: true, borderColor: style.colour,
           backgroundColor: style.colour, borderWidth: 2, borderDash: armDash(style), fill: false,
           pointRadius: style.markers ? 3 : 0, pointHitRadius: 4 };
}

// A chart of lines over the generations, made on its canvas at the first update and updated in
// place after it.
abstract class GenerationChart {
  private chart: Chart<"line", Point[], number> | null = null;

  constructor(private readonly canvas: HTMLCanvasElement, protected readonly text: Text) {}

  destroy(): void {
    this.chart?.destroy();
    this.chart = null;
  }

  // The chart; `tooltips` picks the datasets that have tooltips.
  protected made(tooltips: (datasetIndex: number) => boolean = () => true): Chart<"line", Point[], number> {
    return (this.chart ??= new Chart<"line", Point[], number>(this.canvas, {
      type: "line",
      data: { datasets: [] },
      options: {
        animation: false,
        responsive: true,
        maintainAspectRatio: false,
        interaction: { mode: "nearest", axis: "x", intersect: false },
        scales: plainScales(this.text),
        plugins: { tooltip: { filter: (item) => tooltips(item.datasetIndex) } },
      },
    }));
  }
}

// Per arm the share of its runs that had reached the optimum by each generation: a step line.
export class RunLengthChart extends GenerationChart {
  update(charts: ExperimentCharts, styles: readonly ArmStyle[], logarithmic: boolean): void {
    const figures = charts.runLengths;
    const chart = this.made();
    chart.data.datasets = figures.lines.map((line, a) => {
      const dataset = armLine(styleOf(styles, a), charts.names[a]);
      dataset.data = line.generations.map((g, i) => ({ x: generationX(g, logarithmic), y: line.shares[i] }));
      return dataset;
    });
    const scales = chart.options.scales!;
    scales.x = generationAxis(figures.table, this.text, figures.last, logarithmic);
    scales.y = { type: "linear", min: 0, max: 1, grid, title: title(figures.table.valueAxis),
                 ticks: { callback: (value) => this.text(Number(value)) } };
    chart.update("none");
  }
}

// Each arm's median best so far as a line in its colour and dash, the middle half as a shaded band:
// per arm the upper quartile (filled down to the next dataset), the lower quartile, the median.
export class BandChart extends GenerationChart {
  update(charts: ExperimentCharts, styles: readonly ArmStyle[], logarithmic: boolean): void {
    const figures = charts.bestSoFar;
    // Only the medians have tooltips; the band's edges are in the table.
    const chart = this.made((datasetIndex) => datasetIndex % 3 === 2);
    const edge = { spanGaps: true, borderWidth: 0, pointRadius: 0, pointHitRadius: 0, parsing: false as const,
                   normalized: true };
    chart.data.datasets = figures.bands.flatMap((band, a) => {
      const style = styleOf(styles, a);
      const points = (values: number[]) => band.generations.map((g, i) => ({ x: generationX(g, logarithmic), y: values[i] }));
      const median = armLine(style, charts.names[a]);
      median.data = points(band.median);
      return [
        { ...edge, data: points(band.upperQuartile), label: "", fill: "+1", backgroundColor: `${style.colour}30` },
        { ...edge, data: points(band.lowerQuartile), label: "", fill: false },
        median,
      ];
    });
    const scales = chart.options.scales!;
    scales.x = generationAxis(figures.table, this.text, figures.longest - 1, logarithmic);
    scales.y = valueAxis(figures.table, this.text,
                         figures.least !== null && figures.most !== null ? { low: figures.least, high: figures.most } : null);
    chart.update("none");
  }
}

// The library's first chart of a kind costs it far more than the next (its code compiled, its
// settings resolved the first time): one of each, drawn out of sight and dropped, each when the
// page is idle, leaves the first summary's charts as cheap as the later ones.
export function warmUp(styles: readonly ArmStyle[]): void {
  const table: ChartTable = { title: "", valueAxis: "", generationAxis: "", corner: "", columns: [], rows: [], cells: [],
                              description: "" };
  const box: BoxPlot = { lowerWhisker: 1, lowerQuartile: 2, median: 3, upperQuartile: 4, upperWhisker: 5, outliers: [9] };
  const line = { generations: [0, 1, 2], shares: [0, 0.5, 1] };
  const band = { generations: [0, 1, 2], lowerQuartile: [3, 2, 1], median: [4, 3, 2], upperQuartile: [5, 4, 3] };
  const charts: ExperimentCharts = {
    names: ["a", "b"],
    finalBest: { boxes: [box, null], least: 1, most: 9, logarithmic: false, low: 0, high: 0, table },
    runLengths: { last: 2, lines: [line, line], table },
    bestSoFar: { longest: 3, least: 1, most: 5, bands: [band, band], table },
  };
  const text = (value: number) => String(value);
  const kinds = [FinalBestChart, RunLengthChart, BandChart];
  const idle = (work: () => void) =>
    "requestIdleCallback" in window ? requestIdleCallback(work, { timeout: 5000 }) : setTimeout(work, 200);
  const next = () => {
    const Kind = kinds.shift();
    if (!Kind) return;
    // Laid out, so that the library draws, but out of sight and out of the accessibility tree.
    const room = document.createElement("div");
    room.setAttribute("aria-hidden", "true");
    room.style.cssText = "position: absolute; left: -10000px; top: 0; width: 600px; height: 260px; visibility: hidden";
    const canvas = document.createElement("canvas");
    room.append(canvas);
    document.body.append(room);
    const made = new Kind(canvas, text);
    made.update(charts, styles, false);
    made.destroy();
    room.remove();
    idle(next);
  };
  idle(next);
}
