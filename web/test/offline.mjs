// The site with the network off, in headless Chromium: after a first visit
// every program starts, starts again and reads its samples from the service
// worker's cache; a new build replaces that cache; the files a visitor adds,
// writes or edits in the files panel stay across a reload until removed, and
// the program reads an edited file byte for byte as the native program reads
// the same bytes.
//
// node offline.mjs SITE SOURCE_ROOT NATIVE_FILELIST
import { execFileSync, spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync, appendFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { exitUnlessSetUp } from './set-up.mjs';
import { check, checks, failures } from './checks.mjs';

const [site, root, native] = process.argv.slice(2);
const nativeFilelist = native && resolve(native);
if (!site || !root || !nativeFilelist) {
  console.error('usage: node offline.mjs SITE SOURCE_ROOT NATIVE_FILELIST');
  process.exit(2);
}
exitUnlessSetUp(site, 'sw.js');
const { launchChromium } = await import('./browser.mjs');
const { siteServer } = await import('../tools/serve.mjs');
const { addWordsFrom, t } = await import('../texts.js');
await addWordsFrom(language => import(`../files.${language}.js`));

// The programs, as programs.tsv lists them.
const PROGRAMS = readFileSync(join(root, 'programs.tsv'), 'utf8').split('\n').filter(line => line)
  .map(line => line.split('\t')[0]);
const TIMEOUT = 15000;


// ---------------------------------------------------------------------------
// A copy of the site, served on one port that can be switched off and on.

const work = mkdtempSync(join(tmpdir(), 'console-offline-'));
const copy = join(work, 'site');
cpSync(site, copy, { recursive: true });
const server = siteServer(copy);
const sockets = new Set();
server.on('connection', socket => {
  sockets.add(socket);
  socket.on('close', () => sockets.delete(socket));
});
let port = 0;
async function networkOn() {
  await new Promise(resolve => server.listen(port, '127.0.0.1', resolve));
  port = server.address().port;
}
async function networkOff() {
  const closed = new Promise(resolve => server.close(resolve));
  for (const socket of sockets) socket.destroy();
  await closed;
}
const url = path => `http://127.0.0.1:${port}/${path}`;
const version = () => /const VERSION = '([0-9a-f]+)'/.exec(readFileSync(join(copy, 'sw.js'), 'utf8'))[1];
const keptFiles = () => Object.keys(JSON.parse(/const DIGESTS = ({.*});/.exec(readFileSync(join(copy, 'sw.js'), 'utf8'))[1]));

// ---------------------------------------------------------------------------
// Reading and driving a page.

async function screenState(page) {
  return page.$eval('#screen', screen => ({
    state: screen.dataset.state, exit: screen.dataset.exit, frames: Number(screen.dataset.frames),
    keys: Number(screen.dataset.keys), rows: [...screen.children].map(row => row.textContent),
    width: screen.getBoundingClientRect().width,
  }));
}

async function settled(page, keys) {
  await page.waitForFunction(count => {
    const screen = document.getElementById('screen');
    return screen.dataset.state === 'ended' || (screen.dataset.state === 'waiting' && Number(screen.dataset.keys) >= count);
  }, { polling: 'mutation', timeout: TIMEOUT }, keys);
  return screenState(page);
}

async function typeLine(page, text) {
  const before = (await screenState(page)).keys;
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
  return settled(page, before + [...text].length + 1);
}

const consoleErrors = [];
async function open(context, path) {
  const page = await context.newPage();
  page.on('pageerror', error => consoleErrors.push(`${path}: ${error.message}`));
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(url(path));
  return page;
}

// The builds' caches the page's origin holds: name -> number of entries.
const caches = page => page.evaluate(async () => {
  const found = {};
  for (const name of (await self.caches.keys()).filter(name => name.startsWith('site-'))) found[name] = (await (await self.caches.open(name)).keys()).length;
  return found;
});

// The bytes kept in IndexedDB for a file of a program, or null.
const storedBytes = (page, program, name) => page.evaluate((key) => new Promise(resolve => {
  const opening = indexedDB.open('console-files');
  opening.onsuccess = () => {
    const reading = opening.result.transaction('files').objectStore('files').get(key);
    reading.onsuccess = () => resolve(reading.result ? [...reading.result] : null);
  };
}), `${program}/${name}`);

// The names listed, once the directory is there: the program starts without it.
async function listed(page) {
  await page.waitForSelector('#files > *', { timeout: TIMEOUT });
  return page.$$eval('#files > *', items => items.map(item => item.textContent));
}

async function openEditor(page, name) {
  await listed(page);
  if (name === null) await page.click('#new-file');
  else await page.evaluate(chosen => [...document.querySelectorAll('#files button')].find(b => b.textContent === chosen).click(), name);
  await page.waitForSelector('#editor[open]');
}

async function save(page, name, text) {
  await page.$eval('#editor-name', (input, value) => { input.value = value; }, name);
  await page.$eval('#editor-text', (area, value) => { area.value = value; }, text);
  await page.click('#editor-save');
  await page.waitForFunction(() => document.getElementById('editor-message').textContent !== '', { timeout: TIMEOUT });
  return page.$eval('#editor-message', message => message.textContent);
}

// What axe finds on the page, the screen's colours aside (they are the program's).
const axeSource = readFileSync(new URL('../node_modules/axe-core/axe.min.js', import.meta.url), 'utf8');
async function axeViolations(page) {
  await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const all = await axe.run(document, { rules: { 'color-contrast': { enabled: false } } });
    const contrast = await axe.run({ exclude: [['#screen']] }, { runOnly: ['color-contrast'] });
    return [...all.violations, ...contrast.violations].map(violation =>
      `  ${violation.id}: ${violation.nodes.map(node => node.target.join(' ')).join(', ')}`);
  });
}

