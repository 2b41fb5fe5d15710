// What every student's browser must do with the pages, in the engine named:
// chromium, firefox or webkit (engines.mjs). Every recorded run typed key by
// key and ending as the piped run (every frame, the status), with the
// structure panel's past steps; copying a selection, Shift-Tab and the break;
// the files panel and its editor; and the site offline after a first visit,
// kept whole by its worker though a page left while the worker filled its
// cache, or the cache lost files.
// What an engine cannot be asked for under automation is skipped, and the
// test says what and why. The checks only Chromium's protocol reaches (input
// methods, touch screens, the accessibility tree, zoom) are pages.mjs's.
//
// node engine-pages.mjs ENGINE SITE SOURCE_ROOT RECORDED_RUNS
import { createServer } from 'node:http';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { PROBE_KEYS, frameDifference, misplacedCells, keyPresses, pipedFrames, recordedRuns } from './recorded-runs.mjs';
import { exitUnlessSetUp } from './set-up.mjs';

const [engine, site, root, runsFile] = process.argv.slice(2);
if (!engine || !site || !root || !runsFile) {
  console.error('usage: node engine-pages.mjs chromium|firefox|webkit SITE SOURCE_ROOT RECORDED_RUNS');
  process.exit(2);
}
exitUnlessSetUp(site, 'sw.js');
const { engineMissing, launchEngine } = await import('./engines.mjs');
if (engineMissing(engine)) {
  console.log(`${engine} is not here: ${engineMissing(engine)}; ./run test installs it`);
  process.exit(77);
}
const { siteServer } = await import('../tools/serve.mjs');
const { probeResponse } = await import('./browser.mjs');
const { t } = await import('../texts.js');

const PROGRAMS = readFileSync(join(root, 'programs.tsv'), 'utf8').split('\n').filter(line => line).map(line => line.split('\t')[0]);
const TIMEOUT = 20000;

const failures = [];
const skipped = [];
let checks = 0;
function check(name, condition, detail = '') {
  ++checks;
  if (!condition) failures.push(`${engine}: ${name}${detail ? '\n' + detail : ''}`);
}
function skip(what, why) { skipped.push(`${engine} skips ${what}: ${why}`); }

// ---------------------------------------------------------------------------
// Servers: the site as it is, on a port that can be switched off, and the site
// with each program's samples answered from its recorded runs' folder.

function filesUnder(folder) {
  return readdirSync(folder, { recursive: true }).filter(entry => statSync(join(folder, entry)).isFile());
}

// The site with the paths answerFor answers ({ contentType, body }, or null
// for the site's own file), and without its service worker: these origins
// answer from the test's folders, and the site offline has an origin of its
// own (a worker on every origin also fills WebKit's storage many times over).
function siteAnswering(answerFor) {
  const fromTheSite = siteServer(site).listeners('request')[0];
  return createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (path === '/sw.js') return response.writeHead(404, { 'content-type': 'text/plain' }).end('no worker here\n');
    const answer = answerFor(path);
    if (!answer) return fromTheSite(request, response);
    response.writeHead(200, { 'content-type': answer.contentType, 'cache-control': 'no-cache' }).end(answer.body);
  });
}

// The samples of program answered from a run's folder.
function withSamplesFrom(program, folder) {
  const prefix = `/files/${program}/`;
  return siteAnswering(path => {
    const name = path.startsWith(prefix) ? path.slice(prefix.length) : null;
    if (name === null || name.split('/').includes('..')) return null;
    try {
      const body = name === 'index.json' ? JSON.stringify(filesUnder(folder)) : readFileSync(join(folder, name));
      return { contentType: 'application/octet-stream', body };
    } catch {
      return null;
    }
  });
}

async function listening(server, port = 0) {
  await new Promise(resolve => server.listen(port, '127.0.0.1', resolve));
  return `http://127.0.0.1:${server.address().port}/`;
}

// ---------------------------------------------------------------------------
// Reading and driving a page.

// The screen as the page's contract gives it, read in the page.
function readScreen() {
  const screen = document.getElementById('screen');
  if (!screen) throw new Error(`no screen in ${location.href} (${document.title || 'untitled'})`);
  return {
    state: screen.dataset.state, exit: screen.dataset.exit ?? null, view: screen.dataset.view ?? null,
    frames: Number(screen.dataset.frames), keys: Number(screen.dataset.keys),
    rows: [...screen.children].map(row => row.textContent), width: screen.getBoundingClientRect().width,
  };
}

const screenState = page => page.evaluate(`(${readScreen})()`);

