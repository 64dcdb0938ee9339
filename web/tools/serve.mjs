// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A small static server for build/web, with the types a browser needs (application/wasm above all).
//   node tools/serve.mjs [DIR] [--port N] [--host ADDRESS]
import { createReadStream, existsSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";

export const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".map": "application/json",
  ".txt": "text/plain; charset=utf-8",
  ".toml": "text/plain; charset=utf-8",
};

// The file a request path names inside root, or null for one that would leave it.
export function fileOf(root, path) {
  let name;
  try {
    name = decodeURIComponent(path.split("?")[0]);
  } catch {
    return null;
  }
  if (name.includes("\0")) return null;
  const file = normalize(join(root, name));
  if (file !== root && !file.startsWith(root + sep)) return null;
  return file;
}

export function serve(root, port, host) {
  root = resolve(root);
  const server = createServer((request, response) => {
    if (request.method !== "GET" && request.method !== "HEAD") {
      response.writeHead(405, { Allow: "GET, HEAD" }).end();
      return;
    }
    let file = fileOf(root, request.url ?? "/");
    let stat = null;
    try {
      if (file) stat = statSync(file);
      if (stat?.isDirectory()) {
        file = join(file, "index.html");
        stat = statSync(file);
      }
    } catch {
      stat = null;
    }
    if (!file || !stat?.isFile()) {
      response.writeHead(404, { "Content-Type": "text/plain; charset=utf-8" }).end("Not found\n");
      return;
    }
    response.writeHead(200, {
      "Content-Type": types[extname(file)] ?? "application/octet-stream",
      "Content-Length": stat.size,
      "Cache-Control": "no-cache",
    });
    if (request.method === "HEAD") response.end();
    else createReadStream(file).pipe(response);
  });
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, host, () => done(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const value = (name, fallback) => {
    const at = args.indexOf(name);
    return at >= 0 ? args[at + 1] : fallback;
  };
  const positional = args.filter((a, i) => !a.startsWith("--") && !args[i - 1]?.startsWith("--"));
  const root = positional[0] ?? fileURLToPath(new URL("../../build/web", import.meta.url));
  const portText = value("--port", "8080");
  const port = Number(portText);
  const host = value("--host", "127.0.0.1");
  const fault = !/^[0-9]+$/.test(portText ?? "") || port > 65535
    ? `the port is a whole number from 0 to 65535, not '${portText ?? ""}'`
    : !existsSync(join(root, "index.html"))
      ? `${root} holds no built page (index.html): build it with scripts/web --build`
      : null;
  if (fault) {
    console.error(`serve: ${fault}`);
    process.exit(2);
  }
  serve(root, port, host).then(
    (server) => {
      const { port: bound } = server.address();
      console.log(`Varnelo is served at http://${host}:${bound}/ (Ctrl-C stops)`);
    },
    (error) => {
      console.error(`serve: ${error.message}`);
      process.exit(1);
    },
  );
}
