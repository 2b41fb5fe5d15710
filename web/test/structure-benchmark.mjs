// How the structure panel bears long runs, in headless Chromium on this
// machine (a measurement, not a test): for made-up runs of the programs'
// shapes, the time to take each step as it comes, how much of the steps' text
// it keeps, the page's JavaScript heap once it holds them, and the time to show
// a step (drawn, laid out and painted) chosen at random, and one after another
// forward and back; each mode's question put up at a step chosen at random and
// its check (the answer judged, the step drawn with it); and the gzipped size
// of the panel's files.
//
// node structure-benchmark.mjs SITE [SHOWS]
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launchChromium, serveFolder } from './browser.mjs';
import { PROGRAMS_WITH_LAYOUTS, panelPage } from './panel-page.mjs';

const [site, shows = '60'] = process.argv.slice(2);
if (!site) {
  console.error('usage: node structure-benchmark.mjs SITE [SHOWS]');
  process.exit(2);
}

// Each makes the STEP texts of a run, in the page.
const RUNS = {
  // 1,000 keys' worth of cells handed out and taken back.
  heapdemo: count => {
    const next = [2, 3, 4, 5, 6, 7, 8, 9, 10, 0], held = [0, 0, 0, 0, 0];
    let head = 1;
    const texts = [];
    for (let k = 0; k < count; ++k) {
      const v = k % 5;
      if (held[v]) { next[held[v] - 1] = head; head = held[v]; held[v] = 0; }
      else if (head) { held[v] = head; head = next[head - 1]; }
      const cells = { base: 1, items: next.map(n => ({ type: 'Cell', fields: { Payload: { base: 1, items: Array(9).fill(0) }, Next: n } })) };
      texts.push(JSON.stringify({ label: held[v] ? `AllocateCell(${'abcde'[v]})` : `FreeCell(${'abcde'[v]})`, frame: k >> 2,
        globals: { Cells: cells, FreeHead: head, a: held[0], b: held[1], c: held[2], d: held[3], e: held[4] }, heap: {} }));
    }
    return texts;
  },
  // Both lanes full of moving events and both queues going round.
  eventsim: count => {
    const lanes = [Array(80).fill(0), Array(80).fill(0)];
    const queue = () => ({ items: Array(20).fill(0), front: 1, rear: 1, count: 0 });
    const queues = [queue(), queue()];
    const record = q => ({ type: 'EventQueue', fields: { Items: { base: 1, items: q.items }, Front: q.front, Rear: q.rear, Count: q.count } });
    const texts = [];
    for (let tick = 1; tick <= count; ++tick) {
      for (const [l, lane] of lanes.entries()) {
        lane.pop();
        lane.unshift(tick % (3 + l) === 0 ? tick : 0);
        const q = queues[l];
        if (tick % 4 === l && q.count < 20) { q.items[q.rear - 1] = tick; q.rear = q.rear % 20 + 1; ++q.count; }
        else if (tick % 5 === l && q.count) { q.front = q.front % 20 + 1; --q.count; }
      }
      const laneValue = lane => ({ base: 1, items: lane.map(t => ({ type: 'LaneCell', fields: { Value: t, Empty: t === 0 } })) });
      texts.push(JSON.stringify({ label: 'RunTick(queueK, queueN, lanes, tick)', frame: 0, globals: {
        QueueK: record(queues[0]), QueueN: record(queues[1]), TheLanes: { base: 0, items: lanes.map(laneValue) }, Tick: tick, QueueError: false }, heap: {} }));
    }
    return texts;
  },
  // A 100 x 100 matrix filling up node by node.
  sparsematrix: count => {
    const nodes = new Map();
    const texts = [];
    for (let k = 0; k < count; ++k) {
      const r = 1 + (k * 37) % 100, c = 1 + (k * 53 + Math.floor(k / 100)) % 100;
      nodes.set(r * 1000 + c, { r, c, v: k + 1 });
      const sorted = [...nodes.values()].sort((x, y) => x.r - y.r || x.c - y.c);
      const rows = Array(100).fill(null), columns = Array(100).fill(null);
      const nextInRow = new Map(), nextInColumn = new Map(), lastOfColumn = new Map();
      for (const [i, n] of sorted.entries()) {
        if (!rows[n.r - 1]) rows[n.r - 1] = { ref: String(n.r * 1000 + n.c) };
        if (sorted[i + 1]?.r === n.r) nextInRow.set(n, sorted[i + 1]);
        const above = lastOfColumn.get(n.c);
        if (above) nextInColumn.set(above, n); else columns[n.c - 1] = { ref: String(n.r * 1000 + n.c) };
        lastOfColumn.set(n.c, n);
      }
      const ref = n => (n ? { ref: String(n.r * 1000 + n.c) } : null);
      const heap = {};
      for (const n of sorted) heap[n.r * 1000 + n.c] = { type: 'MatrixNode', fields: { Value: n.v, Row: n.r, Column: n.c, NextInRow: ref(nextInRow.get(n)), NextInColumn: ref(nextInColumn.get(n)) } };
      texts.push(JSON.stringify({ label: 'SetElement(m, i, j, v)', frame: k >> 6, globals: {
        m: { type: 'SparseMatrix', fields: { Order: 100, DefaultValue: 0, RowHeads: { base: 1, items: rows }, ColumnHeads: { base: 1, items: columns } } },
        n: 100, i: r, j: c, s: 0 }, heap }));
    }
    return texts;
  },
  // Twelve windows, each with its whole screen image, one written into per step.
  windemo: count => {
    const images = Array.from({ length: 12 }, (_, w) => Array.from({ length: 25 }, (_, y) => `${w}`.repeat(y + 40)));
    const texts = [];
    for (let k = 0; k < count; ++k) {
      const w = k % 10 + 2;
      images[w][k % 25] = `Sor ${k} ablak ${w} ő ű`.padEnd(60, '·');
      const table = { base: 0, items: images.map((rows, i) => ({ type: 'TextWindow', fields: {
        Left: i + 1, Top: i + 1, Right: 60 + i, Bottom: 12 + i, Title: `Ablak ${i}`, Background: i % 8, Foreground: 15 - i,
        Active: i === w, CursorX: k % 50 + 1, CursorY: 1, Image: { type: 'ScreenImage', fields: { rows } } } })) };
      texts.push(JSON.stringify({ label: 'BeleIr(w, text)', frame: k >> 3, globals: { LastKey: 13, NumberText: `${k}`, WindowTable: table, RedWindow: 2, BlueWindow: 3, GreenWindow: 4 }, heap: {} }));
    }
    return texts;
  },
};
const COUNTS = { heapdemo: 1000, eventsim: 20000, sparsematrix: 2000, windemo: 1000 };
// The value each run pins: a cell, a queue's slot, a matrix's head of a row, a window.
const PINS = { heapdemo: ['globals', 'Cells', 'items', 3], eventsim: ['globals', 'QueueK', 'fields', 'Items', 'items', 4],
               sparsematrix: ['globals', 'm', 'fields', 'RowHeads', 'items', 7], windemo: ['globals', 'WindowTable', 'items', 3] };

