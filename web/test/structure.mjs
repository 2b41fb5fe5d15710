// The structure beside the screen in headless Chromium: the panel's drawing of
// hand-written steps (what changed, said and marked; places kept from step to
// step; the steps kept compactly and given back byte for byte; predict mode),
// and on the program pages the step control, the saved run against the
// transcript tool's (or, without it, the piped frames), the saved keys against
// what piped mode reads, #keys= links and bad ones.
//
// node structure.mjs SITE SOURCE_ROOT RECORDED_RUNS [--transcript=PROGRAM] [--probe=PROGRAM]
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { pathToFileURL } from 'node:url';
import { spawnSync } from 'node:child_process';
import { join, relative, resolve } from 'node:path';
import { answerSamplesFrom, keyPresses, pipedFrames, recordedRuns, runJobs, send } from './recorded-runs.mjs';
import { exitUnlessSetUp } from './set-up.mjs';
import { PROGRAMS_WITH_LAYOUTS, panelPage } from './panel-page.mjs';
import { check, checks, failures } from './checks.mjs';

const [site, root, runsFile, ...rest] = process.argv.slice(2);
// A program an option names, from the folder the test started in.
const option = name => {
  const value = rest.find(arg => arg.startsWith(`--${name}=`))?.slice(name.length + 3);
  return value ? resolve(value) : null;
};
if (!site || !root || !runsFile) {
  console.error('usage: node structure.mjs SITE SOURCE_ROOT RECORDED_RUNS [--transcript=PROGRAM] [--probe=PROGRAM]');
  process.exit(2);
}
exitUnlessSetUp(site, 'panel/panel.js');
const { launchChromium, probeResponse, serveFolder } = await import('./browser.mjs');

const TIMEOUT = 20000;


// ---------------------------------------------------------------------------
// Hand-written steps, in the run document's form.

const arr = (base, items) => ({ base, items });
const rec = (type, fields) => ({ type, fields });
const step = (label, frame, globals, heap = {}) => ({ label, frame, globals, heap });

function heapdemoSteps() {
  const g = (next, FreeHead, a = 0, b = 0) => ({ Cells: arr(1, next.map(Next => rec('Cell', { Next }))), FreeHead, a, b, c: 0, d: 0, e: 0 });
  const chain = [2, 3, 4, 5, 6, 7, 8, 9, 10, 0];
  return [step('InitFreeList', 0, g(chain, 1)), step('AllocateCell(a)', 0, g(chain, 2, 1)),
          step('WaitKey()', 0, g(chain, 2, 1)), step('FreeCell(a)', 1, g([3, ...chain.slice(1)], 1))];
}

function sparseSteps(order, nodes) {
  // nodes: [row, column, value]; the lists linked as the store links them.
  const build = list => {
    const heap = {}, id = (r, c) => String(r * 1000 + c);
    const rows = Array(100).fill(null), columns = Array(100).fill(null);
    const sorted = [...list].sort((x, y) => x[0] - y[0] || x[1] - y[1]);
    for (const [r, c, v] of sorted) heap[id(r, c)] = rec('MatrixNode', { Value: v, Row: r, Column: c, NextInRow: null, NextInColumn: null });
    for (const [r, c] of sorted) {
      const right = sorted.find(([r2, c2]) => r2 === r && c2 > c);
      const below = sorted.find(([r2, c2]) => c2 === c && r2 > r);
      if (right) heap[id(r, c)].fields.NextInRow = { ref: id(...right) };
      if (below) heap[id(r, c)].fields.NextInColumn = { ref: id(...below) };
      rows[r - 1] ??= { ref: id(r, c) };
    }
    for (const [r, c] of [...sorted].sort((x, y) => x[1] - y[1] || x[0] - y[0])) columns[c - 1] ??= { ref: id(r, c) };
    return { globals: { m: rec('SparseMatrix', { Order: order, DefaultValue: 0, RowHeads: arr(1, rows), ColumnHeads: arr(1, columns) }), n: order }, heap };
  };
  const first = build(nodes), second = build(nodes.slice(1));
  return [step('InitMatrix(m, n, 0)', 0, first.globals, first.heap),
          step('SetElement(m, 1, 1, 0)', 1, second.globals, second.heap)];
}

function eventsimSteps() {
  const q = (Front, Rear, Count) => rec('EventQueue', { Items: arr(1, [5, 9, ...Array(18).fill(0)]), Front, Rear, Count });
  const lane = at => arr(1, Array.from({ length: 80 }, (_, i) => rec('LaneCell', i + 1 === at ? { Value: 5, Empty: false } : { Value: 0, Empty: true })));
  const g = (tick, front, count, at) => ({ QueueK: q(front, 3, count), QueueN: q(1, 1, 0), TheLanes: arr(0, [lane(at), lane(0)]), Tick: tick, QueueError: false });
  return [step('RunTick', 0, g(4, 1, 2, 0)), step('Dequeue(QueueK)', 0, g(5, 2, 1, 1)),
          { ...step('RunTick', 0, g(9, 2, 1, 5)), ticks: 4 }];
}

// What each program's layout must say and mark for its last hand-written step.
const DRAWINGS = [
  { program: 'heapdemo', steps: heapdemoSteps(), words: ['Cells[1].Next 2 → 3', 'FreeHead 2 → 1', 'a 1 → 0'], marked: 3 },
  { program: 'sparsematrix', steps: sparseSteps(3, [[1, 1, 7], [1, 3, 4], [3, 1, 2]]),
    words: ['m.RowHeads[1] →(1,1) → →(1,3)', 'm.ColumnHeads[1] →(1,1) → →(3,1)', '(1,1) freed'], marked: 2 },
  { program: 'eventsim', steps: eventsimSteps(), words: ['TheLanes[0][1] 5 → ·', 'TheLanes[0][5] · → 5', 'Tick 5 → 9'], marked: 3 },
];

async function blankPanel(browser, program, lang = 'en') {
  const page = await browser.newPage();
  page.on('pageerror', error => failures.push(`${program} panel: ${error.message}`));
  await page.setViewport({ width: 1000, height: 900 });
  await panelPage(page, server, { lang, style: readFileSync(join(site, 'structure.css'), 'utf8'), body: '<div id="structure"></div>' });
  await page.evaluate(program => {
    window.views = [];
    StructurePanel.create(document.getElementById('structure'), { program, onView: (step, frame) => views.push([step, frame]) });
  }, program);
  return page;
}

// A page out of sight takes no mouse clicks from the driver (several pages are
// open at once): a button is clicked as a script would click it.
const click = (page, selector) => page.$eval(selector, element => element.click());

// The panel draws the steps that came a moment later; then data-steps counts
// them. On a program's page it has then also taken every step that came before
// it (eventsim's whole simulation), a slice at a time, which data-taking says.
const drawn = page => page.waitForFunction(() => {
  const panel = document.getElementById('structure');
  return Number(panel.dataset.steps) === panel.structurePanel.steps && !('taking' in panel.dataset);
}, { polling: 50, timeout: TIMEOUT });

// The steps marked before the panel came (eventsim's whole simulation) are
// taken a slice at a time, a turn of the page's event loop apart: all are in
// once two turns bring none.
const allTaken = page => page.waitForFunction(async () => {
  const panel = document.getElementById('structure').structurePanel;
  const before = panel.steps;
  for (let turn = 0; turn < 2; ++turn) await new Promise(resolve => setTimeout(resolve));
  return panel.steps === before;
}, { polling: 50, timeout: TIMEOUT });

const addSteps = (page, steps) => page.evaluate(steps => {
  for (const step of steps) document.getElementById('structure').structurePanel.addStep(typeof step === 'string' ? step : JSON.stringify(step));
}, steps);

const panelState = page => page.evaluate(() => {
  const panel = document.getElementById('structure');
  return { step: panel.dataset.step, steps: panel.dataset.steps, words: document.getElementById('step-changes').textContent,
           live: document.getElementById('step-changes').getAttribute('aria-live'),
           marked: panel.querySelectorAll('#structure-view .sp-changed').length, label: document.getElementById('step-label').textContent };
});

// Where every drawn cell, node and slot stands.
const places = page => page.evaluate(() => [...document.querySelectorAll('#structure-view rect, #structure-view circle, #structure-view path[data-path]')]
  .map(shape => shape.getAttribute('x') + ',' + shape.getAttribute('y') + ',' + shape.getAttribute('cx') + ',' + shape.getAttribute('cy') + ',' + shape.getAttribute('d')));

