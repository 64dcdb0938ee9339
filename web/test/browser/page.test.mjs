// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page in a real browser: a run from Train to Terminate, a seeded run against varnelo-run,
// lessons by name and by link, bad values, accessibility and screenshots (how long the page's tasks take during a run is
// measured by web/bench/responsiveness.mjs, not tested: the machines are shared).
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { generation, open, root, setSetting, shots, text } from "./harness.mjs";

const require = createRequire(import.meta.url);
const axeSource = require.resolve("axe-core/axe.min.js");

const runner =
  process.env.VARNELO_RUN ||
  [join(root, "build", "release", "tools", "varnelo-run")].find((path) => existsSync(path));

let browser;
before(async () => {
  browser = await open();
  mkdirSync(shots, { recursive: true });
});
after(async () => {
  await browser?.close();
});

async function waitForEnd(page, timeout = 60000) {
  await page.waitForFunction(() => document.querySelector("#result-line")?.textContent !== "", null, { timeout });
}

// A run that goes on until stopped: Griewank's optimum is seldom reached in 10000 generations,
// and a delay after each generation leaves the test time to act.
async function longRun(page, delay) {
  await setSetting(page, "function", "The Griewank's function");
  await setSetting(page, "generations", "10000");
  await setSetting(page, "delay", delay);
}

async function axe(page) {
  await page.addScriptTag({ path: axeSource });
  return page.evaluate(async () => {
    const result = await globalThis.axe.run(document, { runOnly: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "best-practice"] });
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
  });
}

