// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The run view: the settings, the buttons, the read-outs, the best chromosome's strip, the
// convergence chart and the lessons. The engine runs in a worker; this thread only shows.
import type { Lesson, SettingRule, Settings, VarneloCore } from "./core";
import { byId, show } from "./dom";
import { Series, draw, lines } from "./chart";
import { ExperimentView } from "./experiment";
import { loadCore } from "./loadcore";
import {
  geneAfterKey,
  lessonAddress,
  lessonRequest,
  paragraphs,
  settingKey,
  tableRows,
  type LessonRequest,
} from "./pagelogic";
import type { Frame, FromWorker, RunState, Strip, ToWorker } from "./protocol";

// Changes a text only when it differs: every change costs the page a layout.
function setText(element: HTMLElement, text: string): void {
  if (element.textContent !== text) element.textContent = text;
}

const structural = new Set(["function", "encoding", "genes", "population"]);

interface Field {
  rule: SettingRule;
  control: HTMLInputElement | HTMLSelectElement;
  message: HTMLElement;
}

class Page {
  private settings: Settings;
  private readonly fields: Field[] = [];
  private worker: Worker | null = null;
  private state: RunState | "none" = "none";
  private readonly series = new Series();
  private optimum = NaN;
  private lastGeneration = 0;
  private pending: Frame | null = null; // received, not yet shown
  private drawQueued = false;
  private tableShownAt = 0;
  private strip: Strip = { shades: [], texts: [], summary: "" };
  private gene = 0; // the strip's current gene for the keyboard
  private pressed = false;
  private buttonsShown: RunState | "none" | null = null; // the state the buttons were set for
  private chartSize = { width: 0, height: 0 }; // the canvas' size in CSS pixels
  private stripSize = { width: 0, height: 0 };
  private stripLabelledAt = 0; // when the strip's cells last had their words
  private labelled: string[] = []; // the words the cells have
  private lessonLink: LessonRequest = { kind: "none" };

  // The settings the run view holds, for the Experiment view's new arms.
  get currentSettings(): Settings {
    return { ...this.settings };
  }

  constructor(
    private readonly core: VarneloCore,
    private readonly experiment: ExperimentView,
  ) {
    this.settings = core.defaultSettings();
    this.buildSettings();
    this.buildLegend();
    this.bindButtons();
    this.bindStrip();
    this.bindChart();
    this.bindLessons();
    this.refreshFields();
    this.showOptimumOfSettings();
  }

  // --- settings ---

  private buildSettings(): void {
    for (const rule of this.core.rules()) {
      const box = byId<HTMLFieldSetElement>(structural.has(rule.name) ? "structural" : "runtime");
      let grid = box.querySelector<HTMLDivElement>(".fields");
      if (!grid) {
        grid = document.createElement("div");
        grid.className = "fields";
        box.append(grid);
      }
      const wrap = document.createElement("div");
      wrap.className = "field";
      const id = `setting-${rule.name}`;
      const label = document.createElement("label");
      label.htmlFor = id;
      label.textContent = rule.label;
      let control: HTMLInputElement | HTMLSelectElement;
      if (rule.kind === "list") {
        const select = document.createElement("select");
        rule.choices.forEach((choice, index) => select.add(new Option(choice, String(index))));
        control = select;
      } else {
        const input = document.createElement("input");
        input.inputMode = rule.kind === "whole" ? "numeric" : "decimal";
        input.autocomplete = "off";
        input.spellcheck = false;
        control = input;
      }
      control.id = id;
      control.name = rule.name;
      const message = document.createElement("div");
      message.className = "message";
      message.id = `${id}-message`;
      message.setAttribute("role", "alert");
      message.hidden = true;
      control.setAttribute("aria-describedby", message.id);
      wrap.append(label, control, message);
      grid.append(wrap);
      const field: Field = { rule, control, message };
      this.fields.push(field);
      control.addEventListener("change", () => this.changeSetting(field));
      if (control instanceof HTMLInputElement) {
        control.addEventListener("keydown", (event) => {
          if (event.key === "Enter") {
            event.preventDefault();
            this.changeSetting(field);
          }
        });
      }
    }
    byId<HTMLFormElement>("settings").addEventListener("submit", (event) => event.preventDefault());
  }

