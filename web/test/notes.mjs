// A teacher's notes on the steps, in headless Chromium: a note written,
// edited and removed in the panel and shown at its step (in a live region);
// the run document's notes; a #notes= link made by #copy-link giving the same
// notes, run and step; "Lecke" mode's next and back; a lesson too long for a
// link saved as NAME-lesson.json and opened again through the files panel and
// by a drop; and what is no notes or no lesson said so, the run unharmed.
//
// With the transcript tool, a transcript page made with --notes opened alone
// from the disk shows each note at its step, fetching nothing.
//
// node notes.mjs SITE [--transcript=PROGRAM]
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { exitUnlessSetUp } from './set-up.mjs';
import { check, checks, failures } from './checks.mjs';

const [site, ...rest] = process.argv.slice(2);
const transcriptTool = rest.find(arg => arg.startsWith('--transcript='))?.slice(13) || null;
if (!site) {
  console.error('usage: node notes.mjs SITE [--transcript=PROGRAM]');
  process.exit(2);
}
exitUnlessSetUp(site, 'panel/notes.js');
const { launchChromium, serveFolder } = await import('./browser.mjs');

const TIMEOUT = 20000;
const show = value => JSON.stringify(value);

// heapdemo with its four Enters: 15 steps, the run ended.
const KEYS = '%0A%0A%0A%0A';
const STEPS = 15;
const work = mkdtempSync(join(tmpdir(), 'console-notes-'));
const server = await serveFolder(site);
const browser = await launchChromium();
const pageErrors = [];

async function open(path) {
  const page = await browser.newPage();
  page.on('console', message => { if (message.type() === 'error') pageErrors.push(`${path}: ${message.text()}`); });
  page.on('pageerror', error => pageErrors.push(`${path}: ${error.message}`));
  await page.setBypassServiceWorker(true);
  await page.setViewport({ width: 1400, height: 900 });
  const downloads = mkdtempSync(join(work, 'downloads-'));
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  page.downloads = downloads;
  await page.goto(server.url + path);
  return page;
}

// The run has ended and the panel holds every step.
async function ended(page, steps = STEPS) {
  await page.waitForFunction(count => {
    const screen = document.getElementById('screen'), panel = document.getElementById('structure');
    return panel?.structurePanel && screen.dataset.state === 'ended' && Number(panel.dataset.steps) === count &&
           panel.structurePanel.steps === count;
  }, { polling: 50, timeout: TIMEOUT }, steps);
}

const state = page => page.evaluate(() => {
  const panel = document.getElementById('structure');
  return {
    notes: panel.structurePanel.notes, step: panel.dataset.step, shown: document.getElementById('step-note').textContent,
    noteHidden: document.getElementById('step-note').hidden, live: document.getElementById('step-note').getAttribute('aria-live'),
    listed: [...document.querySelectorAll('#notes-list li')].map(li => li.querySelector('.sp-note-text').textContent),
    message: document.getElementById('structure-message').textContent, steps: panel.structurePanel.steps,
    keys: document.getElementById('screen').dataset.keys,
  };
});

// The teacher writes the note of the step shown.
async function write(page, step, text) {
  if (await page.$eval('#notes-edit', box => box.hidden)) await page.click('#notes-open');
  await page.evaluate(k => document.getElementById('structure').structurePanel.show(k), step);
  await page.$eval('#note-text', area => { area.value = ''; });
  await page.focus('#note-text');
  await page.keyboard.sendCharacter(text);
  await page.click('#note-save');
}

async function downloaded(page, name) {
  const path = join(page.downloads, name);
  await page.waitForFunction(() => true);
  for (let tries = 0; tries < 200 && !readdirSync(page.downloads).includes(name); ++tries) await new Promise(resolve => setTimeout(resolve, 25));
  return readdirSync(page.downloads).includes(name) ? readFileSync(path, 'utf8') : null;
}

// A file dropped on the page, as a browser delivers one.
const drop = (page, name, text) => page.evaluate((name, text) => {
  const data = new DataTransfer();
  data.items.add(new File([text], name, { type: 'application/json' }));
  document.getElementById('screen').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
}, name, text);