async function drawings(browser) {
  for (const { program, steps, words, marked } of DRAWINGS) {
    const page = await blankPanel(browser, program);
    await addSteps(page, steps);
    await drawn(page);
    const last = await panelState(page);
    check(`${program} panel: follows the last step`, last.step === String(steps.length - 1) && last.steps === String(steps.length),
          `  data-step ${last.step}, data-steps ${last.steps}`);
    for (const said of words) check(`${program} panel: says "${said}"`, last.words.includes(said), `  it says: ${last.words}`);
    check(`${program} panel: the words are a polite live region`, last.live === 'polite');
    check(`${program} panel: marks what changed`, last.marked >= marked, `  ${last.marked} pieces marked, ${marked} expected`);
    // Back one step and forward again: the pieces that stay keep their places.
    const now = await places(page);
    await click(page, '#step-back');
    const before = await places(page);
    const back = await panelState(page);
    check(`${program} panel: back one step`, back.step === String(steps.length - 2), `  data-step ${back.step}`);
    const kept = now.filter(place => before.includes(place)).length;
    check(`${program} panel: pieces keep their places`, kept >= Math.min(now.length, before.length) - 2,
          `  ${kept} of ${now.length} pieces in the same place`);
    await click(page, '#step-present');
    check(`${program} panel: the present again`, (await panelState(page)).step === String(steps.length - 1));
    await page.close();
  }

  // A quiet step (a wait) says what the step before it changed.
  const page = await blankPanel(browser, 'heapdemo');
  await addSteps(page, heapdemoSteps().slice(0, 3));
  await drawn(page);
  const quiet = await panelState(page);
  check('heapdemo panel: a wait says the last change', quiet.words.startsWith('AllocateCell(a): ') && quiet.words.includes('FreeHead 1 → 2'),
        `  it says: ${quiet.words}`);
  // The views: back and forward tell the page the step and its frame, the present null.
  await click(page, '#step-back');
  await click(page, '#step-back');
  await click(page, '#step-present');
  const views = await page.evaluate(() => views);
  check('heapdemo panel: tells the page each step shown and its frame', JSON.stringify(views) === '[[1,0],[0,0],[null,null]]',
        `  ${JSON.stringify(views)}`);
  await page.close();
}

// What the panel must not get wrong: a merged step's own change, heapdemo's
// free chain apart from what held cells kept, the step heading counted from 1,
// the blanks inside a text.
async function faults(browser) {
  // eventsim: 65,413 idle ticks in one step, the clock wrapping; its values as
  // the step before left them, the clock's move in the step's facts.
  const lanes = at => arr(0, [0, 1].map(l => arr(1, Array.from({ length: 80 }, (_, i) =>
    rec('LaneCell', l === 1 && i + 1 === at ? { Value: 40, Empty: false } : { Value: 0, Empty: true })))));
  const q = rec('EventQueue', { Items: arr(1, Array(20).fill(0)), Front: 1, Rear: 20, Count: 0 });
  const g = (tick, at) => ({ QueueK: q, QueueN: q, TheLanes: lanes(at), Tick: tick, QueueError: false });
  let page = await blankPanel(browser, 'eventsim');
  await addSteps(page, [step('RunTick(QueueK, QueueN, TheLanes, Tick)', 0, g(118, 80)),
                        step('RunTick(QueueK, QueueN, TheLanes, Tick)', 0, g(119, 0)),
                        { ...step('RunTick(QueueK, QueueN, TheLanes, Tick)', 0, g(119, 0)), ticks: 65413,
                          facts: { Tick: { from: 119, to: -4 } } }]);
  await drawn(page);
  let state = await panelState(page);
  check('eventsim panel: a merged step says its own change and its ticks', state.words.includes('Tick 119 → -4') &&
        !state.words.includes('TheLanes') && state.label.includes('65413'), `  "${state.label}" / "${state.words}"`);
  const marks = await page.evaluate(() => [...document.querySelectorAll('#structure-view .sp-changed')].map(e => e.closest('[data-path]')?.dataset.path ?? e.tagName));
  check('eventsim panel: a merged step marks only the clock', marks.length >= 1 && marks.every(m => m === 'globals.Tick'), `  ${JSON.stringify(marks)}`);
  check('eventsim panel: the step heading counts from 1', state.label.startsWith('Step 3 of 3: '), `  "${state.label}"`);
  await page.close();

  // heapdemo: a held cell keeps its Next; only the chain from FreeHead is drawn
  // as links, and written out in order.
  const cells = next => arr(1, next.map(Next => rec('Cell', { Next })));
  const hg = (next, FreeHead, a = 0, b = 0) => ({ Cells: cells(next), FreeHead, a, b, c: 0, d: 0, e: 0 });
  const next = [2, 3, 4, 5, 6, 7, 8, 9, 10, 0];
  page = await blankPanel(browser, 'heapdemo');
  await addSteps(page, [step('InitFreeList()', 0, hg(next, 1)), step('AllocateCell(a)', 0, hg(next, 2, 1)),
                        step('AllocateCell(b)', 0, hg(next, 3, 1, 2))]);
  await drawn(page);
  const heap = () => page.evaluate(() => ({
    links: document.querySelectorAll('#structure-view .sp-svg .sp-arrow.sp-chain').length,
    leftover: [...document.querySelectorAll('#structure-view .sp-svg .sp-leftover')].map(e => e.textContent),
    chain: document.querySelector('#structure-view .sp-chaintext')?.textContent ?? '',
    legend: document.querySelectorAll('#structure-view .sp-legend li').length,
    kinds: new Set([...document.querySelectorAll('#structure-view .sp-svg rect.sp-cell')].map(r => r.getAttribute('class').replace(' sp-changed', ''))).size }));
  let drawing = await heap();
  check('heapdemo panel: only the free chain is drawn as links', drawing.links === 7 && JSON.stringify(drawing.leftover) === '["2","3"]',
        `  ${drawing.links} links, leftover ${JSON.stringify(drawing.leftover)}`);
  check('heapdemo panel: the chain written out in order', drawing.chain.endsWith('FreeHead → 3 → 4 → 5 → 6 → 7 → 8 → 9 → 10 → 0'), `  "${drawing.chain}"`);
  const reading = await page.evaluate(() => [document.querySelector('#structure-view .sp-reading')?.textContent ?? '',
                                              document.querySelector('#structure-view .sp-reading')?.getAttribute('aria-label')]);
  check('heapdemo panel: the drawing read out: the chain in order, the cells held, each Next', reading[0].includes('FreeHead → 3 → 4 → 5') &&
        reading[0].includes('a → 1') && reading[0].includes('Cells[10].Next = 0') && !!reading[1], `  ${JSON.stringify(reading)}`);
  check('heapdemo panel: every colour has a legend', drawing.legend >= drawing.kinds + 2, `  ${drawing.legend} entries, ${drawing.kinds} kinds of cell`);
  // The program's own chain and words where the step gives them.
  await addSteps(page, [{ ...step('FreeCell(a)', 0, hg([2, ...next.slice(1)], 1, 0, 2)),
                          facts: { FreeChain: [1, 3, 4, 5, 6, 7, 8, 9, 10], FreeChainText: '1:3:4:5:6:7:8:9:10:SEHOVA', Held: { b: 2 } } }]);
  await drawn(page);
  drawing = await heap();
  check('heapdemo panel: the chain as the program prints it', drawing.chain.endsWith('FreeHead → 1 → 3 → 4 → 5 → 6 → 7 → 8 → 9 → 10 → SEHOVA') &&
        drawing.links === 8 && JSON.stringify(drawing.leftover) === '["3"]', `  "${drawing.chain}", ${drawing.links} links`);
  await page.close();

  // The blanks of a text are the text's: '   3' is four characters wide, in
  // the drawing and in the words.
  page = await blankPanel(browser, 'weekdays');
  await addSteps(page, [step('SetUpConsole()', 0, { NumberText: '', Today: 2 }), step('Str(3:4, NumberText)', 0, { NumberText: '   3', Today: 2 })]);
  await drawn(page);
  const kept = await page.evaluate(() => {
    const value = [...document.querySelectorAll('#structure-view .sp-v')].find(e => e.textContent.includes('3'));
    const words = document.getElementById('step-changes');
    return value ? [value.textContent, getComputedStyle(value).whiteSpace, words.textContent, getComputedStyle(words).whiteSpace] : null;
  });
  check('panel: blanks inside a text kept', kept && kept[0] === '"   3"' && kept[1].startsWith('pre') &&
        kept[2].includes('"" → "   3"') && kept[3].startsWith('pre'), `  ${JSON.stringify(kept)}`);
  await page.close();
}

