// How fast the program pages are on a weak phone, in headless Chromium with
// the processor 4 times slower and a network of 1.6 Mbit/s down, 750 kbit/s up
// and 150 ms round trips (a measurement, not a test): for each program the
// gzipped bytes that reach the browser before the first screen (the font
// included), the time from navigation to the first screen (the program's first
// wait or its end, with the font in) with nothing cached,
// the same once the site's service worker keeps it, and the time from a keydown
// to the screen's next change. Beside every program, on the same server and
// in turn with it load by load, an empty page (a static page with one tiny
// module script and a trivial service worker of its own) is measured the same
// way: the times are given as ratios to it, against the goals below. The
// keydown is also measured in Firefox and WebKit (engines.mjs), where no
// throttling of the processor is to be had under automation: there at full
// speed. Several sites are measured in one run, side by side (the one built
// from main and a new one, say).
//
// LOADS=5 [PROGRAMS=NAME,...] node benchmark.mjs SITE...
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { launchChromium } from './browser.mjs';
import { siteKeptWhole } from './recorded-runs.mjs';
import { siteServer } from '../tools/serve.mjs';
import { engineMissing, launchEngine } from './engines.mjs';

const sites = process.argv.slice(2);
const loads = Number(process.env.LOADS ?? 5);
if (sites.length === 0) {
  console.error('usage: LOADS=5 node benchmark.mjs SITE...');
  process.exit(2);
}
const NETWORK = { offline: false, download: 1.6e6 / 8, upload: 750e3 / 8, latency: 150 };
const CPU_SLOWDOWN = 4;
const GOALS = { cold: 1.7, kept: 2, kibibytes: 64, keydown: 16 };

// The empty page, at /empty/ on every site's server: what any page costs the
// browser on this network and processor.
const EMPTY = {
  'index.html': '<!doctype html>\n<html lang="en"><head><meta charset="utf-8"><title>empty</title>\n' +
    '<script type="module" src="tiny.js"></script>\n' +
    '<script type="module">addEventListener(\'load\', () => navigator.serviceWorker?.register(\'sw.js\').catch(() => {}));</script>\n' +
    '</head><body><div id="screen" data-state="running"></div></body></html>\n',
  'tiny.js': 'const screen = document.getElementById(\'screen\');\nscreen.textContent = \'ready\';\nscreen.dataset.state = \'ended\';\n',
  'sw.js': 'self.addEventListener(\'install\', event => event.waitUntil(caches.open(\'empty\').then(cache => cache.addAll([\'./\', \'tiny.js\'])).then(() => self.skipWaiting())));\n' +
    'self.addEventListener(\'activate\', event => event.waitUntil(self.clients.claim()));\n' +
    'self.addEventListener(\'fetch\', event => event.respondWith(caches.match(event.request).then(kept => kept ?? fetch(event.request))));\n',
};
const TYPES = { html: 'text/html; charset=utf-8', js: 'text/javascript' };

// The site, and the empty page beside it.
async function serveWithEmptyPage(site) {
  const answer = siteServer(site).listeners('request')[0];
  const server = createServer((request, response) => {
    const path = new URL(request.url, 'http://localhost').pathname;
    if (!path.startsWith('/empty/')) return answer(request, response);
    const name = path.slice('/empty/'.length) || 'index.html';
    if (!(name in EMPTY)) return response.writeHead(404).end();
    response.writeHead(200, { 'content-type': TYPES[name.split('.').pop()], 'cache-control': 'no-cache' }).end(EMPTY[name]);
  });
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

// The key that makes each program redraw at its first waits and how many times
// it is pressed: [key, presses] by program, as programs.tsv lists them, from
// each program's testdata/keydown.tsv.
const SOURCES = new URL('../../', import.meta.url);
const PLAN = Object.fromEntries(readFileSync(new URL('programs.tsv', SOURCES), 'utf8').split('\n').filter(line => line)
  .map(line => line.split('\t')[0]).map(program => {
    const [key, presses] = readFileSync(new URL(`${program}/testdata/keydown.tsv`, SOURCES), 'utf8').split('\n')
      .find(line => line && !line.startsWith('#')).split('\t');
    return [program, [key, Number(presses)]];
  }));
// PROGRAMS=eventsim,filelist measures only those.
if (process.env.PROGRAMS) {
  for (const program of Object.keys(PLAN)) if (!process.env.PROGRAMS.split(',').includes(program)) delete PLAN[program];
}

// Installed before the page's own scripts: the moment of the first screen, and
// of the first change of the screen after each keydown.
// The document is watched from its start: the first screen can come before it
// has loaded.
function instrument() {
  window.__measure = { firstScreen: null, keyDelays: [], pressedAt: null };
  new MutationObserver(records => {
    const now = performance.now();
    const screen = document.getElementById('screen');
    if (!screen || !records.some(record => screen.contains(record.target))) return;
    const measure = window.__measure;
    if (measure.firstScreen === null && ['waiting', 'ended'].includes(screen.dataset.state)) measure.firstScreen = now;
    if (measure.pressedAt !== null) {
      measure.keyDelays.push(now - measure.pressedAt);
      measure.pressedAt = null;
    }
  }).observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
  window.addEventListener('keydown', event => { window.__measure.pressedAt = event.timeStamp; }, true);
}

const median = values => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor((sorted.length - 1) / 2)] : NaN;
};

