// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page's own small decisions, kept apart from the DOM so that node can test them.
import type { Settings } from "./core";

// The Settings field a setting's runner name stands for: "crossover-rate" is crossoverRate.
export function settingKey(name: string): keyof Settings {
  return name.replace(/-([a-z])/g, (_, letter: string) => letter.toUpperCase()) as keyof Settings;
}

export type LessonRequest =
  | { kind: "none" }
  | { kind: "builtin"; id: string }
  | { kind: "link"; param: string };

// What the address asks for: ?lesson=<id> names a built-in lesson, ?l=<value> carries one.
// A link that carries a lesson wins over a name beside it.
export function lessonRequest(search: string): LessonRequest {
  const params = new URLSearchParams(search);
  const carried = params.get("l");
  if (carried !== null) return { kind: "link", param: carried };
  const id = params.get("lesson");
  if (id !== null) return { kind: "builtin", id };
  return { kind: "none" };
}

// The address that opens a lesson again: the page's own address with the lesson's parameter.
export function lessonAddress(page: string, request: LessonRequest): string {
  const url = new URL(page);
  url.search = "";
  url.hash = "";
  if (request.kind === "builtin") url.searchParams.set("lesson", request.id);
  // The carried value is URL-safe already; set() would escape it again.
  if (request.kind === "link") url.search = `?l=${request.param}`;
  return url.href;
}

// The gene the strip's keys move to, or null for a key the strip leaves alone.
export function geneAfterKey(key: string, current: number, count: number): number | null {
  if (count === 0) return null;
  switch (key) {
    case "ArrowLeft":
    case "ArrowUp":
      return Math.max(0, current - 1);
    case "ArrowRight":
    case "ArrowDown":
      return Math.min(count - 1, current + 1);
    case "Home":
      return 0;
    case "End":
      return count - 1;
    case "PageUp":
      return Math.max(0, current - 10);
    case "PageDown":
      return Math.min(count - 1, current + 10);
    default:
      return null;
  }
}

// The points the chart's table lists: every one up to `most` rows, else every k-th one from the
// first, k being 2, 5 or 10 times a power of ten, and always the last. The step changes seldom as
// a run grows, so the rows already made mostly stay as they are.
export function tableRows(count: number, most = 100): { rows: number[]; every: number } {
  if (count <= 0) return { rows: [], every: 1 };
  let every = 1;
  for (let decade = 1; Math.ceil(count / every) > most; decade *= 10) {
    every = [2, 5, 10].map((m) => m * decade).find((step) => Math.ceil(count / step) <= most) ?? 10 * decade;
  }
  const rows: number[] = [];
  for (let i = 0; i < count; i += every) rows.push(i);
  if (rows[rows.length - 1] !== count - 1) rows.push(count - 1);
  return { rows, every };
}

// A lesson's text as paragraphs: blank lines part them, single line ends join.
export function paragraphs(text: string): string[] {
  return text
    .split(/\n\s*\n/)
    .map((p) => p.replace(/\s*\n\s*/g, " ").trim())
    .filter((p) => p.length > 0);
}