// The course's words and the values that drive each algorithm, where the
// program's step gives them: its sentence in the page's language, the search
// through DayNames and the days around, a special matrix's address
// calculation, the tally of a new default, a listing's counts, a window named
// as the program names it.
async function factsShown(browser) {
  const say = { hu: 'ReadDay(Today): a KEDD a 2. nap', en: 'ReadDay(Today): KEDD is day 2' };
  let page = await blankPanel(browser, 'weekdays');
  await addSteps(page, [step('SetUpConsole()', 0, { Today: 0 }),
                        { ...step('ReadDay(Today)', 1, { Today: 2 }), say, facts: { Typed: 'KEDD', Found: 2,
                          Search: [{ day: 1, name: 'HETFO', match: false }, { day: 2, name: 'KEDD', match: true }],
                          Before: { day: 1, name: 'HETFO' }, After: { day: 3, name: 'SZERDA' } } }]);
  await drawn(page);
  const days = () => page.evaluate(() => ({
    say: document.getElementById('step-say').textContent,
    before: [...document.querySelectorAll('.sp-days .sp-before .sp-v')].map(e => e.textContent),
    after: [...document.querySelectorAll('.sp-days .sp-after .sp-v')].map(e => e.textContent),
    searched: [...document.querySelectorAll('.sp-days .sp-search')].map(e => e.textContent).join('') }));
  let shown = await days();
  check('weekdays panel: the step says what it did, in English', shown.say === say.en, `  "${shown.say}"`);
  check('weekdays panel: the days before and after as the program found them, and its search',
        JSON.stringify([shown.before, shown.after, shown.searched]) === '[["HETFO"],["SZERDA"],"≠="]', `  ${JSON.stringify(shown)}`);
  await page.evaluate(() => document.getElementById('structure').structurePanel.setLanguage('hu'));
  check('weekdays panel: its sentence follows the language', (await days()).say === say.hu);
  await click(page, '#step-back');
  shown = await days();
  check('weekdays panel: no day around marked where the program named none', shown.before.length === 0 && shown.after.length === 0 && shown.say === '',
        `  ${JSON.stringify(shown)}`);
  await page.close();

  // eventsim: which queue a Dequeue took from, the time and the slot; each
  // queue's items from Front to Rear as the program holds them.
  page = await blankPanel(browser, 'eventsim');
  const queue = (items, Front, Rear, Count) => rec('EventQueue', { Items: arr(1, [...items, ...Array(20 - items.length).fill(0)]), Front, Rear, Count });
  const eg = k => ({ QueueK: k, QueueN: queue([], 1, 20, 0), Tick: 5, QueueError: false });
  await addSteps(page, [step('SetUpConsole()', 0, eg(queue([12, 40, 32767], 1, 3, 3))),
                        { ...step('Dequeue(Time, QueueK)', 0, eg(queue([12, 40, 32767], 2, 3, 2))),
                          facts: { Dequeued: { queue: 'QueueK', time: 12, slot: 1 }, Held: { QueueK: [2, 3], QueueN: [] } } }]);
  await drawn(page);
  const queues = await page.evaluate(() => [...document.querySelectorAll('#structure-view .sp-queue')].map(e => e.textContent));
  check('eventsim panel: a Dequeue says which queue it took from, the time and the slot, and the queue from Front to Rear',
        queues[0]?.includes('QueueK Front 2 → 40 · 32767 ← Rear 3') && queues[0].includes('12') && queues[0].includes('1') &&
        queues[1]?.startsWith('QueueN') && !queues[1].includes('12'), `  ${JSON.stringify(queues)}`);
  await page.close();

  page = await blankPanel(browser, 'specmatrix');
  const lower = [[1, 0, 0], [2, 3, 0], [4, 5, 6]];
  const special = rec('SpecialMatrix', { kind: 2, address: rec('AddressFunction', { name: 'LowerAddress', indices: lower }), storage: { ref: '3' }, error: false });
  const block = arr(1, [1, 2, 3, 4, 5, 6]);
  await addSteps(page, [step('AllocateSpecial(FirstMatrix, LowerTriangular)', 0, { FirstMatrix: special }, { 3: block }),
                        { ...step('ReadElement(3, 1)', 1, { FirstMatrix: special }, { 3: block }),
                          facts: { Address: { matrix: 'FirstMatrix', function: 'LowerAddress', row: 3, column: 1,
                                              calculation: 'LowerAddress(1, 3) = 1 + 3 * (3 - 1) / 2 = 4', index: 4, base: 1, slot: 3 } } }]);
  await drawn(page);
  const address = await page.evaluate(() => ({
    words: document.querySelector('.sp-address')?.textContent ?? '',
    slot: [...document.querySelectorAll('.sp-storage .sp-chosen .sp-index')].map(e => e.textContent),
    cell: [...document.querySelectorAll('.sp-grid button.sp-chosen')].map(e => e.dataset.choose) }));
  check('specmatrix panel: reading a position writes out its address calculation and marks its slot',
        address.words.includes('LowerAddress(1, 3) = 1 + 3 * (3 - 1) / 2 = 4') && JSON.stringify(address.slot) === '["4"]' &&
        JSON.stringify(address.cell) === '["FirstMatrix 2 0"]', `  ${JSON.stringify(address)}`);
  // A slot of the storage block named by the matrix that holds it.
  await addSteps(page, [step('ReadElement(3, 3)', 2, { FirstMatrix: special }, { 3: arr(1, [1, 2, 3, 4, 5, 9]) })]);
  await drawn(page);
  const said = await page.evaluate(() => document.getElementById('step-changes').textContent);
  check('specmatrix panel: a storage block named by its matrix', said === 'FirstMatrix.storage[6] 6 → 9', `  "${said}"`);
  await page.close();

  page = await blankPanel(browser, 'sparsematrix');
  const [first] = sparseSteps(3, [[1, 1, 7]]);
  await addSteps(page, [first, { ...first, label: 'm.DefaultValue := 0',
                                 facts: { Tally: { entries: [{ value: 0, count: 8 }, { value: 7, count: 1 }], best: { value: 0, count: 8 } } } }]);
  await drawn(page);
  const tally = await page.evaluate(() => [...document.querySelectorAll('.sp-tally .sp-best')].map(e => e.textContent));
  const links = await page.evaluate(() => document.querySelector('#structure-view .sp-reading')?.textContent ?? '');
  check('sparsematrix panel: the drawing read out: each row and column from its head', links.includes('RowHeads[1]: (1,1) = 7') &&
        links.includes('ColumnHeads[1]: (1,1) = 7'), `  "${links}"`);
  check('sparsematrix panel: the tally that chose the default, the commonest marked', JSON.stringify(tally) === '["0","8"]', `  ${JSON.stringify(tally)}`);
  await page.close();

  page = await blankPanel(browser, 'filelist');
  const window = (Title, Right) => rec('TextWindow', { Left: 1, Top: 1, Right, Bottom: 5, Title, Background: 1, Foreground: 14, Active: true,
                                                       CursorX: 1, CursorY: 1, Image: rec('ScreenImage', { rows: Array(25).fill('') }) });
  const windows = title => ({ WindowTable: arr(0, [window('', 0), window('', 0), window(title, 70)]), ListWindow: 2 });
  await addSteps(page, [step('SetUpConsole()', 0, windows('')),
                        { ...step('BeleIr(ListWindow, "Budapest")', 1, windows('Városok')),
                          facts: { Listing: { LineCount: 3, PageLength: 12, Line: 'Budapest' } } }]);
  await drawn(page);
  const listing = await page.evaluate(() => [document.querySelector('#structure-view .sp-facts')?.textContent ?? '',
                                             document.getElementById('step-changes').textContent]);
  check('filelist panel: the listing\'s counts and line', /LineCount 3 \/ PageLength 12, Line "Budapest"/.test(listing[0]), `  "${listing[0]}"`);
  check('filelist panel: a change names the window as the program does', listing[1].includes('ListWindow.Title "" → "Városok"'), `  "${listing[1]}"`);
  // A window's Image opens full size, 80 × 25 cells, in its colours where it has them.
  await page.evaluate(() => {
    const panel = document.getElementById('structure').structurePanel;
    const image = { type: 'ScreenImage', fields: { rows: ['Budapest', ...Array(24).fill('')], attrs: Array.from({ length: 25 }, () => [0x1E, 80]) } };
    panel.addStep(JSON.stringify({ label: 'Kirajzol(ListWindow)', frame: 2, globals: { WindowTable: { base: 0, items: [0, 1, 2].map(i =>
      ({ type: 'TextWindow', fields: { Left: 1, Top: 1, Right: i === 2 ? 70 : 0, Bottom: 5, Title: '', Background: 1, Foreground: 14, Active: true,
                                       CursorX: 1, CursorY: 1, Image: i === 2 ? image : { type: 'ScreenImage', fields: { rows: Array(25).fill('') } } } })) }, ListWindow: 2 }, heap: {} }));
  });
  await drawn(page);
  await click(page, '#structure-view .sp-open[data-image="globals.WindowTable.items.2.fields.Image"]');
  const opened = await page.evaluate(() => {
    const dialog = document.getElementById('structure-image');
    const rows = [...dialog.querySelectorAll('.sp-image > div')];
    return { open: dialog.open, rows: rows.length, first: rows[0]?.textContent, cells: rows[0]?.textContent.length,
             classes: [...new Set([...dialog.querySelectorAll('.sp-image span')].map(span => span.className))] };
  });
  check('filelist panel: a window\'s Image opens full size in its colours', opened.open && opened.rows === 25 && opened.cells === 80 &&
        opened.first.startsWith('Budapest') && JSON.stringify(opened.classes) === '["f14 b1"]', `  ${JSON.stringify(opened)}`);
  await page.close();
}

// A cell pinned by a click lists its history, every step where it changed,
// old → new, each a link to its step; the steps that come are added.
async function pinnedHistory(browser) {
  const page = await blankPanel(browser, 'heapdemo');
  await addSteps(page, heapdemoSteps());
  await drawn(page);
  await page.$eval('#structure-view rect[data-path="globals.Cells.items.0"]', rect => rect.dispatchEvent(new MouseEvent('click', { bubbles: true })));
  const history = () => page.evaluate(() => ({
    title: document.getElementById('pin-title').textContent,
    items: [...document.querySelectorAll('#pin-history button')].map(b => [b.dataset.step, b.textContent]),
    marked: document.querySelectorAll('#structure-view .sp-pinned').length }));
  let shown = await history();
  check('pinned cell: its history, old → new, with its step', shown.title.includes('Cells[1]') && shown.marked === 1 &&
        JSON.stringify(shown.items) === JSON.stringify([['3', 'Step 4 of 4: FreeCell(a) — Next 2 → 3']]), `  ${JSON.stringify(shown)}`);
  await addSteps(page, [step('AllocateCell(b)', 2, { ...heapdemoSteps()[3].globals, Cells: arr(1, [9, 3, 4, 5, 6, 7, 8, 9, 10, 0].map(Next => rec('Cell', { Next }))), FreeHead: 3 })]);
  await drawn(page);
  shown = await history();
  check('pinned cell: a step that comes is added to its history', shown.items.map(([k]) => k).join() === '3,4', `  ${JSON.stringify(shown.items)}`);
  await page.$eval('#pin-history button[data-step="3"]', button => button.click());
  const at = await panelState(page);
  check('pinned cell: a link of its history shows that step', at.step === '3', `  data-step ${at.step}`);
  // By keyboard: the list of what a click pins, by the drawing's names.
  const chosen = await page.evaluate(() => {
    const choose = document.getElementById('pin-choose');
    const option = [...choose.options].find(o => o.textContent === 'FreeHead');
    choose.value = option?.value ?? '';
    choose.dispatchEvent(new Event('change', { bubbles: true }));
    return [option?.value, document.getElementById('pin-title').textContent, document.getElementById('structure').dataset.pinned,
            [...choose.options].some(o => o.textContent === 'Cells[1]')];
  });
  check('pinned cell: chosen from the list by name', JSON.stringify(chosen) === '["globals.FreeHead","The history of FreeHead","globals.FreeHead",true]',
        `  ${JSON.stringify(chosen)}`);
  await page.close();
}