async function throttled(context) {
  const page = await context.newPage();
  await page.emulateCPUThrottling(CPU_SLOWDOWN);
  await page.emulateNetworkConditions(NETWORK);
  await page.evaluateOnNewDocument(instrument);
  return page;
}

// The screen shows its text once the font is in as well: the first screen is
// the later of the two, and its bytes are the font's and those that came before.
async function firstScreen(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.__measure.firstScreen !== null, { timeout: 30000 });
  await page.evaluate(() => document.fonts.ready);
  return page.evaluate(() => {
    const all = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
    const font = all.find(entry => entry.name.endsWith('.woff2'));
    const shown = Math.max(window.__measure.firstScreen, font?.responseEnd ?? 0);
    const entries = all.filter(entry => entry.responseEnd <= shown);
    return { firstScreen: shown, bytes: entries.reduce((sum, entry) => sum + entry.encodedBodySize, 0) };
  });
}

// A page that the service worker of a first visit answers; null where the
// site has none.
async function fromServiceWorker(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const first = await context.newPage();
    await first.goto(url);
    const kept = await first.evaluate(async () => {
      if (!navigator.serviceWorker || ![...document.querySelectorAll('script:not([src])')].some(script => script.textContent.includes('serviceWorker'))) return false;
      await navigator.serviceWorker.ready;
      // Until the worker answers this page, it answers no other.
      while (!navigator.serviceWorker.controller) await new Promise(resolve => setTimeout(resolve, 20));
      return true;
    });
    // Once in charge, the site's worker fills its cache and writes it down as
    // whole; the empty page's, and a site's built before that, filled theirs
    // as they installed.
    const fillsOnceInCharge = kept && await first.evaluate(async () => (await (await fetch('sw.js')).text()).includes('whole/'));
    if (fillsOnceInCharge) await first.waitForFunction(siteKeptWhole, { timeout: 30000, polling: 50 });
    await first.close();
    if (!kept) return null;
    const page = await throttled(context);
    const measured = await firstScreen(page, url);
    await page.close();
    return measured.firstScreen;
  } finally {
    await context.close();
  }
}

// One cold load and one from the service worker's cache of a page; its
// keydowns on the first load, where a plan is given.
async function measureLoad(browser, url, measure, plan) {
  // Nothing cached: a context of its own, with no service worker.
  const context = await browser.createBrowserContext();
  const page = await throttled(context);
  await page.setCacheEnabled(false);
  const measured = await firstScreen(page, url);
  measure.cold.push(measured.firstScreen);
  measure.bytes = measured.bytes;
  if (plan) {
    const [key, presses] = plan;
    for (let press = 0; press < presses; ++press) {
      await page.keyboard.press(key);
      await page.waitForFunction(() => window.__measure.pressedAt === null, { timeout: 15000 });
    }
    measure.delays.push(...await page.evaluate(() => window.__measure.keyDelays));
  }
  await context.close();
  const fromCache = await fromServiceWorker(browser, url);
  if (fromCache !== null) measure.kept.push(fromCache);
}