const NOTE_A = 'Itt kerül a c cella a szabad lánc elejére: FreeHead 3-ra mutat.';
const NOTE_B = 'Two lines, & a comma, 100% sure\n„idézet” 😀';
const NOTE_C = 'The last Enter.';

try {
  // ---------------------------------------------------------------- written
  const page = await open(`heapdemo.html#keys=${KEYS}`);
  await ended(page);
  const keysTyped = (await state(page)).keys;
  await write(page, 5, 'első változat');
  let seen = await state(page);
  check('a note written shows at its step, in a polite live region, and is listed',
        seen.shown.endsWith('első változat') && !seen.noteHidden && seen.live === 'polite' && show(seen.listed) === show(['első változat']),
        show(seen));
  // Edited from the list: the step is shown and the note's text comes to the box.
  await page.evaluate(() => document.getElementById('structure').structurePanel.show(0));
  await page.click('#notes-list [data-edit="5"]');
  const editing = await page.evaluate(() => [document.getElementById('structure').dataset.step, document.getElementById('note-text').value]);
  check('editing a note shows its step with its text', show(editing) === show(['5', 'első változat']), show(editing));
  await write(page, 5, NOTE_A);
  await write(page, 9, NOTE_B);
  await write(page, 2, 'removed soon');
  await write(page, 14, NOTE_C);
  await page.click('#notes-list [data-remove="2"]');
  seen = await state(page);
  const NOTES = [{ step: 5, text: NOTE_A }, { step: 9, text: NOTE_B }, { step: 14, text: NOTE_C }];
  check('notes edited and removed: one a step, in the order of the steps', show(seen.notes) === show(NOTES) &&
        show(seen.listed) === show(NOTES.map(n => n.text)), show(seen));
  await page.evaluate(() => document.getElementById('structure').structurePanel.show(3));
  seen = await state(page);
  check('a step without a note shows none', seen.noteHidden && seen.shown === '', show(seen));
  // A key typed into the note is the teacher's: the program gets none.
  check('typing a note types nothing into the program', seen.keys === keysTyped, `${seen.keys} against ${keysTyped}`);

  // The run document carries them, as #save-run writes it.
  await page.click('#save-run');
  const saved = await downloaded(page, 'heapdemo-run.json');
  const documentNotes = saved && JSON.parse(saved);
  check('the saved run holds the notes, before its status', show(documentNotes?.notes) === show(NOTES) && documentNotes.status === 0 &&
        /"notes":\[.*\],"status":0}\n$/.test(saved), saved?.slice(-200));

  // ---------------------------------------------------------------- handouts
  // Steps 5 to 8 printed: a page each, with the screen in its colours, the
  // label, the sentence, the note and the drawing.
  await page.$eval('#print-from', field => { field.value = '5'; });
  await page.$eval('#print-to', field => { field.value = '8'; });
  await page.evaluate(() => { window.print = () => { window.printed = document.querySelectorAll('.sp-print-step').length; }; });
  await page.click('#print-steps');
  const sheet = await page.evaluate(() => [...document.querySelectorAll('.sp-print-step')].map(step => ({
    step: step.dataset.step, heading: step.querySelector('h2').textContent, rows: step.querySelectorAll('.sp-print-screen > div').length,
    coloured: step.querySelectorAll('.sp-print-screen span[class*="f"][class*="b"]').length > 0,
    say: step.querySelector('.sp-say').textContent, note: step.querySelector('.sp-teacher')?.textContent ?? null,
    drawn: step.querySelectorAll('.sp-print-drawing svg rect').length, ids: step.querySelectorAll('[id]').length })));
  check('the handout holds the steps chosen, each with its screen, label, sentence, note and drawing',
        show(sheet.map(page => page.step)) === show(['4', '5', '6', '7']) && sheet.every(page => page.rows === 25 && page.coloured &&
        page.say && page.drawn > 0 && page.ids === 0 && /^Lépés \d+ \/ 15: /.test(page.heading)) &&
        sheet[1].note?.endsWith(NOTE_A) && sheet[0].note === null && await page.evaluate(() => window.printed) === 4,
        show(sheet));
  const stepAfter = await page.evaluate(() => document.getElementById('structure').dataset.step);
  check('the step shown stays after the handout is made', stepAfter === '3', stepAfter);
  await page.emulateMediaType('print');
  const printed = await page.evaluate(() => [getComputedStyle(document.querySelector('.sp-print')).display,
                                                document.getElementById('screen').getClientRects().length,
                                                getComputedStyle(document.querySelector('.sp-print-step')).breakAfter]);
  // The browser's own printing, to PDF.
  const pdf = Buffer.from(await page.pdf({ printBackground: true })).toString('latin1');
  const pages = (pdf.match(/\/Type\s*\/Page[^s]/g) ?? []).length;
  check('printed, the handout alone, a step a page', pages === 4 && show(printed) === show(['block', 0, 'page']), show({ pages, printed }));
  await page.emulateMediaType('screen');
  check('the handout is gone once printed', await page.evaluate(() => document.querySelector('.sp-print') === null));
  // A range that is none is said so.
  await page.$eval('#print-to', field => { field.value = '99'; });
  await page.click('#print-steps');
  const refused = await page.evaluate(() => [document.getElementById('notes-message').textContent, document.querySelector('.sp-print')]);
  check('a range beyond the run is said so, and nothing printed', /1 és 15 közé/.test(refused[0]) && refused[1] === null, show(refused));

  // ---------------------------------------------------------------- link
  await page.evaluate(() => document.getElementById('structure').structurePanel.show(9));
  await page.click('#copy-link');
  const link = (await state(page)).message.replace(/^[^#]*?(https?:\S+)$/, '$1');
  check('the link holds the keys, the notes and the step', /#keys=%0A%0A%0A%0A&notes=5\.[^&]+&step=9$/.test(link), link);
  const linked = await open(link.slice(server.url.length));
  await ended(linked);
  await linked.waitForFunction(() => document.getElementById('structure').dataset.step === '9', { timeout: TIMEOUT });
  seen = await state(linked);
  check('the link gives the same notes, run and step, the note shown', show(seen.notes) === show(NOTES) && seen.shown.endsWith(NOTE_B),
        show(seen));

  // ---------------------------------------------------------------- Lecke
  await linked.evaluate(() => document.getElementById('structure').structurePanel.show(0));
  await linked.click('#lesson');
  const lesson = [];
  const at = async () => lesson.push(await linked.evaluate(() => [Number(document.getElementById('structure').dataset.step),
                                                                   document.getElementById('lesson-position').textContent]));
  await at();
  for (const button of ['#lesson-next', '#lesson-next', '#lesson-next', '#lesson-back', '#lesson-back', '#lesson-back']) {
    await linked.click(button);
    await at();
  }
  const buttons = await linked.evaluate(() => [document.getElementById('lesson-back').disabled, document.getElementById('lesson-next').disabled]);
  check('Lecke mode starts at the first note and steps from note to note, next and back',
        show(lesson.map(([step]) => step)) === show([5, 9, 14, 14, 9, 5, 5]) && lesson[0][1] === '1. jegyzet / 3' &&
        show(buttons) === show([true, false]), show({ lesson, buttons }));
  await page.close();

  // ---------------------------------------------------------------- lesson file
  // Notes too long for a link: copying it saves the lesson instead (in a tab
  // that has saved nothing yet: Chromium asks before a tab's second download).
  const long = 'Hosszú magyarázat: ő ű á é. '.repeat(140);
  await write(linked, 1, long);
  await linked.click('#copy-link');
  const fileText = await downloaded(linked, 'heapdemo-lesson.json');
  seen = await state(linked);
  const lessonFile = fileText && JSON.parse(fileText);
  check('a link too long saves the lesson as a file and says so',
        /fájlba mentettem/.test(seen.message) && lessonFile?.program === 'heapdemo' && lessonFile.keys === KEYS &&
        show(lessonFile.notes) === show([{ step: 1, text: long }, ...NOTES]), seen.message.slice(0, 200) + ' ' + fileText?.slice(0, 100) + ' ' + readdirSync(linked.downloads).join(' '));
  await linked.close();

  // Dropped on a page of the program running without it.
  const fresh = await open('heapdemo.html');
  await fresh.waitForFunction(() => document.getElementById('structure')?.structurePanel, { timeout: TIMEOUT });
  await drop(fresh, 'heapdemo-lesson.json', fileText);
  await ended(fresh);
  seen = await state(fresh);
  check('a lesson dropped on the page types its keys and takes its notes', show(seen.notes) === show(lessonFile.notes) &&
        /heapdemo-lesson\.json/.test(seen.message), show(seen));
  // What is no lesson, dropped: said so, nothing else changes.
  for (const [name, text, says] of [['broken-lesson.json', fileText.slice(0, 200), /nem lecke/],
                                    ['weekdays-lesson.json', JSON.stringify({ program: 'weekdays', keys: '', notes: [] }), /weekdays program leckéje/],
                                    ['bad-lesson.json', JSON.stringify({ program: 'heapdemo', keys: '%zz', notes: [] }), /nem lecke/],
                                    ['notes-lesson.json', JSON.stringify({ program: 'heapdemo', keys: '', notes: [{ step: 1, text: '' }] }), /nem lecke/]]) {
    await drop(fresh, name, text);
    await fresh.waitForFunction(n => document.getElementById('structure-message').textContent.includes(n), { timeout: TIMEOUT }, name);
    const after = await state(fresh);
    check(`${name}: refused, said so, the run and its notes unchanged`, says.test(after.message) && show(after.notes) === show(seen.notes) &&
          after.steps === STEPS && after.keys === seen.keys, show(after));
  }
  // The drawing saved as SVG for slides: a well-formed document with the
  // drawing's pictures and the panel's style (the tab's first download).
  await fresh.click('#save-svg');
  const svgText = await downloaded(fresh, 'heapdemo-15.svg');
  const svgRead = svgText && await fresh.evaluate(text => {
    const svg = new DOMParser().parseFromString(text, 'image/svg+xml');
    return { error: svg.querySelector('parsererror')?.textContent ?? null, root: svg.documentElement.localName,
             width: Number(svg.documentElement.getAttribute('width')), rects: svg.querySelectorAll('rect').length,
             foreign: svg.getElementsByTagNameNS('*', 'foreignObject').length,
             html: [...svg.getElementsByTagName('*')].filter(node => node.namespaceURI !== 'http://www.w3.org/2000/svg').length,
             texts: [...svg.getElementsByTagName('text')].map(node => node.textContent.trim()),
             painted: svg.querySelectorAll('svg svg [fill]').length, unstyled: svg.querySelectorAll('[class]').length };
  }, svgText);
  const shownTexts = await fresh.evaluate(() => [...document.querySelectorAll('#structure-view svg text')].map(node => node.textContent.trim()));
  check('the drawing saved as SVG is well formed, sized, pure SVG, drawn and painted without the page\'s rules',
        svgRead?.error === null && svgRead.root === 'svg' && svgRead.width > 0 && svgRead.rects > 10 &&
        svgRead.foreign === 0 && svgRead.html === 0 && svgRead.painted > 10 && svgRead.unstyled === 0, show(svgRead));
  check('the saved SVG holds the drawing\'s texts as <text>, the free list\'s head and cell numbers among them',
        svgRead?.texts.some(text => text.startsWith('FreeHead')) && ['0', '1', '2', '9'].every(n => svgRead.texts.includes(n)) &&
        shownTexts.length > 10 && shownTexts.every(text => svgRead.texts.includes(text)), show({ saved: svgRead?.texts, shownTexts }));
  if (process.env.SVG_SHOT) {
    // SVG_SHOT=PREFIX: the panel's drawing and the saved file as Chromium shows it, as PREFIX.panel.png and PREFIX.svg.png.
    await (await fresh.$('#structure-view')).screenshot({ path: process.env.SVG_SHOT + '.panel.png' });
    const shot = await browser.newPage();
    await shot.setContent(svgText);
    await shot.screenshot({ path: process.env.SVG_SHOT + '.svg.png', fullPage: true });
    await shot.close();
  }
  await fresh.close();

  // Chosen in filelist's files panel: the lesson opens and is no file of the program's.
  const filelist = await open('filelist.html');
  await filelist.waitForFunction(() => document.getElementById('structure')?.structurePanel, { timeout: TIMEOUT });
  const chosen = join(work, 'filelist-lesson.json');
  writeFileSync(chosen, JSON.stringify({ program: 'filelist', keys: '', notes: [{ step: 0, text: 'Az első lépés.' }] }));
  const [chooser] = await Promise.all([filelist.waitForFileChooser({ timeout: TIMEOUT }), filelist.click('#file-picker')]);
  await chooser.accept([chosen]);
  await filelist.waitForFunction(() => document.getElementById('structure').structurePanel.notes.length === 1, { timeout: TIMEOUT });
  const files = await filelist.$$eval('#files li', items => items.map(item => item.textContent));
  seen = await state(filelist);
  check('a lesson chosen in the files panel is opened, not kept as a file', show(seen.notes) === show([{ step: 0, text: 'Az első lépés.' }]) &&
        !files.some(text => text.includes('lesson')), show({ seen, files }));
  await filelist.close();

  // ---------------------------------------------------------------- bad links
  for (const notes of ['1.%zz', '1.a,1.b', 'x', '1.%C3%28', '1.']) {
    const bad = await open(`heapdemo.html#keys=${KEYS}&notes=${notes}&step=2`);
    await ended(bad);
    await bad.waitForFunction(() => document.getElementById('structure').dataset.step === '2', { timeout: TIMEOUT });
    seen = await state(bad);
    check(`#notes=${notes}: said so, no notes, the keys typed and the step shown`,
          /nem „lépés\.szöveg” alakú/.test(seen.message) && seen.notes.length === 0 && seen.keys === '4', show(seen));
    await bad.close();
  }

  // ---------------------------------------------------------------- transcript page
  if (transcriptTool) {
    const lessonPath = join(work, 'heapdemo-lesson.json');
    writeFileSync(lessonPath, fileText);
    const made = spawnSync(transcriptTool, ['heapdemo', '--notes', lessonPath], { input: '\n\n\n\n', maxBuffer: 64 << 20 });
    const pagePath = join(work, 'heapdemo.html');
    writeFileSync(pagePath, made.stdout);
    check('the transcript tool takes the lesson\'s notes', made.status === 0, made.stderr.toString());
    const offline = await browser.newPage();
    const fetched = [];
    offline.on('request', request => { if (!request.url().startsWith('file://') && !request.url().startsWith('data:')) fetched.push(request.url()); });
    offline.on('pageerror', error => pageErrors.push(`transcript page: ${error.message}`));
    await offline.goto('file://' + pagePath);
    await offline.waitForFunction(() => document.getElementById('structure')?.structurePanel, { timeout: TIMEOUT });
    const shownAt = [];
    for (const step of [1, 5, 9, 14, 3]) {
      await offline.evaluate(k => document.getElementById('structure').structurePanel.show(k), step);
      shownAt.push(await offline.evaluate(() => document.getElementById('step-note').textContent));
    }
    await offline.click('#lesson');
    await offline.click('#lesson-next');
    const frameShown = await offline.evaluate(() => [document.getElementById('structure').dataset.step, document.getElementById('position').textContent]);
    check('the transcript page shows each note at its step, offline, and Lecke steps through them',
          shownAt[0].endsWith(long) && shownAt[1].endsWith(NOTE_A) && shownAt[2].endsWith(NOTE_B) && shownAt[3].endsWith(NOTE_C) &&
          shownAt[4] === '' && fetched.length === 0 && frameShown[0] === '5',
          show({ shownAt: shownAt.map(text => text.slice(0, 40)), fetched, frameShown }));
    await offline.close();
  }
} catch (error) {
  failures.push(`the test stopped: ${error.stack}`);
} finally {
  await browser.close();
  server.close?.();
  rmSync(work, { recursive: true, force: true });
}
check('no page logs an error', pageErrors.length === 0, pageErrors.join('\n  '));

for (const failure of failures) console.log(`FAILED ${failure}`);
console.log(`${checks} checks, ${failures.length} failed`);
process.exit(failures.length ? 1 : 0);