// specmatrix: choosing a position marks the slot of its index (and the
// positions sharing it); the bytes of a real on demand. windemo: the windows'
// rectangles over the screen on demand.
async function choices(browser) {
  const r6 = (value, bytes) => rec('Real6', { value, bytes });
  const upper = [[1, 2, 3], [0, 4, 5], [0, 0, 6]];
  const special = storage => rec('SpecialMatrix', { kind: 1, address: rec('AddressFunction', { name: 'UpperAddress', indices: upper }),
                                                    storage, error: false });
  const block = arr(0, [r6('0', '000000000000'), r6('1', '810000000000'), r6('-2.5', '8200000000a0'), ...Array(4).fill(r6('0', '000000000000'))]);
  let page = await blankPanel(browser, 'specmatrix');
  // Every position's calculation as the step's facts give it, row by row.
  const Calculations = { FirstMatrix: upper.map((row, r) => row.map((index, c) => `UpperAddress(${c + 1}, ${r + 1})` +
    (index ? ` = 3 * (${r + 1} - 1) - … = ${index}` : `: ${c + 1} < ${r + 1} → 0`))) };
  // The step read (2, 3); the position chosen says its own calculation instead.
  await addSteps(page, [{ ...step('ReadElement(2, 3)', 0, { FirstMatrix: special({ ref: '8' }) }, { 8: block }),
                          facts: { Calculations, Address: { matrix: 'FirstMatrix', function: 'UpperAddress', row: 2, column: 3,
                                                            calculation: Calculations.FirstMatrix[1][2], index: 5, base: 0, slot: 5 } } }]);
  await drawn(page);
  const position = () => page.evaluate(() => ({
    words: document.querySelector('.sp-address')?.textContent ?? '',
    slots: [...document.querySelectorAll('.sp-storage .sp-chosen .sp-index')].map(index => index.textContent),
    same: document.querySelectorAll('.sp-grid .sp-same').length,
    pressed: document.querySelector('[data-choose="FirstMatrix 2 0"]').getAttribute('aria-pressed') }));
  const read = await position();
  await click(page, '[data-choose="FirstMatrix 2 0"]');
  const chosen = await position();
  check('specmatrix panel: a position chosen marks its slot and the positions sharing it',
        JSON.stringify({ ...chosen, words: undefined }) === JSON.stringify({ slots: ['0'], same: 2, pressed: 'true' }), `  ${JSON.stringify(chosen)}`);
  check('specmatrix panel: a position chosen writes out its own address calculation, ending at its slot',
        read.words === 'Address calculation: UpperAddress(3, 2) = 3 * (2 - 1) - … = 5 → slot 5' &&
        chosen.words === 'Address calculation: UpperAddress(1, 3): 1 < 3 → 0 → slot 0', `  ${JSON.stringify([read.words, chosen.words])}`);
  await click(page, '[data-choose="FirstMatrix 0 1"]');
  const other = await position();
  check('specmatrix panel: another position chosen, its calculation', other.words === 'Address calculation: UpperAddress(2, 1) = 3 * (1 - 1) - … = 2 → slot 2' &&
        JSON.stringify(other.slots) === '["2"]', `  ${JSON.stringify(other)}`);
  await click(page, '[data-option="bytes"]');
  const bytes = await page.evaluate(() => [...document.querySelectorAll('.sp-storage .sp-bytes')].map(b => b.textContent)[2]);
  check('specmatrix panel: a real\'s bytes on demand: exponent, fraction, sign', bytes === '8200 00 00 00 a0−', `  ${bytes}`);
  await page.close();

  page = await blankPanel(browser, 'windemo');
  await page.evaluate(() => {
    const screen = document.createElement('div');
    screen.id = 'fake-screen';
    document.body.append(screen);
    document.getElementById('structure').replaceChildren();
    StructurePanel.create(document.getElementById('structure'), { program: 'windemo', screen });
  });
  const window = (Left, Top, Right, Bottom, Active) => rec('TextWindow', { Left, Top, Right, Bottom, Title: 'Fontos ablak', Background: 4,
    Foreground: 15, Active, CursorX: 1, CursorY: 1, Image: rec('ScreenImage', { rows: Array(25).fill('') }) });
  await addSteps(page, [step('Kirajzol(RedWindow)', 0, { WindowTable: arr(0, [window(1, 1, 80, 25, false), window(0, 0, 0, 0, false), window(3, 3, 78, 9, true)]), RedWindow: 2 })]);
  await drawn(page);
  const before = await page.evaluate(() => document.querySelectorAll('#fake-screen .sp-outline').length);
  await click(page, '[data-option="outline"]');
  const outlines = await page.evaluate(() => [...document.querySelectorAll('#fake-screen .sp-outline')].map(o => o.getAttribute('style') + (o.classList.contains('sp-active') ? ' active' : '')));
  check('windemo panel: the rectangles outlined over the screen on demand', before === 0 && outlines.length === 2 &&
        outlines[1] === '--l:2;--t:2;--w:76;--h:7 active', `  ${before} before, then ${JSON.stringify(outlines)}`);
  await page.close();
}

// Many steps: each given back byte for byte, kept as changes between whole
// steps now and then, in the order their texts came (heap entries too).
async function keptSteps(browser) {
  const page = await blankPanel(browser, 'sparsematrix');
  const texts = [];
  let nodes = [];
  for (let k = 0; k < 400; ++k) {
    nodes = [...nodes.filter(([r, c]) => (r * 31 + c * 17 + k) % 11), [1 + (k * 7) % 40, 1 + (k * 13) % 40, k - 200]];
    const [s] = sparseSteps(40, nodes);
    // A lane whose events move one cell on each step, a new one coming in now and then.
    const lane = arr(1, Array.from({ length: 30 }, (_, i) => rec('LaneCell', (k - i) % 4 ? { Value: 0, Empty: true } : { Value: k - i, Empty: false })));
    texts.push(JSON.stringify({ ...s, label: `SetElement(m, ${k})`, frame: k >> 3, ...(k % 5 === 0 ? { ticks: k } : {}),
                                globals: { ...s.globals, lane } }));
  }
  // Texts JSON.stringify would not give back: heap ids out of numeric order, a space.
  texts.push('{"label":"odd","frame":50,"globals":{},"heap":{"9":1,"10":2}}'.replace('"9":1,"10":2', '"10":2,"9":1'));
  texts.push('{"label":"odd","frame":50,"globals":{"s": 1},"heap":{}}');
  await addSteps(page, texts);
  const back = await page.evaluate(count => {
    const panel = document.getElementById('structure').structurePanel;
    const order = [...Array(count).keys()].reverse();
    return { texts: order.map(i => panel.stepText(i)).reverse(), run: panel.runJson(3), stats: panel.stats() };
  }, texts.length);
  const wrong = texts.findIndex((text, i) => back.texts[i] !== text);
  check('kept steps: each step given back byte for byte', wrong < 0,
        wrong < 0 ? '' : `  step ${wrong}:\n  came  ${texts[wrong].slice(0, 300)}\n  given ${back.texts[wrong]?.slice(0, 300)}`);
  check('kept steps: the run document', back.run === `{"program":"sparsematrix","frames":[],"steps":[${texts.join(',')}],"status":3}\n`);
  const total = texts.reduce((sum, text) => sum + text.length, 0);
  check('kept steps: mostly changes, a whole step now and then', back.stats.whole < texts.length / 4 && back.stats.characters < total / 3,
        `  ${back.stats.whole} whole of ${back.stats.steps}, ${back.stats.characters} characters kept of ${total}`);
  await page.close();
}