  private fieldText(field: Field): string {
    const value = this.settings[settingKey(field.rule.name)];
    if (field.rule.kind === "list") return String(value);
    return field.rule.kind === "whole" ? String(value) : this.core.numberText(value);
  }

  private refreshFields(): void {
    for (const field of this.fields) field.control.value = this.fieldText(field);
    this.lockFields();
  }

  private lockFields(): void {
    const live = this.state === "running" || this.state === "suspended";
    // As in the window, a run keeps the settings its population was made with; the operators,
    // rates, limit and delay change it as it goes.
    for (const field of this.fields) field.control.disabled = live && field.rule.keptDuringRun;
    byId<HTMLInputElement>("seed").disabled = live;
  }

  private changeSetting(field: Field): void {
    const { control, rule } = field;
    const text =
      control instanceof HTMLSelectElement
        ? rule.choices[control.selectedIndex] ?? ""
        : control.value.trim();
    if (text === this.fieldText(field) && control instanceof HTMLInputElement) {
      show(field.message, "");
      control.removeAttribute("aria-invalid");
      return;
    }
    const outcome = this.core.change(this.settings, rule.name, text);
    if (!outcome.ok) {
      // Nothing changes: the field goes back to the value in effect, and says why.
      control.value = this.fieldText(field);
      show(field.message, outcome.error);
      control.setAttribute("aria-invalid", "true");
      return;
    }
    show(field.message, "");
    control.removeAttribute("aria-invalid");
    this.settings = outcome.value;
    this.refreshFields();
    if (this.worker && this.state !== "none" && this.state !== "over")
      this.send({ type: "settings", settings: this.settings });
    if (this.state === "none" || this.state === "over") this.showOptimumOfSettings();
  }

  private applySettings(settings: Settings): void {
    this.settings = settings;
    for (const field of this.fields) {
      show(field.message, "");
      field.control.removeAttribute("aria-invalid");
    }
    this.refreshFields();
    if (this.state === "none" || this.state === "over") this.showOptimumOfSettings();
  }

  // The optimum of the function chosen, before a run shows it: a run of the settings knows it.
  private showOptimumOfSettings(): void {
    if (this.state !== "none") return;
    const probe = this.core.startRun({ ...this.settings, generations: 0 }, "1");
    if (!probe.ok) return;
    byId("optimum").textContent = this.core.numberText(probe.value.optimum);
    probe.value.delete();
  }

  // --- the run ---

  private bindButtons(): void {
    byId("train").addEventListener("click", () => this.train());
    byId("suspend").addEventListener("click", () => this.command("suspend"));
    byId("resume").addEventListener("click", () => this.command("resume"));
    byId("terminate").addEventListener("click", () => this.command("terminate"));
    byId("step").addEventListener("click", () => this.command("step"));
  }

  private startWorker(): Worker {
    const worker = new Worker(new URL("worker.js", import.meta.url), { type: "module" });
    worker.onmessage = (event: MessageEvent<FromWorker>) => this.received(event.data);
    worker.onerror = (event) => {
      event.preventDefault();
      this.failed(event.message || "the engine's worker could not start");
    };
    return worker;
  }

  private send(message: ToWorker): void {
    this.worker?.postMessage(message);
  }

  private train(): void {
    const problem = this.core.check(this.settings);
    const runMessage = byId("run-message");
    if (problem !== "") {
      show(runMessage, problem);
      return;
    }
    show(runMessage, "");
    show(byId("failure"), "");
    if (!this.worker) this.worker = this.startWorker();
    this.series.clear();
    this.lastGeneration = 0;
    this.pending = null;
    this.state = "running";
    this.showButtons();
    byId("stop-reason").textContent = "";
    byId("result-line").textContent = "";
    this.send({ type: "start", settings: this.settings, seed: byId<HTMLInputElement>("seed").value.trim() });
  }

  private command(type: "suspend" | "resume" | "terminate" | "step"): void {
    if (this.state === "none" || this.state === "over") return;
    this.send({ type });
    // The buttons follow at once; the worker's next frame confirms.
    if (type === "suspend") this.state = "suspended";
    if (type === "resume") this.state = "running";
    this.showButtons();
  }