const browser = await launchChromium();
const server = await serveFolder(site);
const results = [];
try {
  for (const [program, make] of Object.entries(RUNS)) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1400, height: 1000 });
    await panelPage(page, server, { style: readFileSync(join(site, 'console.css'), 'utf8') + readFileSync(join(site, 'structure.css'), 'utf8'),
                                    body: '<main><aside id="structure"></aside></main>' });
    await page.evaluate(() => document.body.classList.add('program'));
    const session = await page.createCDPSession();
    const heap = async () => {
      await session.send('HeapProfiler.collectGarbage');
      return (await session.send('Runtime.getHeapUsage')).usedSize;
    };
    const empty = await heap();
    const taken = await page.evaluate((source, program, count) => {
      const make = eval(`(${source})`);
      let texts = make(count);
      const raw = texts.reduce((sum, text) => sum + text.length, 0);
      const panel = StructurePanel.create(document.getElementById('structure'), { program });
      const start = performance.now();
      for (const text of texts) panel.addStep(text);
      const perStep = (performance.now() - start) / texts.length;
      texts = null;
      window.panel = panel;
      return { raw, perStep, stats: panel.stats() };
    }, make.toString(), program, COUNTS[program]);
    const kept = await heap() - empty;
    // A step is shown once the frame after it is drawn: the time counted is
    // the work of show() with the layout it leaves, and the frame's own work
    // (style, layout, paint) from its animation frame on, not the wait for it.
    const times = await page.evaluate(async (shows, pinPath) => {
      const frame = () => new Promise(resolve => requestAnimationFrame(() => {
        const start = performance.now();
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve(performance.now() - start);
        channel.port2.postMessage(0);
      }));
      const times = {};
      const last = panel.steps - 1;
      let at = Math.floor(last / 2);
      // Jumps along the slider, then one step at a time on from the middle and back.
      const next = { random: () => Math.floor(Math.random() * panel.steps), forward: () => (at = Math.min(last, at + 1)),
                     back: () => (at = Math.max(0, at - 1)) };
      for (const [way, index] of Object.entries(next)) {
        const taken = times[way] = [];
        // The first few shows warm the page up (compiling, the first layout) and are not counted.
        for (let i = -5; i < shows; ++i) {
          const step = index();
          const start = performance.now();
          panel.show(step);
          document.getElementById('structure').offsetHeight;
          const shown = performance.now() - start;
          const drawn = await frame();
          if (i >= 0) taken.push(shown + drawn);
        }
        taken.sort((a, b) => a - b);
      }
      // A value pinned, as a teacher pins one: the first time its history is
      // gone through, then jumps along the slider with the history beside.
      const start = performance.now();
      panel.pin(pinPath);
      document.getElementById('structure').offsetHeight;
      const pinned = performance.now() - start + await frame();
      const taken = times.pinned = [];
      for (let i = -5; i < shows; ++i) {
        const step = next.random();
        const begin = performance.now();
        panel.show(step);
        document.getElementById('structure').offsetHeight;
        const shown = performance.now() - begin;
        const drawn = await frame();
        if (i >= 0) taken.push(shown + drawn);
      }
      taken.sort((a, b) => a - b);
      times.firstPin = [pinned];
      times.historyLength = [document.querySelectorAll('#pin-history li').length];
      return times;
    }, Number(shows), PINS[program]);
    const { firstPin, historyLength } = times;
    delete times.firstPin;
    delete times.historyLength;
    // A mode switched on at a step asks about the next one; an answer is
    // judged and that step shown with it (simulate: "show me", predict: an
    // option), counted like a show, to the frame drawn.
    Object.assign(times, await page.evaluate(async shows => {
      const frame = () => new Promise(resolve => requestAnimationFrame(() => {
        const start = performance.now();
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve(performance.now() - start);
        channel.port2.postMessage(0);
      }));
      const timed = async act => {
        const start = performance.now();
        act();
        document.getElementById('structure').offsetHeight;
        const done = performance.now() - start;
        return done + await frame();
      };
      const times = {};
      for (const [mode, answer] of [['simulate', '#simulate-show'], ['predict', '#predict-options button']]) {
        const asked = times[`${mode} ask`] = [], checked = times[`${mode} check`] = [];
        const toggle = document.getElementById(mode);
        for (let i = -3; i < shows; ++i) {
          panel.show(Math.floor(Math.random() * (panel.steps - 1)));
          const ask = await timed(() => toggle.click());
          const button = document.querySelector(answer);
          const check = button ? await timed(() => button.click()) : null;
          toggle.click();
          if (i >= 0 && check !== null) { asked.push(ask); checked.push(check); }
        }
        asked.sort((a, b) => a - b);
        checked.sort((a, b) => a - b);
      }
      return times;
    }, Math.max(10, Math.floor(Number(shows) / 2))));
    const figures = Object.fromEntries(Object.entries(times).filter(([, t]) => t.length).map(([way, t]) =>
      [way, { median: t[Math.floor((t.length - 1) / 2)], p95: t[Math.floor((t.length - 1) * 0.95)], max: t.at(-1) }]));
    results.push({ program, steps: taken.stats.steps, raw: taken.raw, kept: taken.stats.characters, whole: taken.stats.whole,
                   heap: kept, perStep: taken.perStep, figures, firstPin: firstPin[0], historyLength: historyLength[0] });
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
}