// Once the program has taken `keys` keys and waits again, or has ended: the
// screen then, watched and read in one call (each call to a browser over
// WebDriver is a round trip).
async function settled(page, keys) {
  const shown = await page.evaluate(`new Promise(resolve => {
    const screen = document.getElementById('screen');
    if (!screen) (${readScreen})();
    const done = () => screen.dataset.state === 'ended' ||
                       (screen.dataset.state === 'waiting' && Number(screen.dataset.keys) >= ${Number(keys)});
    if (done()) return resolve((${readScreen})());
    const timer = setTimeout(() => { watcher.disconnect(); resolve(null); }, ${TIMEOUT});
    const watcher = new MutationObserver(() => {
      if (!done()) return;
      watcher.disconnect();
      clearTimeout(timer);
      resolve((${readScreen})());
    });
    watcher.observe(screen, { attributes: true });
  })`);
  if (!shown) throw new Error(`the program neither took ${keys} keys and waited nor ended in ${TIMEOUT} ms`);
  return shown;
}

async function ended(page) {
  await page.waitForFunction(() => document.getElementById('screen').dataset.state === 'ended', { timeout: TIMEOUT });
  return screenState(page);
}

async function chord(page, modifier, key) {
  await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  await page.keyboard.up(modifier);
}

// A key as a person types it: characters too as the engine's own key events
// (Chromium's protocol hands one its layout lacks over as input-method text).
async function send(page, key) {
  if (key.press) await page.keyboard.press(key.press);
  else if (key.ctrl) await chord(page, 'Control', key.ctrl);
  else await page.keyboard.type(key.text);
}


// The errors the pages throw: from the engine where it tells them (puppeteer),
// otherwise those thrown once the page has loaded, kept by the page.
const pageErrors = [];
async function open(browser, url) {
  const page = await browser.newPage();
  if (page.on) {
    page.on('pageerror', error => pageErrors.push(`${url}: ${error.message}`));
    await page.goto(url);
    return page;
  }
  await page.goto(url);
  await page.evaluate(() => {
    window.thrown = [];
    addEventListener('error', event => window.thrown.push(event.message));
    addEventListener('unhandledrejection', event => window.thrown.push(String(event.reason)));
  });
  const close = page.close.bind(page);
  page.close = async () => {
    const thrown = await page.evaluate(() => window.thrown ?? []).catch(() => []);
    pageErrors.push(...thrown.map(message => `${url}: ${message}`));
    await close();
  };
  return page;
}

// What "copy the screen" hands the clipboard, kept by the page: only
// Chromium lets a test read the system clipboard back (clipboardCopy).
async function copyTheScreen(page) {
  await page.evaluate(() => { navigator.clipboard.writeText = async text => { window.copiedScreen = text; }; });
  await page.click('#copy-screen');
  await page.waitForFunction(() => window.copiedScreen !== undefined, { timeout: TIMEOUT });
  return page.evaluate(() => window.copiedScreen);
}

// The run document "A futás mentése" downloads, as text.
async function savedRun(page) {
  await page.waitForSelector('#save-run', { timeout: TIMEOUT });
  return page.evaluate(() => new Promise((resolve, reject) => {
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
      HTMLAnchorElement.prototype.click = click;
      fetch(this.href).then(response => response.text()).then(resolve, reject);
    };
    document.getElementById('save-run').click();
  }));
}

// ---------------------------------------------------------------------------
// Every recorded run, and the structure panel's past steps at its end.

async function recordedRun(browser, url, run) {
  const label = `${run.name} (${relative(root, run.keys)})`;
  const page = await open(browser, url + run.program + '.html');
  const expected = pipedFrames(run.frames);
  let shown = await settled(page, 0);
  let compared = 0;
  const compare = () => {
    const frame = expected[shown.frames - 1];
    check(`${label}: frame ${shown.frames}`, frame && !frameDifference(frame, shown.rows),
          frame ? frameDifference(frame, shown.rows) : `  the piped run has only ${expected.length} frames`);
    compared = shown.frames;
  };
  if (shown.state === 'waiting') compare();
  let typed = 0;
  for (const key of keyPresses(readFileSync(run.keys))) {
    if (shown.state === 'ended') break;
    await send(page, key);
    shown = await settled(page, ++typed);
    if (shown.frames !== compared && shown.state === 'waiting') compare();
  }
  if (run.status === 1) {
    check(`${label}: still waits once the keys are typed`, shown.state === 'waiting', `  state ${shown.state}`);
  } else {
    check(`${label}: ends with status ${run.status}`, shown.state === 'ended' && shown.exit === String(run.status),
          `  ${shown.state} ${shown.exit}`);
    check(`${label}: the final screen`, !frameDifference(expected.at(-1), shown.rows), frameDifference(expected.at(-1), shown.rows));
    const copied = await copyTheScreen(page);
    check(`${label}: "copy the screen" gives the piped frame`, copied === expected.at(-1).map(row => row + '\n').join(''),
          `  copied ${JSON.stringify(copied)}`);
  }
  check(`${label}: every wait's frame was shown`, shown.frames === expected.length - 1,
        `  ${shown.frames} frames shown, ${expected.length - 1} expected`);
  await pastSteps(page, label, shown);
  await page.close();
}

