// The site's service worker: on the first visit it keeps every file of the
// site (pages, modules, font, samples, icons) in a cache named after the
// build, and from then on answers from it, with the network off too. The
// build writes its version (a digest of every other file) and the list of
// files below, so a new build is a new worker: it fills a cache of its own,
// takes over, and drops the old cache. A page never mixes two builds: it takes
// everything it needs from one build while it loads, and a restart fetches
// nothing.
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = `site-${VERSION}`;
// Opened once for every answer the worker gives while it runs.
const site = caches.open(CACHE);

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(FILES.map(file => new Request(file, { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', event => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('site-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  // A search (?lang=en) names the same file; matching without one skips the
  // walk over every entry that ignoring the search costs.
  const options = new URL(request.url).search ? { ignoreSearch: true } : {};
  event.respondWith(site.then(cache => cache.match(request, options)).then(kept => kept ?? fetch(request)));
});
