// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The convergence chart: the generations' figures on a canvas, in the Evolution window's colours
// and dash patterns (Okabe and Ito's palette, darkened as the desktop's), with a logarithmic
// value axis that shows the distance to the optimum.
import { pointWidth } from "./protocol";

export interface Line {
  name: string;
  colour: string;
  width: number;
  dash: number[]; // in pixels at width 1, as a canvas takes it
  column: number; // where the line's figure sits in a point; -1 for the optimum
}

// The desktop's Qt pen styles as a canvas dashes them, lengthened a little so that a thin line
// keeps them on a screen.
export const dashes = {
  solid: [],
  dash: [8, 4],
  dot: [2, 4],
  dashDot: [8, 4, 2, 4],
  dashDotDot: [8, 4, 2, 4, 2, 4],
} as const satisfies Record<string, readonly number[]>;

export const lines: Line[] = [
  { name: "Worst", colour: "#cc79a7", width: 1.5, dash: [...dashes.dashDotDot], column: 4 },
  { name: "Average", colour: "#0072b2", width: 1.5, dash: [...dashes.dashDot], column: 3 },
  { name: "Generation's best", colour: "#815900", width: 1.5, dash: [...dashes.dot], column: 2 },
  { name: "Best so far", colour: "#d55e00", width: 2.5, dash: [], column: 1 },
  { name: "Optimum", colour: "#006f50", width: 1.5, dash: [...dashes.dash], column: -1 },
];

// The figures of a run so far, one point per generation.
export class Series {
  private data = new Float64Array(pointWidth * 1024);
  private size = 0; // points held

  get length(): number {
    return this.size;
  }

  clear(): void {
    this.size = 0;
  }

  append(points: Float64Array): void {
    const needed = (this.size * pointWidth + points.length);
    if (needed > this.data.length) {
      const grown = new Float64Array(Math.max(needed, this.data.length * 2));
      grown.set(this.data.subarray(0, this.size * pointWidth));
      this.data = grown;
    }
    this.data.set(points, this.size * pointWidth);
    this.size += points.length / pointWidth;
  }

  at(index: number, column: number): number {
    return this.data[index * pointWidth + column];
  }
}

export interface Axis {
  low: number;
  high: number;
  log: boolean;
  ticks: number[];
}

// Round ticks for a linear axis: 1, 2 or 5 times a power of ten apart, at most about `count`.
export function linearTicks(low: number, high: number, count = 6): number[] {
  if (!(high > low)) return [low];
  const raw = (high - low) / count;
  const decade = Math.pow(10, Math.floor(Math.log10(raw)));
  const step = [1, 2, 5, 10].map((m) => m * decade).find((s) => s >= raw) ?? 10 * decade;
  const ticks: number[] = [];
  for (let i = Math.ceil(low / step); i * step <= high + step * 1e-9; ++i) {
    // Multiplying by whole numbers keeps 0.1 * 3 from drifting into 0.30000000000000004.
    ticks.push(Number((i * step).toPrecision(12)));
  }
  return ticks;
}

// Powers of ten from the decade at or below `low` to the one at or above `high`.
export function decadeTicks(low: number, high: number): number[] {
  const first = Math.floor(Math.log10(low));
  const last = Math.ceil(Math.log10(high));
  const ticks: number[] = [];
  const stride = Math.max(1, Math.ceil((last - first) / 8));
  for (let e = first; e <= last; e += stride) ticks.push(Number(`1e${e}`));
  return ticks;
}

// What the value axis shows of a figure: the figure itself, or on the logarithmic axis its
// distance to the optimum, with points at or below the optimum on the axis' floor.
export function shown(value: number, optimum: number, log: boolean, floor: number): number {
  if (!log) return value;
  const distance = value - optimum;
  return distance > floor ? distance : floor;
}

// The value axis for every figure drawn, the optimum included.
export function valueAxis(series: Series, optimum: number, log: boolean): Axis {
  let low = Infinity;
  let high = -Infinity;
  let smallest = Infinity; // the smallest distance above the optimum
  for (let i = 0; i < series.length; ++i) {
    for (const line of lines) {
      if (line.column < 0) continue;
      const v = series.at(i, line.column);
      if (!Number.isFinite(v)) continue;
      low = Math.min(low, v);
      high = Math.max(high, v);
      const d = v - optimum;
      if (d > 0) smallest = Math.min(smallest, d);
    }
  }
  if (!log) {
    if (Number.isFinite(optimum)) {
      low = Math.min(low, optimum);
      high = Math.max(high, optimum);
    }
    if (!Number.isFinite(low)) return { low: 0, high: 1, log, ticks: linearTicks(0, 1) };
    if (high === low) {
      const pad = Math.abs(high) > 0 ? Math.abs(high) * 0.1 : 1;
      low -= pad;
      high += pad;
    }
    const ticks = linearTicks(low, high);
    return { low: Math.min(low, ticks[0]), high: Math.max(high, ticks[ticks.length - 1]), log, ticks };
  }
  if (!Number.isFinite(smallest)) return { low: 1e-3, high: 1, log, ticks: decadeTicks(1e-3, 1) };
  const top = Math.max(high - optimum, smallest);
  const floorDecade = Math.pow(10, Math.floor(Math.log10(smallest)));
  const topDecade = Math.pow(10, Math.ceil(Math.log10(top)));
  const floor = Math.max(floorDecade, topDecade * 1e-15);
  const ceiling = topDecade > floor ? topDecade : floor * 10;
  return { low: floor, high: ceiling, log, ticks: decadeTicks(floor, ceiling) };
}

