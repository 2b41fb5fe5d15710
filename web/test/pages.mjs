// The program pages in headless Chromium, driven through real key and input
// events as a person would: every recorded run of every program against its
// piped frames, and what only a page has (colours, typed characters, files,
// the end banner).
//
// node pages.mjs SITE SOURCE_ROOT RECORDED_RUNS
import { existsSync, readFileSync, readdirSync, statSync, mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';

const [site, root, runsFile] = process.argv.slice(2);
if (!site || !root || !runsFile) {
  console.error('usage: node pages.mjs SITE SOURCE_ROOT RECORDED_RUNS');
  process.exit(2);
}
// Left out (status 77, which CTest counts as skipped) where the site or the
// driver has not been set up: ./run test does both.
const SKIPPED = 77;
if (!existsSync(join(site, 'index.html'))) {
  console.log(`No site in ${site}: ./run test or ./run web build builds it`);
  process.exit(SKIPPED);
}
if (!existsSync(new URL('../node_modules/puppeteer-core', import.meta.url))) {
  console.log('puppeteer-core is not installed in web/: ./run test installs it');
  process.exit(SKIPPED);
}
const { launchChromium, serveFolder } = await import('./browser.mjs');

// The programs, as programs.tsv lists them.
const PROGRAMS = readFileSync(join(root, 'programs.tsv'), 'utf8').split('\n').filter(line => line)
  .map(line => line.split('\t')[0]);
const TIMEOUT = 15000;

// ---------------------------------------------------------------------------
// The recorded runs, as the program folders declare them and the build lists
// them in recorded_runs.tsv: name, program, keys, frames, status, folder.

function recordedRuns() {
  return readFileSync(runsFile, 'utf8').split('\n').filter(line => line).map(line => {
    const [name, program, keys, frames, status, workdir] = line.split('\t');
    return { name, program, keys, frames, status: Number(status), workdir };
  });
}

function filesUnder(folder) {
  const names = [];
  for (const entry of readdirSync(folder, { recursive: true })) {
    if (statSync(join(folder, entry)).isFile()) names.push(relative(folder, join(folder, entry)));
  }
  return names;
}

// The key presses a byte stream stands for, read as the piped host reads it.
function keyPresses(bytes) {
  const text = Buffer.from(bytes).toString('utf8');
  const presses = [];
  const tilde = { 2: 'Insert', 3: 'Delete', 5: 'PageUp', 6: 'PageDown', 15: 'F5', 17: 'F6', 18: 'F7', 19: 'F8', 20: 'F9', 21: 'F10' };
  const csi = { A: 'ArrowUp', B: 'ArrowDown', C: 'ArrowRight', D: 'ArrowLeft', H: 'Home', F: 'End' };
  for (let i = 0; i < text.length;) {
    const rest = text.slice(i);
    let match;
    if (rest.startsWith('\r\n')) { presses.push({ press: 'Enter' }); i += 2; }
    else if (rest[0] === '\r' || rest[0] === '\n') { presses.push({ press: 'Enter' }); i += 1; }
    else if ((match = /^\x1b\[([ABCDHF])/.exec(rest))) { presses.push({ press: csi[match[1]] }); i += 3; }
    else if ((match = /^\x1b\[(\d{1,2})~/.exec(rest)) && tilde[match[1]]) { presses.push({ press: tilde[match[1]] }); i += match[0].length; }
    else if ((match = /^\x1bO([PQRS])/.exec(rest))) { presses.push({ press: 'F' + ('PQRS'.indexOf(match[1]) + 1) }); i += 3; }
    else if (rest[0] === '\x1b') { presses.push({ press: 'Escape' }); i += 1; }
    else if (rest[0] === '\b' || rest[0] === '\x7f') { presses.push({ press: 'Backspace' }); i += 1; }
    else if (rest[0] === '\t') { presses.push({ press: 'Tab' }); i += 1; }
    else if (rest.charCodeAt(0) < 32) { presses.push({ ctrl: String.fromCharCode(rest.charCodeAt(0) + 96) }); i += 1; }
    else { const character = String.fromCodePoint(rest.codePointAt(0)); presses.push({ text: character }); i += character.length; }
  }
  return presses;
}

async function send(page, key) {
  if (key.press) await page.keyboard.press(key.press);
  else if (key.ctrl) {
    await page.keyboard.down('Control');
    await page.keyboard.press(key.ctrl);
    await page.keyboard.up('Control');
  } else if (/^[\x20-\x7e]$/.test(key.text)) await page.keyboard.type(key.text);
  // Other characters arrive as an input method or another layout gives them.
  else await page.keyboard.sendCharacter(key.text);
}

// ---------------------------------------------------------------------------
// Reading the page.

async function screenState(page) {
  return page.$eval('#screen', screen => ({
    state: screen.dataset.state,
    exit: screen.dataset.exit,
    frames: Number(screen.dataset.frames),
    keys: Number(screen.dataset.keys),
    rows: [...screen.children].map(row => row.textContent),
    children: screen.children.length,
  }));
}

// Waits until the program has taken `keys` keys and waits again, or has ended.
async function settled(page, keys) {
  await page.waitForFunction(count => {
    const screen = document.getElementById('screen');
    return screen.dataset.state === 'ended' ||
           (screen.dataset.state === 'waiting' && Number(screen.dataset.keys) >= count);
  }, { polling: 'mutation', timeout: TIMEOUT }, keys);
  return screenState(page);
}

function pipedFrames(path) {
  return readFileSync(path, 'utf8').split('\f\n').slice(0, -1).map(frame => frame.split('\n').slice(0, 25));
}

function frameDifference(expected, rows) {
  const lines = [];
  for (let y = 0; y < 25; ++y) {
    const shown = rows[y].replace(/ +$/, '');
    if (rows[y].length !== 80) lines.push(`  row ${y + 1} holds ${rows[y].length} cells, not 80`);
    if (shown !== expected[y]) lines.push(`  row ${y + 1}: expected ${JSON.stringify(expected[y])}\n          shown ${JSON.stringify(shown)}`);
  }
  return lines.join('\n');
}

// ---------------------------------------------------------------------------

const failures = [];
let checks = 0;
function check(name, condition, detail = '') {
  ++checks;
  if (!condition) failures.push(`${name}${detail ? '\n' + detail : ''}`);
}

const consoleErrors = [];
async function openPage(browser, server, program, directory) {
  const page = await browser.newPage();
  page.on('console', message => {
    if (message.type() === 'error') consoleErrors.push(`${program}: ${message.text()}`);
  });
  page.on('pageerror', error => consoleErrors.push(`${program}: ${error.message}`));
  if (directory) {
    // The run's own working directory stands in for the samples of the site.
    await page.setRequestInterception(true);
    page.on('request', request => {
      const path = new URL(request.url()).pathname;
      const prefix = `/files/${program}/`;
      if (!path.startsWith(prefix)) return request.continue();
      const name = decodeURIComponent(path.slice(prefix.length));
      if (name === 'index.json') {
        return request.respond({ contentType: 'application/json', body: JSON.stringify(filesUnder(directory)) });
      }
      try {
        request.respond({ contentType: 'application/octet-stream', body: readFileSync(join(directory, name)) });
      } catch {
        request.respond({ status: 404, body: '' });
      }
    });
  }
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(server.url + program + '.html');
  return page;
}

async function recordedRun(browser, server, run) {
  const label = `${run.name} (${relative(root, run.keys)})`;
  const page = await openPage(browser, server, run.program,
                              ['filelist', 'eventsim'].includes(run.program) ? run.workdir : null);
  const expected = pipedFrames(run.frames);
  const presses = keyPresses(readFileSync(run.keys));
  let shown = await settled(page, 0);
  check(`${label}: #screen has 25 rows`, shown.children === 25, `  it has ${shown.children}`);
  let compared = 0;
  const compare = () => {
    const frame = expected[shown.frames - 1];
    check(`${label}: frame ${shown.frames}`, frame && !frameDifference(frame, shown.rows),
          frame ? frameDifference(frame, shown.rows) : `  the piped run has only ${expected.length} frames`);
    compared = shown.frames;
  };
  if (shown.state === 'waiting') compare();
  let typed = 0;
  for (const key of presses) {
    if (shown.state === 'ended') break;
    await send(page, key);
    shown = await settled(page, ++typed);
    if (shown.frames !== compared && shown.state === 'waiting') compare();
  }
  if (run.status === 1) {
    // The keys ran out: a page's keyboard never does, so the program waits on.
    check(`${label}: still waits once the keys are typed`, shown.state === 'waiting', `  state ${shown.state}`);
    check(`${label}: every wait's frame was shown`, shown.frames === expected.length - 1,
          `  ${shown.frames} frames shown, ${expected.length - 1} expected`);
  } else {
    check(`${label}: ends`, shown.state === 'ended', `  state ${shown.state}`);
    check(`${label}: exit status ${run.status}`, shown.exit === String(run.status), `  data-exit ${shown.exit}`);
    check(`${label}: the final screen`, !frameDifference(expected.at(-1), shown.rows), frameDifference(expected.at(-1), shown.rows));
    check(`${label}: every wait's frame was presented`, shown.frames === expected.length - 1,
          `  ${shown.frames} frames presented, ${expected.length - 1} expected`);
    const banner = await page.$eval('#end', end => ({ hidden: end.hidden, text: end.textContent }));
    check(`${label}: the end banner`, !banner.hidden && banner.text.includes(`exit status ${run.status}`), `  ${banner.text}`);
    if (run.status !== 0) {
      const error = shown.rows.map(row => row.trim()).find(row => row.startsWith('Runtime error '));
      check(`${label}: the banner gives the run-time error`, error && banner.text.includes(error), `  ${banner.text}`);
    }
  }
  await page.close();
}

// Colours of cells whose attributes the programs' screens fix, at the first wait.
const RGB = ['rgb(0, 0, 0)', 'rgb(0, 0, 170)', 'rgb(0, 170, 0)', 'rgb(0, 170, 170)', 'rgb(170, 0, 0)',
             'rgb(170, 0, 170)', 'rgb(170, 85, 0)', 'rgb(170, 170, 170)', 'rgb(85, 85, 85)', 'rgb(85, 85, 255)',
             'rgb(85, 255, 85)', 'rgb(85, 255, 255)', 'rgb(255, 85, 85)', 'rgb(255, 85, 255)', 'rgb(255, 255, 85)',
             'rgb(255, 255, 255)'];
const KNOWN_CELLS = {
  specmatrix: [[1, 1, 'S', 4, 0], [1, 4, 'E', 15, 0]],
  sparsematrix: [[35, 1, 'c', 7, 0], [4, 3, '1', 7, 0]],
  windemo: [[1, 1, ' ', 0, 7], [26, 1, 'A', 0, 7], [2, 2, 'A', 7, 0]],
  filelist: [[1, 1, ' ', 0, 6, true], [2, 2, 'A', 14, 0]],
  cardpack: [[1, 3, 'K', 4, 0], [3, 4, 'M', 15, 0]],
  weekdays: [[25, 1, 'H', 7, 0]],
  heapdemo: [[1, 1, 'M', 4, 0], [1, 4, 'A', 15, 0]],
  eventsim: [[1, 1, ' ', 7, 0], [80, 25, ' ', 7, 0]],
};

async function knownColours(browser, server) {
  for (const [program, cells] of Object.entries(KNOWN_CELLS)) {
    const page = await openPage(browser, server, program);
    await settled(page, 0);
    for (const [x, y, character, foreground, background, blink = false] of cells) {
      const cell = await page.evaluate((x, y) => {
        const row = document.getElementById('screen').children[y - 1];
        let column = 0;
        for (const span of row.children) {
          const text = [...span.textContent];
          if (x <= column + text.length) {
            const style = getComputedStyle(span);
            return { character: text[x - column - 1], color: style.color, background: style.backgroundColor,
                     blink: style.animationName === 'blink' };
          }
          column += text.length;
        }
        return null;
      }, x, y);
      const want = { character, color: RGB[foreground], background: RGB[background], blink };
      check(`${program}: cell (${x}, ${y}) colours`, JSON.stringify(cell) === JSON.stringify(want),
            `  expected ${JSON.stringify(want)}\n     shown ${JSON.stringify(cell)}`);
    }
    await page.close();
  }
}

// filelist: a typed ő through an input event, a file added through the picker,
// and the end after Ctrl-C.
async function filelistInPage(browser, server) {
  const page = await openPage(browser, server, 'filelist');
  await settled(page, 0);
  const listed = async () => page.$$eval('#files > *', items => items.map(item => item.textContent));
  check('filelist: the samples are listed', JSON.stringify(await listed()) ===
        JSON.stringify(['bevasarlas.txt', 'idojaras.txt', 'varosok.txt']), `  ${await listed()}`);

  await page.keyboard.sendCharacter('ő');
  let shown = await settled(page, 1);
  check('filelist: ő typed through an input event is echoed', shown.rows[2].startsWith(' ő'), `  row 3: ${shown.rows[2]}`);
  await page.keyboard.press('Backspace');
  shown = await settled(page, 2);
  check('filelist: Backspace takes it back', shown.rows[2].trim() === '', `  row 3: ${shown.rows[2]}`);

  const folder = mkdtempSync(join(tmpdir(), 'console-files-'));
  const file = join(folder, 'sajat.lst');
  writeFileSync(file, '10 5 40 11\r\n1 14\r\nSaját lista\r\nelső sor\r\n'.replace('á', '\xa0').replace('ő', '\x8b'), 'latin1');
  const picker = await page.$('#file-picker');
  await picker.uploadFile(file);
  await page.waitForFunction(() => [...document.querySelectorAll('#files > *')].some(item => item.textContent === 'sajat.lst'),
                             { timeout: TIMEOUT });
  rmSync(folder, { recursive: true, force: true });
  await page.keyboard.type('sajat.lst');
  await page.keyboard.press('Enter');
  shown = await settled(page, 2 + 'sajat.lst'.length + 1);
  check('filelist: the added file opens in its window', shown.rows[4].includes('Saját lista') && shown.rows[5].includes('első sor'),
        shown.rows.slice(3, 12).join('\n'));

  await page.keyboard.down('Control');
  await page.keyboard.press('c');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => document.getElementById('screen').dataset.state === 'ended', { timeout: TIMEOUT });
  shown = await screenState(page);
  const banner = await page.$eval('#end-message', end => end.textContent);
  check('filelist: Ctrl-C ends the program with status 130', shown.state === 'ended' && shown.exit === '130', `  ${shown.state} ${shown.exit}`);
  check('filelist: the banner says so', banner.includes('Ctrl-C'), `  ${banner}`);

  await page.click('#restart');
  shown = await settled(page, 0);
  check('filelist: starts again, the added file still there', shown.state === 'waiting' && shown.exit === undefined &&
        (await listed()).includes('sajat.lst'), `  ${shown.state} ${shown.exit} ${await listed()}`);
  await page.close();
}

// weekdays: a pasted line is typed, its line end included.
async function pastedLine(browser, server) {
  const page = await openPage(browser, server, 'weekdays');
  await settled(page, 0);
  await page.keyboard.sendCharacter('kedd\n');
  const shown = await settled(page, 5);
  check('weekdays: a pasted line is typed and entered', shown.rows.some(row => row.startsWith('A beolvasott nap (ami a mai nap): KEDD')),
        shown.rows.join('\n'));
  await page.close();
}

// The terminal tests' probe, served as a page of its own, shows the code of
// each key: the page gives the keys the terminal and piped hosts give.
const PROBE_KEYS = [
  [{ press: 'Enter' }, '13'], [{ press: 'Backspace' }, '8'], [{ press: 'Escape' }, '27'], [{ press: 'Tab' }, '9'],
  [{ press: 'ArrowUp' }, '0 72'], [{ press: 'ArrowDown' }, '0 80'], [{ press: 'ArrowLeft' }, '0 75'],
  [{ press: 'ArrowRight' }, '0 77'], [{ press: 'Home' }, '0 71'], [{ press: 'End' }, '0 79'],
  [{ press: 'PageUp' }, '0 73'], [{ press: 'PageDown' }, '0 81'], [{ press: 'Insert' }, '0 82'],
  [{ press: 'Delete' }, '0 83'],
  ...Array.from({ length: 10 }, (_, i) => [{ press: `F${i + 1}` }, `0 ${59 + i}`]),
  [{ ctrl: 'a' }, '1'], [{ ctrl: 'd' }, '4'], [{ ctrl: 'f' }, '6'], [{ ctrl: 's' }, '19'],
  [{ text: 'A' }, '65'], [{ text: ' ' }, '32'], [{ text: 'ő' }, '139'], [{ text: 'Ű' }, '235'],
  [{ text: 'é' }, '130'], [{ text: '€' }, null], [{ text: '╬' }, '206'],
];

async function openProbe(browser, server, viewport) {
  const bin = join(site, '..', 'wasm', 'bin');
  const page = await browser.newPage();
  if (viewport) await page.setViewport(viewport);
  page.on('console', message => { if (message.type() === 'error') consoleErrors.push(`probe: ${message.text()}`); });
  await page.setRequestInterception(true);
  page.on('request', async request => {
    const path = new URL(request.url()).pathname;
    if (path === '/probe.html') {
      const html = readFileSync(join(site, 'weekdays.html'), 'utf8').replaceAll('weekdays', 'web_probe');
      return request.respond({ contentType: 'text/html', body: html });
    }
    if (path.startsWith('/web_probe.')) {
      return request.respond({ contentType: path.endsWith('.wasm') ? 'application/wasm' : 'text/javascript',
                               body: readFileSync(join(bin, path.slice(1))) });
    }
    request.continue();
  });
  await page.goto(server.url + 'probe.html');
  await settled(page, 0);
  return page;
}

async function probeKeys(browser, server) {
  const page = await openProbe(browser, server);
  let count = 0, taken = 0;
  for (const [key, code] of PROBE_KEYS) {
    await send(page, key);
    const shown = await settled(page, ++taken);
    if (code === null) {
      check(`probe: ${JSON.stringify(key)} is no key`, shown.rows[1].trim() === `${count}: ${PROBE_KEYS[count - 1][1]}`,
            `  row 2: ${shown.rows[1]}`);
      continue;
    }
    ++count;
    check(`probe: ${JSON.stringify(key)} gives ${code}`, shown.rows[1].trim() === `${count}: ${code}`, `  row 2: ${shown.rows[1]}`);
  }

  // An input method composes a character before it commits it: one key, at the end.
  const session = await page.createCDPSession();
  await session.send('Input.imeSetComposition', { text: 'o', selectionStart: 1, selectionEnd: 1 });
  await session.send('Input.imeSetComposition', { text: 'ő', selectionStart: 1, selectionEnd: 1 });
  await session.send('Input.insertText', { text: 'ű' });
  let shown = await settled(page, ++taken);
  check('probe: a composed character is one key', shown.rows[1].trim() === `${++count}: 251` && shown.keys === taken,
        `  row 2: ${shown.rows[1]}, ${shown.keys} keys taken`);

  // A touch keyboard's Backspace may come as nothing but this input event.
  await page.$eval('#keyboard', keyboard => keyboard.dispatchEvent(
    new InputEvent('beforeinput', { inputType: 'deleteContentBackward', cancelable: true, bubbles: true })));
  shown = await settled(page, ++taken);
  check('probe: a deleting input event is Backspace', shown.rows[1].trim() === `${++count}: 8`, `  row 2: ${shown.rows[1]}`);

  await page.close();
}

// On a touch screen the row of keys under the screen gives the same keys.
async function touchKeys(browser, server) {
  const page = await openProbe(browser, server, { width: 800, height: 600, hasTouch: true, isMobile: true });
  check('probe: the touch keys show on a touch screen',
        await page.$eval('#touch-keys', keys => getComputedStyle(keys).display !== 'none'));
  let count = 0;
  for (const [name, code] of [['Escape', '27'], ['F1', '0 59'], ['ArrowLeft', '0 75'], ['ArrowUp', '0 72'],
                              ['ArrowDown', '0 80'], ['ArrowRight', '0 77'], ['Backspace', '8'], ['Enter', '13']]) {
    await page.tap(`#touch-keys [data-key=${name}]`);
    const shown = await settled(page, ++count);
    check(`probe: the touch key ${name} gives ${code}`, shown.rows[1].trim() === `${count}: ${code}`, `  row 2: ${shown.rows[1]}`);
  }
  await page.close();
}

// A module that does not load or run ends the page as a crash, with no exit status.
async function crash(browser, server) {
  const page = await browser.newPage();
  await page.setRequestInterception(true);
  page.on('request', request => request.url().endsWith('/heapdemo.wasm')
    ? request.respond({ contentType: 'application/wasm', body: Buffer.from('not a module') })
    : request.continue());
  await page.goto(server.url + 'heapdemo.html');
  const shown = await settled(page, 0);
  const banner = await page.$eval('#end', end => ({ hidden: end.hidden, text: end.textContent }));
  check('a broken module: ended without an exit status', shown.state === 'ended' && shown.exit === undefined,
        `  ${shown.state} ${shown.exit}`);
  check('a broken module: the banner says it crashed', !banner.hidden && banner.text.includes('crashed'), `  ${banner.text}`);
  await page.close();
}

// ---------------------------------------------------------------------------

const started = Date.now();
const server = await serveFolder(site);
const browser = await launchChromium();
try {
  const runs = recordedRuns();
  const unchecked = PROGRAMS.filter(program => !runs.some(run => run.program === program));
  check('every program has a recorded run to check', unchecked.length === 0,
        `  none in ${runsFile} for ${unchecked.join(', ') || '-'}`);
  const jobs = [...runs.map(run => () => recordedRun(browser, server, run)),
                () => knownColours(browser, server), () => filelistInPage(browser, server),
                () => pastedLine(browser, server), () => crash(browser, server),
                () => probeKeys(browser, server), () => touchKeys(browser, server)];
  const workers = Array.from({ length: 4 }, async () => {
    for (let job; (job = jobs.shift());) {
      try {
        await job();
      } catch (error) {
        failures.push(`${error.stack ?? error}`);
      }
    }
  });
  await Promise.all(workers);
  check('no errors in the pages\' consoles', consoleErrors.length === 0, consoleErrors.map(line => '  ' + line).join('\n'));
  console.log(`${runs.length} recorded runs, ${checks} checks, ${failures.length} failed, ${((Date.now() - started) / 1000).toFixed(1)} s`);
} finally {
  await browser.close();
  server.close();
}
for (const failure of failures) console.log('FAILED ' + failure);
process.exit(failures.length ? 1 : 0);