// Far jumps: every step of a run, shown straight from another far off, draws
// and says exactly what a panel given only that step and the one before it
// does (a big sparse matrix, drawn as long paths, nodes coming and going).
async function farJumps(browser) {
  const page = await blankPanel(browser, 'sparsematrix');
  const texts = [];
  let nodes = [];
  for (let k = 0; k < 60; ++k) {
    if (k % 7 === 6) nodes = nodes.filter((_, i) => i % 5);
    for (let i = 0; i < 10; ++i) {
      const cell = (k * 10 + i) * 7 % 3600, r = 1 + Math.floor(cell / 60), c = 1 + cell % 60;
      nodes = [...nodes.filter(([r2, c2]) => r2 !== r || c2 !== c), [r, c, k * 10 + i]];
    }
    const [s] = sparseSteps(60, nodes);
    texts.push(JSON.stringify({ ...s, label: `SetElement(m, ${k})`, frame: k }));
  }
  await addSteps(page, texts);
  const shown = await page.evaluate(texts => {
    const panel = document.getElementById('structure').structurePanel;
    const alone = document.createElement('div');
    document.body.append(alone);
    const pair = StructurePanel.create(alone, { program: 'sparsematrix' });
    const look = container => container.querySelector('#step-changes').textContent + '\n' + container.querySelector('#structure-view').innerHTML;
    const out = [];
    for (let i = 0; i < texts.length - 1; ++i) {
      const k = 1 + (i * 23 + 7) % (texts.length - 1);
      panel.show(k);
      pair.reset();
      pair.addStep(texts[k - 1]);
      pair.addStep(texts[k]);
      pair.show(1);
      out.push([k, look(document.getElementById('structure')), look(alone)]);
    }
    return out;
  }, texts);
  const wrong = shown.find(([, jumped, alone]) => jumped !== alone);
  check('far jumps: a step shown from far off shows it as it is', !wrong,
        wrong ? `  step ${wrong[0]}:\n  alone  ${wrong[2].slice(0, 300)}\n  jumped ${wrong[1].slice(0, 300)}` : '');
  check('far jumps: the run is big enough to be drawn as long paths', shown.every(([, jumped]) => jumped.includes('<g class="sp-node" data-live="nodes m"><path d="M')));
  await page.close();
}

// Predict mode: it stops before a step that changes a value and asks for it.
async function predictMode(browser) {
  const page = await blankPanel(browser, 'heapdemo');
  const steps = heapdemoSteps();
  await addSteps(page, steps.slice(0, 1));
  await click(page, '#predict');
  await addSteps(page, steps.slice(1));
  await drawn(page);
  const asked = await page.evaluate(() => ({
    question: document.getElementById('predict-question').textContent,
    options: [...document.querySelectorAll('#predict-options button')].map(button => button.textContent),
    step: document.getElementById('structure').dataset.step }));
  check('predict: asks about the next change before showing it', asked.question.includes('AllocateCell(a)') && asked.step === '0',
        `  "${asked.question}" at step ${asked.step}`);
  check('predict: offers the new value among others', asked.options.includes('2') && asked.options.length >= 2, `  ${asked.options}`);
  // FreeHead goes 1 -> 2: the right answer.
  await page.evaluate(() => [...document.querySelectorAll('#predict-options button')].find(b => b.textContent === '2').click());
  let result = await page.evaluate(() => [document.getElementById('predict-result').textContent,
                                          document.getElementById('predict-score').textContent,
                                          document.getElementById('structure').dataset.step]);
  check('predict: a right answer shows the step and scores', result[0] === 'Right!' && result[1] === 'Score: 1 of 1' && result[2] === '1',
        `  ${result}`);
  await click(page, '#predict-next');
  // The wait changes nothing; FreeCell(a) is asked next: FreeHead 2 -> 1, answered wrong.
  const next = await page.evaluate(() => document.getElementById('predict-question').textContent);
  check('predict: steps that change nothing are passed over', next.includes('FreeCell(a)'), `  "${next}"`);
  await page.evaluate(() => [...document.querySelectorAll('#predict-options button')].find(b => b.textContent !== '1' && b.textContent !== '3').click());
  result = await page.evaluate(() => [document.getElementById('predict-result').textContent, document.getElementById('predict-score').textContent]);
  check('predict: a wrong answer says the right one', /^No, it is /.test(result[0]) && result[1] === 'Score: 1 of 2', `  ${result}`);
  await page.close();
}

// ---------------------------------------------------------------------------
// The program pages.

async function screenState(page) {
  return page.evaluate(() => {
    const screen = document.getElementById('screen'), panel = document.getElementById('structure');
    return { state: screen.dataset.state, exit: screen.dataset.exit, view: screen.dataset.view ?? null,
             frames: Number(screen.dataset.frames), keys: Number(screen.dataset.keys),
             rows: [...screen.children].map(row => row.textContent.replace(/ +$/, '')),
             step: panel.dataset.step, steps: Number(panel.dataset.steps),
             message: document.getElementById('structure-message')?.textContent ?? '' };
  });
}

async function settled(page, keys) {
  await page.waitForFunction(count => {
    const screen = document.getElementById('screen');
    return document.getElementById('structure')?.structurePanel &&
           (screen.dataset.state === 'ended' || (screen.dataset.state === 'waiting' && Number(screen.dataset.keys) >= count));
  }, { polling: 100, timeout: TIMEOUT }, keys);
  // A wait says waiting once the panel has its steps, and drawn waits until
  // it has taken those that came before it.
  await drawn(page);
  return screenState(page);
}

const consoleErrors = [];
// The step replay's worker as a variant of a recorded run has it: none (a
// browser without workers), one that never answers, one that fails as it
// starts. The script stays the page's own, which the page falls back to.
const WORKER_VARIANTS = {
  'without workers': null,
  'with a silent worker': source => source.replace('self instanceof WorkerGlobalScope', 'self instanceof WorkerGlobalScope && false'),
  'with a failing worker': source => source.replace('self instanceof WorkerGlobalScope',
                                                    'self instanceof WorkerGlobalScope && (() => { throw new Error("no replay here"); })()'),
  // Nor on the page: the replay's module never comes.
  'with a replay that cannot run': source => source.replace('new WebAssembly.Instance(', 'new (class { constructor() { throw new Error("no module here"); } })('),
};

async function openPage(browser, server, program, directory, hash = '', variant = null) {
  const page = await browser.newPage();
  // A browser without workers: the page's own instance of the module tells the steps.
  if (variant === 'without workers') await page.evaluateOnNewDocument(() => { delete window.Worker; });
  page.warnings = [];
  page.on('console', message => {
    if (message.type() === 'error') consoleErrors.push(`${program}: ${message.text()}`);
    if (message.type() === 'warn') page.warnings.push(message.text());
    if (process.env.REPLAY_DEBUG) console.log(program, Date.now() % 100000, message.type(), message.text());
  });
  page.on('pageerror', error => consoleErrors.push(`${program}: ${error.message}`));
  // What a worker fetches from the server (a request of no frame).
  page.workerFetches = [];
  page.on('request', request => { if (request.frame() === null && /^https?:/.test(request.url())) page.workerFetches.push(request.url()); });
  // Answered here, not by the site's service worker that an earlier page installed.
  await page.setBypassServiceWorker(true);
  const replay = WORKER_VARIANTS[variant];
  const instead = replay ? { '/step-replay.js': { contentType: 'text/javascript', body: replay(readFileSync(join(site, 'step-replay.js'), 'utf8')) } } : {};
  if (directory || replay) await answerSamplesFrom(page, program, directory, instead);
  await page.setViewport({ width: 1400, height: 900 });
  await page.goto(server.url + program + '.html' + hash);
  return page;
}

// Clicks a button that downloads a file and gives the file's bytes, caught on
// the link that would save it (Chromium's downloads are one folder for every
// page at once).
async function downloaded(page, button, name) {
  const bytes = await page.evaluate((button, name) => new Promise((resolve, reject) => {
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
      HTMLAnchorElement.prototype.click = click;
      if (this.download !== name) return reject(new Error(`downloads ${this.download}, not ${name}`));
      fetch(this.href).then(response => response.arrayBuffer()).then(buffer => resolve([...new Uint8Array(buffer)]), reject);
    };
    document.querySelector(button).click();
  }), button, name);
  return Buffer.from(bytes);
}

// The transcript tool's run document for the same keys, when the tool writes one.
function transcriptJson(run) {
  const tool = option('transcript');
  if (!tool) return null;
  const result = spawnSync(tool, [run.program, '--json'], { input: readFileSync(run.keys), cwd: run.workdir, maxBuffer: 1 << 28 });
  const text = result.stdout?.toString('utf8') ?? '';
  return text.startsWith('{"program":') ? text : null;
}

// The class of every cell of a screen whose colours are runs [attribute, count, ...] a row.
const cellClasses = attrs => attrs.map(runs => runs.flatMap((a, i) => (i % 2 ? [] : Array(runs[i + 1]).fill(`f${a & 15} b${(a >> 4) & 7}${a & 128 ? ' blink' : ''}`))));
const shownClasses = rows => rows.map(row => [...row.querySelectorAll('span')].flatMap(span => [...span.textContent].map(() => span.className)));

