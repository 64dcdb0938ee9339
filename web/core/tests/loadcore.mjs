// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Loads the browser's module under node. Emscripten 3.1.6's ES module reads its .wasm file under
// node through `require` and `__dirname`, which an ES module does not have: they are given here,
// for the module's folder, before its factory runs. The .wasm file is handed over read, since
// node's fetch() does not take file URLs.
import { createRequire } from "node:module";
import { readFileSync } from "node:fs";
import { dirname } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

export async function loadCore(modulePath) {
  const url = pathToFileURL(modulePath).href;
  globalThis.require ??= createRequire(url);
  globalThis.__dirname ??= dirname(fileURLToPath(url));
  const { default: createVarnelo } = await import(url);
  return createVarnelo({ wasmBinary: readFileSync(modulePath.replace(/\.js$/, ".wasm")) });
}