  private showButtons(): void {
    this.buttonsShown = this.state;
    const live = this.state === "running" || this.state === "suspended";
    byId<HTMLButtonElement>("train").disabled = live;
    byId<HTMLButtonElement>("suspend").disabled = this.state !== "running";
    byId<HTMLButtonElement>("resume").disabled = this.state !== "suspended";
    byId<HTMLButtonElement>("terminate").disabled = !live;
    byId<HTMLButtonElement>("step").disabled = this.state !== "suspended";
    this.lockFields();
    // A button that leaves the tab order under the keyboard's focus hands it on.
    const focused = document.activeElement;
    if (focused instanceof HTMLButtonElement && focused.disabled) {
      const next = ["suspend", "resume", "terminate", "train"]
        .map((id) => byId<HTMLButtonElement>(id))
        .find((button) => !button.disabled);
      next?.focus();
    }
  }

  private received(message: FromWorker): void {
    switch (message.type) {
      case "ready":
        return;
      case "refused":
        this.state = "none";
        show(byId("run-message"), message.message);
        this.showButtons();
        return;
      case "failed":
        this.failed(message.message);
        return;
      case "frame":
        this.series.append(message.points);
        if (this.pending) message.strip ??= this.pending.strip;
        this.pending = message;
        this.queueDraw();
    }
  }

  private failed(message: string): void {
    this.worker?.terminate();
    this.worker = null;
    this.state = this.state === "none" ? "none" : "over";
    show(byId("failure"), `The engine stopped: ${message}. Press Train to start again.`);
    this.showButtons();
  }

  private queueDraw(): void {
    if (this.drawQueued) return;
    this.drawQueued = true;
    requestAnimationFrame(() => {
      this.drawQueued = false;
      this.showFrame();
    });
  }

  // Once per animation frame at most: the latest figures, then the worker may send the next.
  private showFrame(): void {
    const frame = this.pending;
    if (!frame) {
      this.drawChart();
      return;
    }
    this.pending = null;
    setText(byId("generation"), String(frame.generation));
    setText(byId("timer"), String(frame.elapsed));
    setText(byId("speed"), frame.speedText);
    setText(byId("best"), frame.bestText);
    setText(byId("average"), frame.averageText);
    setText(byId("optimum"), frame.optimumText);
    setText(byId("seed-used"), `Seed: ${frame.seed}`);
    setText(byId("stop-reason"), frame.stopReason);
    this.optimum = frame.optimum;
    this.lastGeneration = frame.generation;
    if (frame.strip) this.showStrip(frame.strip);
    if (frame.resultLine) byId("result-line").textContent = frame.resultLine;
    // The worker's word stands, except a Suspend or Resume sent since it wrote the frame.
    const settled = frame.state === "over" || this.state === "over" || this.state === "none";
    if (settled || frame.state !== "running" || this.state !== "suspended") this.state = frame.state;
    if (this.state !== this.buttonsShown) this.showButtons();
    this.drawChart();
    this.updateTable(frame.state === "over");
    if (frame.state !== "over") this.send({ type: "tick" });
  }

  // --- the strip ---

  private bindStrip(): void {
    const strip = byId("strip");
    const popup = byId("gene-popup");
    const geneAt = (event: PointerEvent): number | null => {
      const count = this.strip.shades.length;
      if (count === 0) return null;
      const box = strip.getBoundingClientRect();
      const i = Math.floor(((event.clientX - box.left) / box.width) * count);
      return Math.min(count - 1, Math.max(0, i));
    };
    strip.addEventListener("pointerdown", (event) => {
      const i = geneAt(event);
      if (i === null) return;
      this.pressed = true;
      strip.setPointerCapture(event.pointerId);
      this.selectGene(i);
    });
    strip.addEventListener("pointermove", (event) => {
      const i = geneAt(event);
      if (i === null) return;
      if (this.pressed) this.selectGene(i);
      else popup.textContent = this.strip.texts[i] ?? "";
    });
    const release = () => {
      this.pressed = false;
    };
    strip.addEventListener("pointerup", release);
    strip.addEventListener("pointercancel", release);
    strip.addEventListener("pointerleave", () => {
      if (!this.pressed && document.activeElement !== strip) popup.textContent = "";
    });
    new ResizeObserver((entries) => {
      const box = entries[entries.length - 1].contentRect;
      this.stripSize = { width: box.width, height: box.height };
      this.paintStrip();
    }).observe(byId("strip-canvas"));
    strip.addEventListener("focus", () => {
      // The words may be up to a second old: the reader gets today's.
      this.stripLabelledAt = 0;
      if (this.strip.shades.length) this.showStrip(this.strip);
      this.selectGene(this.gene);
    });
    strip.addEventListener("blur", () => {
      popup.textContent = "";
      strip.removeAttribute("aria-activedescendant");
    });
    strip.addEventListener("keydown", (event) => {
      if (event.key === "Escape") {
        popup.textContent = "";
        strip.removeAttribute("aria-activedescendant");
        return;
      }
      const next = geneAfterKey(event.key, this.gene, this.strip.shades.length);
      if (next === null) return;
      event.preventDefault();
      this.selectGene(next);
    });
  }

