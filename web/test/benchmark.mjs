// How fast the program pages are on a weak phone, in headless Chromium with
// the processor 4 times slower and a network of 1.6 Mbit/s down, 750 kbit/s up
// and 150 ms round trips (a measurement, not a test): for each program the
// gzipped bytes that reach the browser before the first screen (the font
// included), the time from navigation to the first screen (the program's first
// wait or its end, with the font in) with nothing cached,
// the same once the site's service worker keeps it, and the time from a keydown
// to the screen's next change. Several sites are measured in one run, side by
// side (the one built from main and a new one, say).
//
// LOADS=5 node benchmark.mjs SITE...
import { launchChromium, serveFolder } from './browser.mjs';

const sites = process.argv.slice(2);
const loads = Number(process.env.LOADS ?? 5);
if (sites.length === 0) {
  console.error('usage: LOADS=5 node benchmark.mjs SITE...');
  process.exit(2);
}
const NETWORK = { offline: false, download: 1.6e6 / 8, upload: 750e3 / 8, latency: 150 };
const CPU_SLOWDOWN = 4;

// The key that makes each program redraw at its first waits: a typed letter
// where it reads a line, Enter where it waits for a key.
const PLAN = {
  specmatrix: ['x', 10], sparsematrix: ['Enter', 10], windemo: ['Enter', 4], filelist: ['x', 10],
  cardpack: ['Enter', 10], weekdays: ['x', 10], heapdemo: ['Enter', 3], eventsim: ['Enter', 1],
};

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
      return true;
    });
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

const browser = await launchChromium();
const servers = await Promise.all(sites.map(site => serveFolder(site)));
const results = [];
try {
  for (const [program, [key, presses]] of Object.entries(PLAN)) {
    const measures = sites.map(() => ({ cold: [], kept: [], delays: [], bytes: 0 }));
    // The sites in turn, load by load, so that they share whatever else the
    // machine is doing.
    for (let load = 0; load < loads; ++load) {
      for (const [i, server] of servers.entries()) {
        const url = server.url + program + '.html';
        const measure = measures[i];
        // Nothing cached: a context of its own, with no service worker.
        const context = await browser.createBrowserContext();
        const page = await throttled(context);
        await page.setCacheEnabled(false);
        const measured = await firstScreen(page, url);
        measure.cold.push(measured.firstScreen);
        measure.bytes = measured.bytes;
        if (load === 0) {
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
    }
    sites.forEach((site, i) => {
      const { cold, kept, delays, bytes } = measures[i];
      results.push({ site, program, kilobytes: (bytes / 1024).toFixed(1), cold: median(cold).toFixed(0),
                     kept: kept.length ? median(kept).toFixed(0) + ' ms' : '-',
                     keyToScreen: median(delays).toFixed(1), keyToScreenMax: Math.max(...delays).toFixed(1) });
    });
  }
} finally {
  await browser.close();
  for (const server of servers) server.close();
}
console.log(`CPU ${CPU_SLOWDOWN}x slower, ${NETWORK.download * 8 / 1e6} Mbit/s down, ${NETWORK.latency} ms round trip; median of ${loads} loads`);
const programs = Object.keys(PLAN);
console.log('program       ' + sites.map((site, i) => `| site ${i + 1}: KiB gz  cold  service worker  keydown (median, max)`.padEnd(60)).join(''));
for (const program of programs) {
  let line = program.padEnd(14);
  for (const site of sites) {
    const r = results.find(result => result.site === site && result.program === program);
    line += `| ${r.kilobytes.padStart(14)}  ${(r.cold + ' ms').padStart(7)}  ${r.kept.padStart(14)}  ${r.keyToScreen} ms, ${r.keyToScreenMax} ms`.padEnd(60);
  }
  console.log(line);
}
sites.forEach((site, i) => console.log(`site ${i + 1}: ${site}`));