describe("the run view", () => {
  it("trains, suspends, steps and terminates a run", async () => {
    const page = await browser.page();
    await longRun(page, "0.002");
    await page.click("#train");
    await page.waitForFunction(() => Number(document.querySelector("#generation")?.textContent) > 20);
    assert.equal(await page.isDisabled("#train"), true, "Train waits for the run to end");
    // The population's shape stays; the operators and rates change the run as it goes.
    assert.equal(await page.isDisabled("#setting-function"), true);
    assert.equal(await page.isDisabled("#setting-genes"), true);
    await setSetting(page, "mutation-rate", "0.05");
    await setSetting(page, "preservation", "Elitist preservative");
    const going = await generation(page);
    await page.waitForFunction((g) => Number(document.querySelector("#generation")?.textContent) > g + 5, going);
    assert.equal(await page.locator("#failure:not([hidden])").count(), 0, "the run took the changes");
    await page.click("#suspend");
    await page.waitForTimeout(300); // the frames of generations made before Suspend arrive
    const held = await generation(page);
    await page.waitForTimeout(400);
    assert.equal(await generation(page), held, "a suspended run makes no generation");
    assert.equal(await page.isEnabled("#resume"), true);
    await page.click("#step");
    await page.waitForFunction((g) => Number(document.querySelector("#generation")?.textContent) === g + 1, held);
    await page.waitForTimeout(300);
    assert.equal(await generation(page), held + 1, "Step makes exactly one generation");
    assert.equal(await page.isEnabled("#step"), true, "and the run stays suspended");
    await page.click("#resume");
    await page.waitForFunction((g) => Number(document.querySelector("#generation")?.textContent) > g + 5, held);
    await page.click("#terminate");
    await waitForEnd(page);
    assert.match(await text(page, "#stop-reason"), /^Terminated at generation \d+/);
    assert.equal(await page.isEnabled("#train"), true);
    assert.equal(await page.isDisabled("#suspend"), true);
    const strip = await page.locator("#strip [role=option]").count();
    assert.ok(strip > 0, "the strip has one cell per gene");
    await page.close();
  });

  it("gives the seeded run's result line byte for byte as varnelo-run does", { skip: !runner && "no varnelo-run: build the release preset or set VARNELO_RUN" }, async () => {
    const cases = [
      { function: "The Sphere model", genes: "5", generations: "300", seed: "12345", options: ["--function", "sphere", "--genes", "5"] },
      { function: "The Uniary function", genes: "20", generations: "200", seed: "18446744073709551615", options: ["--function", "uniary", "--genes", "20"] },
      { function: "The Shekel's Foxholes", genes: "", generations: "150", seed: "7", options: ["--function", "shekel"] },
    ];
    const page = await browser.page();
    for (const c of cases) {
      await page.reload();
      await page.waitForSelector("body[data-ready]");
      await setSetting(page, "function", c.function);
      if (c.genes) await setSetting(page, "genes", c.genes);
      await setSetting(page, "generations", c.generations);
      await page.fill("#seed", c.seed);
      await page.click("#train");
      await waitForEnd(page);
      const line = await page.locator("#result-line").textContent();
      const want = execFileSync(runner, [...c.options, "--generations", c.generations, "--seed", c.seed, "--runs", "1", "--results", "-", "-q"], { encoding: "utf8" }).trim();
      assert.equal(line, want, c.function);
    }
    await page.close();
  });

  it("refuses a bad value with the core's message and changes nothing", async () => {
    const page = await browser.page();
    const before = await page.inputValue("#setting-population");
    const cases = [["population", "abc"], ["population", "0"], ["mutation-rate", "1.5"]];
    for (const [name, value] of cases) {
      const was = await page.inputValue(`#setting-${name}`);
      await setSetting(page, name, value);
      const message = page.locator(`#setting-${name}-message`);
      assert.equal(await message.getAttribute("role"), "alert");
      assert.ok((await message.innerText()).length > 0, `${name} = ${value} says why`);
      assert.equal(await page.inputValue(`#setting-${name}`), was, `${name} keeps its value`);
    }
    await setSetting(page, "population", "60");
    assert.equal(await page.isHidden("#setting-population-message"), true, "a good value clears the message");
    assert.notEqual(await page.inputValue("#setting-population"), before);
    await page.close();
  });

  it("reads the strip gene by gene from the keyboard", async () => {
    const page = await browser.page();
    await setSetting(page, "generations", "50");
    await page.click("#train");
    await waitForEnd(page);
    await page.focus("#strip");
    const first = await text(page, "#gene-popup");
    await page.keyboard.press("ArrowRight");
    const second = await text(page, "#gene-popup");
    assert.equal(await page.getAttribute("#strip", "aria-activedescendant"), "gene-1");
    assert.equal(second, await page.getAttribute("#gene-1", "aria-label"));
    assert.notEqual(first, second);
    await page.keyboard.press("End");
    const count = await page.locator("#strip [role=option]").count();
    assert.equal(await page.getAttribute("#strip", "aria-activedescendant"), `gene-${count - 1}`);
    await page.close();
  });

  it("passes axe-core's checks during a run, with the chart and with its table", async () => {
    const page = await browser.page("?lesson=02-gray-binary-sphere");
    await longRun(page, "0.01");
    await page.click("#train");
    await page.waitForFunction(() => Number(document.querySelector("#generation")?.textContent) > 10);
    assert.deepEqual(await axe(page), []);
    await page.click("#show-table");
    await page.click("#suspend");
    assert.deepEqual(await axe(page), []);
    await page.click("#terminate");
    await page.close();
  });

  it("takes screenshots of a run at two sizes", async () => {
    const page = await browser.page();
    await longRun(page, "0.005");
    await page.click("#train");
    await page.waitForTimeout(1500);
    for (const [width, height] of [[1366, 768], [768, 1024]]) {
      await page.setViewportSize({ width, height });
      await page.waitForTimeout(300);
      await page.screenshot({ path: join(shots, `run-${width}x${height}.png`) });
    }
    await page.click("#terminate");
    await page.close();
  });
});