// The panel's steps: the slider on a past step shows its frame, the back
// button goes one step further back, Jelen returns to the present.
async function pastSteps(page, label, present) {
  const run = JSON.parse(await savedRun(page));
  const counted = await page.waitForFunction(count => Number(document.getElementById('structure').dataset.steps) === count,
                                             { timeout: TIMEOUT }, run.steps.length).then(() => true, () => false);
  check(`${label}: the panel counts the run's steps`, counted && run.steps.length > 0,
        `  ${await page.$eval('#structure', panel => panel.dataset.steps)} against ${run.steps.length}`);
  const past = run.steps.findIndex(step => step.frame < run.frames.length - 1);
  if (past < 0) return;
  const target = Math.max(past, 1);
  await page.$eval('#step', (slider, value) => {
    slider.value = String(value);
    slider.dispatchEvent(new Event('input', { bubbles: true }));
  }, target);
  let then = await screenState(page);
  const frameOf = step => run.frames[run.steps[step].frame].rows;
  // A row is the row's 80 cells; trimmed of its trailing blanks, the frame's row.
  const trimmed = rows => rows.map(row => row.replace(/ +$/, ''));
  const at = async () => page.$eval('#structure', panel => panel.dataset.step);
  check(`${label}: a past step shows its frame`, then.view === 'past' && await at() === String(target) &&
        JSON.stringify(trimmed(then.rows)) === JSON.stringify(frameOf(target)), `  data-view ${then.view}, data-step ${await at()}`);
  await page.click('#step-back');
  then = await screenState(page);
  check(`${label}: the back button shows the step before`, then.view === 'past' && await at() === String(target - 1) &&
        JSON.stringify(trimmed(then.rows)) === JSON.stringify(frameOf(target - 1)), `  data-view ${then.view}, data-step ${await at()}`);
  await page.click('#step-present');
  then = await screenState(page);
  check(`${label}: Jelen returns to the present`, then.view === null && JSON.stringify(then.rows) === JSON.stringify(present.rows),
        `  data-view ${then.view}`);
}

// A run saved while the panel still takes the steps that came before it
// (eventsim's simulation, before its first wait) holds every step: the page
// takes the rest first. Chromium's processor is slowed down to make sure the
// save comes while they are taken; elsewhere it may come after.
async function savedWhileTaking(browser, url) {
  const page = await open(browser, url + 'eventsim.html');
  if (engine === 'chromium') await page.emulateCPUThrottling(20);
  await page.waitForSelector('#save-run', { timeout: TIMEOUT });
  const beforeTheSave = await page.$eval('#structure', panel => Number(panel.dataset.steps));
  const run = JSON.parse(await savedRun(page));
  await settled(page, 0);
  const all = await page.waitForFunction(count => Number(document.getElementById('structure').dataset.steps) <= count &&
    document.getElementById('screen').dataset.state === 'waiting', { timeout: TIMEOUT }, run.steps.length).then(() => true, () => false);
  const steps = await page.$eval('#structure', panel => Number(panel.dataset.steps));
  check('a run saved while the panel takes its first steps holds them all', all && steps === run.steps.length,
        `  saved ${run.steps.length} steps, the panel has ${steps}`);
  if (beforeTheSave === steps) skip('saving while the first steps are taken', 'they were all taken before the save');
  await page.close();
}

// ---------------------------------------------------------------------------
// The terminal tests' probe, a page of its own, shows the code of each key: the
// engine's key events give the keys the terminal and piped hosts give.

function probeServer() {
  const bin = join(site, '..', 'wasm', 'bin');
  return siteAnswering(path => probeResponse(site, bin, path));
}

