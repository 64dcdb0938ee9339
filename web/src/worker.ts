// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's worker: holds the run and makes its generations, away from the page's thread.
import type { Run, VarneloCore } from "./core";
import { RunDriver } from "./driver";
import { loadCore } from "./loadcore";
import type { FromWorker, ToWorker } from "./protocol";

const scope = self as unknown as {
  postMessage(message: FromWorker, transfer?: Transferable[]): void;
  onmessage: ((event: MessageEvent<ToWorker>) => void) | null;
  location: { href: string };
};

let core: VarneloCore | null = null;
let run: Run | null = null;
let driver: RunDriver | null = null;
let timer: ReturnType<typeof setTimeout> | null = null;
let wanted = false; // the page has drawn and waits for the next frame
const queue: ToWorker[] = [];

function post(message: FromWorker): void {
  if (message.type === "frame") scope.postMessage(message, [message.points.buffer]);
  else scope.postMessage(message);
}

function fail(error: unknown): void {
  const message = error instanceof Error ? error.message : String(error);
  schedule(null);
  driver = null;
  post({ type: "failed", message });
}

// Sends a frame if the page asked for one and something changed.
function offer(): void {
  if (!wanted || !driver) return;
  const frame = driver.takeFrame();
  if (!frame) return;
  wanted = false;
  post(frame);
}

// The next slice at once goes through a message to ourselves: a timer of 0 ms would be held back
// to 4 ms once timers nest, idling the engine half the time. Messages from the page still come
// in between. A slice planned before a later schedule() is dropped by its number.
const nudge = new MessageChannel();
let planned = 0; // the number of the slice that may run
nudge.port1.onmessage = (event: MessageEvent<number>) => {
  if (event.data === planned) slice();
};

function schedule(wait: number | null): void {
  if (timer !== null) clearTimeout(timer);
  timer = null;
  const number = ++planned;
  if (wait === 0) nudge.port2.postMessage(number);
  else if (wait !== null) timer = setTimeout(() => number === planned && slice(), wait);
}

function slice(): void {
  timer = null;
  if (!driver) return;
  try {
    schedule(driver.slice());
    offer();
  } catch (error) {
    fail(error);
  }
}

function start(core: VarneloCore, message: Extract<ToWorker, { type: "start" }>): void {
  schedule(null);
  driver?.terminate();
  run?.delete();
  run = null;
  driver = null;
  const started = core.startRun(message.settings, message.seed);
  if (!started.ok) {
    post({ type: "refused", message: started.error });
    return;
  }
  run = started.value;
  driver = new RunDriver(run, core, () => performance.now(), message.settings.delay);
  wanted = true; // the first frame goes with the first generation made
  schedule(0);
}

function handle(message: ToWorker): void {
  if (!core) {
    queue.push(message);
    return;
  }
  try {
    switch (message.type) {
      case "start":
        start(core, message);
        return;
      case "tick":
        wanted = true;
        break;
      case "suspend":
        driver?.suspend();
        schedule(null);
        break;
      case "resume":
        driver?.resume();
        schedule(0);
        break;
      case "step":
        driver?.step();
        break;
      case "terminate":
        driver?.terminate();
        schedule(null);
        break;
      case "settings": {
        // A teacher's change in the middle of a run: the operators, rates and limits take effect
        // at the next generation, as in the window.
        const refused = driver?.change(message.settings) ?? "";
        if (refused) post({ type: "failed", message: refused });
        if (driver?.runState === "running") schedule(0);
        break;
      }
    }
    offer();
  } catch (error) {
    fail(error);
  }
}

scope.onmessage = (event) => handle(event.data);

loadCore(scope.location.href).then(
  (loaded) => {
    core = loaded;
    post({ type: "ready" });
    for (const message of queue.splice(0)) handle(message);
  },
  (error) => fail(new Error(`The engine could not be loaded: ${String(error)}`)),
);
