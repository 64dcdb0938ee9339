// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The experiment view's own small decisions, apart from the DOM so that node can test them. The
// rules of experiments themselves (names, files, statistics) are the module's.

// How many workers make runs at once: every core but the one the page draws on, and at least two
// where there are two cores. The page's thread does little while runs go (a progress line and a
// summary's tables and charts a few times a second), so on a machine of two cores one worker
// would leave half of it idle and take twice the time.
export function poolSize(hardwareConcurrency: number | undefined): number {
  const cores = Number.isFinite(hardwareConcurrency) ? Math.floor(hardwareConcurrency as number) : 1;
  return Math.max(Math.min(cores, 2), cores - 1, 1);
}

// One run to make: run `run` of arm `arm`; `slot` is its place in the results, arm by arm and run
// by run, the order varnelo-run writes them in.
export interface Job {
  arm: number;
  run: number;
  slot: number;
}

export function jobsOf(arms: number, runs: number): Job[] {
  const jobs: Job[] = [];
  for (let arm = 0; arm < arms; ++arm)
    for (let run = 0; run < runs; ++run) jobs.push({ arm, run, slot: arm * runs + run });
  return jobs;
}

// The runs of a plan of `arms` arms and `runs` runs an arm whose lines are not there yet, in the
// order varnelo-run makes them; each keeps its own run number, and so its own seed.
export function missingJobs(lines: readonly (string | undefined)[], arms: number, runs: number): Job[] {
  return jobsOf(arms, runs).filter((job) => typeof lines[job.slot] !== "string" || lines[job.slot] === "");
}

// The result lines made so far as a file of JSON Lines, in the order of their slots; the runs not
// made are left out.
export function jsonLines(lines: readonly (string | undefined)[]): string {
  const made = lines.filter((line): line is string => typeof line === "string" && line !== "");
  return made.length ? made.join("\n") + "\n" : "";
}