async function probeKeys(browser, url) {
  if (!existsSync(join(site, '..', 'wasm', 'bin', 'web_probe.js'))) {
    return skip('the probe\'s keys', `no probe built beside the site (${join(site, '..', 'wasm', 'bin')})`);
  }
  const page = await open(browser, url + 'probe.html');
  await settled(page, 0);
  let count = 0, taken = 0;
  for (const [key, code] of PROBE_KEYS) {
    await send(page, key);
    const shown = await settled(page, ++taken);
    if (code === null) {
      check(`probe: ${JSON.stringify(key)} is no key`, shown.rows[1].trim() === `${count}: ${PROBE_KEYS[count - 1][1]}`, `  row 2: ${shown.rows[1]}`);
      continue;
    }
    ++count;
    check(`probe: ${JSON.stringify(key)} gives ${code}`, shown.rows[1].trim() === `${count}: ${code}`, `  row 2: ${shown.rows[1]}`);
  }
  await page.close();
}

// The console in the engine's fonts: every cell on the grid, nothing wider
// than the window.
async function layout(browser, url) {
  for (const program of ['filelist', 'windemo']) {
    const page = await open(browser, url + program + '.html');
    await settled(page, 0);
    const shown = await page.evaluate(`(${misplacedCells => {
      const display = document.getElementById('display').getBoundingClientRect();
      const misplaced = misplacedCells();
      return { width: display.width, window: innerWidth, misplaced: misplaced.slice(0, 5),
               overflow: document.documentElement.scrollWidth - document.documentElement.clientWidth };
    }})(${misplacedCells})`);
    check(`layout: ${program}'s cells keep to the grid`, shown.misplaced.length === 0, shown.misplaced.map(line => '  ' + line).join('\n'));
    check(`layout: ${program} has no horizontal overflow`, shown.overflow <= 0, `  ${shown.overflow} px too wide`);
    check(`layout: ${program}'s console takes most of the window`, shown.width >= 0.5 * shown.window, `  ${shown.width} of ${shown.window} px`);
    await page.close();
  }
}

// ---------------------------------------------------------------------------
// Copying a selection with Ctrl-C while the program runs on; Ctrl-C with
// nothing selected is the break. Shift-Tab leaves the screen, Tab comes back.

async function copying(browser, url) {
  const page = await open(browser, url + 'weekdays.html');
  await settled(page, 0);
  await page.evaluate(() => {
    window.copied = [];
    document.addEventListener('copy', () => window.copied.push(String(getSelection())));
  });
  const row = await page.$eval('#screen > :first-child', row => {
    const box = row.getBoundingClientRect();
    return { left: box.left, top: box.top, width: box.width, height: box.height };
  });
  const selected = () => page.evaluate(() => String(getSelection()));
  const y = row.top + row.height / 2;
  const cases = [
    ['dragged', async () => {
      await page.mouse.move(row.left + 2, y);
      await page.mouse.down();
      await page.mouse.move(row.left + row.width / 2, y, { steps: 5 });
      await page.mouse.up();
    }],
    ['double-clicked', () => page.mouse.click(row.left + row.width * 0.4, y, { count: 2 })],
  ];
  for (const [how, select] of cases) {
    await select();
    const text = await selected();
    check(`copying: text ${how} on the screen is selected`, text.trim() !== '', `  selection ${JSON.stringify(text)}`);
    for (const key of ['Control', 'Shift']) await page.keyboard.press(key);
    check(`copying: the selection ${how} outlives Ctrl and Shift pressed alone`, await selected() === text,
          `  now ${JSON.stringify(await selected())}`);
    await chord(page, 'Control', 'c');
    await page.waitForFunction(() => window.copied.length > 0, { timeout: TIMEOUT }).catch(() => {});
    const copies = await page.evaluate(() => window.copied.splice(0));
    check(`copying: Ctrl-C copies the text ${how}`, copies.length === 1 && copies[0] === text, `  copied ${JSON.stringify(copies)}`);
    check(`copying: Ctrl-C with text ${how} leaves the program running`, (await screenState(page)).state === 'waiting');
  }
  await page.keyboard.type('k');
  let shown = await settled(page, 1);
  check('copying: typing after a copy reaches the program', shown.rows.some(row => /: k$/.test(row.trimEnd())), shown.rows.join('\n'));

  const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.localName);
  await page.keyboard.press('Tab');
  shown = await settled(page, 2);
  check('focus: Tab is a key for the running program', await focused() === 'keyboard' && shown.keys === 2, `  focus on ${await focused()}`);
  await page.keyboard.press('Backspace');
  await settled(page, 3);
  await chord(page, 'Shift', 'Tab');
  check('focus: Shift-Tab leaves the screen, no key for the program',
        await focused() !== 'keyboard' && (await screenState(page)).keys === 3, `  focus on ${await focused()}`);
  await page.keyboard.press('Tab');
  check('focus: Tab comes back to the screen', await focused() === 'keyboard', `  focus on ${await focused()}`);

  await chord(page, 'Control', 'c');
  shown = await ended(page);
  check('the break: Ctrl-C with nothing selected ends the program with 130', shown.exit === '130', `  ${shown.exit}`);
  check('the break: the banner says so', await page.$eval('#end-message', end => end.textContent) === t('end.stopped'));
  await page.click('#restart');
  shown = await settled(page, 0);
  check('the break: the program starts again', shown.state === 'waiting' && shown.exit === null, `  ${shown.state} ${shown.exit}`);
  await page.close();
}