describe("lessons", () => {
  it("opens a built-in lesson from the address", async () => {
    const page = await browser.page("?lesson=02-gray-binary-sphere");
    assert.equal(await text(page, "#lesson-title"), "Gray code against binary code on the sphere");
    assert.equal(await page.locator("#setting-function option:checked").innerText(), "The Sphere model");
    assert.equal(await page.inputValue("#setting-generations"), "1000");
    assert.equal(await page.isHidden("#lesson-message"), true);
    // While a run exists a lesson would change the settings under it: refused, and nothing changes.
    await setSetting(page, "delay", "1");
    await page.click("#train");
    await page.selectOption("#lesson-list", "03-mutation-uniary");
    await page.click("#lesson-open");
    assert.equal(await text(page, "#lesson-message"),
                 "Terminate the run first: a lesson sets the main window's controls, which stay locked while a run exists.");
    assert.equal(await text(page, "#lesson-title"), "Gray code against binary code on the sphere");
    assert.equal(await page.locator("#setting-function option:checked").innerText(), "The Sphere model");
    await page.click("#terminate");
    await page.click("#lesson-open");
    assert.equal(await page.isHidden("#lesson-message"), true);
    assert.equal(await page.locator("#setting-function option:checked").innerText(), "The Uniary function");
    await page.close();
  });

  it("carries a lesson from a file in a link, and opens it from there", async () => {
    const dir = mkdtempSync(join(tmpdir(), "varnelo-lesson-"));
    const file = join(dir, "mine.toml");
    writeFileSync(file, 'title = "Few genes, small population"\ntext = """\nOne paragraph.\n\nAnother, with ünïcode.\n"""\nfunction = "sphere"\ngenes = 3\npopulation = 20\n');
    const page = await browser.page();
    await page.setInputFiles("#lesson-file", file);
    await page.waitForFunction(() => document.querySelector("#lesson-title")?.textContent === "Few genes, small population");
    await page.click("#copy-link");
    const link = await page.inputValue("#lesson-link");
    assert.match(link, /\?l=[A-Za-z0-9_.~-]+$/);
    await page.close();

    const linked = await browser.context.newPage();
    await linked.goto(link);
    await linked.waitForSelector("body[data-ready]");
    assert.equal(await text(linked, "#lesson-title"), "Few genes, small population");
    assert.deepEqual(await linked.locator("#lesson-text p").allInnerTexts(), ["One paragraph.", "Another, with ünïcode."]);
    assert.equal(await linked.inputValue("#setting-genes"), "3");
    assert.equal(await linked.inputValue("#setting-population"), "20");
    for (const [width, height] of [[1366, 768], [768, 1024]]) {
      await linked.setViewportSize({ width, height });
      await linked.screenshot({ path: join(shots, `lesson-link-${width}x${height}.png`) });
    }
    await linked.close();
  });

  it("says once what is wrong with a broken link or lesson, and keeps the state", async () => {
    for (const path of ["?l=this-is-no-lesson", "?lesson=99-no-such-lesson"]) {
      const page = await browser.page(path);
      const message = page.locator("#lesson-message");
      assert.equal(await message.getAttribute("role"), "alert");
      assert.ok((await message.innerText()).length > 0, path);
      assert.equal(await page.locator("[role=alert]:visible").count(), 1, `${path}: one message`);
      assert.equal(await text(page, "#lesson-title"), "No lesson open");
      await page.close();
    }
    const dir = mkdtempSync(join(tmpdir(), "varnelo-lesson-"));
    const broken = join(dir, "broken.toml");
    writeFileSync(broken, 'title = "Broken"\ntext = "x"\ngenes = "many"\n');
    const page = await browser.page("?lesson=02-gray-binary-sphere");
    await page.setInputFiles("#lesson-file", broken);
    await page.waitForSelector("#lesson-message:not([hidden])");
    assert.match(await text(page, "#lesson-message"), /^broken\.toml:\d+: /);
    assert.equal(await text(page, "#lesson-title"), "Gray code against binary code on the sphere", "the lesson shown stays");
    assert.equal(await page.inputValue("#setting-generations"), "1000");
    await page.close();
  });
});

describe("offline and failures", () => {
  it("installs as an app, and opens again without a network once the service worker holds it", async () => {
    const page = await browser.page();
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await browser.context.newCDPSession(page);
    assert.deepEqual((await cdp.send("Page.getAppManifest")).errors, []);
    assert.deepEqual((await cdp.send("Page.getInstallabilityErrors")).installabilityErrors, []);
    await cdp.detach();
    await browser.context.setOffline(true);
    try {
      await page.reload();
      await page.waitForSelector("body[data-ready]");
      await setSetting(page, "generations", "20");
      await page.click("#train");
      await waitForEnd(page);
    } finally {
      await browser.context.setOffline(false);
    }
    await page.close();
  });

  it("reports a worker that fails", async () => {
    const blocked = await open({ serviceWorkers: "block" });
    try {
      await blocked.context.route("**/worker.js", (route) =>
        route.fulfill({ contentType: "text/javascript", body: "throw new Error('broken engine');" }),
      );
      const page = await blocked.page();
      await page.click("#train");
      await page.waitForSelector("#failure:not([hidden])");
      assert.match(await text(page, "#failure"), /^The engine stopped: /);
      assert.equal(await page.isEnabled("#train"), true, "Train can try again");
    } finally {
      await blocked.close();
    }
  });
});

after(() => {
  assert.deepEqual(browser?.errors ?? [], [], "no uncaught error in the page");
});
