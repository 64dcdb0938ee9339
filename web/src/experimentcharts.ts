// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The experiment's charts on a canvas of our own: box plots of the arms' final bests and run
// lengths, and each arm's median best so far with its middle half. The figures are the module's;
// drawing them takes a few dozen lines, less than any charting library would add to the page.
import type { ArmChart, BoxPlot } from "./core";

// The desktop's colour-blind-safe palette of arms (Okabe and Ito's, darkened where light): blue,
// vermilion, bluish green, brown, reddish purple, sky blue, olive, black.
export const armColours = ["#0072b2", "#d55e00", "#006f50", "#815900", "#cc79a7", "#4a9bc8", "#9a922a", "#000000"];

export function armColour(index: number): string {
  return armColours[Math.abs(index) % armColours.length];
}

// The value axis' span over `values`, a little wider so that nothing sits on the frame.
export function span(values: number[]): { low: number; high: number } {
  const finite = values.filter(Number.isFinite);
  if (!finite.length) return { low: 0, high: 1 };
  let low = Math.min(...finite);
  let high = Math.max(...finite);
  if (low === high) {
    low -= 0.5;
    high += 0.5;
  }
  const margin = (high - low) * 0.05;
  return { low: low - margin, high: high + margin };
}

interface Frame {
  context: CanvasRenderingContext2D;
  left: number;
  top: number;
  width: number;
  height: number;
  y(value: number): number;
}

function frame(canvas: HTMLCanvasElement, low: number, high: number, text: (v: number) => string): Frame | null {
  const width = canvas.clientWidth || 600;
  const height = canvas.clientHeight || 260;
  const ratio = window.devicePixelRatio || 1;
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  const context = canvas.getContext("2d");
  if (!context) return null;
  context.setTransform(ratio, 0, 0, ratio, 0, 0);
  context.clearRect(0, 0, width, height);
  context.font = "12px system-ui, sans-serif";
  const plot = { left: 70, top: 10, width: width - 80, height: height - 50 };
  const y = (value: number) => plot.top + plot.height * (1 - (value - low) / (high - low));
  context.strokeStyle = "#767676";
  context.fillStyle = "#1a1a1a";
  context.strokeRect(plot.left, plot.top, plot.width, plot.height);
  context.textAlign = "right";
  context.textBaseline = "middle";
  for (let i = 0; i <= 4; ++i) {
    const value = low + ((high - low) * i) / 4;
    context.fillText(text(value), plot.left - 6, y(value));
  }
  return { context, ...plot, y };
}

// One box per arm, in the arms' colours, the outliers as dots.
export function drawBoxes(canvas: HTMLCanvasElement, charts: ArmChart[], pick: (c: ArmChart) => BoxPlot | null,
                          text: (v: number) => string): void {
  const boxes = charts.map(pick);
  const { low, high } = span(boxes.flatMap((b) => (b ? [b.least, b.most] : [])));
  const f = frame(canvas, low, high, text);
  if (!f) return;
  const { context } = f;
  const slot = f.width / Math.max(charts.length, 1);
  boxes.forEach((box, a) => {
    const middle = f.left + slot * (a + 0.5);
    context.fillStyle = "#1a1a1a";
    context.textAlign = "center";
    context.textBaseline = "top";
    const name = charts[a].name;
    context.fillText(name.length > 28 ? `${name.slice(0, 27)}…` : name, middle, f.top + f.height + 6, slot - 4);
    if (!box) return;
    const half = Math.min(40, slot / 4);
    context.strokeStyle = armColour(a);
    context.lineWidth = 2;
    context.fillStyle = `${armColour(a)}40`;
    const top = f.y(box.upperQuartile);
    const bottom = f.y(box.lowerQuartile);
    context.fillRect(middle - half, top, 2 * half, bottom - top);
    context.strokeRect(middle - half, top, 2 * half, bottom - top);
    context.beginPath();
    context.moveTo(middle - half, f.y(box.median));
    context.lineTo(middle + half, f.y(box.median));
    context.moveTo(middle, top);
    context.lineTo(middle, f.y(box.upperWhisker));
    context.moveTo(middle, bottom);
    context.lineTo(middle, f.y(box.lowerWhisker));
    for (const w of [box.upperWhisker, box.lowerWhisker]) {
      context.moveTo(middle - half / 2, f.y(w));
      context.lineTo(middle + half / 2, f.y(w));
    }
    context.stroke();
    context.fillStyle = "#000000";
    for (const value of box.outliers) {
      context.beginPath();
      context.arc(middle, f.y(value), 2.5, 0, 2 * Math.PI);
      context.fill();
    }
  });
  context.lineWidth = 1;
}

// Each arm's median best so far as a line, its middle half as a shaded band.
export function drawBands(canvas: HTMLCanvasElement, charts: ArmChart[], text: (v: number) => string): void {
  const { low, high } = span(charts.flatMap((c) => [...c.band.lowerQuartile, ...c.band.upperQuartile]));
  const f = frame(canvas, low, high, text);
  if (!f) return;
  const { context } = f;
  const last = Math.max(1, ...charts.flatMap((c) => c.band.generations));
  const x = (g: number) => f.left + (f.width * g) / last;
  context.textAlign = "center";
  context.textBaseline = "top";
  context.fillText("Generation", f.left + f.width / 2, f.top + f.height + 22);
  context.fillText("0", f.left, f.top + f.height + 6);
  context.fillText(String(last), f.left + f.width, f.top + f.height + 6);
  charts.forEach((chart, a) => {
    const { generations: g, lowerQuartile: lower, median, upperQuartile: upper } = chart.band;
    if (!g.length) return;
    context.fillStyle = `${armColour(a)}30`;
    context.beginPath();
    g.forEach((gen, i) => (i ? context.lineTo(x(gen), f.y(upper[i])) : context.moveTo(x(gen), f.y(upper[i]))));
    for (let i = g.length - 1; i >= 0; --i) context.lineTo(x(g[i]), f.y(lower[i]));
    context.closePath();
    context.fill();
    context.strokeStyle = armColour(a);
    context.lineWidth = 2;
    context.setLineDash([[], [6, 4], [2, 3], [8, 3, 2, 3]][a % 4]);
    context.beginPath();
    g.forEach((gen, i) => (i ? context.lineTo(x(gen), f.y(median[i])) : context.moveTo(x(gen), f.y(median[i]))));
    context.stroke();
  });
  context.setLineDash([]);
  context.lineWidth = 1;
}