// "Copy the screen" through the system's clipboard, read back by pasting it
// with Ctrl-V into a box of the test's (what the paste event carries, before
// the box makes it its own text): no engine but Chromium lets a page under
// automation read the clipboard itself.
async function clipboardCopy(browser, url) {
  const page = await open(browser, url + 'cardpack.html');
  const shown = await settled(page, 0);
  await page.click('#copy-screen');
  await page.waitForFunction(() => document.getElementById('tool-status').textContent !== '', { timeout: TIMEOUT });
  const status = await page.$eval('#tool-status', status => status.textContent);
  check('copy the screen: the page says it copied', status === t('page.copied'), `  ${status}`);
  await page.evaluate(() => {
    const box = document.createElement('textarea');
    box.id = 'pasted';
    box.addEventListener('paste', event => { window.pasted = event.clipboardData.getData('text/plain'); });
    document.body.prepend(box);
  });
  await page.click('#pasted');
  await chord(page, 'Control', 'v');
  const pasted = await page.waitForFunction(() => window.pasted !== undefined, { timeout: 5000 }).then(() => true, () => false);
  if (!pasted) {
    skip('reading the clipboard back after "copy the screen"', 'Ctrl-V pasted nothing under automation');
  } else {
    const rows = shown.rows.map(row => row.replace(/ +$/, '') + '\n').join('');
    const copied = await page.evaluate(() => window.pasted);
    check('copy the screen: the clipboard holds the 25 rows, trimmed', copied === rows,
          `  ${JSON.stringify(copied)}\n  ${JSON.stringify(rows)}`);
  }
  await page.close();
}

// Full screen where the engine grants it to a page under automation.
async function fullScreen(browser, url) {
  const page = await open(browser, url + 'filelist.html');
  await settled(page, 0);
  const offered = await page.evaluate(() => ({ enabled: document.fullscreenEnabled, shown: !document.getElementById('full-screen').hidden,
                                               api: Boolean(document.documentElement.requestFullscreen) }));
  check('full screen: the button is offered exactly where the engine has the API', offered.shown === offered.api, `  ${JSON.stringify(offered)}`);
  if (!offered.enabled) {
    skip('full screen', 'the engine refuses it to this page (document.fullscreenEnabled is false)');
    return page.close();
  }
  // Pressed from the keyboard: in full screen the button shows only while the
  // keyboard is on it, and a key is the user's act the API asks for.
  await page.focus('#full-screen');
  await page.keyboard.press('Enter');
  const entered = await page.waitForFunction(() => document.fullscreenElement?.classList.contains('console') &&
    document.getElementById('full-screen').getAttribute('aria-pressed') === 'true', { timeout: 5000 }).then(() => true, () => false);
  if (!entered) {
    skip('full screen', 'requestFullscreen under automation never entered it');
  } else {
    // The keys are the program's again once the console is clicked.
    await page.click('#display');
    await page.keyboard.type('v');
    check('full screen: the program still takes keys', (await settled(page, 1)).rows[2].includes('v'));
    await page.focus('#full-screen');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.fullscreenElement, { timeout: TIMEOUT });
  }
  await page.close();
}

// ---------------------------------------------------------------------------
// The site offline after a first visit, and the files panel's editor there.

// The files the worker keeps.
const KEPT = Object.keys(JSON.parse(/const DIGESTS = ({.*});/.exec(readFileSync(join(site, 'sw.js'), 'utf8'))[1]));

