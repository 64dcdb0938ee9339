// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Debian's Chromium driven by playwright-core over the built page, served by our own server.
// Playwright never fetches a browser here: the one it drives is /usr/bin/chromium.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { serve } from "../../tools/serve.mjs";

export const root = resolve(fileURLToPath(new URL("../../..", import.meta.url)));
export const site = process.env.VARNELO_WEB_DIR || join(root, "build", "web");
export const shots = join(root, "build", "web-shots");

const browserArgs = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

// A browser with a profile of its own, and the page's server; close() ends both.
export async function open(options = {}) {
  const server = await serve(site, 0, "127.0.0.1");
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = mkdtempSync(join(tmpdir(), "varnelo-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.VARNELO_CHROMIUM || "/usr/bin/chromium",
    args: browserArgs,
    headless: true,
    viewport: { width: 1366, height: 768 },
    serviceWorkers: options.serviceWorkers ?? "allow",
  });
  const errors = [];
  context.on("weberror", (error) => errors.push(String(error.error())));
  return {
    base,
    context,
    errors,
    async page(path = "") {
      const page = await context.newPage();
      page.on("pageerror", (error) => errors.push(String(error)));
      await page.goto(base + path);
      await page.waitForSelector("body[data-ready], #failure:not([hidden])");
      return page;
    },
    async close() {
      await context.close();
      server.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Sets one setting the way a person does: picks a list's text, or types and presses Enter.
export async function setSetting(page, name, value) {
  const control = page.locator(`#setting-${name}`);
  if ((await control.evaluate((e) => e.tagName)) === "SELECT") await control.selectOption({ label: value });
  else {
    await control.fill(value);
    await control.press("Enter");
  }
}

export const text = (page, selector) => page.locator(selector).innerText();

export async function generation(page) {
  return Number(await text(page, "#generation"));
}