// The frames the native filelist shows, piped, reading name from folder.
function nativeFrames(folder, keys) {
  // It ends with status 1 when the keys run out, after the frames that matter.
  const output = spawnSync(nativeFilelist, [], { cwd: folder, input: keys, encoding: 'utf8' }).stdout;
  return output.split('\f\n').slice(0, -1).map(frame => frame.split('\n').slice(0, 25));
}

// ---------------------------------------------------------------------------

async function firstVisit(context) {
  const page = await open(context, '');
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: TIMEOUT });
  // The worker fills its cache once it is in charge.
  await page.waitForFunction(async count => {
    const names = (await self.caches.keys()).filter(name => name.startsWith('site-'));
    return names.length === 1 && (await (await self.caches.open(names[0])).keys()).length === count;
  }, { timeout: TIMEOUT, polling: 100 }, keptFiles().length).catch(() => {});
  const kept = await caches(page);
  check('the first visit keeps the whole site in one cache named after the build',
        JSON.stringify(kept) === JSON.stringify({ [`site-${version()}`]: keptFiles().length }), `  ${JSON.stringify(kept)}`);
  const client = await page.createCDPSession();
  const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
  check('Chromium can install the site', installabilityErrors.length === 0, `  ${JSON.stringify(installabilityErrors)}`);
  const manifest = await page.evaluate(async () => (await fetch(document.querySelector('link[rel=manifest]').href)).json());
  check('the manifest opens the list of programs standalone', manifest.display === 'standalone' && manifest.start_url === './',
        `  ${JSON.stringify(manifest)}`);
  await page.close();
}

