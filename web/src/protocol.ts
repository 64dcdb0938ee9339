// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The messages between the page and the engine's worker.
import type { ExperimentArm, Outcome, ResultFile, ResultSummary, Settings, SummaryOptions } from "./core";

export type ToWorker =
  | { type: "start"; settings: Settings; seed: string }
  | { type: "suspend" }
  | { type: "resume" }
  | { type: "step" }
  | { type: "terminate" }
  | { type: "settings"; settings: Settings } // changed while the run goes
  | { type: "tick" }; // the page has drawn a frame and takes the next one

export type RunState = "running" | "suspended" | "over";

// One point of the convergence chart per generation, five numbers wide.
export const pointWidth = 5; // generation, best so far, generation's best, average, worst

export interface Strip {
  shades: string[];
  texts: string[];
  summary: string;
}

export interface Frame {
  type: "frame";
  state: RunState;
  generation: number;
  elapsed: number; // whole seconds since Train
  speedText: string;
  bestText: string;
  averageText: string;
  optimum: number;
  optimumText: string;
  points: Float64Array; // the generations made since the previous frame, pointWidth numbers each
  strip: Strip | null; // null when the best chromosome is the one last sent
  stopReason: string;
  resultLine: string;
  seed: string;
}

export type FromWorker =
  | { type: "ready" }
  | Frame
  | { type: "refused"; message: string } // a run that could not start
  | { type: "failed"; message: string }; // the engine itself failed

// The experiment's pool: one run of one arm per message, answered with its result line. One more
// worker of the same kind summarizes the results, so that the page never waits for the module.
export interface ArmRunJob {
  type: "run";
  arms: ExperimentArm[];
  arm: number;
  runs: string; // per arm, as typed
  seed: string;
  run: number;
  slot: number; // where its line goes, arm by arm and run by run
  fail?: boolean; // the worker fails on this run (set only through the page's test parameter)
}

export type ToExperimentWorker =
  | ArmRunJob
  | { type: "summarize"; id: number; files: ResultFile[]; arms: ExperimentArm[] | null; options: SummaryOptions };

export type FromExperimentWorker =
  | { type: "done"; slot: number; line: string }
  | { type: "summary"; id: number; outcome: Outcome<ResultSummary> }
  | { type: "refused"; slot: number; message: string }
  | { type: "failed"; message: string };