async function recordedRun(browser, server, run, variant = null) {
  const label = `${run.name} (${relative(root, run.keys)})${variant ? ', ' + variant : ''}`;
  const page = await openPage(browser, server, run.program, ['filelist', 'eventsim'].includes(run.program) ? run.workdir : null,
                              '', variant);
  const presses = keyPresses(readFileSync(run.keys));
  let shown = await settled(page, 0), typed = 0;
  for (const key of presses) {
    if (shown.state === 'ended') break;
    await send(page, key);
    shown = await settled(page, ++typed);
  }
  // At the run's end, at a projector's 1280 × 720: the screen and the panel's drawing both in view.
  await page.setViewport({ width: 1280, height: 720 });
  const inView = await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(() => {
    const drawing = document.getElementById('structure-view'), screen = document.getElementById('display').getBoundingClientRect();
    resolve({ bottom: drawing.getBoundingClientRect().top + drawing.scrollHeight, right: drawing.getBoundingClientRect().right, screen: screen.bottom });
  }))));
  check(`${label}: at the end, the screen and the drawing in view at 1280 × 720`, inView.bottom <= 720.5 && inView.right <= 1280.5 && inView.screen <= 720.5,
        `  drawing to ${inView.bottom.toFixed(0)} px, right ${inView.right.toFixed(0)}, screen to ${inView.screen.toFixed(0)}`);
  await page.setViewport({ width: 1400, height: 900 });
  const saved = (await downloaded(page, '#save-run', `${run.program}-run.json`))?.toString('utf8');
  // Who told the steps: the worker, or the page where there is none, or where
  // the worker failed (it says so); and they are all there, whoever told them.
  const replayed = await page.evaluate(() => performance.getEntriesByType('resource').some(entry => entry.name.endsWith('/step-replay.js')));
  const givenUp = page.warnings.some(text => text.includes('in its worker was given up'));
  check(`${label}: the steps told by ${variant === 'without workers' ? 'the page\'s own module' : variant ? 'the page, the worker given up' : 'the worker'}`,
        replayed === (variant !== 'without workers') && givenUp === Boolean(variant && variant !== 'without workers'),
        `  step-replay.js ${replayed ? '' : 'not '}fetched; warnings: ${JSON.stringify(page.warnings)}`);
  check(`${label}: no step left untold`, await page.$eval('#structure', panel => !('stepsIncomplete' in panel.dataset)));
  // The page hands the worker all it needs: a request of the worker's own may be held up for good.
  check(`${label}: the worker fetches nothing`, page.workerFetches.length === 0, `  ${page.workerFetches.join(' ')}`);
  check(`${label}: #save-run gives a run document`, saved !== null && saved.endsWith('}\n'), `  ${saved?.slice(-200)}`);
  if (!saved) return page.close();
  const document = JSON.parse(saved);
  const expected = transcriptJson(run);
  const ended = run.status !== 1;
  if (expected !== null && ended) {
    const same = saved === expected;
    check(`${label}: the saved run is the transcript tool's, byte for byte`, same,
          `  saved ${saved.length} bytes, the tool ${expected.length}; first difference at ${[...saved].findIndex((c, i) => c !== expected[i])}`);
  } else {
    const frames = pipedFrames(run.frames);
    const wanted = ended ? frames : frames.slice(0, -1);
    const rows = document.frames.map(frame => frame.rows);
    check(`${label}: the saved frames are the piped frames`, JSON.stringify(rows) === JSON.stringify(wanted),
          `  ${rows.length} frames saved, ${wanted.length} piped; first different: ${rows.findIndex((r, i) => JSON.stringify(r) !== JSON.stringify(wanted[i]))}`);
    check(`${label}: only the last frame is the end`, document.frames.every((frame, i) => frame.end === (ended && i === document.frames.length - 1)));
    check(`${label}: every step belongs to a frame`, document.steps.every((s, i) => s.frame <= document.frames.length &&
          (i === 0 || s.frame >= document.steps[i - 1].frame)));
  }
  check(`${label}: the program and status`, document.program === run.program && document.status === (ended ? run.status : null),
        `  ${document.program} ${document.status}`);
  // The panel takes the steps that came before it in slices, so its count
  // catches up with the run saved (which holds them all) a little later.
  const counted = await page.waitForFunction(count => Number(document.getElementById('structure').dataset.steps) === count,
                                             { timeout: TIMEOUT }, document.steps.length).then(() => true, () => false);
  check(`${label}: data-steps counts the steps`, counted,
        `  ${await page.$eval('#structure', panel => panel.dataset.steps)} against ${document.steps.length}`);
  const cpp = document.steps.filter(s => /std::|::|_cp|\.str\(\)|static_cast|operation\.apply/.test(s.label));
  check(`${label}: no step's label is C++`, cpp.length === 0, cpp.slice(0, 5).map(s => `  ${s.label}`).join('\n'));

  // A window's Image (the one of most colours) opens full size, cell for cell in its record's colours.
  const pictures = await page.$$eval('#structure-view [data-image]', elements => elements.map(element => element.dataset.image));
  const recordAt = path => path.split('.').reduce((value, key) => value?.[key], document.steps.at(-1));
  const colours = path => new Set(recordAt(path)?.fields?.attrs?.flat().filter((_, i) => i % 2 === 0)).size;
  const picture = pictures.sort((a, b) => colours(b) - colours(a))[0];
  if (picture) {
    await click(page, `#structure-view [data-image="${picture}"]`);
    const cells = await page.evaluate(`(${shownClasses})([...document.querySelectorAll('#structure-image .sp-image > div')])`);
    await page.evaluate(() => document.getElementById('structure-image').close());
    const attrs = recordAt(picture)?.fields?.attrs;
    check(`${label}: a window's Image opens full size in its record's colours`, attrs?.length === 25 && colours(picture) > 1 &&
          JSON.stringify(cells) === JSON.stringify(cellClasses(attrs)),
          `  ${picture}: ${colours(picture)} colours; row 1 ${JSON.stringify(cells[0]?.slice(0, 6))} (${cells.length} rows)`);
  }

  // A position chosen on a special matrix's grid writes out the calculation the
  // step's facts give for it, ending at the slot of the index it gives.
  const withCalculations = document.steps.findLastIndex(s => Object.keys(s.facts?.Calculations ?? {}).length);
  if (withCalculations >= 0) {
    const [name, rows] = Object.entries(document.steps[withCalculations].facts.Calculations)[0];
    const index = document.steps[withCalculations].globals[name].fields.address.fields.indices[2][0];
    await page.evaluate(step => document.getElementById('structure').structurePanel.show(step), withCalculations);
    await click(page, `[data-choose="${name} 2 0"]`);
    const words = await page.$eval('#structure-view .sp-address', p => p.textContent).catch(() => '');
    check(`${label}: a position chosen writes out the calculation of its step's facts`, words === `Címszámítás: ${rows[2][0]} → ${index}. rekesz`, `  "${words}"`);
    await click(page, `[data-choose="${name} 2 0"]`);
    await click(page, '#step-present');
    await page.$eval('#keyboard', keyboard => keyboard.focus());
  }

  // The keys saved are the keys typed, as piped mode reads them.
  const keys = await downloaded(page, '#save-keys', `${run.program}.keys`);
  const typedKeys = await page.evaluate((saved, file, count) => {
    const codec = document.getElementById('keyboard').keyCodec;
    return [codec.keys(new Uint8Array(saved)), codec.keys(new Uint8Array(file))?.slice(0, count)];
  },
                                        [...(keys ?? [])], [...readFileSync(run.keys)], typed);
  check(`${label}: #save-keys gives the keys typed`, keys !== null && JSON.stringify(typedKeys[0]) === JSON.stringify(typedKeys[1]),
        `  saved ${JSON.stringify(typedKeys[0])}\n  typed ${JSON.stringify(typedKeys[1])}`);

  // A past step shows its frame; a key typed returns to the present.
  const past = document.steps.findIndex(s => s.frame < document.frames.length - 1);
  if (past >= 0) {
    const boxes = () => page.evaluate(() => [document.getElementById('screen'), document.getElementById('structure')]
      .map((element, i) => { const box = element.getBoundingClientRect(); return [box.left, box.top, box.width, ...(i ? [] : [box.height])].map(Math.round); }));
    const presentBoxes = await boxes();
    await page.$eval('#step', (slider, value) => {
      slider.value = String(value);
      slider.dispatchEvent(new Event('input', { bubbles: true }));
    }, past);
    const then = await screenState(page);
    const frame = document.frames[document.steps[past].frame].rows;
    check(`${label}: a past step shows its frame`, then.view === 'past' && then.step === String(past) && JSON.stringify(then.rows) === JSON.stringify(frame),
          `  data-view ${then.view}, data-step ${then.step}\n  rows ${JSON.stringify(then.rows.slice(0, 4))}\n  frame ${JSON.stringify(frame.slice(0, 4))}`);
    // The past at the present's size, nothing beside it moved, cell for cell in the frame's colours.
    const pastBoxes = await boxes();
    check(`${label}: a past step's frame keeps the screen's size and the panel's place`, JSON.stringify(pastBoxes) === JSON.stringify(presentBoxes),
          `  present ${JSON.stringify(presentBoxes)}, past ${JSON.stringify(pastBoxes)}`);
    const cells = await page.evaluate(`(${shownClasses})([...document.getElementById('screen').children])`);
    const attrs = document.frames[document.steps[past].frame].attrs;
    const wanted = attrs ? cellClasses(attrs) : Array.from({ length: 25 }, () => Array(80).fill('f7 b0'));
    check(`${label}: a past step's frame is 80 × 25 cells in its own colours`, JSON.stringify(cells) === JSON.stringify(wanted),
          `  row 1: ${JSON.stringify(cells[0]?.slice(0, 6))} (${cells[0]?.length} cells), wanted ${JSON.stringify(wanted[0].slice(0, 6))}`);
    if (shown.state === 'ended') {
      await page.keyboard.type('x');
      const back = await screenState(page);
      check(`${label}: a key typed returns to the present`, back.view === null && JSON.stringify(back.rows) === JSON.stringify(shown.rows),
            `  data-view ${back.view}`);
    } else {
      await click(page, '#step-present');
      const back = await screenState(page);
      check(`${label}: #step-present returns to the present`, back.view === null && JSON.stringify(back.rows) === JSON.stringify(shown.rows));
    }
  }
  await page.close();
}