// Every program starts and starts again with the network off; filelist opens
// a sample by the README's name and eventsim reads its sample.
async function everyProgramOffline(context) {
  for (const program of PROGRAMS) {
    const page = await open(context, `${program}.html`);
    let shown = await settled(page, 0);
    check(`${program} offline: starts`, shown.state === 'waiting' && shown.rows.every(row => row.length === 80) && shown.width > 0,
          `  ${shown.state} ${shown.width}`);
    const first = shown.rows;
    if (program === 'eventsim') check('eventsim offline: reads esemenye.dat', !first.some(row => row.includes('Runtime error')), first.join('\n'));
    await page.keyboard.down('Control');
    await page.keyboard.press('c');
    await page.keyboard.up('Control');
    shown = await settled(page, 0);
    check(`${program} offline: Ctrl-C ends it`, shown.state === 'ended' && shown.exit === '130', `  ${shown.state} ${shown.exit}`);
    await page.click('#restart');
    shown = await settled(page, 0);
    check(`${program} offline: starts again, the screen whole`,
          shown.state === 'waiting' && shown.width > 0 && shown.rows.every(row => row.length === 80) &&
          (program === 'cardpack' || JSON.stringify(shown.rows) === JSON.stringify(first)),
          `  ${shown.state} ${shown.width}\n${shown.rows.join('\n')}`);
    if (program === 'filelist') {
      shown = await typeLine(page, 'filelist/samples/varosok.txt');
      check('filelist offline: opens filelist/samples/varosok.txt as in the README',
            shown.rows.some(row => row.includes('Magyar városok')) && shown.rows.some(row => row.includes('1. Budapest')),
            shown.rows.join('\n'));
    }
    await page.close();
  }
}

// Every printable byte of the code page, and the letters of a Hungarian text.
const LETTERS = 'Árvíztűrő tükörfúrógép: ÁÉÍÓÖŐÚÜŰ áéíóöőúüű';
const ALL = Array.from({ length: 224 }, (_, i) => i + 32).filter(byte => byte !== 127);
const HEADER = '3 3 78 22\r\n1 14\r\nSaját lista\r\n';

