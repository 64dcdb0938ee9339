// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's module (web/core/bindings.cpp, built as varnelo-core.js and varnelo-core.wasm):
// everything the page shows that has a rule comes from here, ready to show.

export interface Settings {
  function: number; encoding: number; genes: number; population: number;
  preservation: number; sampling: number; crossover: number; mutation: number;
  crossoverRate: number; mutationRate: number; mutationRange: number;
  generations: number; delay: number;           // delay in seconds, as the desktop's
}
export interface SettingRule { name: string;  // "function", "crossover-rate", ... (the runner's option names)
  label: string;                               // the desktop's visible label ("Mutation Rate")
  kind: "list" | "whole" | "real"; choices: string[]; low: number; high: number;
  keptDuringRun: boolean; }                    // fixed while a run exists (its population's shape)
  // A list's low and high are 0 and its last position. The mutation range's high is Infinity:
  // its bound follows the function, and change() and check() say when it is passed.
export type Outcome<T> = { ok: true; value: T } | { ok: false; error: string };
export interface Lesson { id: string | null; title: string; text: string; settings: Settings;
  experimentToml: string | null; }            // the lesson's experiment as a file, when it has arms
export interface Run {                         // one run, driven generation by generation
  step(generations: number): boolean;          // makes up to N generations; false once the run is over
  terminate(): void;                           // ends it as Terminate does (stop reason "Terminated at ...")
  change(settings: Settings): string;          // settings changed mid-run, from the next generation:
                                               // "" or why not (a setting kept during a run, a bad set)
  readonly generation: number; readonly bestSoFar: number; readonly generationBest: number;
  readonly average: number; readonly worst: number; readonly optimum: number;
  readonly improved: boolean;                  // best so far improved in the last step
  readonly elapsed: number;                    // the timer: whole seconds, as the engine counts them
  readonly speed: number;                      // generations per second, as the engine works it out
  // The figures are NaN until the first step has evaluated a generation.
  bestGenes(): Float64Array;                   // the best chromosome's decoded genes
  geneText(index: number): string;             // the words the desktop's strip popup shows for gene i
  stripSummary(): string;                      // what the desktop's strip announces to a screen reader
  geneShade(index: number): string;            // the CSS colour the desktop's strip paints gene i in
  stopReason(): string;                        // "" while running, else the desktop's words
  resultLine(): string;                        // the runner's JSON line for this run (arm null), once over
  seed(): string;                              // the seed used, decimal (64-bit)
  delete(): void;                              // embind: frees the C++ object
}
export interface ExperimentArm { name: string;  // "" while the arm goes by its made name
  settings: Settings; }
export interface Experiment { title: string; runs: number; seed: string;  // seed "" when the file has none
  arms: ExperimentArm[]; }
export interface ResultFile { name: string; text: string; }  // a file of result lines, named as messages name it
// How an arm is drawn in the desktop's charts: a colour that keeps 3:1 on white and stays apart
// from the others under colour-blindness, and a dash and markers that tell it apart without colour.
export interface ArmStyle { colour: string; dash: "solid" | "dash" | "dot" | "dashDot" | "dashDotDot"; markers: boolean; }
export interface SummaryOptions { logGenerations: boolean; lines: boolean; }
export interface ResultSummary {
  runs: number | null; firstSeed: string | null;   // the plan the lines give, when they give one
  columns: string[]; rows: string[][];             // the arms' table, as varnelo-run --summarize prints it
  pairColumns: string[]; pairs: string[][];        // every pair of arms, as the desktop's pairs table
  verdicts: string[]; notes: string[];
  missing: string[];                               // "Gray encoding: runs 12–19 missing", per arm
  // The merged lines as the runner writes them, arm by arm and run by run; checked against arms
  // with a known plan, run r of arm a is lines[a * runs + r], "" while missing. Asked for only.
  lines: string[];
  charts: ExperimentCharts;
}
export interface BoxPlot { lowerWhisker: number; lowerQuartile: number; median: number;
  upperQuartile: number; upperWhisker: number;   // matplotlib's whis=1.5
  outliers: number[]; }                          // those drawn: at most 400, evenly by rank
// A chart's figures as the desktop's tables show them (6 significant digits, "" for none), and
// a sentence per arm for a screen reader.
export interface ChartTable { title: string; valueAxis: string; generationAxis: string;  // "" under box plots
  corner: string; columns: string[]; rows: string[]; cells: string[][];
  description: string; }
