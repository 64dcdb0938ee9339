// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
import assert from "node:assert/strict";
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, it } from "node:test";
import { fileOf, serve } from "../../tools/serve.mjs";

describe("the static server", () => {
  it("keeps requests inside its folder", () => {
    const cases = [
      ["/index.html", "/srv/web/index.html"],
      ["/a/../b.js?x=1", "/srv/web/b.js"],
      ["/../secret", null],
      ["/%2e%2e/secret", null],
      ["/%E0%A4%A", null],
      ["/x%00y", null],
    ];
    for (const [path, want] of cases) assert.equal(fileOf("/srv/web", path), want, path);
  });

  it("serves the module as application/wasm and the page for a folder", async () => {
    const root = mkdtempSync(join(tmpdir(), "varnelo-serve-"));
    writeFileSync(join(root, "index.html"), "<!doctype html>");
    writeFileSync(join(root, "varnelo-core.wasm"), Buffer.from([0, 97, 115, 109]));
    const server = await serve(root, 0, "127.0.0.1");
    try {
      const base = `http://127.0.0.1:${server.address().port}`;
      const wasm = await fetch(`${base}/varnelo-core.wasm`);
      assert.equal(wasm.headers.get("content-type"), "application/wasm");
      assert.equal((await wasm.arrayBuffer()).byteLength, 4);
      const page = await fetch(`${base}/?lesson=01`);
      assert.match(page.headers.get("content-type") ?? "", /^text\/html/);
      assert.equal((await fetch(`${base}/nothing.js`)).status, 404);
      assert.equal((await fetch(`${base}/`, { method: "POST" })).status, 405);
    } finally {
      server.close();
    }
  });
});
