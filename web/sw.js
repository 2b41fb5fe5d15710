// The site's service worker: on the first visit it keeps every file of the
// site (pages, modules, font, samples, icons) in a cache named after the
// build, and from then on answers from it, with the network off too. The
// build writes its version (a digest of every other file) and the list of
// files below, so a new build is a new worker: it fills a cache of its own and
// takes over at once, the pages opened from then on being the new build's.
//
// A page takes every file from the build it started with, whichever worker
// answers: the worker that answers a page's navigation writes down which
// build's cache that was (before answering, so that a worker taking over
// meanwhile finds it), and every later request of that page is answered from
// that cache. A worker that takes over marks the caches of the builds before
// it as replaced; a replaced build's cache goes once no open page uses it,
// looked at each time a page is opened. A cache still being filled is no
// replaced build's, so an older worker never drops it.
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = `site-${VERSION}`;
// Which build each page started with (page/ID holds the build's cache name),
// and the builds replaced (replaced/NAME): kept where every build's worker
// finds them.
const BOOK = 'builds';

const book = caches.open(BOOK);
// The caches this worker has opened, by name (null where there is none); and
// the builds of the pages it has seen or looked up.
const opened = new Map();
const builds = new Map();

function cacheNamed(name) {
  if (!opened.has(name)) opened.set(name, caches.has(name).then(there => there ? caches.open(name) : null));
  return opened.get(name);
}

const pageEntry = id => new Request(`${BOOK}/page/${encodeURIComponent(id)}`);
const replacedEntry = name => new Request(`${BOOK}/replaced/${encodeURIComponent(name)}`);
// What an entry of the book names: [kind, the page's id or the build's name].
const entryOf = request => new URL(request.url).pathname.split('/').slice(-2).map(decodeURIComponent);

async function remember(id, build) {
  builds.set(id, build);
  await (await book).put(pageEntry(id), new Response(build));
}

// The build a page started with; a page no worker has written down (one
// opened before a worker came, or by an engine that names no page for a
// navigation) is this build's from its first request on.
async function buildOf(id) {
  if (!id) return CACHE;
  if (!builds.has(id)) {
    const kept = await (await book).match(pageEntry(id));
    if (kept) builds.set(id, await kept.text());
    else await remember(id, CACHE);
  }
  return builds.get(id);
}

async function answer(request, build) {
  // A search (?lang=en) names the same file; matching without one skips the
  // walk over every entry that ignoring the search costs.
  const options = new URL(request.url).search ? { ignoreSearch: true } : {};
  const cache = await cacheNamed(build);
  return (await cache?.match(request, options)) ?? fetch(request);
}

// Forgets the pages that are closed, and drops the replaced builds' caches
// that no open page uses.
async function dropUnused() {
  const store = await book;
  const used = new Set([CACHE]), replaced = [];
  for (const entry of await store.keys()) {
    const [kind, name] = entryOf(entry);
    if (kind === 'replaced') {
      replaced.push([entry, name]);
    } else if (await self.clients.get(name)) {
      // A page still loading is found too: the lookup waits until it runs.
      used.add(await (await store.match(entry)).text());
    } else {
      builds.delete(name);
      await store.delete(entry);
    }
  }
  for (const [entry, name] of replaced) {
    if (used.has(name)) continue;
    opened.delete(name);
    await caches.delete(name);
    await store.delete(entry);
  }
}

async function replaceOlderBuilds() {
  const store = await book;
  await store.delete(replacedEntry(CACHE));
  for (const name of await caches.keys()) {
    if (name.startsWith('site-') && name !== CACHE) await store.put(replacedEntry(name), new Response(''));
  }
}

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(FILES.map(file => new Request(file, { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', event => event.waitUntil(replaceOlderBuilds().then(() => self.clients.claim())));

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  if (request.mode === 'navigate') {
    const id = event.resultingClientId;
    event.respondWith(Promise.all([answer(request, CACHE), id ? remember(id, CACHE) : null]).then(([response]) => response));
    event.waitUntil(dropUnused().catch(() => {}));
    return;
  }
  event.respondWith(buildOf(event.clientId).then(build => answer(request, build)));
});
