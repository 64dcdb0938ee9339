// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Experiment view: arms made of the run view's settings, their runs made by a pool of workers,
// and the results as the desktop's Experiment tab and varnelo-run --summarize show them. Every name,
// message, figure and sentence comes from the module; this file only lays them out.
import type { ArmStyle, ChartTable, Experiment, ExperimentArm, ExperimentCharts, Outcome, ResultFile, ResultSummary, Settings,
              VarneloCore } from "./core";
import { byId, show } from "./dom";
import { BandChart, FinalBestChart, RunLengthChart, armSwatch, styleOf, warmUp } from "./experimentcharts";
import { jobsOf, jsonLines, missingJobs, poolSize, type Job } from "./experimentlogic";
import type { FromExperimentWorker, ToExperimentWorker } from "./protocol";

function download(name: string, text: string, type: string): void {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

// A table of texts: the first column names the row.
function fillTable(table: HTMLTableElement, caption: string, columns: string[], rows: string[][]): void {
  table.replaceChildren();
  table.createCaption().textContent = caption;
  const head = table.createTHead().insertRow();
  for (const title of columns) {
    const th = document.createElement("th");
    th.scope = "col";
    th.textContent = title;
    head.append(th);
  }
  const body = table.createTBody();
  for (const row of rows) {
    const tr = body.insertRow();
    row.forEach((cell, c) => {
      const element = document.createElement(c === 0 ? "th" : "td");
      if (c === 0) (element as HTMLTableCellElement).scope = "row";
      element.textContent = cell;
      tr.append(element);
    });
  }
}

// What the runs shown were made for: the page's own lines fill its slots.
interface Plan {
  arms: ExperimentArm[];
  runs: string;
  seed: string;
}

interface Batch extends Plan {
  jobs: Job[];
  next: number; // the first job not handed out
  done: number;
  started: number; // performance.now() at Run
  arrivals: number[]; // when each run arrived, in milliseconds after started
  workers: Worker[]; // those still working
  busy: Map<Worker, Job>; // what each is making
  failures: string[]; // what the workers that failed said
}

export class ExperimentView {
  private arms: ExperimentArm[] = [];
  private lines: (string | undefined)[] = []; // by slot: arm by arm, run by run
  private batch: Batch | null = null;
  private plan: Plan | null = null; // null when the results shown are not the page's own runs
  // The test parameter ?experiment-fail-run=N makes the worker given slot N fail, once.
  private failSlot = Number(new URLSearchParams(location.search).get("experiment-fail-run") ?? NaN);
  private charts: ExperimentCharts | null = null;
  private shownFiles: ResultFile[] = []; // what the summary shown was made of
  // Summaries are made by a worker of their own: many runs or a large file take the module longer
  // than a frame, and the page must answer meanwhile. The latest summary asked for is the one shown.
  private summarizer: Worker | null = null;
  private asked = 0; // the number of the latest summary asked for
  private waiting = new Map<number, (outcome: Outcome<ResultSummary>) => void>();
  private version = 0; // counts the changes that make a summary on its way out of date
  // The summaries shown while runs arrive: one on its way, another wanted, when the last was
  // asked for and how long it took (ms).
  private live = { busy: false, again: false, at: 0, took: 0 };
  private drawing = false; // the charts are being drawn, one a task
  private redraw = false; // a newer summary came while they were
  // The axes' ticks need four digits, not the read-outs' fifteen.
  private readonly tick = (value: number) => String(Number(value.toPrecision(4)));
  private readonly finalBestChart = new FinalBestChart(byId<HTMLCanvasElement>("final-best-chart"), this.tick);
  private readonly runLengthChart = new RunLengthChart(byId<HTMLCanvasElement>("run-length-chart"), this.tick);
  private readonly bandChart = new BandChart(byId<HTMLCanvasElement>("best-so-far-chart"), this.tick);
  private readonly logGenerations = byId<HTMLInputElement>("log-generations");
  private readonly styles: ArmStyle[];
  private readonly list = byId<HTMLSelectElement>("arm-list");
  private readonly message = byId("experiment-message");

  constructor(
    private readonly core: VarneloCore,
    private readonly currentSettings: () => Settings,
  ) {
    this.styles = core.armStyles();
    warmUp(this.styles);
    byId("add-arm").addEventListener("click", () => this.addArm());
    byId("remove-arm").addEventListener("click", () => this.removeArm());
    this.list.addEventListener("change", () => {
      this.showArmName();
      this.refreshButtons();
    });
    byId("rename-arm").addEventListener("click", () => this.renameArm());
    byId("arm-name").addEventListener("keydown", (event) => {
      if (event.key === "Enter") this.renameArm();
    });
    this.list.addEventListener("keydown", (event) => {
      if (event.key === "Delete") this.removeArm();
    });
    byId("run-experiment").addEventListener("click", () => this.run());
    byId("run-missing").addEventListener("click", () => this.runMissing());
    byId("cancel-experiment").addEventListener("click", () => this.cancel());
    byId("export-results").addEventListener("click", () => this.exportResults());
    byId("export-experiment").addEventListener("click", () => this.exportExperiment());
    for (const id of ["runs-per-arm", "first-seed"])
      byId(id).addEventListener("input", () => this.clearResults());
    const experimentFile = byId<HTMLInputElement>("experiment-file");
    experimentFile.addEventListener("change", () => void this.openExperiment(experimentFile));
    const resultFiles = byId<HTMLInputElement>("result-files");
    resultFiles.addEventListener("change", () => void this.openResults(resultFiles));
    for (const id of ["final-best", "run-length", "best-so-far"]) {
      const toggle = byId<HTMLButtonElement>(`${id}-toggle`);
      toggle.addEventListener("click", () => {
        const table = toggle.getAttribute("aria-pressed") !== "true";
        toggle.setAttribute("aria-pressed", String(table));
        toggle.textContent = table ? "Show as chart" : "Show as table";
        // The canvas' box, which gives the chart its size, goes with it.
        byId(`${id}-chart`).parentElement!.hidden = table;
        byId(`${id}-table-wrap`).hidden = !table;
        if (table) this.fillChartTables();
        else this.drawCharts();
      });
    }
    // The generation axes on a logarithmic scale: the summary is made again, its long lines
    // drawn by other generations.
    this.logGenerations.addEventListener("change", () => {
      if (this.batch) this.summarizeLive();
      else if (this.charts) void this.summarizeShown();
    });
    this.fillArms();
  }

  private get runsText(): string {
    return byId<HTMLInputElement>("runs-per-arm").value.trim();
  }

  private get seedText(): string {
    return byId<HTMLInputElement>("first-seed").value.trim();
  }

  // --- the arms ---

  private fillArms(selected = this.list.selectedIndex): void {
    const names = this.core.armNames(this.arms);
    this.list.replaceChildren(...names.map((name, i) => new Option(name, String(i))));
    if (names.length) this.list.selectedIndex = Math.min(Math.max(selected, 0), names.length - 1);
    this.showArmName();
    this.refreshButtons();
  }

  private refreshButtons(): void {
    const running = this.batch !== null;
    const hasArms = this.arms.length > 0;
    byId<HTMLButtonElement>("add-arm").disabled = running;
    byId<HTMLButtonElement>("remove-arm").disabled = running || this.list.selectedIndex < 0;
    byId<HTMLButtonElement>("rename-arm").disabled = running || this.list.selectedIndex < 0;
    byId<HTMLInputElement>("arm-name").disabled = running || this.list.selectedIndex < 0;
    byId<HTMLButtonElement>("run-experiment").disabled = running || !hasArms;
    byId<HTMLButtonElement>("cancel-experiment").disabled = !running;
    byId<HTMLButtonElement>("run-missing").disabled = running || this.missing().length === 0;
    byId<HTMLButtonElement>("export-experiment").disabled = !hasArms;
    byId<HTMLButtonElement>("export-results").disabled = running || jsonLines(this.lines) === "";
    this.list.disabled = running;
    for (const id of ["runs-per-arm", "first-seed", "experiment-file", "result-files"])
      byId<HTMLInputElement>(id).disabled = running;
  }

  private addArm(): void {
    const outcome = this.core.addArm(this.arms, this.currentSettings());
    if (!outcome.ok) {
      show(this.message, outcome.error);
      return;
    }
    show(this.message, "");
    this.arms = outcome.value;
    this.clearResults();
    this.fillArms(this.arms.length - 1);
  }

  private showArmName(): void {
    const chosen = this.list.selectedOptions[0];
    byId<HTMLInputElement>("arm-name").value = chosen ? chosen.text : "";
  }

  // The chosen arm named as typed, as the desktop's arms table takes a name; the results shown
  // stay with their arms, under the new names.
  private renameArm(): void {
    const at = this.list.selectedIndex;
    if (at < 0 || this.batch) return;
    const outcome = this.core.renameArm(this.arms, at, byId<HTMLInputElement>("arm-name").value);
    if (!outcome.ok) {
      show(this.message, outcome.error);
      return;
    }
    show(this.message, "");
    const from = this.core.armNames(this.arms)[at];
    this.arms = outcome.value;
    const to = this.core.armNames(this.arms)[at];
    if (this.charts && this.lines.length && from !== to) {
      this.lines = this.core.renamedLines(this.lines.map((line) => line ?? ""), from, to);
      if (this.plan) this.plan = { ...this.plan, arms: this.arms.map((arm) => ({ ...arm })) };
      void this.summarizeOwnRuns();
    }
    this.fillArms(at);
  }

  private removeArm(): void {
    const at = this.list.selectedIndex;
    if (at < 0 || this.batch) return;
    this.arms = this.arms.filter((_, i) => i !== at);
    show(this.message, "");
    this.clearResults();
    this.fillArms(at);
    this.list.focus();
  }

  private async openExperiment(input: HTMLInputElement): Promise<void> {
    const file = input.files?.[0];
    input.value = "";
    if (!file) return;
    const outcome = this.core.readExperiment(await file.text(), file.name);
    if (!outcome.ok) {
      show(this.message, outcome.error); // the experiment shown stays
      return;
    }
    show(this.message, "");
    this.showExperiment(outcome.value);
  }

  private showExperiment(experiment: Experiment): void {
    this.arms = experiment.arms;
    byId<HTMLInputElement>("runs-per-arm").value = String(experiment.runs);
    if (experiment.seed) byId<HTMLInputElement>("first-seed").value = experiment.seed;
    this.clearResults();
    this.fillArms(0);
  }

  get running(): boolean {
    return this.batch !== null;
  }

  // A lesson's experiment takes the place of the arms and the results shown, as the desktop's
  // Lesson tab does; "" once shown, else why not, and nothing changes.
  openLesson(toml: string, fileName: string): string {
    const refused = this.core.lessonRefusal(false, this.running);
    if (refused) return refused;
    const outcome = this.core.readExperiment(toml, fileName);
    if (!outcome.ok) return outcome.error;
    show(this.message, "");
    this.showExperiment(outcome.value);
    return "";
  }

  // --- the runs ---

  private run(): void {
    if (this.batch) return;
    // The module checks the plan as a file would hold it.
    const plan = this.core.experimentToml(this.arms, this.runsText, this.seedText, "");
    if (!plan.ok) {
      show(this.message, plan.error);
      return;
    }
    show(this.message, "");
    this.lines = [];
    this.plan = { arms: this.arms.map((arm) => ({ ...arm })), runs: this.runsText, seed: this.seedText };
    this.start(jobsOf(this.arms.length, Number(this.runsText)));
  }

  // The runs of the plan shown whose lines are not there: after a Cancel or a failed worker.
  private missing(): Job[] {
    return this.plan ? missingJobs(this.lines, this.plan.arms.length, Number(this.plan.runs)) : [];
  }

  private runMissing(): void {
    const jobs = this.missing();
    if (this.batch || !jobs.length) return;
    show(this.message, "");
    this.start(jobs);
  }

  private start(jobs: Job[]): void {
    const plan = this.plan;
    if (!plan) return;
    const count = poolSize(navigator.hardwareConcurrency);
    const batch: Batch = {
      ...plan, jobs, next: 0, done: 0, started: performance.now(), arrivals: [], workers: [], busy: new Map(), failures: [],
    };
    this.batch = batch;
    for (let i = 0; i < Math.min(count, batch.jobs.length); ++i) {
      const worker = new Worker(new URL("expworker.js", import.meta.url), { type: "module" });
      worker.onmessage = (event: MessageEvent<FromExperimentWorker>) => this.arrived(batch, worker, event.data);
      worker.onerror = (event) => this.failed(batch, worker, `The engine failed: ${event.message}`);
      batch.workers.push(worker);
      this.handOut(batch, worker);
    }
    if (jobs.length === batch.jobs.length && batch.jobs.length === jobsOf(plan.arms.length, Number(plan.runs)).length)
      byId("experiment-results").hidden = true; // a new experiment: its results show as they come
    byId("experiment-progress-text").textContent = `${batch.done} of ${batch.jobs.length} runs. Starting…`;
    byId<HTMLProgressElement>("experiment-progress").value = 0;
    this.refreshButtons();
  }

  private handOut(batch: Batch, worker: Worker): void {
    const job = batch.jobs[batch.next];
    if (!job) return;
    ++batch.next;
    batch.busy.set(worker, job);
    const message: ToExperimentWorker = {
      type: "run",
      arms: batch.arms,
      arm: job.arm,
      runs: batch.runs,
      seed: batch.seed,
      run: job.run,
      slot: job.slot,
    };
    if (job.slot === this.failSlot) {
      message.fail = true;
      this.failSlot = NaN;
    }
    worker.postMessage(message);
  }

  private arrived(batch: Batch, worker: Worker, message: FromExperimentWorker): void {
    if (this.batch !== batch) return;
    switch (message.type) {
      case "done":
        this.lines[message.slot] = message.line;
        ++batch.done;
        batch.arrivals.push(performance.now() - batch.started);
        batch.busy.delete(worker);
        this.handOut(batch, worker);
        if (batch.busy.size === 0) this.finish(batch);
        else {
          this.showProgress();
          this.summarizeLive();
        }
        return;
      case "refused":
        this.stop(message.message);
        return;
      case "failed":
        this.failed(batch, worker, message.message);
        return;
    }
  }

  // A worker that fails is said and let go; the run it was making counts as missing, and the others
  // go on with the runs left. With no worker left, the runs not made count as missing too.
  private failed(batch: Batch, worker: Worker, what: string): void {
    if (this.batch !== batch || !batch.workers.includes(worker)) return;
    const job = batch.busy.get(worker);
    const arm = job ? this.core.armNames(batch.arms)[job.arm] : "";
    const said = /[.!?]$/.test(what) ? what : `${what}.`;
    batch.failures.push(job ? `A worker failed on run ${job.run} of "${arm}": ${said}` : `A worker failed: ${said}`);
    worker.terminate();
    batch.workers = batch.workers.filter((w) => w !== worker);
    batch.busy.delete(worker);
    if (batch.workers.length === 0 || batch.busy.size === 0) this.finish(batch);
    else this.showProgress();
  }

  private finish(batch: Batch): void {
    const missing = batch.jobs.length - batch.done;
    this.stop(batch.failures.length ? `${batch.failures.join(" ")} ${missing} of ${batch.jobs.length} runs are missing.` : "");
  }

  private cancel(): void {
    if (!this.batch) return;
    const { done, jobs } = this.batch;
    this.stop("");
    byId("experiment-progress-text").textContent = `${done} of ${jobs.length} runs. Cancelled`;
  }

  // Ends the runs: the workers go, the runs made stay and are summarized.
  private stop(error: string): void {
    const batch = this.batch;
    if (!batch) return;
    for (const worker of batch.workers) worker.terminate();
    this.batch = null;
    show(this.message, error);
    const seconds = (performance.now() - batch.started) / 1000;
    byId<HTMLProgressElement>("experiment-progress").value = batch.done / batch.jobs.length;
    byId("experiment-progress-text").textContent =
      `${batch.done} of ${batch.jobs.length} runs. ` +
      (batch.done === batch.jobs.length ? this.core.doneText(seconds) : "Stopped");
    this.live.again = false;
    void this.summarizeOwnRuns();
    this.refreshButtons();
  }

  private showProgress(): void {
    const batch = this.batch;
    if (!batch) return;
    const total = batch.jobs.length;
    byId<HTMLProgressElement>("experiment-progress").value = batch.done / total;
    byId("experiment-progress-text").textContent =
      `${batch.done} of ${total} runs. ` +
      this.core.timeLeft(batch.arrivals, performance.now() - batch.started, total - batch.done);
  }

  // --- the summaries ---

  private summaryWorker(): Worker {
    if (this.summarizer) return this.summarizer;
    const worker = new Worker(new URL("expworker.js", import.meta.url), { type: "module" });
    const fail = (error: string) => {
      worker.terminate();
      if (this.summarizer === worker) this.summarizer = null;
      for (const answer of this.waiting.values()) answer({ ok: false, error });
      this.waiting.clear();
    };
    worker.onmessage = (event: MessageEvent<FromExperimentWorker>) => {
      const message = event.data;
      if (message.type === "summary") {
        const answer = this.waiting.get(message.id);
        this.waiting.delete(message.id);
        answer?.(message.outcome);
      } else if (message.type === "failed") fail(message.message);
    };
    worker.onerror = (event) => fail(`The results could not be summarized: ${event.message}`);
    this.summarizer = worker;
    return worker;
  }

  // The summary of `files`, checked against the arms when there are any; null when a later
  // summary was asked for meanwhile, or the results changed.
  private async summary(files: ResultFile[], lines = false): Promise<Outcome<ResultSummary> | null> {
    const id = ++this.asked;
    const version = this.version;
    this.busy(true);
    const outcome = await new Promise<Outcome<ResultSummary>>((answer) => {
      this.waiting.set(id, answer);
      this.summaryWorker().postMessage({ type: "summarize", id, files, arms: this.arms.length ? this.arms : null,
                                         options: { logGenerations: this.logGenerations.checked, lines } });
    });
    if (id !== this.asked) return null;
    this.busy(false);
    if (version !== this.version) return null;
    if (outcome.ok) this.shownFiles = files;
    return outcome;
  }

  private async summarizeOwnRuns(): Promise<void> {
    await this.summarizeFiles([{ name: "this page's runs", text: jsonLines(this.lines) }]);
  }

  // The results shown, summarized again.
  private async summarizeShown(): Promise<void> {
    await this.summarizeFiles(this.shownFiles);
  }

  private async summarizeFiles(files: ResultFile[]): Promise<void> {
    const outcome = await this.summary(files);
    if (!outcome) return;
    if (outcome.ok) this.showSummary(outcome.value);
    else show(this.message, outcome.error);
  }

  // While the runs go, their results so far: one summary at a time, each of the runs arrived by the
  // time it is asked for. A summary reads every line again, so the summaries come at most four a
  // second and leave the workers nine tenths of the time they take at least.
  private summarizeLive(): void {
    if (this.live.busy) {
      this.live.again = true;
      return;
    }
    const wait = this.live.at + Math.max(250, 10 * this.live.took) - performance.now();
    this.live.busy = true;
    this.live.again = false;
    setTimeout(() => {
      if (!this.batch) {
        this.live.busy = false;
        return;
      }
      const asked = performance.now();
      this.live.at = asked;
      void this.summarizeOwnRuns().finally(() => {
        this.live.took = performance.now() - asked;
        this.live.busy = false;
        if (this.live.again && this.batch) this.summarizeLive();
      });
    }, Math.max(0, wait));
  }

  // --- the results ---

  private clearResults(): void {
    if (this.batch) return;
    ++this.version;
    this.lines = [];
    this.plan = null;
    this.charts = null;
    this.shownFiles = [];
    byId("experiment-results").hidden = true;
    byId<HTMLProgressElement>("experiment-progress").value = 0;
    byId("experiment-progress-text").textContent = "";
    this.refreshButtons();
  }

  private async openResults(input: HTMLInputElement): Promise<void> {
    const chosen = Array.from(input.files ?? []);
    input.value = "";
    if (!chosen.length) return;
    const files: ResultFile[] = await Promise.all(
      chosen.map(async (file) => ({ name: file.name, text: await file.text() })),
    );
    byId("experiment-progress-text").textContent = "Opening…";
    const outcome = await this.summary(files, true);
    if (!outcome) return;
    if (!outcome.ok) {
      show(this.message, outcome.error); // the results shown stay
      byId("experiment-progress-text").textContent = "";
      return;
    }
    const summary = outcome.value;
    this.showSummary(summary);
    // The results shown are the files', merged by the module: the page's own runs are gone. Checked
    // against the arms with the plan they were made to, their missing runs can be made here.
    show(this.message, "");
    this.lines = summary.lines;
    this.plan =
      this.arms.length && summary.runs !== null && summary.firstSeed !== null
        ? { arms: this.arms.map((arm) => ({ ...arm })), runs: String(summary.runs), seed: summary.firstSeed }
        : null;
    if (this.plan) {
      byId<HTMLInputElement>("runs-per-arm").value = this.plan.runs;
      byId<HTMLInputElement>("first-seed").value = this.plan.seed;
    }
    byId<HTMLProgressElement>("experiment-progress").value = 0;
    byId("experiment-progress-text").textContent = "Opened";
    this.refreshButtons();
  }

  private showSummary(summary: ResultSummary): void {
    fillTable(byId("summary-table"), "Final best per arm", summary.columns, summary.rows);
    fillTable(byId("pairs-table"), "Compared on the seeds both arms ran; p adjusted for the number of pairs (Holm)", summary.pairColumns, summary.pairs);
    byId("pairs").hidden = summary.rows.length <= 2;
    byId("verdict").replaceChildren(
      ...summary.verdicts.map((sentence) => {
        const p = document.createElement("p");
        p.textContent = sentence;
        return p;
      }),
    );
    byId("experiment-notes").replaceChildren(
      ...[...summary.missing, ...summary.notes].map((note) => {
        const li = document.createElement("li");
        li.textContent = note;
        return li;
      }),
    );
    byId("experiment-results").hidden = false;
    this.charts = summary.charts;
    this.fillChartTables();
    this.drawCharts();
  }

  // The results are busy while a summary is on its way or the charts are being drawn.
  private busy(summarizing: boolean): void {
    byId("experiment-results").setAttribute("aria-busy", String(summarizing || this.drawing));
  }

  // Each chart is drawn in a task of its own, from the latest summary when its turn comes: a first
  // drawing costs the library tens of milliseconds, and the page must answer in between.
  private drawCharts(): void {
    const charts = this.charts;
    if (!charts || byId("experiment-results").hidden) return;
    for (const [id, table] of [["final-best", charts.finalBest.table], ["run-length", charts.runLengths.table],
                               ["best-so-far", charts.bestSoFar.table]] as const)
      byId(`${id}-chart`).setAttribute("aria-label", `${table.title}. ${table.description}`);
    if (this.drawing) {
      this.redraw = true;
      return;
    }
    this.drawing = true;
    this.redraw = false;
    this.busy(this.waiting.size > 0);
    const shown = (id: string) => !byId(`${id}-chart`).parentElement!.hidden;
    const steps = [
      () => shown("final-best") && this.finalBestChart.update(this.charts!, this.styles),
      () => shown("run-length") && this.runLengthChart.update(this.charts!, this.styles, this.logGenerations.checked),
      () => shown("best-so-far") && this.bandChart.update(this.charts!, this.styles, this.logGenerations.checked),
    ];
    const next = () => {
      const step = steps.shift();
      if (step && this.charts && !byId("experiment-results").hidden) {
        step();
        setTimeout(next, 0);
        return;
      }
      this.drawing = false;
      if (this.redraw) this.drawCharts();
      this.busy(this.waiting.size > 0);
    };
    setTimeout(next, 0);
  }

  // The tables of the charts shown as tables (a table hidden is filled when it is shown), the
  // headings and the legends.
  private fillChartTables(): void {
    const charts = this.charts;
    if (!charts) return;
    const tables: [string, ChartTable][] = [
      ["final-best", charts.finalBest.table],
      ["run-length", charts.runLengths.table],
      ["best-so-far", charts.bestSoFar.table],
    ];
    for (const [id, table] of tables) {
      byId(`${id}-heading`).textContent = table.title;
      if (byId(`${id}-table-wrap`).hidden) continue;
      fillTable(byId(`${id}-table`), table.title, [table.corner, ...table.columns],
                table.rows.map((row, r) => [row, ...table.cells[r]]));
    }
    for (const id of ["run-length-legend", "best-so-far-legend"])
      byId(id).replaceChildren(
        ...charts.names.map((name, a) => {
          const li = document.createElement("li");
          const swatch = document.createElement("span");
          swatch.className = "swatch";
          swatch.style.background = armSwatch(styleOf(this.styles, a));
          li.append(swatch, name);
          return li;
        }),
      );
  }

  private exportResults(): void {
    const text = jsonLines(this.lines);
    if (text) download("varnelo-results.jsonl", text, "application/jsonl");
  }

  private exportExperiment(): void {
    const outcome = this.core.experimentToml(this.arms, this.runsText, this.seedText, "");
    if (!outcome.ok) show(this.message, outcome.error);
    else download("experiment.toml", outcome.value, "application/toml");
  }
}
