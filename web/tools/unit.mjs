// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Bundles the TypeScript unit tests with esbuild and runs them with node's own test runner.
import { spawnSync } from "node:child_process";
import { copyFileSync, mkdirSync, readdirSync, rmSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import * as esbuild from "esbuild";

const web = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const out = join(web, "..", "build", "web-tests", "unit");
rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });
const dir = join(web, "test", "unit");
const typed = readdirSync(dir).filter((name) => name.endsWith(".test.ts"));
await esbuild.build({
  entryPoints: typed.map((name) => join(dir, name)),
  bundle: true,
  platform: "node",
  format: "esm",
  target: "node18",
  outdir: out,
  outExtension: { ".js": ".mjs" },
  logLevel: "warning",
});
const files = typed.map((name) => join(out, name.replace(/\.ts$/, ".mjs")));
// Plain JavaScript tests run where they are, beside what they import.
for (const name of readdirSync(dir).filter((n) => n.endsWith(".test.mjs"))) files.push(join(dir, name));
const result = spawnSync(process.execPath, ["--test", ...files], { stdio: "inherit" });
process.exit(result.status ?? 1);