async function filesKept(context) {
  let page = await open(context, 'filelist.html');
  await settled(page, 0);
  const glyphs = await page.evaluate(async () => Array.from((await import('./files.js')).GLYPHS));
  const cp852 = text => [...text].map(character => {
    if (character === '\r') return 13;
    if (character === '\n') return 10;
    const byte = glyphs.indexOf(character, 32);
    if (byte < 0) throw new Error(`no ${character} in the table`);
    return byte;
  });
  const lines = [LETTERS];
  for (let i = 0; i < ALL.length; i += 64) lines.push(ALL.slice(i, i + 64).map(byte => glyphs[byte]).join(''));
  const text = HEADER.replaceAll('\r\n', '\n') + lines.join('\n') + '\n';
  const expected = cp852(HEADER + lines.join('\r\n') + '\r\n');

  await openEditor(page, null);
  let message = await save(page, 'sajat.lst', text + '€ is not in it\n');
  check('the editor refuses a character the code page lacks, saying which', message.includes('€') && message.includes('852'), `  ${message}`);
  const violations = await axeViolations(page);
  check('axe: the editor open, with its message', violations.length === 0, violations.join('\n'));
  check('a refused file is not kept', await storedBytes(page, 'filelist', 'sajat.lst') === null);
  // The console's pictures of control bytes would be saved as those bytes:
  // refused the same way, named, with their place, selected.
  for (const [character, byte] of [['→', 26], ['○', 9], ['◙', 10], ['♪', 13], ['\x1a', 26]]) {
    const code = 'U+' + character.codePointAt(0).toString(16).toUpperCase().padStart(4, '0');
    const said = await save(page, 'sajat.lst', `a\n\tb${character}c\n`);
    const want = t('files.control', { character: glyphs[byte], code, byte, line: 2, column: 3 });
    const selected = await page.$eval('#editor-text', area => [area.selectionStart, area.selectionEnd]);
    check(`the editor refuses ${code}, which stands for the control byte ${byte}, naming it, its place, selected`,
          said === want && JSON.stringify(selected) === JSON.stringify([4, 5]), `  said ${said}\n  want ${want}\n  selected ${selected}`);
    check(`a file refused for ${code} is not kept`, await storedBytes(page, 'filelist', 'sajat.lst') === null);
  }
  message = await save(page, 'kontroll→.txt', 'a\n');
  check('a name holding the picture of a control byte is refused', message === t('files.controlInName', { character: '→', code: 'U+2192', byte: 26 }),
        `  ${message}`);

  // Tab types a tab; Esc, then Tab leaves the text, as the editor's help says.
  await page.$eval('#editor-text', area => { area.value = ''; });
  await page.focus('#editor-text');
  for (const key of ['a', 'Tab', 'b']) await page.keyboard.press(key);
  const typed = await page.$eval('#editor-text', area => area.value);
  check('Tab in the editor types a tab', typed === 'a\tb' && await page.evaluate(() => document.activeElement.id) === 'editor-text',
        `  ${JSON.stringify(typed)}, focus on ${await page.evaluate(() => document.activeElement.id)}`);
  await page.keyboard.press('Escape');
  const stillOpen = await page.$eval('#editor', editor => editor.open);
  await page.keyboard.press('Tab');
  const leftTo = await page.evaluate(() => document.activeElement.id);
  check('Esc, then Tab leaves the text, the editor open', stillOpen && leftTo === 'editor-save' &&
        await page.$eval('#editor-text', area => area.value) === 'a\tb', `  open ${stillOpen}, focus on ${leftTo}`);
  const help = await page.$eval('#editor-text', area => document.getElementById(area.getAttribute('aria-describedby'))?.textContent);
  check('the editor\'s help, which the text names, says so', help === t('files.editorHelp') && /Esc/.test(help) && /Tab/.test(help),
        `  ${help}`);
  await page.focus('#editor-text');
  await page.keyboard.press('Escape');
  await page.keyboard.press('Escape');
  check('a second Esc closes the editor', await page.$eval('#editor', editor => !editor.open));
  await openEditor(page, null);
  message = await save(page, 'tabok.txt', 'a\tb\n');
  check('a tab is saved as the byte 9', JSON.stringify(await storedBytes(page, 'filelist', 'tabok.txt')) === JSON.stringify([97, 9, 98, 13, 10]),
        `  ${message} ${await storedBytes(page, 'filelist', 'tabok.txt')}`);
  message = await save(page, 'sajat.lst', text);
  check('the editor saves a new file', message.includes('sajat.lst'), `  ${message}`);
  check('saved in code page 852 with CR LF line ends',
        JSON.stringify(await storedBytes(page, 'filelist', 'sajat.lst')) === JSON.stringify(expected));
  await page.click('#editor-close');

  const original = await page.evaluate(async () => [...new Uint8Array(await (await fetch('files/filelist/varosok.txt')).arrayBuffer())]);
  await openEditor(page, 'varosok.txt');
  const shownText = await page.$eval('#editor-text', area => area.value);
  check('the editor shows a sample as Unicode text', shownText.includes('Magyar városok') && !shownText.includes('\r'),
        `  ${shownText.slice(0, 200)}`);
  await save(page, 'varosok.txt', shownText.replace('Magyar városok', 'Magyar falvak'));
  await page.click('#editor-close');

  const folder = join(work, 'chosen');
  cpSync(join(root, 'filelist', 'samples', 'bevasarlas.txt'), join(folder, 'felvett.txt'));
  await (await page.$('#file-picker')).uploadFile(join(folder, 'felvett.txt'));
  await page.waitForFunction(() => [...document.querySelectorAll('#files > *')].some(item => item.textContent === 'felvett.txt'),
                             { timeout: TIMEOUT });
  await page.close();

  page = await open(context, 'filelist.html');
  let shown = await settled(page, 0);
  const names = await listed(page);
  check('added, written and edited files are there after a reload',
        ['felvett.txt', 'sajat.lst', 'varosok.txt', 'bevasarlas.txt'].every(name => names.includes(name)), `  ${names}`);

  // What the page shows of the written file, at every wait, against the native
  // program reading the same bytes.
  writeFileSync(join(folder, 'sajat.lst'), Buffer.from(expected));
  const native = nativeFrames(folder, 'sajat.lst\n');
  shown = await typeLine(page, 'sajat.lst');
  const frame = native[shown.frames - 1];
  const trimmed = shown.rows.map(row => row.replace(/ +$/, ''));
  check('filelist reads the written file as the native program reads its bytes',
        frame && JSON.stringify(trimmed) === JSON.stringify(frame),
        `  page:\n${trimmed.join('\n')}\n  native:\n${(frame ?? []).join('\n')}`);
  await page.close();
  page = await open(context, 'filelist.html');
  await settled(page, 0);
  shown = await typeLine(page, 'varosok.txt');
  check('filelist reads the edited sample', shown.rows.some(row => row.includes('Magyar falvak')), shown.rows.join('\n'));

  for (const name of ['sajat.lst', 'varosok.txt']) {
    await openEditor(page, name);
    await page.click('#editor-remove');
    await page.waitForSelector('#editor:not([open])');
  }
  await page.close();
  page = await open(context, 'filelist.html');
  await settled(page, 0);
  const left = await listed(page);
  check('a removed file is gone after a reload', !left.includes('sajat.lst') && left.includes('felvett.txt'), `  ${left}`);
  await openEditor(page, 'varosok.txt');
  const restored = await page.$eval('#editor-text', area => area.value);
  check('removing an edited sample brings the sample back', restored === shownText, `  ${restored.slice(0, 200)}`);
  check('the sample is the site\'s', original.length > 0);
  await page.close();
}