  private selectGene(index: number): void {
    const strip = byId("strip");
    const count = this.strip.shades.length;
    if (count === 0) return;
    this.gene = Math.min(index, count - 1);
    strip.querySelectorAll(".gene.current").forEach((cell) => {
      cell.classList.remove("current");
      cell.setAttribute("aria-selected", "false");
    });
    const cell = document.getElementById(`gene-${this.gene}`);
    cell?.classList.add("current");
    cell?.setAttribute("aria-selected", "true");
    strip.setAttribute("aria-activedescendant", `gene-${this.gene}`);
    byId("gene-popup").textContent = this.strip.texts[this.gene] ?? "";
  }

  private showStrip(strip: Strip): void {
    this.strip = strip;
    const box = byId("strip");
    const count = strip.shades.length;
    let fresh = false;
    if (box.querySelectorAll(".gene").length !== count) {
      const cells: HTMLElement[] = [];
      for (let i = 0; i < count; ++i) {
        const cell = document.createElement("div");
        cell.className = "gene";
        cell.id = `gene-${i}`;
        cell.setAttribute("role", "option");
        cell.setAttribute("aria-selected", "false");
        cells.push(cell);
      }
      byId("strip-cells").replaceChildren(...cells);
      this.gene = Math.min(this.gene, Math.max(0, count - 1));
      fresh = true;
    }
    this.paintStrip();
    // The cells' words change with nearly every generation; a screen reader needs them when it is
    // on the strip, and otherwise they are brought up to date once a second.
    const time = performance.now();
    if (fresh || document.activeElement === box || time - this.stripLabelledAt >= 1000) {
      this.stripLabelledAt = time;
      const cells = byId("strip-cells").children;
      for (let i = 0; i < count; ++i) {
        if (fresh || this.labelled[i] !== strip.texts[i]) cells[i].setAttribute("aria-label", strip.texts[i]);
      }
      this.labelled = strip.texts;
      setText(byId("strip-summary"), strip.summary);
    }
    const popup = byId("gene-popup");
    if (popup.textContent !== "" && count > 0) setText(popup, strip.texts[this.gene] ?? "");
    if (document.activeElement === box) this.selectGene(this.gene);
  }

  // The genes' colours, one cell each, painted on the strip's canvas.
  private paintStrip(): void {
    const canvas = byId<HTMLCanvasElement>("strip-canvas");
    const { width, height } = this.stripSize;
    const ratio = window.devicePixelRatio || 1;
    if (width === 0 || height === 0) return;
    if (canvas.width !== Math.round(width * ratio) || canvas.height !== Math.round(height * ratio)) {
      canvas.width = Math.round(width * ratio);
      canvas.height = Math.round(height * ratio);
    }
    const context = canvas.getContext("2d", { alpha: false });
    if (!context) return;
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    context.fillStyle = "#ffffff";
    context.fillRect(0, 0, width, height);
    const shades = this.strip.shades;
    for (let i = 0; i < shades.length; ++i) {
      const left = Math.round((i * width) / shades.length);
      const right = Math.round(((i + 1) * width) / shades.length);
      context.fillStyle = shades[i];
      context.fillRect(left, 0, right - left, height);
    }
  }

  // --- the chart ---

