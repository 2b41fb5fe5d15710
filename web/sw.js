// The site's service worker: on the first visit it keeps every file of the
// site (pages, modules, font, samples, icons) in a cache named after the
// build, and from then on answers from it, with the network off too. The
// build writes its version (a digest of every other file) and each file's
// digest below, so a new build is a new worker: it takes over at once and
// fills a cache of its own, the pages opened once it is whole being the new
// build's.
//
// A page takes every file from the build it started with, whichever worker
// answers: the worker that answers a page's navigation writes down which
// build's cache that was (before answering, so that a worker taking over
// meanwhile finds it), and every later request of that page is answered from
// that cache. A worker that takes over marks the caches of the builds before
// it as replaced once its own cache is whole; a replaced build's cache goes
// once no open page uses it, looked at each time a page is opened. A cache
// still being filled is no replaced build's, so an older worker never drops
// it.
//
// A worker fills its cache once it has taken over, and again each time a page
// is opened, fetching what the cache lacks (the worker was stopped while it
// filled it, the engine dropped part of it) and keeping only its own build's
// bytes. Until its cache is whole, a page opened is answered from a whole
// build's cache not yet replaced, where there is one.
const VERSION = '@VERSION@';
// The first 32 hex digits of each file's SHA-256, by its name.
const DIGESTS = @DIGESTS@;
const FILES = Object.keys(DIGESTS);
const CACHE = `site-${VERSION}`;
// Which build each page started with (page/ID holds the build's cache name),
// the builds replaced (replaced/NAME) and those whose cache is whole
// (whole/NAME): kept where every build's worker finds them.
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
const wholeEntry = name => new Request(`${BOOK}/whole/${encodeURIComponent(name)}`);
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

// ---------------------------------------------------------------------------
// Filling the cache.

async function digestOf(response) {
  const sum = new Uint8Array(await crypto.subtle.digest('SHA-256', await response.arrayBuffer()));
  return Array.from(sum.slice(0, 16), byte => byte.toString(16).padStart(2, '0')).join('');
}

// Fetches the files the build's cache lacks, keeping those whose bytes are the
// build's: 'whole' once it holds them all, 'newer' where the server holds
// another build by now (whose own worker is on its way), 'short' where a file
// could not be fetched.
async function fill(again = true) {
  const cache = await caches.open(CACHE);
  opened.set(CACHE, Promise.resolve(cache));
  const lacking = async () => {
    const kept = new Set((await cache.keys()).map(request => request.url));
    return FILES.filter(file => !kept.has(new URL(file, location).href));
  };
  const missing = await lacking();
  if (missing.length === 0) return 'whole';
  const outcomes = await Promise.all(missing.map(async file => {
    const response = await fetch(new Request(file, { cache: 'no-cache' })).catch(() => null);
    if (!response?.ok) return 'short';
    if (await digestOf(response.clone()) !== DIGESTS[file]) return 'newer';
    await cache.put(file, response);
    return 'whole';
  }));
  if (outcomes.includes('newer')) return 'newer';
  if (outcomes.includes('short')) return 'short';
  // WebKit, once it has stopped a worker while it filled a cache, may keep
  // only part of what is put into that cache afterwards, every put
  // succeeding: such a cache is made anew.
  if (again && (await lacking()).length > 0) {
    opened.delete(CACHE);
    await caches.delete(CACHE);
    return fill(false);
  }
  return (await lacking()).length === 0 ? 'whole' : 'short';
}

// Whether a build's cache is whole, as its worker wrote down.
const wholeBuilds = new Set();
async function isWhole(name) {
  if (!wholeBuilds.has(name) && await (await book).match(wholeEntry(name))) wholeBuilds.add(name);
  return wholeBuilds.has(name);
}

async function markWhole() {
  wholeBuilds.add(CACHE);
  await (await book).put(wholeEntry(CACHE), new Response(''));
}

// The cache made whole where it is not, and once it is, the whole builds
// before it replaced; one at a time.
let healing = null;
function heal() {
  healing ??= (async () => {
    const outcome = await fill();
    // Replacing is done once, here or at the activation: a whole build's
    // worker that did it already might otherwise replace a newer build that
    // has just filled its cache and not yet taken over.
    if (outcome === 'whole' && !await isWhole(CACHE)) {
      await markWhole();
      await replaceOlderBuilds(isWhole);
    }
    if (outcome === 'newer') await self.registration.update();
  })().finally(() => { healing = null; });
  return healing;
}

// The build a page opened now starts with: this one's where its cache is
// whole, otherwise a whole one not yet replaced (whose worker this one took
// over from before its own cache was filled), otherwise this one, whatever its
// cache lacks coming from the network.
async function buildForPage() {
  if (await isWhole(CACHE)) return CACHE;
  const store = await book;
  for (const name of await caches.keys()) {
    if (name.startsWith('site-') && name !== CACHE && await isWhole(name) && !await store.match(replacedEntry(name))) return name;
  }
  return CACHE;
}

// ---------------------------------------------------------------------------
// Dropping what no page uses.

// Forgets the pages that are closed, and drops the replaced builds' caches
// that no open page uses.
async function dropUnused() {
  const store = await book;
  const used = new Set([CACHE]), replaced = [];
  for (const entry of await store.keys()) {
    const [kind, name] = entryOf(entry);
    if (kind === 'replaced') {
      replaced.push([entry, name]);
    } else if (kind === 'whole') {
      continue;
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
    wholeBuilds.delete(name);
    await caches.delete(name);
    await store.delete(wholeEntry(name));
    await store.delete(entry);
  }
}

// Marks the other builds' caches that replacing(name) holds as replaced.
async function replaceOlderBuilds(replacing = () => true) {
  const store = await book;
  await store.delete(replacedEntry(CACHE));
  for (const name of await caches.keys()) {
    if (name.startsWith('site-') && name !== CACHE && await replacing(name)) await store.put(replacedEntry(name), new Response(''));
  }
}

// ---------------------------------------------------------------------------

// Nothing is fetched while the worker installs: an engine may stop a worker
// that no page uses at any moment, and WebKit never finishes an install it
// stopped (the site then has no worker until the browser restarts). The
// worker takes over at once and fills its cache from then on, kept running by
// the requests of the pages meanwhile; what a stop leaves out it fetches the
// next time a page is opened.
self.addEventListener('install', () => self.skipWaiting());

// A worker whose cache is not whole yet takes over the pages, but leaves the
// builds before it until it is.
self.addEventListener('activate', event => {
  const activating = (async () => {
    if (await isWhole(CACHE)) await replaceOlderBuilds();
    await self.clients.claim();
  })();
  event.waitUntil(activating);
  activating.then(heal).catch(() => {});
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  if (request.mode === 'navigate') {
    const id = event.resultingClientId;
    const answered = buildForPage().then(build =>
      Promise.all([answer(request, build), id ? remember(id, build) : null])).then(([response]) => response);
    event.respondWith(answered);
    // Looked at once the page has its answer, which it waits for.
    event.waitUntil(answered.then(() => Promise.all([dropUnused(), heal()])).catch(() => {}));
    return;
  }
  event.respondWith(buildOf(event.clientId).then(build => answer(request, build)));
  if (healing) event.waitUntil(healing.catch(() => {}));
});
