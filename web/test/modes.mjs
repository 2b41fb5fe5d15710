// The structure panel's modes in headless Chromium, on the program pages and
// on a transcript page: a scripted student who makes every step's change in
// "Csináld te!" (#simulate) right, picking on the drawing or typing, and one
// who makes every one wrong, against the steps the program really took; the
// run is the same with the mode as without it; the keyboard picks too; and
// "Jósolj előre" (#predict) asks about the change that teaches.
//
// node modes.mjs SITE SOURCE_ROOT RECORDED_RUNS [--transcript=PROGRAM]
import { readFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { join, resolve } from 'node:path';
import { answerSamplesFrom, keyPresses, recordedRuns, runJobs, send, siteKeptWhole } from './recorded-runs.mjs';
import { exitUnlessSetUp } from './set-up.mjs';
import { panelPage } from './panel-page.mjs';
import { check, checks, failures } from './checks.mjs';

const [site, root, runsFile, ...rest] = process.argv.slice(2);
if (!site || !root || !runsFile) {
  console.error('usage: node modes.mjs SITE SOURCE_ROOT RECORDED_RUNS [--transcript=PROGRAM]');
  process.exit(2);
}
const transcriptTool = (value => (value ? resolve(value) : null))(rest.find(arg => arg.startsWith('--transcript='))?.slice(13));
exitUnlessSetUp(site, 'panel/simulate.js');
const { launchChromium, serveFolder } = await import('./browser.mjs');
const { siteServer } = await import('../tools/serve.mjs');

const TIMEOUT = 20000;

// The runs the students go through: each program's first recorded run, and
// weekdays' day that is none, whose search finds nothing.
const studentRuns = runs => runs.filter((run, i) => runs.findIndex(other => other.program === run.program) === i ||
                                                    run.name === 'weekdays_run_unknown_day').map(run => run.name);
// Where some answers are picked on the drawing.
const DRAWN_PICKS = ['heapdemo_run', 'eventsim_run_sample', 'sparsematrix_run_whole_sequence', 'weekdays_run_kedd', 'cardpack_run_whole_deal'];
// Where the wrong student's run is also compared with a run without the mode.
const WRONG = ['heapdemo_run', 'eventsim_run_sample', 'sparsematrix_run_whole_sequence', 'weekdays_run_kedd', 'cardpack_run_whole_deal'];

const consoleErrors = [];
async function openPage(browser, server, run) {
  const page = await browser.newPage();
  page.on('console', message => { if (message.type() === 'error') consoleErrors.push(`${run.name}: ${message.text()}`); });
  page.on('pageerror', error => consoleErrors.push(`${run.name}: ${error.message}`));
  await page.setBypassServiceWorker(true);
  if (['filelist', 'eventsim'].includes(run.program)) await answerSamplesFrom(page, run.program, run.workdir);
  await page.setViewport({ width: 1400, height: 900 });
  await page.goto(server.url + run.program + '.html');
  return page;
}

// The program waits for a key (or has ended), the panel has every step, and
// a question, if one comes, waits.
async function settled(page, keys) {
  await page.waitForFunction(count => {
    const screen = document.getElementById('screen'), panel = document.getElementById('structure'), steps = panel?.structurePanel?.steps;
    // A program waiting has marked its wait's step last: until the panel has
    // taken that one, it is still taking the steps marked before it came.
    const waits = steps && /^(WaitKey|ReadTypedLine|Pause)\(/.test(JSON.parse(panel.structurePanel.stepText(steps - 1)).label);
    return steps && (screen.dataset.state === 'ended' || (screen.dataset.state === 'waiting' && Number(screen.dataset.keys) >= count && waits)) &&
           Number(panel.dataset.steps) === steps;
  }, { polling: 50, timeout: TIMEOUT }, keys);
}

// Every key of the run typed, each once the program waits for it.
async function typeRun(page, run) {
  const presses = keyPresses(readFileSync(run.keys));
  await settled(page, 0);
  for (let typed = 0; typed < presses.length;) {
    if (await page.$eval('#screen', screen => screen.dataset.state) === 'ended') break;
    await send(page, presses[typed]);
    await settled(page, ++typed);
  }
}

const screenRows = page => page.evaluate(() => [...document.getElementById('screen').children].map(row => row.textContent));

// The student's answer to the question waiting: the value the real step gives
// the value awaited (from its own text), picked where something on the drawing
// or among the answers stands for it, else typed; or, answering wrong, another.
// Gives what the student saw and did.
function answer(page, wrong) {
  return page.evaluate(wrong => {
    const panel = document.getElementById('structure');
    const same = (a, b) => a === b || (typeof a === 'object' && typeof b === 'object' && a !== null && b !== null &&
      Object.keys(a).length === Object.keys(b).length && Object.keys(a).every(k => same(a[k], b[k])));
    const at = (tree, path) => path.reduce((v, k) => v?.[k], tree);
    const path = JSON.parse(panel.dataset.awaitPath);
    const step = Number(panel.dataset.step) + 1;
    const before = at(JSON.parse(panel.structurePanel.stepText(step - 1)), path);
    const value = at(JSON.parse(panel.structurePanel.stepText(step)), path);
    const seen = { step, await: panel.dataset.await, path, value, changes: !same(before, value), label: JSON.parse(panel.structurePanel.stepText(step)).label };
    const picks = [...panel.querySelectorAll('#structure-view [data-pick][tabindex="0"], #simulate-choices [data-pick]')]
      .map(element => [element, JSON.parse(element.dataset.pick)]);
    const fits = ([, v]) => same(v, value) || (v?.type === 'LaneCell' && value?.type === 'LaneCell' && v.fields.Empty && value.fields.Empty);
    const chosen = wrong ? picks.find(pick => !fits(pick) && (typeof pick[1] === typeof value)) : picks.find(fits);
    if (chosen) {
      seen.how = chosen[0].closest('#structure-view') ? 'drawing' : 'choice';
      seen.role = chosen[0].getAttribute('role') ?? chosen[0].localName;
      chosen[0].dispatchEvent(new MouseEvent('click', { bubbles: true }));
      return seen;
    }
    const input = document.getElementById('simulate-input');
    if (!input) {
      seen.how = 'none';
      return seen;
    }
    const typed = value?.type === 'Real6' ? value.fields.value : value?.type === 'LaneCell' ? (value.fields.Empty ? '' : String(value.fields.Value))
                : String(value);
    input.value = !wrong ? typed : typeof value === 'string' ? typed + 'x' : String(Number(typed || 0) + 7);
    seen.how = 'typed';
    input.form.requestSubmit();
    return seen;
  }, wrong);
}

const result = page => page.evaluate(() => {
  const panel = document.getElementById('structure');
  return { said: document.getElementById('simulate-result').textContent, score: panel.dataset.score, shownStep: panel.dataset.step,
           stillAwaits: panel.dataset.await ?? null, right: panel.querySelectorAll('.sp-pick-right').length,
           wrongMark: panel.querySelectorAll('.sp-pick-wrong').length };
});

// A student goes through the run with the mode on from its first step: each
// question answered (right, or wrong), each key typed once no question waits.
async function student(page, run, wrong) {
  const presses = keyPresses(readFileSync(run.keys));
  await settled(page, 0);
  await page.evaluate(() => {
    document.getElementById('structure').structurePanel.show(0);
    document.getElementById('simulate').click();
  });
  const asked = [];
  let typed = 0;
  for (let guard = 0; guard < 5000; ++guard) {
    const waiting = await page.evaluate(() => document.getElementById('structure').dataset.await !== undefined);
    if (waiting) {
      const seen = await answer(page, wrong);
      const after = await result(page);
      asked.push({ ...seen, ...after });
      // An answer the panel did not take: the student can go no further.
      if (after.stillAwaits !== null) {
        check(`${run.name}: step ${seen.step}'s answer is taken`, false, `  ${seen.how} for ${seen.await}`);
        break;
      }
      await page.$eval('#simulate-next', button => button.click());
      continue;
    }
    const state = await page.$eval('#screen', screen => screen.dataset.state);
    if (state === 'ended' || typed >= presses.length) break;
    await send(page, presses[typed]);
    await settled(page, ++typed);
  }
  return asked;
}

// The steps that change a value of the program, by the steps' own texts.
const changingSteps = page => page.evaluate(() => {
  const panel = document.getElementById('structure').structurePanel;
  const values = i => { const s = JSON.parse(panel.stepText(i)); return JSON.stringify([s.globals, s.heap]); };
  const out = [];
  for (let i = 1; i < panel.steps; ++i) if (values(i) !== values(i - 1)) out.push(i);
  return out;
});

async function rightStudent(browser, server, run) {
  const page = await openPage(browser, server, run);
  const asked = await student(page, run, false);
  const label = `${run.name}, every answer right`;
  const steps = await changingSteps(page);
  const last = asked.at(-1);
  check(`${label}: a question for every step that changes a value`, JSON.stringify(asked.map(a => a.step)) === JSON.stringify(steps),
        `  asked ${asked.map(a => a.step)}\n  steps ${steps}`);
  check(`${label}: the score is every question asked`, asked.length > 0 && last.score === `${asked.length}/${asked.length}`,
        `  ${asked.length} asked, data-score ${last?.score}`);
  for (const a of asked) {
    check(`${label}: step ${a.step} (${a.label}) awaits a value the step changes`, a.changes && a.await, `  ${a.await} ${JSON.stringify(a.path)}`);
    // Named as the drawing and the changes name it: a window by its name, a block by its matrix, a card's flag by its card.
    check(`${label}: step ${a.step} (${a.label}) names the value as the drawing does`, !/^#\d|WindowTable\[|Present\[\d/.test(a.await), `  ${a.await}`);
    check(`${label}: step ${a.step} (${a.label}) answered right (${a.how})`, a.how !== 'none' && /^(Így van|Right)/.test(a.said) &&
          (a.how !== 'drawing' || a.right >= 1), `  ${a.how}: "${a.said}", ${a.right} marked right`);
  }
  check(`${label}: pointers, cells and slots are picked on the drawing`, !DRAWN_PICKS.includes(run.name) ||
        asked.some(a => a.how === 'drawing' && a.role === 'button'), `  ${asked.map(a => a.how)}`);
  // Predict, through the same run: a question for each of the same steps.
  const predicted = await page.evaluate(async () => {
    const panel = document.getElementById('structure');
    panel.structurePanel.show(0);
    document.getElementById('predict').click();
    const steps = [];
    while (panel.dataset.await !== undefined && steps.length < 5000) {
      steps.push(Number(panel.dataset.step) + 1);
      document.querySelector('#predict-options button').click();
      document.getElementById('predict-next').click();
    }
    return steps;
  });
  check(`${run.name}: predict asks about every step that changes a value`, JSON.stringify(predicted) === JSON.stringify(steps),
        `  asked ${predicted}\n  steps ${steps}`);
  await page.close();
  return asked.length;
}

async function wrongStudent(browser, server, run) {
  const page = await openPage(browser, server, run);
  const asked = await student(page, run, true);
  const label = `${run.name}, every answer wrong`;
  check(`${label}: no answer scores`, asked.length > 0 && asked.at(-1).score === `0/${asked.length}`, `  ${asked.at(-1)?.score}`);
  for (const a of asked) {
    // The mistake said names the value and the step's own value for it.
    const named = a.said.includes(a.await) && !/^(Így van|Right)/.test(a.said);
    check(`${label}: step ${a.step} (${a.label}): the mistake is said`, a.how !== 'none' && named, `  ${a.how} ${a.await}: "${a.said}"`);
    if (a.how === 'drawing') check(`${label}: step ${a.step}: the wrong pick is marked beside the right one`, a.right >= 1 && a.wrongMark >= 1,
                                   `  right ${a.right}, wrong ${a.wrongMark}: ${a.await} "${a.said}"`);
  }
  const withMode = await page.evaluate(() => document.getElementById('structure').structurePanel.runJson(null));
  const rows = await screenRows(page);
  await page.close();
  // The same keys without the mode.
  const plain = await openPage(browser, server, run);
  await typeRun(plain, run);
  const without = await plain.evaluate(() => document.getElementById('structure').structurePanel.runJson(null));
  check(`${label}: the run is the one without the mode, screen and steps`,
        withMode === without && JSON.stringify(rows) === JSON.stringify(await screenRows(plain)),
        `  ${withMode.length} against ${without.length} characters`);
  await plain.close();
}

// What axe (the common, maintained set of WCAG rules) finds in the panel.
const axeSource = readFileSync(new URL('../node_modules/axe-core/axe.min.js', import.meta.url), 'utf8');
async function panelViolations(page) {
  if (!await page.evaluate(() => Boolean(window.axe))) await page.evaluate(axeSource);
  return page.evaluate(async () => (await axe.run('#structure')).violations.map(violation =>
    `  ${violation.id}: ${violation.nodes.map(node => node.target.join(' ')).join(', ')}`));
}

// Keyboard only: Tab reaches the things to pick, Enter picks one; the
// question is said in a live region.
async function keyboardPick(browser, server) {
  const run = runs.find(r => r.name === 'heapdemo_run');
  const page = await openPage(browser, server, run);
  await page.bringToFront();
  await settled(page, 0);
  await page.evaluate(() => {
    document.getElementById('structure').structurePanel.show(0);
    document.getElementById('simulate').click();
  });
  const asked = await page.evaluate(() => ({
    live: document.getElementById('simulate-question')?.closest('[aria-live]')?.getAttribute('aria-live'),
    named: [...document.querySelectorAll('#structure-view [data-pick][tabindex="0"]')].map(e => e.getAttribute('aria-label')),
  }));
  check('keyboard: the question is in a live region', asked.live === 'polite', `  ${asked.live}`);
  check('keyboard: each thing to pick has a name', asked.named.length === 10 && asked.named.every(name => /^Cells\[\d+\]/.test(name)),
        `  ${asked.named}`);
  const violations = await panelViolations(page);
  check('axe: the panel while a question waits', violations.length === 0, violations.join('\n'));
  // AllocateCell(a): FreeHead moves on to cell 2. Tab from the question on
  // through the answer's box to the drawing, then to its second cell.
  check('keyboard: the question has the focus', await page.evaluate(() => document.activeElement?.id) === 'simulate-question');
  let focused = '';
  for (let tab = 0; tab < 8 && !focused.startsWith('Cells[2]'); ++tab) {
    await page.keyboard.press('Tab');
    focused = await page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.id ?? '');
  }
  check('keyboard: Tab reaches the cells', focused.startsWith('Cells[2]'), `  focus on "${focused}"`);
  await page.keyboard.press('Enter');
  const after = await result(page);
  check('keyboard: Enter picks', after.score === '1/1' && after.shownStep === '1', `  ${JSON.stringify(after)}`);
  const answered = await panelViolations(page);
  check('axe: the panel with an answer and its marks', answered.length === 0, answered.join('\n'));
  // A number typed in the answer's field is the answer's, not the program's.
  await page.$eval('#simulate-next', button => button.click());
  const typedIn = await page.evaluate(() => document.getElementById('structure').dataset.await);
  await page.focus('#simulate-input');
  await page.keyboard.type('3');
  const field = await page.evaluate(() => [document.getElementById('simulate-input')?.value, document.activeElement?.id]);
  check('keyboard: a number typed goes into the answer', typedIn && field[0] === '3' && field[1] === 'simulate-input', `  ${field}`);
  await page.close();
}

// Predict asks about the change that teaches: the pointer that moves, the slot
// that fills, not the first field of the step nor a value cleared behind it.
const PREDICTS = [
  { run: 'heapdemo_run', label: /^AllocateCell\(a\)/, asks: 'FreeHead' },
  { run: 'heapdemo_run', label: /^FreeCell\(c\)/, asks: /^Cells\[\d+\]\.Next$/, not: 'Cells[3].Next' },
  { run: 'eventsim_run_sample', label: /^Enqueue/, asks: /^Queue[KN]\.Rear$/ },
  { run: 'eventsim_run_sample', label: /^Dequeue/, asks: /^Queue[KN]\.Front$/ },
  { run: 'sparsematrix_run_whole_sequence', label: /^SetElement\(m1/, nth: 2, asks: /^m1\.(Row|Column)Heads\[\d\]$/ },
  { run: 'weekdays_run_kedd', label: /^ReadDay/, asks: 'Today' },
];

async function predictTargets(browser, server) {
  for (const name of new Set(PREDICTS.map(p => p.run))) {
    const run = runs.find(r => r.name === name);
    const page = await openPage(browser, server, run);
    await typeRun(page, run);
    for (const p of PREDICTS.filter(p => p.run === name)) {
      const asked = await page.evaluate((label, nth) => {
        const panel = document.getElementById('structure'), steps = panel.structurePanel;
        const k = [...Array(steps.steps).keys()].filter(i => new RegExp(label).test(JSON.parse(steps.stepText(i)).label))[nth - 1];
        if (k === undefined) return null;
        steps.show(k - 1);
        document.getElementById('predict').click();
        const seen = { step: panel.dataset.step, await: panel.dataset.await, question: document.getElementById('predict-question')?.textContent };
        document.getElementById('predict').click();
        return { ...seen, k };
      }, p.label.source, p.nth ?? 1);
      const fits = asked && (typeof p.asks === 'string' ? asked.await === p.asks : p.asks.test(asked.await)) && asked.await !== p.not;
      check(`predict on ${name}: ${p.label.source} asks about the change that teaches`, fits && asked.step === String(asked.k - 1),
            `  ${JSON.stringify(asked)}`);
    }
    // Its score is the panel's data-score while it is on.
    const score = await page.evaluate(() => {
      const panel = document.getElementById('structure'), steps = panel.structurePanel;
      steps.show(0);
      document.getElementById('predict').click();
      const before = panel.dataset.score;
      document.querySelector('#predict-options button').click();
      return [before, panel.dataset.score];
    });
    check(`predict on ${name}: data-score counts its questions`, /^\d+\/\d+$/.test(score[0]) &&
          Number(score[1].split('/')[1]) === Number(score[0].split('/')[1]) + 1, `  ${score}`);
    await page.close();
  }
}

// A panel alone given hand-written steps, shown at the first with
// "Csináld te!" on: what act (run in the page) gives.
async function handWritten(browser, server, program, language, steps, act, ...values) {
  const page = await browser.newPage();
  page.on('pageerror', error => consoleErrors.push(`${program}, hand-written steps: ${error.message}`));
  await panelPage(page, server, { lang: language, style: readFileSync(join(site, 'structure.css'), 'utf8'), body: '<div id="structure"></div>' });
  await page.evaluate((program, language, steps) => {
    const panel = StructurePanel.create(document.getElementById('structure'), { program, language });
    for (const step of steps) panel.addStep(JSON.stringify(step));
    panel.show(0);
    document.getElementById('simulate').click();
  }, program, language, steps);
  const seen = await page.evaluate(act, ...values);
  await page.close();
  return seen;
}

// A matrix too big for a shape a node: the node a pointer now points to is
// typed as the drawing names it.
async function bigMatrix(browser, server) {
  const node = (Row, Column, NextInRow = null) => ({ type: 'MatrixNode', fields: { Value: Row * 100 + Column, Row, Column, NextInRow, NextInColumn: null } });
  const matrix = head => ({ type: 'SparseMatrix', fields: { Order: 60, DefaultValue: 0, RowHeads: { base: 1, items: [head, ...Array(59).fill(null)] },
                                                            ColumnHeads: { base: 1, items: Array(60).fill(null) } } });
  const steps = [{ label: 'SetElement(m, 1, 5, 105)', frame: 0, globals: { m: matrix({ ref: '1' }) }, heap: { 1: node(1, 2, { ref: '2' }), 2: node(1, 5) } },
                 { label: 'SetElement(m, 1, 2, 0)', frame: 0, globals: { m: matrix({ ref: '2' }) }, heap: { 1: node(1, 2, { ref: '2' }), 2: node(1, 5) } }];
  const seen = await handWritten(browser, server, 'sparsematrix', 'en', steps, () => {
    const container = document.getElementById('structure');
    const seen = { await: container.dataset.await, picks: container.querySelectorAll('#structure-view [data-pick][tabindex="0"]').length };
    const input = document.getElementById('simulate-input');
    seen.placeholder = input?.placeholder;
    input.value = '(7,7)';
    input.form.requestSubmit();
    seen.unknown = document.getElementById('simulate-problem').textContent;
    input.value = ' (1, 5) ';
    input.form.requestSubmit();
    seen.said = document.getElementById('simulate-result').textContent;
    seen.score = container.dataset.score;
    return seen;
  });
  check('big matrix: the node pointed to is typed by its name', seen.await === 'm.RowHeads[1]' && seen.picks === 0 && seen.placeholder === 'e.g. (1,2) or nil' &&
        seen.unknown !== '' && /^Right/.test(seen.said) && seen.score === '1/1', `  ${JSON.stringify(seen)}`);
}

// Where the step gives the program's facts (heapdemo's free chain and the
// cells held, a queue's held slots, weekdays' search), the mistake is named
// with them.
async function factsMistakes(browser, server) {
  const cells = next => ({ base: 1, items: next.map(Next => ({ type: 'Cell', fields: { Next } })) });
  const heap = (next, FreeHead, a, b, c) => ({ Cells: cells(next), FreeHead, a, b, c, d: 0, e: 0 });
  const queue = (items, Front, Rear, Count) => ({ type: 'EventQueue', fields: { Items: { base: 1, items: [...items, ...Array(20 - items.length).fill(0)] }, Front, Rear, Count } });
  const day = Today => ({ Today, ReadFailed: false, DayNames: { base: 0, items: ['HIBA', 'HETFO', 'KEDD', 'SZERDA', 'CSUTORTOK', 'PENTEK', 'SZOMBAT', 'VASARNAP'] } });
  const step = (label, globals, facts, heap = {}) => ({ label, say: { hu: `${label}: …`, en: `${label}: …` }, frame: 0, globals, heap, facts });
  // cardpack: the hand holds Zold VII, Zold VIII and Piros felso; the rest on the table.
  const inHand = [[3, 0], [3, 1], [1, 5]];
  const set = held => ({ type: 'CardSet', fields: { Present: { base: 0, items: [0, 1, 2, 3].map(s => ({ base: 0, items: [0, 1, 2, 3, 4, 5, 6, 7].map(r =>
    inHand.some(([hs, hr]) => hs === s && hr === r) === held) })) }, Valid: true } });
  const cards = Current => ({ Table: set(false), Hand: set(true), Current: { type: 'Card', fields: Current } });
  // specmatrix: a lower triangular FirstMatrix, slot 4 of its block as given.
  const lower = (label, value, facts) => {
    const real = v => ({ type: 'Real6', fields: { value: v, bytes: '000000000000' } });
    return step(label, { FirstMatrix: { type: 'SpecialMatrix', fields: { kind: 2, address: { type: 'AddressFunction', fields: { name: 'LowerAddress',
                                          indices: [[1, 0, 0], [2, 3, 0], [4, 5, 6]] } }, storage: { ref: '1' }, error: false } } },
                facts, { 1: { base: 1, items: ['0', '0', '0', value, '0', '0'].map(real) } });
  };
  // sparsematrix: (1,1), (1,3) and (3,1) of a 3 × 3 matrix; (1,1).NextInRow as given.
  const sparse = (link, DefaultValue) => {
    const node = (Row, Column, NextInRow = null, NextInColumn = null) => ({ type: 'MatrixNode', fields: { Value: 10 * Row + Column, Row, Column, NextInRow, NextInColumn } });
    return step('SetElement(m, 1, 3, 13)', { m: { type: 'SparseMatrix', fields: { Order: 3, DefaultValue, RowHeads: { base: 1, items: [{ ref: '1' }, null, { ref: '3' }] },
                                                                                ColumnHeads: { base: 1, items: [{ ref: '1' }, null, { ref: '2' }] } } } },
                {}, { 1: node(1, 1, link, { ref: '3' }), 2: node(1, 3), 3: node(3, 1) });
  };
  const cases = [
    // a, b and c hold cells 1 to 3; FreeCell(c) puts cell 3 after cell 10, the chain's end; cell 1, which a holds, picked.
    { program: 'heapdemo', lang: 'hu', pick: '1',
      steps: [step('AllocateCell(c)', heap([2, 3, 4, 5, 6, 7, 8, 9, 10, 0], 4, 1, 2, 3), { FreeChain: [4, 5, 6, 7, 8, 9, 10], Held: { a: 1, b: 2, c: 3 } }),
              step('FreeCell(c)', heap([2, 3, 0, 5, 6, 7, 8, 9, 10, 3], 4, 1, 2, 0), { FreeChain: [4, 5, 6, 7, 8, 9, 10, 3], Held: { a: 1, b: 2 } })],
      await: 'Cells[10].Next', said: 'A foglalt 1. cellát fűzted a szabad láncra (a tartja); Cells[10].Next új értéke Cells[3].' },
    // Enqueue(15, QueueK) fills slot 2: Rear moves on to 3; the slot filled picked.
    { program: 'eventsim', lang: 'en', pick: '2',
      steps: [step('Enqueue(3, QueueK)', { QueueK: queue([3], 1, 2, 1), Tick: 0 }, { Held: { QueueK: [1] } }),
              step('Enqueue(15, QueueK)', { QueueK: queue([3, 15], 1, 3, 2), Tick: 0 }, { Held: { QueueK: [1, 2] }, Enqueued: { queue: 'QueueK', time: 15, slot: 2 } })],
      await: 'QueueK.Rear',
      said: 'Rear names the slot the next item goes to, after the last; from Front to Rear the queue now holds QueueK[1], QueueK[2]. QueueK.Rear becomes QueueK[3].' },
    // KEDD typed: the search stops at day 2; day 5 picked.
    { program: 'weekdays', lang: 'hu', pick: '5',
      steps: [step('ReadTypedLine()', day(0), {}),
              step('ReadDay(Today)', day(2), { Typed: 'KEDD', Search: [{ day: 1, name: 'HETFO', match: false }, { day: 2, name: 'KEDD', match: true }], Found: 2 })],
      await: 'Today', said: 'ReadDay a beírt sort („KEDD”) sorban összeveti a DayNames elemeivel, és DayNames[2] („KEDD”) egyezik; Today új értéke DayNames[2] "KEDD".' },
    // The same FreeCell(c): cell 5, free already, picked.
    { program: 'heapdemo', lang: 'hu', pick: '5', steps: null,
      await: 'Cells[10].Next', said: 'Ez is szabad cella (5.), de a lánc most 4 → 5 → 6 → 7 → 8 → 9 → 10 → 3; Cells[10].Next új értéke Cells[3].' },
    // 65,413 idle ticks in one step, the clock wrapping: one tick typed, then the clock without its wrap.
    ...[['120', 'This step is 65413 ticks, not one: Tick 119 → -4 (after 32767 comes -32768).'],
        ['65532', 'Tick is 16-bit: after 32767 comes -32768, so -4, not 65532.']].map(([type, said]) =>
      ({ program: 'eventsim', lang: 'en', type, await: 'Tick', said,
         steps: [step('RunTick(QueueK, QueueN, TheLanes, Tick)', { Tick: 119, QueueError: false }, { Tick: { from: 118, to: 119 } }),
                 { ...step('RunTick(QueueK, QueueN, TheLanes, Tick)', { Tick: -4, QueueError: false }, { Tick: { from: 119, to: -4 } }), ticks: 65413 }] })),
    // BestCard(Hand, Current) after Piros felso was drawn: the hand's best is Zold VIII; Zold VII and Piros felso picked.
    ...[['{"type":"Card","fields":{"Suit":3,"Rank":0}}', 'Zold VII: a szín jó, a rang nem; Current új értéke Zold VIII.'],
        ['{"type":"Card","fields":{"Suit":1,"Rank":5}}', 'Piros felso a lépés előtti Current; Current új értéke Zold VIII.']].map(([pick, said]) =>
      ({ program: 'cardpack', lang: 'hu', pick, await: 'Current', said,
         steps: [step('AddCard(Hand, Current)', cards({ Suit: 1, Rank: 5 }), {}), step('BestCard(Hand, Current)', cards({ Suit: 3, Rank: 1 }), {})] })),
    // (1,1).NextInRow set to (1,3): (3,1), of another row, picked; and a new default, 7 typed where the tally chose 1.
    { program: 'sparsematrix', lang: 'en', pick: '{"ref":"3"}', await: '(1,1).NextInRow',
      said: '(3,1) is not on this chain (Row = 3); (1,1).NextInRow becomes (1,3).',
      steps: [sparse(null, 0), sparse({ ref: '2' }, 0)] },
    // ReadElement(3, 1) puts 31 into slot 4 of FirstMatrix's block, as its address calculation says; 13 typed.
    { program: 'specmatrix', lang: 'en', type: '13', await: 'FirstMatrix.storage[4]',
      said: 'The element read goes where LowerAddress(1, 3) = 1 + 3 * (3 - 1) / 2 = 4 says; FirstMatrix.storage[4] becomes 31, not 13.',
      steps: [lower('ReadTypedLine()', '0', {}),
              lower('ReadElement(3, 1)', '31', { Address: { matrix: 'FirstMatrix', function: 'LowerAddress', row: 3, column: 1,
                                                           calculation: 'LowerAddress(1, 3) = 1 + 3 * (3 - 1) / 2 = 4', index: 4, base: 1, slot: 3 } })] },
    { program: 'sparsematrix', lang: 'hu', type: '7', await: 'm.DefaultValue',
      said: 'A számlálásban 7 darabszáma 1, 1 darabszáma 6 (egyenlőségnél az előbb talált nyer); m.DefaultValue új értéke 1.',
      steps: [sparse({ ref: '2' }, 0), { ...sparse({ ref: '2' }, 1), label: 'm.DefaultValue := 1',
                                        facts: { Tally: { entries: [{ value: 7, count: 1 }, { value: 1, count: 6 }, { value: 4, count: 2 }], best: { value: 1, count: 6 } } } }] },
  ];
  for (const c of cases) {
    const seen = await handWritten(browser, server, c.program, c.lang, c.steps ?? cases[0].steps, (pick, type) => {
      const container = document.getElementById('structure');
      const seen = { await: container.dataset.await };
      if (type !== undefined) {
        document.getElementById('simulate-input').value = type;
        document.getElementById('simulate-form').requestSubmit();
      } else {
        [...container.querySelectorAll('#structure-view [data-pick][tabindex="0"]')].find(element => element.dataset.pick === pick)
          ?.dispatchEvent(new MouseEvent('click', { bubbles: true }));
      }
      seen.said = document.getElementById('simulate-result').textContent;
      seen.score = container.dataset.score;
      return seen;
    }, c.pick, c.type);
    check(`facts: ${c.program}'s mistake named with the step's facts`, seen.await === c.await && seen.said === c.said && seen.score === '0/1',
          `  ${JSON.stringify(seen)}`);
  }
}

// Offline: a page visited once, the site's server then gone, reloaded: the
// panel and its modes come from the page's cache and ask as before.
async function offline(browser) {
  const server = siteServer(site), sockets = new Set();
  server.on('connection', socket => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    page.on('pageerror', error => consoleErrors.push(`offline: ${error.message}`));
    await page.goto(`http://127.0.0.1:${server.address().port}/heapdemo.html`);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: TIMEOUT });
    await page.waitForFunction(siteKeptWhole, { timeout: TIMEOUT, polling: 100 });
    const closed = new Promise(resolve => server.close(resolve));
    for (const socket of sockets) socket.destroy();
    await closed;
    await page.reload();
    await settled(page, 0);
    await page.evaluate(() => {
      document.getElementById('structure').structurePanel.show(0);
      document.getElementById('simulate').click();
    });
    const seen = await answer(page, false);
    const after = await result(page);
    check('offline: Csináld te! asks and takes an answer', seen.await === 'FreeHead' && seen.how === 'drawing' && after.score === '1/1',
          `  ${JSON.stringify({ ...seen, ...after })}`);
  } finally {
    await context.close();
  }
}

// A transcript page, standing alone: the student goes through its steps.
async function transcriptPage(browser) {
  if (!transcriptTool) return;
  const run = runs.find(r => r.name === 'heapdemo_run');
  const made = spawnSync(transcriptTool, [run.program], { input: readFileSync(run.keys), cwd: run.workdir, maxBuffer: 1 << 26 });
  const page = await browser.newPage();
  page.on('pageerror', error => consoleErrors.push(`transcript page: ${error.message}`));
  await page.setContent(made.stdout.toString('utf8'));
  const asked = [];
  await page.evaluate(() => {
    document.getElementById('structure').structurePanel.show(0);
    document.getElementById('simulate').click();
  });
  while (await page.evaluate(() => document.getElementById('structure').dataset.await !== undefined) && asked.length < 500) {
    asked.push(await answer(page, false));
    await page.$eval('#simulate-next', button => button.click());
  }
  const steps = await changingSteps(page);
  const score = await page.evaluate(() => document.getElementById('structure').dataset.score);
  check('transcript page: every step that changes a value asked and answered', asked.length === steps.length && score === `${steps.length}/${steps.length}`,
        `  asked ${asked.length} of ${steps.length}, data-score ${score}`);
  await page.close();
}

const started = Date.now();
const runs = recordedRuns(runsFile);
const server = await serveFolder(site);
const browser = await launchChromium();
try {
  const find = name => runs.find(r => r.name === name);
  const jobs = [...studentRuns(runs).map(name => [`right ${name}`, () => rightStudent(browser, server, find(name))]),
                ...WRONG.filter(find).map(name => [`wrong ${name}`, () => wrongStudent(browser, server, find(name))]),
                ['predict', () => predictTargets(browser, server)], ['transcript page', () => transcriptPage(browser)],
                ['big matrix', () => bigMatrix(browser, server)], ['facts', () => factsMistakes(browser, server)],
                ['offline', () => offline(browser)]];
  // MODES_ONLY=WORD runs only the jobs whose name holds WORD.
  await runJobs(jobs, failures, { workers: Number(process.env.MODES_WORKERS ?? 4), only: process.env.MODES_ONLY });
  // With its page in front, alone.
  try {
    await keyboardPick(browser, server);
  } catch (error) {
    failures.push(`keyboard: ${error.stack ?? error}`);
  }
  check('no errors in the pages\' consoles', consoleErrors.length === 0, consoleErrors.map(line => '  ' + line).join('\n'));
  console.log(`${checks} checks, ${failures.length} failed, ${((Date.now() - started) / 1000).toFixed(1)} s`);
} finally {
  await browser.close();
  server.close();
}
for (const failure of failures) console.log('FAILED ' + failure);
process.exit(failures.length ? 1 : 0);
