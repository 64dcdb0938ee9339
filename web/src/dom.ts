// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What both views do with the page's elements.

export function byId<T extends HTMLElement>(id: string): T {
  const element = document.getElementById(id);
  if (!element) throw new Error(`the page lacks #${id}`);
  return element as T;
}

// A message element: shown with its text, hidden when there is none.
export function show(element: HTMLElement, text: string): void {
  element.textContent = text;
  element.hidden = text === "";
}