// A new build is a new service worker: it takes over at once, but a page
// open meanwhile takes every file from its own build, and the old build's
// cache goes once no page uses it.
const NEXT_BUILD = { css: '\n/* the next build */\n', js: '\n/* the next build */\n', html: '\n<!-- the next build -->\n' };
const PAGE_FILES = ['weekdays.html', 'console.js', 'texts.js', 'console.css', 'panel/panel.js', 'panel/store.js', 'weekdays/layout.js', 'structure.css', 'weekdays.js'];
const nextBuildsFiles = (page, files) => page.evaluate(async files => {
  const marked = [];
  for (const file of files) if ((await (await fetch(file)).text()).includes('the next build')) marked.push(file);
  return marked;
}, files);

async function newBuild(context) {
  // A page of the old build, open while the new one takes over.
  const old = await open(context, 'weekdays.html');
  await settled(old, 0);
  await old.evaluate(() => {
    window.controllerChange = new Promise(resolve => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
  });
  const before = version();
  for (const file of PAGE_FILES) appendFileSync(join(copy, file), NEXT_BUILD[file.split('.').pop()]);
  execFileSync(join(root, 'web', 'tools', 'version-site'), [copy]);
  check('a changed site has a new version', version() !== before, `  ${before}`);
  let page = await open(context, 'index.html');
  // Awaited in the page: a page behind another runs no animation frames to poll in.
  await old.evaluate(timeout => Promise.race([window.controllerChange, new Promise((resolve, reject) =>
    setTimeout(() => reject(new Error('the new build never took the page over')), timeout))]), TIMEOUT);
  const mixed = await nextBuildsFiles(old, PAGE_FILES);
  check('a page open while a new build takes over takes every file from its own build', mixed.length === 0,
        `  from the new build: ${mixed.join(' ')}`);
  // The new worker fills its cache once it has taken over.
  await page.waitForFunction(async (name, count) => (await self.caches.keys()).includes(name) &&
                             (await (await self.caches.open(name)).keys()).length === count,
                             { timeout: TIMEOUT, polling: 100 }, `site-${version()}`, keptFiles().length).catch(() => {});
  const both = await caches(page);
  check('while it is open, its build\'s cache stays beside the new one, whole',
        JSON.stringify(Object.keys(both).sort()) === JSON.stringify([`site-${before}`, `site-${version()}`].sort()) &&
        both[`site-${version()}`] === keptFiles().length, `  ${JSON.stringify(both)}`);
  await page.close();
  const fetched = () => old.evaluate(() => performance.getEntriesByType('resource').length);
  // Once the first run has fetched what comes after its first screen (the
  // panel comes last, once its steps are told).
  await old.waitForFunction(() => document.getElementById('structure')?.structurePanel, { polling: 100, timeout: TIMEOUT });
  const fetchedBefore = await fetched();
  await old.keyboard.down('Control');
  await old.keyboard.press('c');
  await old.keyboard.up('Control');
  await settled(old, 0);
  await old.click('#restart');
  const again = await settled(old, 0);
  check('the old build\'s page starts again fetching nothing, so nothing of the new build',
        again.state === 'waiting' && again.width > 0 && await fetched() === fetchedBefore, `  ${fetchedBefore} ${await fetched()}`);
  await old.close();
  page = await open(context, 'cardpack.html');
  const fresh = await nextBuildsFiles(page, PAGE_FILES);
  check('a page opened after it is the new build\'s, every file', fresh.length === PAGE_FILES.length, `  marked: ${fresh.join(' ')}`);
  await page.waitForFunction(async name => {
    const names = (await caches.keys()).filter(name => name.startsWith('site-'));
    return names.length === 1 && names[0] === name;
  }, { timeout: TIMEOUT, polling: 200 }, `site-${version()}`);
  check('once no page uses it the old cache is gone, the new one holds the whole site',
        JSON.stringify(await caches(page)) === JSON.stringify({ [`site-${version()}`]: keptFiles().length }));
  await page.close();
  await networkOff();
  page = await open(context, 'weekdays.html');
  const shown = await settled(page, 0);
  const css = await page.evaluate(async () => (await fetch('console.css')).text());
  check('offline, the pages come from the new build', shown.state === 'waiting' && css.includes('the next build'));
  await page.close();
}

// The server of ./run web: validators, and 304 for what the browser has
// (then the site is versioned again, as a build would).
async function validators() {
  const first = await fetch(url('weekdays.wasm.js'), { headers: { 'accept-encoding': 'gzip' } });
  await first.arrayBuffer();
  const etag = first.headers.get('etag'), modified = first.headers.get('last-modified');
  check('the server sends validators', first.status === 200 && etag && modified, `  ${etag} ${modified}`);
  for (const [name, headers] of [['If-None-Match', { 'if-none-match': etag }], ['If-Modified-Since', { 'if-modified-since': modified }]]) {
    const again = await fetch(url('weekdays.wasm.js'), { headers: { 'accept-encoding': 'gzip', ...headers } });
    check(`the server answers ${name} for an unchanged file with 304 and no body`,
          again.status === 304 && (await again.arrayBuffer()).byteLength === 0, `  ${again.status}`);
  }
  const page = await fetch(url('index.html'));
  await page.text();
  appendFileSync(join(copy, 'index.html'), '\n');
  const changed = await fetch(url('index.html'), { headers: { 'if-none-match': page.headers.get('etag') } });
  check('a changed file comes whole', changed.status === 200 && (await changed.text()).length > 0, `  ${changed.status}`);
  execFileSync(join(root, 'web', 'tools', 'version-site'), [copy]);
}

const started = Date.now();
await networkOn();
const browser = await launchChromium();
try {
  // Not an incognito context: Chromium installs no site from one.
  const context = browser.defaultBrowserContext();
  for (const step of [validators, () => firstVisit(context), networkOff, () => everyProgramOffline(context), () => filesKept(context),
                      networkOn, () => newBuild(context)]) {
    try {
      await step();
    } catch (error) {
      failures.push(`${error.stack ?? error}`);
    }
  }
  check('no errors in the pages', consoleErrors.length === 0, consoleErrors.map(line => '  ' + line).join('\n'));
} finally {
  await browser.close();
  if (server.listening) await networkOff();
  rmSync(work, { recursive: true, force: true });
}
console.log(`${checks} checks, ${failures.length} failed, ${((Date.now() - started) / 1000).toFixed(1)} s`);
for (const failure of failures) console.log('FAILED ' + failure);
process.exit(failures.length ? 1 : 0);
