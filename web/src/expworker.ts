// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One worker of the experiment's pool: makes the runs it is given, one at a time, at full speed,
// and answers each with its result line. The summaries' worker answers a summary of result files.
import type { VarneloCore } from "./core";
import { loadCore } from "./loadcore";
import type { ArmRunJob, FromExperimentWorker, ToExperimentWorker } from "./protocol";

const scope = self as unknown as {
  postMessage(message: FromExperimentWorker): void;
  onmessage: ((event: MessageEvent<ToExperimentWorker>) => void) | null;
  location: { href: string };
};

let core: VarneloCore | null = null;
const queue: ToExperimentWorker[] = [];

function make(core: VarneloCore, job: ArmRunJob): void {
  if (job.fail) throw new Error("failed on purpose");
  const started = core.startArmRun(job.arms, job.arm, job.runs, job.seed, job.run);
  if (!started.ok) {
    scope.postMessage({ type: "refused", slot: job.slot, message: started.error });
    return;
  }
  const run = started.value;
  try {
    while (run.step(1000)) {}
    scope.postMessage({ type: "done", slot: job.slot, line: run.resultLine() });
  } finally {
    run.delete();
  }
}

function handle(job: ToExperimentWorker): void {
  if (!core) {
    queue.push(job);
    return;
  }
  try {
    if (job.type === "run") make(core, job);
    else scope.postMessage({ type: "summary", id: job.id, outcome: core.summarizeResults(job.files, job.arms, job.options) });
  } catch (error) {
    const message = error instanceof Error ? error.message : String(error);
    if (job.type === "run") scope.postMessage({ type: "failed", message });
    else scope.postMessage({ type: "summary", id: job.id, outcome: { ok: false, error: `The results could not be summarized: ${message}` } });
  }
}

scope.onmessage = (event) => handle(event.data);

loadCore(scope.location.href).then(
  (loaded) => {
    core = loaded;
    for (const job of queue.splice(0)) handle(job);
  },
  (error) => scope.postMessage({ type: "failed", message: `The engine could not be loaded: ${String(error)}` }),
);