// Keydown to the screen in another engine, at full speed: the watch is set
// once the first screen is there, as no engine but Chromium runs a script
// of the test's before the page's own.
async function keydownsIn(engine, url) {
  const browser = await launchEngine(engine);
  const delays = {};
  try {
    for (const [program, [key, presses]] of Object.entries(PLAN)) {
      const page = await browser.newPage();
      await page.goto(url + program + '.html');
      await page.waitForFunction(() => ['waiting', 'ended'].includes(document.getElementById('screen').dataset.state), { timeout: 30000 });
      await page.evaluate(`(${instrument})()`);
      for (let press = 0; press < presses; ++press) {
        await page.keyboard.press(key);
        await page.waitForFunction(() => window.__measure.pressedAt === null, { timeout: 15000 });
      }
      delays[program] = await page.evaluate(() => window.__measure.keyDelays);
      await page.close();
    }
  } finally {
    await browser.close();
  }
  return delays;
}

const ratio = (value, floor) => (value / floor).toFixed(2) + '×';
const mark = (value, goal) => value <= goal ? ' ' : '!';

const browser = await launchChromium();
const servers = await Promise.all(sites.map(site => serveWithEmptyPage(site)));
const results = [];
try {
  for (const [program, plan] of Object.entries(PLAN)) {
    const measures = sites.map(() => ({ page: { cold: [], kept: [], delays: [], bytes: 0 }, empty: { cold: [], kept: [], delays: [], bytes: 0 } }));
    // The sites and the empty page in turn, load by load, so that they share
    // whatever else the machine is doing.
    for (let load = 0; load < loads; ++load) {
      for (const [i, server] of servers.entries()) {
        await measureLoad(browser, server.url + 'empty/', measures[i].empty);
        await measureLoad(browser, server.url + program + '.html', measures[i].page, load === 0 ? plan : null);
      }
    }
    sites.forEach((site, i) => results.push({ site, program, ...measures[i] }));
  }
} finally {
  await browser.close();
}
const keydowns = {};
for (const engine of ['firefox', 'webkit']) {
  if (engineMissing(engine)) {
    console.log(`${engine}: not measured, ${engineMissing(engine)}`);
    continue;
  }
  keydowns[engine] = await Promise.all(servers.map(server => keydownsIn(engine, server.url)));
}
for (const server of servers) server.close();

console.log(`Chromium: CPU ${CPU_SLOWDOWN}x slower, ${NETWORK.download * 8 / 1e6} Mbit/s down, ${NETWORK.latency} ms round trip; ` +
            `median of ${loads} loads, each beside a load of the empty page; firefox and webkit: keydown only, at full speed`);
console.log(`goals: cold ≤ ${GOALS.cold}× the empty page, from the cache ≤ ${GOALS.kept}×, ≤ ${GOALS.kibibytes} KiB gzipped to the first screen, ` +
            `keydown to the screen ≤ ${GOALS.keydown} ms in every engine (! marks a miss)`);
const engines = Object.keys(keydowns);
for (const [i, site] of sites.entries()) {
  console.log(`site ${i + 1}: ${site}`);
  console.log('program        KiB gz   cold (empty)        ratio   cache (empty)       ratio   keydown median/max: chromium' +
              engines.map(engine => `   ${engine}`).join(''));
  for (const r of results.filter(result => result.site === site)) {
    const cold = median(r.page.cold), coldEmpty = median(r.empty.cold);
    const kept = median(r.page.kept), keptEmpty = median(r.empty.kept);
    const kib = r.page.bytes / 1024;
    const keys = [r.page.delays, ...engines.map(engine => keydowns[engine][i][r.program])]
      .map(delays => `${median(delays).toFixed(1)}/${Math.max(...delays).toFixed(1)} ms${mark(Math.max(...delays), GOALS.keydown)}`);
    console.log(`${r.program.padEnd(13)} ${kib.toFixed(1).padStart(6)}${mark(kib, GOALS.kibibytes)}  ` +
                `${`${cold.toFixed(0)} (${coldEmpty.toFixed(0)}) ms`.padEnd(18)} ${ratio(cold, coldEmpty).padStart(6)}${mark(cold / coldEmpty, GOALS.cold)}  ` +
                `${`${kept.toFixed(0)} (${keptEmpty.toFixed(0)}) ms`.padEnd(18)} ${ratio(kept, keptEmpty).padStart(6)}${mark(kept / keptEmpty, GOALS.kept)}  ` +
                keys.join('  '));
  }
}
