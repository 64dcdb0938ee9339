// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Loads the WebAssembly module from beside the page; the page and the worker each hold one.
import type { VarneloCore } from "./core";

export async function loadCore(base: string): Promise<VarneloCore> {
  const url = new URL("varnelo-core.js", base).href;
  // The URL is worked out at run time, so the bundler leaves the module out of the bundle.
  const module = (await import(/* @vite-ignore */ url)) as {
    default: () => Promise<VarneloCore>;
  };
  return module.default();
}