  private bindChart(): void {
    byId<HTMLInputElement>("log-scale").addEventListener("change", () => this.queueDraw());
    const button = byId<HTMLButtonElement>("show-table");
    button.addEventListener("click", () => {
      const table = byId("chart-table");
      const showing = table.hidden;
      table.hidden = !showing;
      byId("chart").hidden = showing;
      byId("legend").hidden = showing;
      button.setAttribute("aria-pressed", String(showing));
      button.textContent = showing ? "Show as chart" : "Show as table";
      this.updateTable(true);
      this.queueDraw();
    });
    // The canvas' size comes from here, so that drawing never has to ask for a layout.
    new ResizeObserver((entries) => {
      const box = entries[entries.length - 1].contentRect;
      this.chartSize = { width: box.width, height: box.height };
      this.queueDraw();
    }).observe(byId("chart"));
  }

  private buildLegend(): void {
    const legend = byId("legend");
    const svg = "http://www.w3.org/2000/svg";
    for (const name of ["Best so far", "Generation's best", "Average", "Worst", "Optimum"]) {
      const line = lines.find((l) => l.name === name);
      if (!line) continue;
      const item = document.createElement("li");
      const sample = document.createElementNS(svg, "svg");
      sample.setAttribute("width", "36");
      sample.setAttribute("height", "10");
      sample.setAttribute("aria-hidden", "true");
      const stroke = document.createElementNS(svg, "line");
      stroke.setAttribute("x1", "0");
      stroke.setAttribute("y1", "5");
      stroke.setAttribute("x2", "36");
      stroke.setAttribute("y2", "5");
      stroke.setAttribute("stroke", line.colour);
      stroke.setAttribute("stroke-width", String(line.width));
      if (line.dash.length) stroke.setAttribute("stroke-dasharray", line.dash.join(" "));
      sample.append(stroke);
      item.append(sample, document.createTextNode(line.name));
      legend.append(item);
    }
  }

  private drawChart(): void {
    const canvas = byId<HTMLCanvasElement>("chart");
    if (canvas.hidden) return;
    const ratio = window.devicePixelRatio || 1;
    const { width, height } = this.chartSize;
    if (width === 0 || height === 0) return;
    if (canvas.width !== Math.round(width * ratio) || canvas.height !== Math.round(height * ratio)) {
      canvas.width = Math.round(width * ratio);
      canvas.height = Math.round(height * ratio);
    }
    const context = canvas.getContext("2d");
    if (!context) return;
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    const log = byId<HTMLInputElement>("log-scale").checked;
    draw(
      context,
      { width, height, left: 84, right: 12, top: 10, bottom: 44 },
      this.series,
      this.optimum,
      log,
      this.lastGeneration,
      (value) => this.core.numberText(value),
    );
    const n = this.series.length;
    const label =
      n === 0
        ? "Convergence chart: no run yet."
        : `Convergence chart: generations 0 to ${this.lastGeneration}, best so far ${this.core.numberText(
            this.series.at(n - 1, 1),
          )}, optimum ${this.core.numberText(this.optimum)}. Show as table gives the figures.`;
    if (canvas.getAttribute("aria-label") !== label) canvas.setAttribute("aria-label", label);
  }

  private updateTable(now: boolean): void {
    const wrap = byId("chart-table");
    if (wrap.hidden) return;
    // While a run goes, the table is made again at most once a second.
    const time = performance.now();
    if (!now && time - this.tableShownAt < 1000) return;
    this.tableShownAt = time;
    const { rows, every } = tableRows(this.series.length);
    const body = byId<HTMLTableSectionElement>("table-body");
    // The rows stay and only their texts change, which keeps the page's layout work small.
    while (body.rows.length > rows.length) body.deleteRow(-1);
    // New rows come 10 a frame, so that opening the table on a long run is no long task.
    for (let added = 0; body.rows.length < rows.length && added < 10; ++added) {
      const row = body.insertRow();
      const head = document.createElement("th");
      head.scope = "row";
      row.append(head);
      for (let c = 0; c < 4; ++c) row.insertCell();
    }
    if (body.rows.length < rows.length) requestAnimationFrame(() => this.updateTable(true));
    rows.forEach((i, r) => {
      if (r >= body.rows.length) return;
      const cells = body.rows[r].cells;
      setText(cells[0], String(this.series.at(i, 0)));
      for (let c = 1; c <= 4; ++c) setText(cells[c], this.core.numberText(this.series.at(i, c)));
    });
    byId("table-caption").textContent =
      rows.length === 0
        ? "Convergence data: no run yet"
        : every === 1
          ? "Convergence data, every generation"
          : `Convergence data, every ${every}th point and the last`;
  }

  // --- lessons ---

