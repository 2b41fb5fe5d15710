// How fast the program pages are, in headless Chromium on this machine (a
// measurement, not a test): for each program the gzipped bytes that reach the
// browser before the first screen (the font apart), the time from navigation to
// the first screen, and from a keydown to the screen's next change.
//
// node benchmark.mjs SITE [LOADS]
import { join } from 'node:path';
import { launchChromium, serveFolder } from './browser.mjs';

const [site, loads = '5'] = process.argv.slice(2);
if (!site) {
  console.error('usage: node benchmark.mjs SITE [LOADS]');
  process.exit(2);
}

// The key that makes each program redraw at its first waits: a typed letter
// where it reads a line, Enter where it waits for a key.
const PLAN = {
  specmatrix: ['x', 10], sparsematrix: ['Enter', 10], windemo: ['Enter', 4], filelist: ['x', 10],
  cardpack: ['Enter', 10], weekdays: ['x', 10], heapdemo: ['Enter', 3], eventsim: ['Enter', 1],
};

// Installed before the page's own scripts: the moment of the first screen, and
// of the first change of the screen after each keydown.
function instrument() {
  window.__measure = { firstScreen: null, keyDelays: [], pressedAt: null };
  const watch = () => {
    const screen = document.getElementById('screen');
    if (!screen) return requestAnimationFrame(watch);
    new MutationObserver(() => {
      const now = performance.now();
      const measure = window.__measure;
      if (measure.firstScreen === null && ['waiting', 'ended'].includes(screen.dataset.state)) measure.firstScreen = now;
      if (measure.pressedAt !== null) {
        measure.keyDelays.push(now - measure.pressedAt);
        measure.pressedAt = null;
      }
    }).observe(screen, { subtree: true, childList: true, characterData: true, attributes: true });
  };
  document.addEventListener('DOMContentLoaded', watch);
  window.addEventListener('keydown', event => { window.__measure.pressedAt = event.timeStamp; }, true);
}

const median = values => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor((sorted.length - 1) / 2)] : NaN;
};

const server = await serveFolder(site);
const browser = await launchChromium();
const results = [];
try {
  for (const [program, [key, presses]] of Object.entries(PLAN)) {
    const firstScreens = [], delays = [];
    let bytes = 0;
    for (let load = 0; load < Number(loads); ++load) {
      const page = await browser.newPage();
      await page.setCacheEnabled(false);
      await page.evaluateOnNewDocument(instrument);
      await page.goto(server.url + program + '.html');
      await page.waitForFunction(() => window.__measure.firstScreen !== null, { timeout: 15000 });
      const measured = await page.evaluate(() => {
        const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
          .filter(entry => entry.responseEnd <= window.__measure.firstScreen && !entry.name.endsWith('.woff2'));
        return { firstScreen: window.__measure.firstScreen,
                 bytes: entries.reduce((sum, entry) => sum + entry.encodedBodySize, 0) };
      });
      firstScreens.push(measured.firstScreen);
      bytes = measured.bytes;
      if (load === 0) {
        for (let i = 0; i < presses; ++i) {
          await page.keyboard.press(key);
          await page.waitForFunction(() => window.__measure.pressedAt === null, { timeout: 15000 });
        }
        delays.push(...await page.evaluate(() => window.__measure.keyDelays));
      }
      await page.close();
    }
    results.push({ program, kilobytes: (bytes / 1024).toFixed(1), firstScreen: median(firstScreens).toFixed(0),
                   keyToScreen: median(delays).toFixed(1), keyToScreenMax: Math.max(...delays).toFixed(1) });
  }
} finally {
  await browser.close();
  server.close();
}
console.log(`program       KB gzipped  navigation->first screen  keydown->screen (median, max)`);
for (const r of results) {
  console.log(`${r.program.padEnd(14)}${r.kilobytes.padStart(10)}  ${(r.firstScreen + ' ms').padStart(24)}  ` +
              `${(r.keyToScreen + ' ms').padStart(13)}, ${r.keyToScreenMax} ms`);
}
