// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The service worker: keeps this version of the application in a cache of its own, so the page
// opens without a network, and drops the caches of older versions once it takes over.
declare const VARNELO_VERSION: string; // a digest of the files, set when the page is built
declare const VARNELO_FILES: string[]; // the application's files, relative to this one

interface ExtendableEvent extends Event {
  waitUntil(promise: Promise<unknown>): void;
}
interface FetchEvent extends ExtendableEvent {
  request: Request;
  respondWith(response: Promise<Response>): void;
}
const worker = self as unknown as {
  addEventListener(type: "install" | "activate", listener: (event: ExtendableEvent) => void): void;
  addEventListener(type: "fetch", listener: (event: FetchEvent) => void): void;
  skipWaiting(): Promise<void>;
  clients: { claim(): Promise<void> };
  registration: { scope: string };
};

const cacheName = `varnelo-${VARNELO_VERSION}`;

worker.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(cacheName)
      .then((cache) => cache.addAll(VARNELO_FILES.map((f) => new URL(f, worker.registration.scope).href)))
      .then(() => worker.skipWaiting()),
  );
});

worker.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(names.filter((n) => n.startsWith("varnelo-") && n !== cacheName).map((n) => caches.delete(n))),
      )
      .then(() => worker.clients.claim()),
  );
});

worker.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith(
    caches.open(cacheName).then(async (cache) => {
      // The page itself under any query (?lesson=, ?l=) is the one cached page.
      const url = new URL(request.url);
      const key = url.pathname === new URL(worker.registration.scope).pathname ? "index.html" : request;
      const hit = await cache.match(typeof key === "string" ? new URL(key, worker.registration.scope).href : key, {
        ignoreSearch: typeof key === "string",
      });
      return hit ?? fetch(request);
    }),
  );
});