// The Experiment tab's three charts, arm by arm in the order of names.
export interface ExperimentCharts {
  names: string[];
  finalBest: { boxes: (BoxPlot | null)[];        // null for an arm without runs
    least: number | null; most: number | null;   // over every arm's runs
    logarithmic: boolean; low: number; high: number;  // a logarithmic axis' range, whole decades
    table: ChartTable; };
  runLengths: { last: number;                    // the generation axis ends there
    lines: { generations: number[]; shares: number[] }[];  // a step line's corners; empty without runs
    table: ChartTable; };
  bestSoFar: { longest: number;                  // generations of the longest run
    least: number | null; most: number | null;
    bands: { generations: number[]; lowerQuartile: number[]; median: number[]; upperQuartile: number[] }[];
    table: ChartTable; };
}
export interface VarneloCore {
  rules(): SettingRule[];
  defaultSettings(): Settings;
  // A value typed or chosen for one setting: the settings with it, after the desktop's own
  // follow-on changes (a new function brings its genes and mutation range as the window does),
  // or the runner's message for a bad value; nothing changes on error.
  change(settings: Settings, name: string, text: string): Outcome<Settings>;
  check(settings: Settings): string;           // "" or the runner's message for the whole set
  startRun(settings: Settings, seed: string): Outcome<Run>; // seed decimal 0..2^64-1, "" for a fresh one
  numberText(value: number): string;           // a value as the desktop's read-outs write it
  lessonIds(): string[];                       // the built-in lessons, e.g. "02-gray-binary-sphere"
  lesson(id: string): Outcome<Lesson>;
  readLesson(toml: string, fileName: string): Outcome<Lesson>;    // errors "file:line: key: what"
  readSettings(toml: string, fileName: string): Outcome<Settings>;
  settingsToml(settings: Settings): string;    // "" for settings that check() refuses
  lessonFromLink(param: string): Outcome<Lesson>;  // a lesson carried in a link (see linkOfLesson)
  linkOfLesson(toml: string): string;          // the URL-safe parameter value carrying a lesson file
  // Experiments. Arms are named by how they differ (the desktop's made names) unless named.
  armNames(arms: ExperimentArm[]): string[];
  addArm(arms: ExperimentArm[], settings: Settings): Outcome<ExperimentArm[]>;  // refuses an arm twice
  // Arm `index` named as typed, "" or its made name for the made name; refused as "Arm name: ...".
  renameArm(arms: ExperimentArm[], index: number, typed: string): Outcome<ExperimentArm[]>;
  renamedLines(lines: string[], from: string, to: string): string[];  // the runs of arm `from` under `to`
  experimentToml(arms: ExperimentArm[], runs: string, seed: string, title: string): Outcome<string>;
  readExperiment(toml: string, fileName: string): Outcome<Experiment>;  // errors "file:line: key: what"
  // runs and seed as typed: "30", "1"; refused in the runner's words ("--runs: ...").
  // Run `run` (0..runs-1) of arms[armIndex], seed firstSeed + run: its resultLine() is the line
  // varnelo-run --experiment writes for it.
  startArmRun(arms: ExperimentArm[], armIndex: number, runs: string, seed: string, run: number): Outcome<Run>;
  // Result files merged; with arms, checked against them as the desktop checks files it opens.
  // With logGenerations the charts' long lines are drawn by generations spread evenly in
  // log(g + 1); lines: false leaves the summary's lines empty (the page has its own).
  summarizeResults(files: ResultFile[], arms: ExperimentArm[] | null, options: SummaryOptions): Outcome<ResultSummary>;
  // "Time left: 1 min 05 s" for runsLeft runs at the pace of the runs that arrived at arrivalsMs
  // (ascending, on the clock of nowMs) in the last half minute; "Time left: -" before a pace.
  timeLeft(arrivalsMs: number[], nowMs: number, runsLeft: number): string;
  doneText(seconds: number): string;           // "Done in 12.3 s"
  // Why a lesson cannot be opened now, as the desktop says it; "" when it can.
  lessonRefusal(runExists: boolean, experimentRunning: boolean): string;
  armStyles(): ArmStyle[];                     // arm i is drawn as armStyles()[i % length]
}
// The module factory, built with MODULARIZE + EXPORT_ES6: `import createVarnelo from "./varnelo-core.js"`
// then `const core = await createVarnelo()` gives VarneloCore (functions on the module object).
