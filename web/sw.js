// The page's service worker: keeps the page, its scripts and the wasm, so that the page starts
// without a network and can be installed. Each request goes to the network first, so that a new
// build is taken as soon as it is served, and what came is kept; without a network the kept
// copy answers.
"use strict";

const CACHE = "pelmo";
const PAGE_FILES = ["./", "index.html", "page.css", "page.js", "controls.js", "pelmo.js", "pelmo.wasm",
  "audio_worklet.js", "manifest.webmanifest", "pelmo.svg"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(PAGE_FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(request, response.clone());
      return response;
    } catch (error) {
      // The page's address with ?program= or ?type= is the page itself.
      const kept = await cache.match(request, { ignoreSearch: request.mode === "navigate" });
      if (kept) return kept;
      throw error;
    }
  })());
});
