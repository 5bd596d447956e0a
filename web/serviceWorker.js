// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the site for use without a network: at its install it fetches all
// the files of the site (those of one version, together) and from then on
// serves them from its cache. A new version of the site comes with a new
// service worker, which the browser finds on a visit: it keeps the new
// files, drops the old ones, and the next load of the page is the new one.
// The build puts the version (a digest of the files) and their list here.
const version = 'unbuilt';
const files = [];

const cachePrefix = `veskaron ${self.registration.scope} `;
const cacheName = cachePrefix + version;

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(cacheName);
      await cache.addAll(files.map((file) => new Request(file, { cache: 'reload' })));
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if (name.startsWith(cachePrefix) && name !== cacheName) await caches.delete(name);
      }
      await self.clients.claim();
    })(),
  );
});

// The site's files from the cache, anything else from the network.
self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || !request.url.startsWith(self.registration.scope)) return;
  event.respondWith(
    (async () => {
      const kept = await (await caches.open(cacheName)).match(request, { ignoreSearch: true });
      return kept ?? fetch(request);
    })(),
  );
});