// The caches of the page's origin: name -> number of entries, and the workers.
const keptNow = page => page.evaluate(async () => {
  const found = {};
  for (const name of await caches.keys()) {
    const keys = await (await caches.open(name)).keys();
    found[name] = keys.length < 5 ? keys.map(request => new URL(request.url).pathname) : keys.length;
  }
  const registration = await navigator.serviceWorker.getRegistration();
  const workers = ['installing', 'waiting', 'active'].map(state => `${state} ${registration?.[state]?.state ?? '-'}`).join(', ');
  return `${JSON.stringify(found)} (${workers}, ${navigator.serviceWorker.controller ? '' : 'not '}in charge of the page)`;
});

// Whether, within TIMEOUT, the page is in the worker's charge and the build's
// cache holds every file of the site.
async function keptWhole(page) {
  const whole = await page.waitForFunction(async count => {
    if (!navigator.serviceWorker.controller) return false;
    const names = (await caches.keys()).filter(name => name.startsWith('site-'));
    return names.length === 1 && (await (await caches.open(names[0])).keys()).length === count;
  }, { timeout: TIMEOUT, polling: 100 }, KEPT.length).then(() => true, () => false);
  return [whole, `  ${await keptNow(page)} against ${KEPT.length} files`];
}

// The site on an origin of its own, its server holding back its answer to
// file until release() (or the browser gives up asking).
function holdingBack(file) {
  const fromTheSite = siteServer(site).listeners('request')[0];
  let release, asked, dropped;
  const released = new Promise(resolve => { release = resolve; });
  const askedFor = new Promise(resolve => { asked = resolve; });
  const droppedByBrowser = new Promise(resolve => { dropped = resolve; });
  const server = createServer((request, response) => {
    if (decodeURIComponent(new URL(request.url, 'http://localhost').pathname) !== `/${file}`) return fromTheSite(request, response);
    asked();
    response.on('close', () => { if (!response.writableEnded) dropped(); });
    released.then(() => { if (!response.destroyed) fromTheSite(request, response); });
  });
  return { server, askedFor, droppedByBrowser, release };
}

const within = (promise, ms) => Promise.race([promise.then(() => true), new Promise(resolve => setTimeout(resolve, ms, false))]);

// A page left while the worker, new to the site, fills its cache: it is still
// fetching a file (one the page does not load) when the page goes. WebKit
// stops the worker of a site no page shows some seconds later, in the middle
// of that (and, had the worker been installing still, would never have
// finished installing it); Chromium and Firefox let it run on. Either way,
// the next page opened is in the worker's charge and the site is kept whole.
async function leftWhileFilling(browser) {
  const held = holdingBack('eventsim.wasm.js');
  const url = await listening(held.server);
  try {
    let page = await open(browser, url + 'index.html');
    check('the worker asks for a file the page does not load', await within(held.askedFor, TIMEOUT));
    await page.goto('about:blank');
    if (engine === 'webkit') {
      const stopped = await within(held.droppedByBrowser, 3 * TIMEOUT);
      if (!stopped) skip('a worker stopped while it fills its cache', 'WebKit let the worker of a page left run on');
    }
    held.release();
    await page.goto(url + 'weekdays.html');
    const [whole, detail] = await keptWhole(page);
    check('a site left while its worker filled its cache is in its charge, and kept whole, once a page of it is opened again', whole, detail);
    await page.close();
  } finally {
    held.server.closeAllConnections();
    held.server.close();
  }
}

// A worker whose cache lacks files fetches them again once a page is opened.
async function refilled(browser, url) {
  let page = await open(browser, url + 'index.html');
  const removed = await page.evaluate(async () => {
    const cache = await caches.open((await caches.keys()).find(name => name.startsWith('site-')));
    const gone = (await cache.keys()).filter((_, i) => i % 2 === 0);
    await Promise.all(gone.map(request => cache.delete(request)));
    return gone.length;
  });
  await page.close();
  page = await open(browser, url + 'weekdays.html');
  const [whole, detail] = await keptWhole(page);
  check(`a cache lacking ${removed} of the site's files is whole again once a page is opened`, removed > 0 && whole, detail);
  await page.close();
}

async function firstVisit(browser, url) {
  const page = await open(browser, url);
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  // The worker fills its cache once it is in charge.
  const [whole, detail] = await keptWhole(page);
  check('the first visit keeps the whole site in one cache', whole, detail);
  await page.close();
}