// Large enough to teach from: every program's page at a projector's 1280 × 720
// and at 1440, 1600, 1920 and a phone's 360 px: nothing wider than the window; from
// 1280 on, the screen and the panel's drawing side by side, both wholly in
// view; no text of the panel under 12 px (a drawing's at the size it is drawn).
const WINDOWS = [[1280, 720], [1440, 900], [1600, 900], [1920, 1080], [360, 740]];
async function layouts(browser, server) {
  for (const program of PROGRAMS_WITH_LAYOUTS) {
    const page = await openPage(browser, server, program);
    await settled(page, 0);
    // Measured on the last step, as a student finds the page.
    await allTaken(page);
    for (const [width, height] of WINDOWS) {
      await page.setViewport({ width, height });
      const m = await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(() => {
        const box = element => { const r = element.getBoundingClientRect(); return { left: r.left, right: r.right, top: r.top, bottom: r.bottom }; };
        const panel = document.getElementById('structure');
        const drawing = document.getElementById('structure-view');
        // Every text of the panel at the size it shows: an SVG's scaled with it.
        let smallest = Infinity, where = '';
        const walker = document.createTreeWalker(panel, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
          const element = node.parentElement;
          if (!node.nodeValue.trim() || element.closest('[hidden], dialog:not([open]), .sp-picture') || !element.getClientRects().length) continue;
          let size = parseFloat(getComputedStyle(element).fontSize);
          const svg = element.closest('svg');
          if (svg) size *= svg.getBoundingClientRect().width / svg.viewBox.baseVal.width;
          if (size < smallest) { smallest = size; where = `${element.tagName}.${element.getAttribute('class') ?? ''} "${node.nodeValue.trim().slice(0, 20)}"`; }
        }
        resolve({ scrollWidth: document.documentElement.scrollWidth, screen: box(document.getElementById('display')),
                  panel: box(panel), drawing: box(drawing), drawingHeight: drawing.scrollHeight, smallest, where,
                  label: box(document.querySelector('label:has(#predict)')) });
      }))));
      const name = `${program} at ${width} × ${height}`;
      check(`${name}: nothing wider than the window`, m.scrollWidth <= width, `  ${m.scrollWidth} px wide`);
      check(`${name}: no text of the panel under 12 px`, m.smallest >= 12 - 0.01, `  ${m.smallest.toFixed(1)} px: ${m.where}`);
      check(`${name}: "Jósolj előre" whole in the panel`, m.label.right <= m.panel.right + 0.5 && m.label.right <= width, `  ${JSON.stringify(m.label)}`);
      if (width >= 1280) {
        check(`${name}: the screen and the panel side by side`, m.panel.left >= m.screen.right, `  screen ${JSON.stringify(m.screen)}, panel ${JSON.stringify(m.panel)}`);
        check(`${name}: the screen wholly in view`, m.screen.right <= width && m.screen.bottom <= height, `  ${JSON.stringify(m.screen)}`);
        check(`${name}: the panel's drawing wholly in view`, m.drawing.right <= width + 0.5 && m.drawing.top + m.drawingHeight <= height + 0.5,
              `  drawing from ${m.drawing.top.toFixed(0)} px, ${m.drawingHeight} px high, right at ${m.drawing.right.toFixed(0)}`);
      }
    }
    await page.close();
  }
}

// eventsim with 16-bit times as wide as they come (eventsim/testdata/wide_times:
// both queues full, "-32768" … "32767", and the lanes filled cell after cell):
// at every window, each time in a queue's ring lies whole in its own slot and
// each time in a lane whole along its own cell, the middle of its digits and
// a few units to either side, so that none runs over its neighbour or out of
// its place, and none is drawn under 12 px; the queues written out fit the
// panel beside the screen.
async function wideTimes(browser, server) {
  const page = await openPage(browser, server, 'eventsim', join(root, 'eventsim/testdata/wide_times'));
  await settled(page, 0);
  // The step after the last Enqueue (both rings full) and the one that fills
  // the lanes most.
  const shown = await page.evaluate(() => {
    const panel = document.getElementById('structure').structurePanel, labels = [];
    for (let i = 0; i < panel.steps; ++i) labels.push(JSON.parse(panel.stepText(i)).label);
    return [labels.findLastIndex(label => label.startsWith('Enqueue(')), labels.indexOf('PlaceAtEntry(TheLanes, 1, -32750)')];
  });
  check('eventsim wide times: the run reads every event and fills the lanes', shown[0] > 0 && shown[1] > shown[0], `  steps ${shown}`);
  for (const [width, height] of WINDOWS) {
    await page.setViewport({ width, height });
    for (const index of shown) {
      const m = await page.evaluate(index => new Promise(resolve => {
        document.getElementById('structure').structurePanel.show(index);
        requestAnimationFrame(() => requestAnimationFrame(() => {
          const inside = (shape, element, [x, y]) =>
            shape.isPointInFill(new DOMPoint(x, y).matrixTransform(element.getCTM()).matrixTransform(shape.getCTM().inverse()));
          // Each character's start and end, at the middle of the digits and
          // 4 units to either side of it, in the text's own coordinates.
          const points = (text, from, to) => {
            const middle = 0.35 * parseFloat(getComputedStyle(text).fontSize), all = [];
            for (let k = from; k < to; ++k) {
              for (const p of [text.getStartPositionOfChar(k), text.getEndPositionOfChar(k)])
                for (const across of [-4, 0, 4]) all.push([p.x, p.y - middle + across]);
            }
            return all;
          };
          const drawnSize = text => parseFloat(getComputedStyle(text).fontSize) * text.ownerSVGElement.getBoundingClientRect().width /
                                     text.ownerSVGElement.viewBox.baseVal.width;
          const misplaced = [], texts = [];
          let smallest = Infinity;
          const rings = document.querySelector('#structure-view svg[aria-label="QueueK, QueueN"]');
          for (const slot of rings?.querySelectorAll('.sp-cell[data-path]') ?? []) {
            const text = slot.nextElementSibling;
            if (!text?.textContent) continue;
            texts.push(text.textContent);
            smallest = Math.min(smallest, drawnSize(text));
            if (!points(text, 0, text.textContent.length).every(p => inside(slot, text, p))) misplaced.push(`${slot.dataset.path} "${text.textContent}"`);
          }
          const lanes = document.querySelector('#structure-view svg[aria-label="TheLanes"]');
          const times = lanes?.querySelector('[data-live="times"]');
          const cells = [...(lanes?.querySelectorAll('.sp-cell.sp-held') ?? [])];
          let at = 0;
          for (const time of times?.children ?? []) {
            const length = time.textContent.length;
            texts.push(time.textContent);
            if (!points(times, at, at + length).every(p => cells.some(cell => inside(cell, times, p)))) misplaced.push(`lane time "${time.textContent}"`);
            at += length;
          }
          if (times?.children.length) smallest = Math.min(smallest, drawnSize(times));
          const view = document.getElementById('structure-view');
          resolve({ misplaced, texts, smallest, scrollWidth: document.documentElement.scrollWidth, across: view.scrollWidth - view.clientWidth });
        }));
      }), index);
      const name = `eventsim wide times at ${width} × ${height}, step ${index + 1}`;
      check(`${name}: the times drawn`, m.texts.includes('-32768') && m.texts.includes('-32750') && (index !== shown[0] || m.texts.includes('32767')),
            `  ${JSON.stringify(m.texts)}`);
      check(`${name}: every time whole in its own slot or cell`, m.misplaced.length === 0, `  ${m.misplaced.slice(0, 5).join(', ')} (${m.misplaced.length})`);
      check(`${name}: no time under 12 px`, m.smallest >= 12 - 0.01, `  ${m.smallest?.toFixed(1)} px`);
      check(`${name}: nothing wider than the window`, m.scrollWidth <= width, `  ${m.scrollWidth} px wide`);
      // Beside the screen the drawing fits the panel: the queues written out break between their times.
      if (width >= 1280) check(`${name}: the drawing as wide as the panel`, m.across <= 0, `  ${m.across} px more`);
    }
  }
  await page.close();
}