export interface Frame {
  width: number;
  height: number;
  left: number;
  right: number;
  top: number;
  bottom: number;
}

export function draw(
  context: CanvasRenderingContext2D,
  frame: Frame,
  series: Series,
  optimum: number,
  log: boolean,
  lastGeneration: number,
  numberText: (value: number) => string,
): void {
  const { width, height, left, right, top, bottom } = frame;
  const plotWidth = width - left - right;
  const plotHeight = height - top - bottom;
  context.clearRect(0, 0, width, height);
  context.fillStyle = "#ffffff";
  context.fillRect(0, 0, width, height);

  const axis = valueAxis(series, optimum, log);
  const xHigh = Math.max(lastGeneration, 1);
  const x = (g: number) => left + (g / xHigh) * plotWidth;
  const y = log
    ? (v: number) => {
        const a = Math.log10(axis.low);
        const b = Math.log10(axis.high);
        return top + plotHeight - ((Math.log10(v) - a) / (b - a)) * plotHeight;
      }
    : (v: number) => top + plotHeight - ((v - axis.low) / (axis.high - axis.low)) * plotHeight;

  // Grid and tick labels, in a grey that keeps 4.5:1 against white.
  context.font = "12px system-ui, sans-serif";
  context.fillStyle = "#595959";
  context.strokeStyle = "#e0e0e0";
  context.lineWidth = 1;
  context.setLineDash([]);
  context.textAlign = "right";
  context.textBaseline = "middle";
  for (const tick of axis.ticks) {
    if (tick < axis.low || tick > axis.high) continue;
    const ty = Math.round(y(tick)) + 0.5;
    context.beginPath();
    context.moveTo(left, ty);
    context.lineTo(left + plotWidth, ty);
    context.stroke();
    context.fillText(numberText(tick), left - 6, ty);
  }
  context.textAlign = "center";
  context.textBaseline = "top";
  for (const tick of linearTicks(0, xHigh, Math.max(2, Math.floor(plotWidth / 90)))) {
    if (tick !== Math.floor(tick)) continue;
    const tx = Math.round(x(tick)) + 0.5;
    context.beginPath();
    context.moveTo(tx, top);
    context.lineTo(tx, top + plotHeight);
    context.stroke();
    context.fillText(numberText(tick), tx, top + plotHeight + 6);
  }
  context.strokeStyle = "#595959";
  context.strokeRect(left + 0.5, top + 0.5, plotWidth, plotHeight);
  context.fillText("Generation", left + plotWidth / 2, height - 16);
  context.save();
  context.translate(14, top + plotHeight / 2);
  context.rotate(-Math.PI / 2);
  context.textBaseline = "middle";
  context.fillText(log ? "Distance to the optimum" : "Objective value", 0, 0);
  context.restore();

  context.save();
  context.beginPath();
  context.rect(left, top, plotWidth, plotHeight);
  context.clip();
  // One point per three pixels at most, the last generation of each stretch standing for it: a
  // noisy line of a point per generation covers its area many times over, and painting that
  // costs the page far more than the detail is worth.
  const stride = Math.max(1, Math.ceil(series.length / Math.max(1, plotWidth / 3)));
  for (const line of lines) {
    context.strokeStyle = line.colour;
    context.lineWidth = line.width;
    context.setLineDash(line.dash);
    // Bevelled joins: a zigzag of mitred joins grows spikes that cost painting and mislead.
    context.lineJoin = "bevel";
    context.beginPath();
    if (line.column < 0) {
      if (!Number.isFinite(optimum)) continue;
      const oy = y(shown(optimum, optimum, log, axis.low));
      context.moveTo(left, oy);
      context.lineTo(left + plotWidth, oy);
    } else {
      let started = false;
      const last = series.length - 1;
      // The first generation, every stride-th one, and the last.
      for (let i = 0; i <= last; i = i === last ? last + 1 : Math.min(i + stride, last)) {
        const index = i;
        const v = series.at(index, line.column);
        if (!Number.isFinite(v)) continue;
        const px = x(series.at(index, 0));
        const py = y(shown(v, optimum, log, axis.low));
        if (started) context.lineTo(px, py);
        else context.moveTo(px, py);
        started = true;
      }
    }
    context.stroke();
  }
  context.restore();
}
