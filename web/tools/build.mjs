// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the page into build/web: the bundles, the static files, the WebAssembly module from its
// CMake build, and the service worker with the list and digest of everything it caches.
//   node tools/build.mjs [--core DIR] [--out DIR]
import { createHash } from "node:crypto";
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import * as esbuild from "esbuild";

const web = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const root = resolve(web, "..");
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 && args[at + 1] ? resolve(args[at + 1]) : fallback;
};
const out = option("--out", join(root, "build", "web"));
const coreDir = option("--core", process.env.VARNELO_CORE_DIR || join(root, "build", "web-core", "web", "core"));

mkdirSync(out, { recursive: true });

const common = {
  bundle: true,
  minify: process.env.VARNELO_WEB_MINIFY !== "0",
  sourcemap: true,
  target: ["es2022", "chrome100", "firefox100", "safari16"],
  logLevel: "warning",
  legalComments: "none",
};
const bundled = await esbuild.build({
  ...common,
  metafile: true,
  entryPoints: { app: join(web, "src", "main.ts"), worker: join(web, "src", "worker.ts"),
                 expworker: join(web, "src", "expworker.ts") },
  format: "esm",
  outdir: out,
});

// The bundled packages' licences, whose notices the MIT licence asks to keep with every copy.
const packages = new Set();
for (const input of Object.keys(bundled.metafile.inputs)) {
  const match = /node_modules\/((?:@[^/]+\/)?[^/]+)\//.exec(input);
  if (match) packages.add(match[1]);
}
const notices = [...packages].sort().map((name) => {
  const dir = join(web, "node_modules", name);
  const { version, license } = JSON.parse(readFileSync(join(dir, "package.json"), "utf8"));
  const file = readdirSync(dir).find((f) => /^licen[cs]e/i.test(f));
  if (!file) throw new Error(`build: ${name} has no licence file to ship`);
  return `${name} ${version} (${license})\n\n${readFileSync(join(dir, file), "utf8").trim()}\n`;
});
writeFileSync(join(out, "third-party-licences.txt"),
              `The page bundles these packages, each under its own licence.\n\n${notices.join("\n\n")}`);

for (const name of readdirSync(join(web, "static"))) copyFileSync(join(web, "static", name), join(out, name));
copyFileSync(join(root, "app", "varnelo.svg"), join(out, "varnelo.svg"));

const coreFiles = ["varnelo-core.js", "varnelo-core.wasm"];
for (const name of coreFiles) {
  const from = join(coreDir, name);
  if (existsSync(from)) copyFileSync(from, join(out, name));
  else console.warn(`build: ${from} is missing: build the module first (cmake --preset web)`);
}

// The service worker caches every file of the application under a name that changes with them.
const files = [
  "./",
  "index.html",
  "style.css",
  "manifest.webmanifest",
  "varnelo.svg",
  "app.js",
  "worker.js",
  "expworker.js",
  "third-party-licences.txt",
  ...coreFiles.filter((name) => existsSync(join(out, name))),
];
const digest = createHash("sha256");
for (const name of files.slice(1)) digest.update(name).update(readFileSync(join(out, name)));
const version = digest.digest("hex").slice(0, 16);
await esbuild.build({
  ...common,
  sourcemap: false,
  entryPoints: { sw: join(web, "src", "sw.ts") },
  format: "iife",
  outdir: out,
  define: { VARNELO_VERSION: JSON.stringify(version), VARNELO_FILES: JSON.stringify(files) },
});
writeFileSync(join(out, "version.txt"), `${version}\n`);
console.log(`build: ${out} (version ${version})`);