// A transcript page, one file opened from the disk with nothing else: its
// panel draws the run's steps with its program's layout, follows its frames,
// and pins a value.
async function transcriptPages(browser) {
  const tool = option('transcript');
  if (!tool) return;
  const folder = mkdtempSync(join(tmpdir(), 'transcript-page-'));
  try {
    for (const run of recordedRuns(runsFile).filter(r => ['heapdemo', 'windemo'].includes(r.program)).slice(0, 2)) {
      const result = spawnSync(tool, [run.program], { input: readFileSync(run.keys), cwd: run.workdir, maxBuffer: 1 << 28 });
      const file = join(folder, `${run.program}.html`);
      writeFileSync(file, result.stdout);
      const page = await browser.newPage();
      const errors = [];
      page.on('pageerror', error => errors.push(error.message));
      page.on('requestfailed', request => errors.push(`fetched ${request.url()}`));
      page.on('request', request => { if (!request.url().startsWith('file:')) errors.push(`fetched ${request.url()}`); });
      await page.setViewport({ width: 1440, height: 900 });
      await page.goto(pathToFileURL(file).href + '#2');
      const state = await page.evaluate(() => {
        const panel = document.getElementById('structure');
        const drawn = document.querySelector('#structure-view svg, #structure-view .sp-window');
        const cell = document.querySelector('#structure-view [data-path]');
        cell?.dispatchEvent(new MouseEvent('click', { bubbles: true }));
        return { steps: Number(panel.dataset.steps), step: panel.dataset.step, lines: document.getElementById('steps').textContent.split('\n').filter(Boolean).length,
                 drawn: !!drawn, pinned: !document.getElementById('structure-pin').hidden, position: document.getElementById('position').textContent };
      });
      check(`transcript page of ${run.name}: the panel draws its steps with its layout, alone and offline`,
            errors.length === 0 && state.steps === state.lines && state.steps > 0 && state.drawn && state.pinned && state.position.startsWith('2 / '),
            `  ${JSON.stringify(state)} ${errors.join('; ')}`);
      await page.close();
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// A link with the keys of a run and a step: the same run, that step shown;
// #copy-link gives it.
async function keysLinks(browser, server) {
  const page = await openPage(browser, server, 'heapdemo');
  await settled(page, 0);
  for (let i = 1; i <= 2; ++i) {
    await page.keyboard.press('Enter');
    await settled(page, i);
  }
  await click(page, '#step-back');
  const here = await screenState(page);
  await click(page, '#copy-link');
  const link = (await screenState(page)).message.match(/http\S+/)?.[0] ?? '';
  check('keys link: #copy-link gives the link of the keys and the step', link.endsWith(`heapdemo.html#keys=%0A%0A&step=${here.step}`), `  ${link}`);
  const run = await page.evaluate(() => document.getElementById('structure').structurePanel.runJson(null));
  await page.close();

  const followed = await openPage(browser, server, 'heapdemo', null, link.slice(link.indexOf('#')));
  const there = await settled(followed, 2);
  check('keys link: types the keys and shows the step', there.keys === 2 && there.step === here.step && there.view === 'past' &&
        JSON.stringify(there.rows) === JSON.stringify(here.rows), `  ${there.keys} keys, step ${there.step}, view ${there.view}`);
  const again = await followed.evaluate(() => document.getElementById('structure').structurePanel.runJson(null));
  check('keys link: the same run', again === run);
  await followed.close();

  // Bad links: nothing typed, a clear message, the program at its first wait.
  // The page speaks Hungarian unless asked otherwise.
  const encoding = 'nem százalékos kódolású', cannotTake = 'a program nem fogad el';
  for (const [hash, says] of [['#keys=%0A%G0', encoding], ['#keys=%0A%00', cannotTake], ['#keys=%E2%82%AC', cannotTake],
                              ['#keys=%0A%C3%B1', cannotTake], ['#keys=%0', encoding]]) {
    const bad = await openPage(browser, server, 'heapdemo', null, hash);
    const state = await settled(bad, 0);
    check(`keys link ${hash}: says why and types nothing`, state.message.includes(says) && state.keys === 0 &&
          state.state === 'waiting' && state.frames === 1, `  "${state.message}", ${state.keys} keys, ${state.state}, ${state.frames} frames`);
    await bad.close();
  }
  // A byte that is no UTF-8 is the code page's byte, as piped mode reads it.
  const odd = await openPage(browser, server, 'heapdemo', null, '#keys=%C3');
  const oddState = await settled(odd, 1);
  check('keys link #keys=%C3: the code page byte typed, as piped mode reads it', oddState.keys === 1 && oddState.message === '',
        `  "${oddState.message}", ${oddState.keys} keys`);
  await odd.close();
}

// A run broken off and started again, in a program that takes a key before it
// waits (heapdemo) and in one whose first screen comes after its whole
// simulation (eventsim): the new run's steps are the first run's, told by the
// worker it keeps, which never gives up on it.
async function startedAgain(browser, server) {
  for (const program of ['heapdemo', 'eventsim']) {
    const page = await openPage(browser, server, program);
    await settled(page, 0);
    const runJson = () => page.evaluate(() => document.getElementById('structure').structurePanel.runJson(null));
    const first = await runJson();
    for (let again = 1; again <= 2; ++again) {
      await page.keyboard.down('Control');
      await page.keyboard.press('c');
      await page.keyboard.up('Control');
      const stopped = await settled(page, 0);
      await click(page, '#restart');
      await settled(page, 0);
      const then = await runJson();
      check(`${program} started again (${again}): the same steps, told by the worker`,
            stopped.state === 'ended' && then === first && page.warnings.length === 0,
            `  ${stopped.state}; ${then === first ? 'the same' : 'other'} steps; warnings: ${JSON.stringify(page.warnings)}`);
    }
    await page.close();
  }
}

// A replay that fails in the worker and on the page too: the page goes on
// (waiting, taking keys), the panel with the steps it has, and says the run's
// steps are incomplete.
async function replayThatCannotRun(browser, server) {
  const page = await openPage(browser, server, 'heapdemo', null, '', 'with a replay that cannot run');
  const first = await settled(page, 0);
  await page.keyboard.press('Enter');
  const then = await settled(page, 1);
  const incomplete = await page.$eval('#structure', panel => 'stepsIncomplete' in panel.dataset);
  check('a replay that cannot run: the page goes on, its steps said to be incomplete',
        first.state === 'waiting' && then.state === 'waiting' && then.keys === 1 && incomplete &&
        page.warnings.filter(text => text.includes('was given up')).length === 2,
        `  ${first.state}, then ${then.state} with ${then.keys} keys; incomplete: ${incomplete}; warnings: ${JSON.stringify(page.warnings)}`);
  await page.close();
}

// Every special key typed into the probe, saved, and read by the native probe
// in piped mode: the same key codes.
async function probeKeys(browser, server) {
  const probe = option('probe');
  if (!probe) return;
  const bin = join(site, '..', 'wasm', 'bin');
  const page = await browser.newPage();
  page.on('pageerror', error => consoleErrors.push(`probe: ${error.message}`));
  await page.setBypassServiceWorker(true);
  await page.setRequestInterception(true);
  page.on('request', request => {
    const path = new URL(request.url()).pathname;
    const probe = probeResponse(site, bin, path);
    return probe ? request.respond(probe) : request.continue();
  });
  await page.goto(server.url + 'probe.html');
  await settled(page, 0);
  const keys = [
    ...['Enter', 'Backspace', 'Escape', 'Tab', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End',
        'PageUp', 'PageDown', 'Insert', 'Delete', ...Array.from({ length: 10 }, (_, i) => `F${i + 1}`)].map(press => ({ press })),
    { ctrl: 'a' }, { ctrl: 's' }, { text: 'A' }, { text: 'ő' }, { text: 'Ű' }, { text: '╬' }, { text: '[' }, { text: 'O' }];
  const codes = [];
  let taken = 0;
  for (const key of keys) {
    await send(page, key);
    codes.push((await settled(page, ++taken)).rows[1].trim().replace(/^\d+: /, ''));
  }
  const saved = [...await downloaded(page, '#save-keys', 'web_probe.keys')];
  await page.close();
  const result = spawnSync(probe, ['keys'], { input: Buffer.from([...saved, ...Buffer.from('q')]) });
  // The frames at the waits after the first, the end's left out; the probe
  // waits twice for a function or cursor key, showing 0 between the two.
  const frames = result.stdout.toString('utf8').split('\f\n').slice(1, -2)
    .map(frame => frame.split('\n')[1].trim().replace(/^\d+: /, '')).filter(code => code !== '0');
  check('probe: the saved keys give piped mode the same keys', JSON.stringify(frames) === JSON.stringify(codes),
        `  piped ${JSON.stringify(frames)}\n  page  ${JSON.stringify(codes)}`);
}

// ---------------------------------------------------------------------------

const started = Date.now();
const server = await serveFolder(site);
const browser = await launchChromium();
try {
  const runs = recordedRuns(runsFile);
  const jobs = [['drawings', () => drawings(browser)], ['faults', () => faults(browser)], ['facts', () => factsShown(browser)], ['pinned', () => pinnedHistory(browser)], ['choices', () => choices(browser)], ['kept steps', () => keptSteps(browser)],
                ['far jumps', () => farJumps(browser)], ['predict', () => predictMode(browser)],
                ...runs.map(run => [run.name, () => recordedRun(browser, server, run)]),
                ...runs.filter(run => ['filelist_run_sample', 'eventsim_run_sample'].includes(run.name))
                  .flatMap(run => Object.keys(WORKER_VARIANTS).filter(variant => variant !== 'with a replay that cannot run').map(variant => [`${run.name} ${variant}`, () => recordedRun(browser, server, run, variant)])),
                ['keys links', () => keysLinks(browser, server)], ['started again', () => startedAgain(browser, server)],
                ['replay that cannot run', () => replayThatCannotRun(browser, server)], ['layouts', () => layouts(browser, server)], ['wide times', () => wideTimes(browser, server)], ['transcript pages', () => transcriptPages(browser)], ['probe', () => probeKeys(browser, server)]];
  // STRUCTURE_ONLY=WORD runs only the jobs whose name holds WORD.
  await runJobs(jobs, failures, { workers: Number(process.env.STRUCTURE_WORKERS ?? 4), only: process.env.STRUCTURE_ONLY });
  check('no errors in the pages\' consoles', consoleErrors.length === 0, consoleErrors.map(line => '  ' + line).join('\n'));
  console.log(`${runs.length} recorded runs, ${checks} checks, ${failures.length} failed, ${((Date.now() - started) / 1000).toFixed(1)} s` +
              (option('transcript') ? '' : ' (no transcript tool given: frames compared with the piped ones)'));
} finally {
  await browser.close();
  server.close();
}
for (const failure of failures) console.log('FAILED ' + failure);
process.exit(failures.length ? 1 : 0);