const kb = bytes => (bytes / 1024).toFixed(1);
const mb = bytes => (bytes / 1048576).toFixed(1);
// What a page fetches for the panel: its modules, its words in the page's
// language (a Hungarian page's: the other language's come with the switch), its
// stylesheet and its own program's layout (windemo's and filelist's with
// textwin's), each file gzipped.
const panelFiles = readdirSync(join(site, 'panel')).filter(name => name !== 'words.en.js').map(name => join('panel', name));
const gzipped = files => files.reduce((sum, name) => sum + gzipSync(readFileSync(join(site, name))).length, 0);
console.log(`panel modules and structure.css: ${kb(gzipped([...panelFiles, 'structure.css']))} KiB gzipped`);
for (const program of PROGRAMS_WITH_LAYOUTS) {
  const own = [`${program}/layout.js`, ...(['windemo', 'filelist'].includes(program) ? ['lib/textwin/layout.js'] : [])];
  console.log(`  with ${program}'s layout: ${kb(gzipped([...panelFiles, 'structure.css', ...own]))} KiB gzipped`);
}
console.log('run            steps  text of the steps  kept (whole steps)   JS heap  per step taken');
for (const r of results) {
  console.log(`${r.program.padEnd(13)}${String(r.steps).padStart(6)}  ${(mb(r.raw) + ' MB').padStart(17)}  ` +
              `${(mb(r.kept) + ' MB (' + r.whole + ')').padStart(18)}  ${(mb(r.heap) + ' MB').padStart(8)}  ` +
              `${(r.perStep.toFixed(2) + ' ms').padStart(14)}`);
}
const ms = t => `${t.toFixed(1)}`.padStart(5);
console.log('show a step, ms (median, 95%, max): at random   one on     one back   at random, a value pinned');
const ways = ['random', 'forward', 'back', 'pinned'];
for (const r of results) {
  console.log(r.program.padEnd(36) + ways.map(way => r.figures[way]).map(f => `${ms(f.median)}${ms(f.p95)}${ms(f.max)}`).join('  '));
}
console.log('the modes, ms (median, 95%, max):    simulate ask     check       predict ask      check');
for (const r of results) {
  console.log(r.program.padEnd(36) + ['simulate ask', 'simulate check', 'predict ask', 'predict check']
    .map(way => r.figures[way]).map(f => (f ? `${ms(f.median)}${ms(f.p95)}${ms(f.max)}` : '  (none asked)  ')).join('  '));
}
console.log('a value pinned: its history gone through the first time, ms (items listed)');
for (const r of results) console.log(`${r.program.padEnd(36)}${ms(r.firstPin)} (${r.historyLength})`);