  private bindLessons(): void {
    const list = byId<HTMLSelectElement>("lesson-list");
    for (const id of this.core.lessonIds()) {
      const lesson = this.core.lesson(id);
      list.add(new Option(lesson.ok ? lesson.value.title : id, id));
    }
    byId("lesson-open").addEventListener("click", () => {
      const id = list.value;
      this.openLesson(this.core.lesson(id), { kind: "builtin", id });
    });
    const file = byId<HTMLInputElement>("lesson-file");
    file.addEventListener("change", async () => {
      const chosen = file.files?.[0];
      file.value = "";
      if (!chosen) return;
      let text: string;
      try {
        text = await chosen.text();
      } catch (error) {
        show(byId("lesson-message"), `${chosen.name}: cannot be read (${String(error)})`);
        return;
      }
      const outcome = this.core.readLesson(text, chosen.name);
      this.openLesson(outcome, outcome.ok ? { kind: "link", param: this.core.linkOfLesson(text) } : null);
    });
    byId("copy-link").addEventListener("click", () => this.copyLink());

    // A lesson the address names is what the reader came for: it is brought into view.
    const request = lessonRequest(location.search);
    if (request.kind === "builtin") this.openLesson(this.core.lesson(request.id), request);
    if (request.kind === "link") this.openLesson(this.core.lessonFromLink(request.param), request);
    if (request.kind !== "none") requestAnimationFrame(() => byId("lessons").scrollIntoView({ block: "nearest" }));
  }

  private openLesson(
    outcome: { ok: true; value: Lesson } | { ok: false; error: string },
    link: LessonRequest | null,
  ): void {
    const message = byId("lesson-message");
    if (!outcome.ok) {
      show(message, outcome.error); // the lesson shown and the settings stay
      return;
    }
    const lesson = outcome.value;
    // Nothing changes while a run exists or the experiment's runs go on, as in the desktop.
    const refused = this.core.lessonRefusal(this.state === "running" || this.state === "suspended", this.experiment.running);
    if (refused) {
      show(message, refused);
      return;
    }
    // A lesson with arms brings its experiment to the Experiment view; refused there, nothing changes.
    if (lesson.experimentToml !== null) {
      const refused = this.experiment.openLesson(lesson.experimentToml, lesson.id ? `${lesson.id}.toml` : "lesson");
      if (refused) {
        show(message, refused);
        return;
      }
    }
    show(message, "");
    this.lessonLink = link ?? { kind: "none" };
    byId<HTMLButtonElement>("copy-link").disabled = this.lessonLink.kind === "none";
    byId("lesson-title").textContent = lesson.title;
    byId("lesson-text").replaceChildren(
      ...paragraphs(lesson.text).map((text) => {
        const p = document.createElement("p");
        p.textContent = text;
        return p;
      }),
    );
    if (lesson.id) byId<HTMLSelectElement>("lesson-list").value = lesson.id;
    const address = byId<HTMLInputElement>("lesson-link");
    address.hidden = true;
    byId("link-copied").textContent = "";
    this.applySettings(lesson.settings);
  }

  private async copyLink(): Promise<void> {
    if (this.lessonLink.kind === "none") return;
    const link = lessonAddress(location.href, this.lessonLink);
    const address = byId<HTMLInputElement>("lesson-link");
    address.value = link;
    address.hidden = false;
    const status = byId("link-copied");
    try {
      await navigator.clipboard.writeText(link);
      status.textContent = "Link copied.";
    } catch {
      address.select();
      status.textContent = "The link is above: copy it from there.";
    }
  }
}

async function start(): Promise<void> {
  const loading = byId("loading");
  try {
    const core = await loadCore(import.meta.url);
    // The lessons the address names open as the page is made, so the Experiment view is there first.
    const settings = { page: null as Page | null };
    const experiment = new ExperimentView(core, () => settings.page?.currentSettings ?? core.defaultSettings());
    settings.page = new Page(core, experiment);
    loading.hidden = true;
    byId("run-view").hidden = false;
    document.body.dataset.ready = "true";
  } catch (error) {
    loading.hidden = true;
    show(byId("failure"), `The engine could not be loaded: ${String(error)}`);
  }
  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.register("sw.js").catch(() => {
      // Without it the page still works; it only does not work offline.
    });
  }
}

void start();