async function everyProgramOffline(browser, url) {
  for (const program of PROGRAMS) {
    const page = await open(browser, url + program + '.html');
    let shown = await settled(page, 0);
    const first = shown.rows;
    check(`${program} offline: starts`, shown.state === 'waiting' && shown.rows.every(row => row.length === 80) && shown.width > 0,
          `  ${shown.state} ${shown.width}`);
    if (program === 'eventsim') check('eventsim offline: reads esemenye.dat', !first.some(row => row.includes('Runtime error')), first.join('\n'));
    await chord(page, 'Control', 'c');
    shown = await ended(page);
    check(`${program} offline: Ctrl-C ends it`, shown.exit === '130', `  ${shown.exit}`);
    await page.click('#restart');
    shown = await settled(page, 0);
    check(`${program} offline: starts again`, shown.state === 'waiting' &&
          (program === 'cardpack' || JSON.stringify(shown.rows) === JSON.stringify(first)), shown.rows.join('\n'));
    await page.close();
  }
}

const storedBytes = (page, key) => page.evaluate(key => new Promise(resolve => {
  const opening = indexedDB.open('console-files');
  opening.onsuccess = () => {
    const reading = opening.result.transaction('files').objectStore('files').get(key);
    reading.onsuccess = () => resolve(reading.result ? [...reading.result] : null);
  };
}), key);

const listed = async page => {
  await page.waitForSelector('#files > *', { timeout: TIMEOUT });
  return page.$$eval('#files > *', items => items.map(item => item.textContent));
};

async function saveAndSay(page) {
  await page.evaluate(() => { document.getElementById('editor-message').textContent = ''; });
  await page.click('#editor-save');
  await page.waitForFunction(() => document.getElementById('editor-message').textContent !== '', { timeout: TIMEOUT });
  return page.$eval('#editor-message', message => message.textContent);
}

