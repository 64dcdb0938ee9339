// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Drives one run inside the worker: generations in slices of a few milliseconds, so that the
// worker still hears Suspend, Terminate and the page's ticks between them.
import type { Run, Settings } from "./core";
import { type Frame, type RunState, type Strip } from "./protocol";

export interface Texts {
  numberText(value: number): string;
}

export class RunDriver {
  private state: RunState = "running";
  private points: number[] = [];
  private stripDirty = true;
  private changed = true; // something the page has not seen yet

  constructor(
    private readonly run: Run,
    private readonly texts: Texts,
    private readonly now: () => number,
    private delaySeconds: number,
    private readonly sliceMs = 4,
  ) {
    // Nothing is recorded before the first step: until then the run holds no generation.
    if (run.stopReason() !== "") this.state = "over"; // a run of generation 0 only
  }

  get runState(): RunState {
    return this.state;
  }

  // Makes generations for at most one slice. Returns how long to wait before the next slice
  // (0: at once, more: the delay after a generation), or null when there is nothing to do until
  // the page asks (suspended or over).
  slice(): number | null {
    if (this.state !== "running") return null;
    const start = this.now();
    do {
      this.generation();
      if (this.state !== "running") return null;
      if (this.delaySeconds > 0) return this.delaySeconds * 1000;
    } while (this.now() - start < this.sliceMs);
    return 0;
  }

  suspend(): void {
    if (this.state === "running") this.touch("suspended");
  }

  resume(): void {
    if (this.state === "suspended") this.touch("running");
  }

  // One generation of a suspended run, which stays suspended (unless that generation ends it).
  step(): void {
    if (this.state !== "suspended") return;
    this.generation();
  }

  terminate(): void {
    if (this.state === "over") return;
    this.run.terminate();
    this.touch("over");
  }

  // Settings changed while the run goes: "" when the run took them, else why not.
  change(settings: Settings): string {
    const refused = this.run.change(settings);
    if (!refused) this.delaySeconds = settings.delay;
    return refused;
  }

  // What the page has not seen yet, or null when nothing changed since the last frame.
  takeFrame(): Frame | null {
    if (!this.changed) return null;
    const run = this.run;
    const over = this.state === "over";
    let strip: Strip | null = null;
    if (this.stripDirty) {
      const count = run.bestGenes().length;
      const shades: string[] = [];
      const texts: string[] = [];
      for (let i = 0; i < count; ++i) {
        shades.push(run.geneShade(i));
        texts.push(run.geneText(i));
      }
      strip = { shades, texts, summary: run.stripSummary() };
      this.stripDirty = false;
    }
    const frame: Frame = {
      type: "frame",
      state: this.state,
      generation: run.generation,
      elapsed: run.elapsed,
      speedText: this.texts.numberText(run.speed),
      bestText: this.texts.numberText(run.bestSoFar),
      averageText: this.texts.numberText(run.average),
      optimum: run.optimum,
      optimumText: this.texts.numberText(run.optimum),
      points: Float64Array.from(this.points),
      strip,
      stopReason: run.stopReason(),
      resultLine: over ? run.resultLine() : "",
      seed: run.seed(),
    };
    this.points = [];
    this.changed = false;
    return frame;
  }

  private generation(): void {
    const more = this.run.step(1);
    this.record();
    if (this.run.improved) this.stripDirty = true;
    if (!more) this.state = "over";
    this.changed = true;
  }

  private record(): void {
    const r = this.run;
    this.points.push(r.generation, r.bestSoFar, r.generationBest, r.average, r.worst);
  }

  private touch(state: RunState): void {
    this.state = state;
    this.changed = true;
  }
}