// A new file typed into the editor with the keyboard, kept in code page 852
// with CR LF ends, refused with a character the code page lacks, read by
// filelist, there after a reload; a file added through the chooser.
async function editor(browser, url) {
  let page = await open(browser, url + 'filelist.html');
  await settled(page, 0);
  await listed(page);
  await page.click('#new-file');
  await page.waitForSelector('#editor[open]');
  const LINES = ['3 3 78 22', '1 14', 'Saját lista', 'Árvíztűrő tükörfúrógép'];
  await page.click('#editor-name');
  await page.keyboard.type('sajat.lst');
  await page.click('#editor-text');
  for (const line of LINES) {
    await page.keyboard.type(line);
    await page.keyboard.press('Enter');
  }
  const typed = await page.$eval('#editor-text', area => area.value);
  check('editor: the text typed is in it', typed === LINES.join('\n') + '\n', `  ${JSON.stringify(typed)}`);
  await page.keyboard.type('€');
  let message = await saveAndSay(page);
  check('editor: a character the code page lacks is refused, named', message.includes('€') && message.includes('852'), `  ${message}`);
  check('editor: the refused file is not kept', await storedBytes(page, 'filelist/sajat.lst') === null);
  const selection = await page.$eval('#editor-text', area => area.value.slice(area.selectionStart, area.selectionEnd));
  check('editor: the refused character is selected', selection === '€', `  ${JSON.stringify(selection)}`);
  await page.keyboard.press('Backspace');
  message = await saveAndSay(page);
  check('editor: the file is saved', message.includes('sajat.lst'), `  ${message}`);
  const glyphs = await page.evaluate(async () => Array.from((await import('./files.js')).GLYPHS));
  const expected = [...LINES.map(line => [...line].map(character => glyphs.indexOf(character, 32))).flatMap(bytes => [...bytes, 13, 10])];
  check('editor: kept in code page 852 with CR LF ends', JSON.stringify(await storedBytes(page, 'filelist/sajat.lst')) === JSON.stringify(expected),
        `  ${JSON.stringify(await storedBytes(page, 'filelist/sajat.lst'))}`);
  await page.click('#editor-close');

  const folder = mkdtempSync(join(tmpdir(), 'console-engine-files-'));
  try {
    writeFileSync(join(folder, 'felvett.txt'), readFileSync(join(root, 'filelist', 'samples', 'bevasarlas.txt')));
    if (page.uploadFile) await page.uploadFile('#file-picker', join(folder, 'felvett.txt'));
    else await (await page.$('#file-picker')).uploadFile(join(folder, 'felvett.txt'));
    await page.waitForFunction(() => [...document.querySelectorAll('#files > *')].some(item => item.textContent === 'felvett.txt'),
                               { timeout: TIMEOUT });
  } catch (error) {
    failures.push(`${engine}: the file chooser: ${error.message}`);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
  await page.close();

  page = await open(browser, url + 'filelist.html');
  await settled(page, 0);
  const names = await listed(page);
  check('files: written and added files are there after a reload', ['sajat.lst', 'felvett.txt'].every(name => names.includes(name)), `  ${names}`);
  await page.click('#keyboard');
  await page.keyboard.type('sajat.lst');
  await page.keyboard.press('Enter');
  const shown = await settled(page, 'sajat.lst'.length + 1);
  check('files: filelist shows the file written in the editor', shown.rows.some(row => row.includes('Saját lista')) &&
        shown.rows.some(row => row.includes('Árvíztűrő tükörfúrógép')), shown.rows.join('\n'));
  await page.close();
}

// ---------------------------------------------------------------------------

const started = Date.now();
const runs = recordedRuns(runsFile);
// A server for each folder a run reads its files from: an origin of its own.
const samples = new Map();
for (const run of runs) {
  const key = ['filelist', 'eventsim'].includes(run.program) ? `${run.program}\t${run.workdir}` : '';
  if (!samples.has(key)) {
    const server = key ? withSamplesFrom(run.program, run.workdir) : siteAnswering(() => null);
    samples.set(key, { server, url: await listening(server) });
  }
  run.url = samples.get(key).url;
}
// The pages' own tools, on an origin without the worker, so that what they
// check is the site as served; the site offline on one of its own, which the
// first visit below is the first to open.
const plain = siteAnswering(() => null);
const plainUrl = await listening(plain);
const offline = siteServer(site);
const sockets = new Set();
offline.on('connection', socket => {
  sockets.add(socket);
  socket.on('close', () => sockets.delete(socket));
});
const offlineUrl = await listening(offline);
const networkOff = async () => {
  const closed = new Promise(resolve => offline.close(resolve));
  for (const socket of sockets) socket.destroy();
  await closed;
};

const probe = probeServer();
const probeUrl = await listening(probe);

// WebKitWebDriver ends its session when the browser's page process crashes or
// stops answering, which a machine loaded with other builds brings about now
// and then: a step that stands on its own is then run once more in a new
// session, and the test says so. One that fails again fails.
const sessionLost = async () => browser.alive !== undefined && !await browser.alive();
const alone = (label, step) => Object.assign(step, { label, alone: true });

let browser = await launchEngine(engine);
try {
  const steps = [
    alone('a page left while its worker fills its cache', () => leftWhileFilling(browser)),
    alone('the probe', () => probeKeys(browser, probeUrl)), alone('the layout', () => layout(browser, plainUrl)),
    alone('saving while the first steps are taken', () => savedWhileTaking(browser, plainUrl)),
    ...runs.map(run => alone(run.name, () => recordedRun(browser, run.url, run))),
    alone('copying', () => copying(browser, plainUrl)), alone('the clipboard', () => clipboardCopy(browser, plainUrl)),
    alone('full screen', () => fullScreen(browser, plainUrl)),
    () => firstVisit(browser, offlineUrl), () => refilled(browser, offlineUrl), networkOff,
    () => everyProgramOffline(browser, offlineUrl), () => editor(browser, offlineUrl),
  ];
  for (const step of steps) {
    const [failed, checked] = [failures.length, checks];
    try {
      await step();
    } catch (error) {
      if (step.alone && await sessionLost()) {
        console.log(`${engine}: the session was lost during ${step.label} (${String(error).split('\n')[0]}): once more in a new one`);
        failures.length = failed;
        checks = checked;
        await browser.close().catch(() => {});
        browser = await launchEngine(engine);
        try {
          await step();
          continue;
        } catch (again) {
          error = again;
        }
      }
      failures.push(`${engine}: ${step.label ?? String(step).replace(/^\(\) => /, '')}: ${error.stack ?? error}`);
    }
  }
  check('no errors in the pages', pageErrors.length === 0, pageErrors.map(line => '  ' + line).join('\n'));
} finally {
  await browser.close();
  for (const { server } of samples.values()) server.close();
  probe.close();
  plain.close();
  if (offline.listening) await networkOff();
}
if (engine === 'webkit') skip('errors thrown while a page loads', 'WebDriver tells none; those thrown after it has loaded are checked');
if (engine !== 'chromium') {
  skip('input-method composition, emulated touch screens and zoom, the accessibility tree and installability',
       'they are reached only through Chromium\'s DevTools protocol, and web_pages checks them in Chromium');
}
for (const line of skipped) console.log(line);
console.log(`${engine}: ${runs.length} recorded runs, ${checks} checks, ${failures.length} failed, ${((Date.now() - started) / 1000).toFixed(1)} s`);
for (const failure of failures) console.log('FAILED ' + failure);
process.exit(failures.length ? 1 : 0);
