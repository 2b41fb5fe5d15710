// The structure beside the screen: every step the program marks (its globals
// and heap records, as the run document writes them), drawn so that the data
// structure shows, with a step control to go back through the run and the
// modes that have the student work on it.
//
//   const panel = create(container, options)
//     container: the element to fill (it gets data-step and data-steps);
//     options.program: the program's name (its run document's);
//     options.layout: the program's layout (NAME/layout.js: {draw, words});
//       without one every value is drawn the generic way;
//     options.modes: the modes beside the step control (default [predict,
//       simulate], see predict.js for what a mode is);
//     options.onView(step, frame): called when the step shown changes; step is
//       null at the present, else the step's index and frame the index of the
//       frame it belongs to (frames[frame] may not have come yet);
//     options.screen: the screen's element, to outline window rectangles over
//       (optional; its font size must be that of the screen's cells);
//     options.language: 'hu' or 'en' (else the document's language);
//     options.tools: {saveRun(), saveKeys(), copyLink() -> link, saveLesson()},
//       for the page's buttons #save-run, #save-keys, #copy-link and
//       #save-lesson (optional); copyLink gives null for a link too long,
//       whose lesson it has saved as a file instead.
//   panel.addFrame(frame)   a FRAME: its exact JSON text, or the parsed object
//   panel.addStep(step)     a STEP: its exact JSON text, or the parsed object
//   panel.show(index)       shows step index (the present when it is the last)
//   panel.present()         follows the run again
//   panel.reset()           forgets the run (a new run starts)
//   panel.steps, panel.frames   how many have come
//   panel.frame(index)      the parsed FRAME
//   panel.frameMarkup(index)  its rows as the screen's markup (run-document.js)
//   panel.stepText(index)   the exact STEP text
//   panel.runJson(status)   the run document, byte for byte as the transcript
//                           tool writes it; status null while the program runs
//   panel.shown             the step shown, or null at the present
//   panel.setLanguage(lang) speaks 'hu' or 'en' from now on
//   panel.refuseLink(why)   says why a link's keys were not typed
//                           ('encoding' or 'cannotTake'), or its notes or a
//                           lesson file not taken, or a lesson opened
//   panel.notes             the teacher's notes ([{step, text}], notes.js)
//   panel.setNotes(notes)   puts a lesson's notes in place of the notes
//   panel.pin(path)         pins the value at path (its history listed)
//   panel.stats()           how the steps are kept (tests, benchmark)
//   container.structurePanel   the panel, for scripts and tests
//   container data-score: the score of the mode on ("right/asked"; of the last
//   one on when none is); while a mode waits for an answer, data-await: the
//   value awaited named as the changes name it ("Cells[10].Next"), and
//   data-await-path: its path in the step, as JSON.
import { StepStore, diff, isValuePath, valueAt, weight } from './store.js';
import { frameMarkup, runDocument } from './run-document.js';
import * as kit from './values.js';
import { addRecordWords, changedSet, changeWords, fields, grouped, isArray, restHtml, say, speak, speaking } from './values.js';
import { fill, update } from './dom.js';
import { predict } from './predict.js';
import { simulate } from './simulate.js';
import { notesBox } from './notes.js';
import { drawingSvg } from './svg-export.js';

export function create(container, options = {}) {
  const program = options.program ?? '';
  const layout = options.layout ?? null;
  const modes = options.modes ?? [predict, simulate];
  addRecordWords(layout?.words);
  const store = new StepStore();
  container.classList.add('sp-panel');
  speak(['hu', 'en'].includes(options.language) ? options.language
        : (document.documentElement.lang || 'hu').slice(0, 2) === 'en' ? 'en' : 'hu');
  // The controls' words, by key (data-text: the text, data-text-label: the
  // aria-label), as the page's own.
  const switches = modes.map(mode =>
    `<label><input type="checkbox" id="${mode.id}" data-mode="${mode.id}"> <span data-text="panel.${mode.words}"></span></label>`).join('');
  const boxes = modes.map(mode =>
    `<div class="sp-mode sp-${mode.id}" id="${mode.id}-box" hidden><div id="${mode.id}-ask" aria-live="polite"></div>` +
    `<p id="${mode.id}-result" aria-live="polite"></p><button type="button" id="${mode.id}-next" data-text="panel.next" hidden></button>` +
    `<p id="${mode.id}-score"></p></div>`).join('');
  container.innerHTML =
    '<div class="sp-control">' +
    '<button type="button" id="step-back" data-text-label="panel.back">◀</button>' +
    '<input type="range" id="step" min="0" max="0" value="0" data-text-label="panel.step">' +
    '<button type="button" id="step-forward" data-text-label="panel.forward">▶</button>' +
    '<button type="button" id="step-present" data-text="panel.present"></button>' +
    switches + '</div>' +
    '<p class="sp-label" id="step-label"></p>' +
    '<p class="sp-say" id="step-say"></p>' +
    '<p class="sp-changes" id="step-changes" aria-live="polite"></p>' +
    '<div class="sp-noteline" id="structure-note"></div>' +
    boxes +
    // It scrolls, so it takes the focus, for the keyboard to scroll it.
    '<div class="sp-view" id="structure-view" tabindex="0" data-text-label="panel.view" role="group"></div>' +
    // What a click pins, to choose by keyboard too.
    '<p class="sp-pinpick"><label><span data-text="panel.pinChoose"></span> <select id="pin-choose"><option value=""></option></select></label></p>' +
    '<div class="sp-notes" id="structure-notes"></div>' +
    '<section class="sp-pin" id="structure-pin" hidden><h3 id="pin-title"></h3>' +
    '<button type="button" id="pin-close" data-text="panel.unpin"></button><ol id="pin-history"></ol></section>' +
    '<dialog class="sp-dialog" id="structure-image"><p class="sp-dialog-title"></p><div class="sp-image"></div>' +
    '<form method="dialog"><button data-text="panel.close"></button></form></dialog>' +
    (options.tools ? '<div class="sp-tools">' +
      '<button type="button" id="save-run" data-text="panel.saveRun"></button>' +
      '<button type="button" id="save-keys" data-text="panel.saveKeys"></button>' +
      '<button type="button" id="copy-link" data-text="panel.copyLink"></button>' +
      '<button type="button" id="save-lesson" data-text="panel.saveLesson"></button>' +
      '<p id="structure-message" role="status"></p></div>' : '');
  // The teacher's notes at their steps, and "Lecke" mode (notes.js).
  const notes = notesBox(container.querySelector('#structure-note'), container.querySelector('#structure-notes'), {
    say, show: index => show(index), steps: () => store.entries.length, label: index => stepHead(index).label,
    changed: () => {},
    program,
    page: index => {
      draw(index);
      const head = stepHead(index);
      return { label: head.label, say: head.say?.[speaking()] ?? head.say?.hu ?? '', screen: frameMarkup(JSON.parse(store.frames[head.frame] ?? '{}')),
               drawing: view.innerHTML };
    },
    restore: () => draw(shown ?? store.entries.length - 1),
    svg: () => drawingSvg(view),
    download(name, text, type) {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([text], { type }));
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    },
  });
  const word = key => say(key.slice('panel.'.length));
  const applyTexts = () => {
    container.setAttribute('aria-label', say('label'));
    for (const element of container.querySelectorAll('[data-text]')) element.textContent = word(element.dataset.text);
    for (const element of container.querySelectorAll('[data-text-label]')) element.setAttribute('aria-label', word(element.dataset.textLabel));
  };
  applyTexts();
  const $ = id => container.querySelector('#' + id);
  const slider = $('step'), label = $('step-label'), sentence = $('step-say'), words = $('step-changes'), view = $('structure-view');

  let shown = null;        // the step shown, null at the present
  let readouts = {};       // where the sparse matrices' cells are, to read values off
  const memo = new Map();  // what a layout keeps from draw to draw, by name
  let drawn = -1;          // the step last drawn
  let scheduled = false;
  const look = { bytes: false, outline: false, chosen: {} };
  // The mode on (at most one), the last step it has looked at, the question
  // it waits on, and the score of each mode.
  const working = { mode: null, asked: -1, pending: null };
  const scores = new Map(modes.map(mode => [mode.id, { right: 0, asked: 0 }]));
  let scored = modes[0];   // the mode whose score data-score gives
  const showScore = () => {
    const score = scored ? scores.get(scored.id) : { right: 0, asked: 0 };
    container.dataset.score = `${score.right}/${score.asked}`;
  };
  showScore();
  let outlineBox = null;
  // The value pinned ({path, key, name, changes, value, upTo}): its history
  // listed beside the drawing, kept up to date as steps come.
  let pinned = null;

  function draw(index) {
    drawn = index;
    container.dataset.step = String(index);
    container.dataset.steps = String(store.entries.length);
    slider.max = String(Math.max(0, store.entries.length - 1));
    slider.value = String(index);
    notes.draw(index);
    if (index < 0) {
      label.textContent = say('none');
      sentence.textContent = '';
      update(view, []);
      words.textContent = '';
      return;
    }
    // A quiet step (a wait) shows what the last step that changed a value
    // changed, and says which step that was; a step of many ticks is never
    // quiet: it says its own change, if only of the clock.
    const step = stepHead(index);
    let changer = index;
    if (!step.ticks) while (changer > 0 && store.entries[changer].quiet) --changer;
    // The label, frame and ticks are the step's own, no value of the program.
    const changes = changer > 0 ? store.changesOf(changer).filter(([path]) => isValuePath(path))
                  : index > 0 ? [] : null;
    // The clock a merged step moved, as the program counted it, where its
    // values do not show it.
    const clock = step.facts?.Tick;
    if (changes && step.ticks && clock && 'from' in clock && !changes.some(([path]) => path[0] === 'globals' && path[1] === 'Tick'))
      changes.push([['globals', 'Tick'], clock.from, clock.to]);
    const state = store.tree(index);
    // Freed entries keep their labels for the words about them; the rest of
    // the heap is the step's own (a copy of a big heap would cost a step).
    const before = { globals: state.globals, heap: Object.create(state.heap ?? null) };
    for (const [path, old, now] of changes ?? []) if (path.length === 2 && path[0] === 'heap' && now === undefined) before.heap[path[1]] = old;
    label.textContent = `${say('stepOf', { index: index + 1, count: store.entries.length })}: ${step.label}` +
                        (step.ticks ? ` (${say('ticks', { n: step.ticks })})` : '');
    sentence.textContent = step.say?.[speaking()] ?? step.say?.hu ?? '';
    const names = store.entries[0].head.facts?.Names ?? {};
    const namer = namerOf(names);
    const told = changes && grouped(changes, state);
    const said = told === null ? [say('first')] : told.length ? told.slice(0, 8).map(c => changeWords(c, before, state, namer)) : [say('nothing')];
    if (told && told.length > 8) said.push(say('more', { n: told.length - 8 }));
    words.textContent = (changer !== index && told?.length ? stepHead(changer).label + ': ' : '') + said.join('; ');
    // The facts the program derived: the step's own, or at a wait those of
    // the step whose change it shows.
    const facts = { ...(changer !== index ? stepHead(changer).facts : null), ...step.facts };
    const ctx = { state, head: step, facts, names, changed: changedSet(changes), bytes: look.bytes, outline: look.outline, chosen: look.chosen,
                  readouts: {}, memo, live: {} };
    readouts = ctx.readouts;
    const drawing = layout?.draw(ctx, kit);
    const drawnGlobals = drawing?.globals ?? new Set();
    // The drawing's text alternative, the structure read out (the chain in
    // order, each node's links), for a screen reader to move through.
    const reading = drawing?.reading ? `<section class="sp-reading" aria-label="${kit.esc(say('reading'))}">${drawing.reading}</section>` : '';
    update(view, [].concat(drawing?.html ?? [], restHtml(ctx, drawnGlobals, drawing?.heap ?? (() => false)), reading));
    for (const element of view.querySelectorAll('[data-live]')) fill(element, ctx.live[element.dataset.live] ?? []);
    outline(state);
    pinChoices(state, namer);
    if (pinned) showPin(index, state, namer);
    // What a mode marks on the drawing, for the question waiting (or none).
    for (const mode of modes) mode.decorate?.(view, working.mode === mode ? working.pending?.q ?? null : null);
  }

  // The values a click can pin, by their names, in the drawing's order; the
  // list is written again only when they change.
  function pinChoices(state, namer) {
    const keys = [...new Set([...view.querySelectorAll('[data-path]')].map(element => element.dataset.path))];
    const choose = $('pin-choose');
    const list = keys.join(' ');
    if (choose.dataset.keys !== list || choose.dataset.language !== kit.speaking()) {
      choose.dataset.keys = list;
      choose.dataset.language = kit.speaking();
      choose.innerHTML = '<option value=""></option>' +
        keys.map(key => `<option value="${kit.esc(key)}">${kit.esc(kit.pathName(pathOf(key), state, namer))}</option>`).join('');
    }
    choose.value = pinned?.key ?? '';
  }
  const pathOf = key => key.split('.').map((k, i) => (/^\d+$/.test(k) && i > 1 ? Number(k) : k));

  // A node, cell, slot or window pinned: every step where it changed, old →
  // new, each a link to that step; the steps that come are added to it.
  function pin(path) {
    const key = path.join('.');
    if (pinned?.key === key) {
      unpin();
      return;
    }
    pinned = { path, key, changes: [], value: null, upTo: 0 };
    draw(drawn);
  }
  function unpin() {
    pinned = null;
    $('pin-choose').value = '';
    $('structure-pin').hidden = true;
    for (const element of view.querySelectorAll('.sp-pinned')) element.classList.remove('sp-pinned');
  }
  const PIN_LIST = 100;
  function showPin(index, state, namer) {
    const last = store.entries.length - 1;
    if (pinned.upTo < last || pinned.value === null) {
      const more = store.history(pinned.path, pinned.upTo, pinned.value);
      pinned.changes.push(...more.changes);
      pinned.value = more.value;
      pinned.upTo = last;
    }
    for (const element of view.querySelectorAll('.sp-pinned')) element.classList.remove('sp-pinned');
    for (const element of view.querySelectorAll(`[data-path="${CSS.escape(pinned.key)}"]`)) element.classList.add('sp-pinned');
    const box = $('structure-pin');
    box.hidden = false;
    $('pin-title').textContent = say('pinned', { name: kit.pathName(pinned.path, state, namer) });
    const value = text => (text === '' ? undefined : JSON.parse(text));
    // A record said by the fields that changed: "Next 2 → 3".
    const change = (oldText, nowText) => {
      const [a, b] = [value(oldText), value(nowText)];
      if (kit.isRecord(a) && kit.isRecord(b) && a.type === b.type && !kit.ATOMIC.has(a.type)) {
        return Object.keys(b.fields).filter(f => JSON.stringify(a.fields[f]) !== JSON.stringify(b.fields[f]))
          .map(f => `${f} ${kit.short(a.fields[f], state)} → ${kit.short(b.fields[f], state)}`).join(', ');
      }
      return `${kit.short(a, state)} → ${kit.short(b, state)}`;
    };
    // The latest changes, where a value changed at very many steps.
    const shownChanges = pinned.changes.slice(-PIN_LIST);
    const items = shownChanges.map(({ step: k, old, now }) =>
      `<li><button type="button" data-step="${k}">` +
      `${kit.esc(say('stepOf', { index: k + 1, count: store.entries.length }))}: ${kit.esc(stepHead(k).label)} — ${kit.esc(change(old, now))}</button></li>`);
    if (pinned.changes.length > PIN_LIST) items.unshift(`<li>${kit.esc(say('earlier', { n: pinned.changes.length - PIN_LIST }))}</li>`);
    if (!items.length) items.push(`<li>${kit.esc(say('unchanged'))}</li>`);
    const html = items.join('');
    // Written again only when it grew; the step shown is marked in place.
    if (pinned.html !== html) {
      $('pin-history').innerHTML = html;
      pinned.html = html;
      pinned.here = null;
    }
    const here = $('pin-history').querySelector(`[data-step="${index}"]`);
    if (here !== pinned.here) {
      pinned.here?.removeAttribute('aria-current');
      here?.setAttribute('aria-current', 'step');
      pinned.here = here;
    }
    container.dataset.pinned = pinned.key;
  }

  const stepHead = index => store.entries[index].head;

  function outline(state) {
    if (!options.screen) return;
    if (!look.outline || !isArray(state.globals?.WindowTable)) {
      outlineBox?.remove();
      outlineBox = null;
      return;
    }
    if (!outlineBox) {
      outlineBox = document.createElement('div');
      outlineBox.className = 'sp-outlines';
      outlineBox.setAttribute('aria-hidden', 'true');
      options.screen.append(outlineBox);
    }
    outlineBox.innerHTML = state.globals.WindowTable.items.map((w, i) => {
      const f = fields(w);
      if (!(f.Right >= f.Left) || !f.Right) return '';
      return `<div class="sp-outline${f.Active ? ' sp-active' : ''}" style="--l:${f.Left - 1};--t:${f.Top - 1};` +
             `--w:${f.Right - f.Left + 1};--h:${f.Bottom - f.Top + 1}"><span>${state.globals.WindowTable.base + i}</span></div>`;
    }).join('');
  }

  function scheduleDraw() {
    if (scheduled) return;
    scheduled = true;
    // A page out of sight gets no animation frames, yet it follows the run.
    (document.hidden ? callback => setTimeout(callback, 50) : requestAnimationFrame)(() => {
      scheduled = false;
      if (shown === null && !modeHolds()) draw(store.entries.length - 1);
      else {
        container.dataset.steps = String(store.entries.length);
        slider.max = String(Math.max(0, store.entries.length - 1));
      }
    });
  }

  function tell() {
    const index = shown;
    options.onView?.(index, index === null ? null : stepHead(index).frame);
  }

  function show(index) {
    const last = store.entries.length - 1;
    if (last < 0) return;
    index = Math.max(0, Math.min(last, Number(index)));
    shown = index === last && !working.mode ? null : index;
    draw(index);
    tell();
  }

  const box = mode => $(`${mode.id}-box`);

  function present() {
    shown = null;
    working.pending = null;
    awaiting(null);
    working.asked = store.entries.length - 1;
    for (const mode of modes) {
      box(mode).hidden = working.mode !== mode;
      $(`${mode.id}-ask`).replaceChildren();
    }
    // The mode on says what it waits for.
    if (working.mode) {
      const idle = document.createElement('p');
      idle.className = 'sp-idle';
      idle.textContent = say('modeWaits');
      $(`${working.mode.id}-ask`).append(idle);
    }
    draw(store.entries.length - 1);
    tell();
  }

  // The names the layout gives what it draws ("ListWindow", "FirstMatrix.storage"),
  // with the enumerations' names the program gave with its first step.
  function namerOf(names = store.entries[0].head.facts?.Names ?? {}) {
    return layout?.names ? (key, tree) => layout.names(key, tree, names) : null;
  }

  // A mode holds the view before the first step not yet asked about that it
  // has a question on.
  function modeHolds() {
    const mode = working.mode;
    if (!mode) return false;
    if (working.pending) return true;
    for (let k = working.asked + 1; k < store.entries.length; ++k) {
      working.asked = k;
      if (k === 0) continue;
      const changes = valueChanges(k);
      const after = store.tree(k);
      const q = mode.question({ index: k, head: stepHead(k), changes, before: after, after, namer: namerOf() });
      if (!q) continue;
      ask(mode, k, q);
      return true;
    }
    return false;
  }

  function awaiting(q) {
    if (q?.path) {
      container.dataset.await = q.await ?? '';
      container.dataset.awaitPath = JSON.stringify(q.path);
    } else {
      delete container.dataset.await;
      delete container.dataset.awaitPath;
    }
  }

  // What step k changed in the program's values, also where the step's
  // keys differ from the step before's (a step that covers several ticks
  // changes as a whole).
  function valueChanges(k) {
    const out = [];
    for (const [path, old, now] of store.changesOf(k)) {
      if (isValuePath(path)) out.push([path, old, now]);
      else if (path.length === 0 && old && now) {
        for (const key of ['globals', 'heap']) {
          const found = [];
          diff(old[key] ?? {}, now[key] ?? {}, [key], found);
          for (const [at] of found) out.push([at, valueAt(old, at), valueAt(now, at)]);
        }
      }
    }
    return out;
  }

  function ask(mode, k, q) {
    working.pending = { index: k, q };
    awaiting(q);
    shown = k - 1;
    draw(k - 1);
    tell();
    box(mode).hidden = false;
    $(`${mode.id}-result`).textContent = '';
    $(`${mode.id}-next`).hidden = true;
    mode.ask(q, $(`${mode.id}-ask`), result => answered(mode, result), { view, state: () => store.tree(k - 1) });
  }

  function answered(mode, { right, said }) {
    const { index } = working.pending;
    working.pending = null;
    const score = scores.get(mode.id);
    score.asked += 1;
    if (right) score.right += 1;
    showScore();
    awaiting(null);
    $(`${mode.id}-ask`).replaceChildren();
    shown = index;
    draw(index);
    mode.shown?.(view);
    tell();
    $(`${mode.id}-result`).textContent = said;
    $(`${mode.id}-score`).textContent = say('score', score);
    $(`${mode.id}-next`).hidden = false;
    $(`${mode.id}-next`).focus({ preventScroll: true });
  }

  for (const mode of modes) {
    $(`${mode.id}-next`).addEventListener('click', () => {
      $(`${mode.id}-next`).hidden = true;
      if (!modeHolds()) present();
    });
    $(mode.id).addEventListener('change', event => {
      // One mode at a time: switching one on switches the others off.
      working.mode = event.target.checked ? mode : null;
      for (const other of modes) if (other !== mode) $(other.id).checked = false;
      // From the step shown on: a mode switched on at a past step goes
      // through the run from there.
      working.asked = shown ?? store.entries.length - 1;
      working.pending = null;
      awaiting(null);
      if (working.mode) scored = working.mode;
      showScore();
      for (const each of modes) box(each).hidden = working.mode !== each;
      if (!working.mode || !modeHolds()) present();
    });
  }
  slider.addEventListener('input', () => show(slider.value));
  $('step-back').addEventListener('click', () => show((shown ?? store.entries.length - 1) - 1));
  $('step-forward').addEventListener('click', () => show((shown ?? store.entries.length - 1) + 1));
  $('step-present').addEventListener('click', present);
  view.addEventListener('change', event => {
    const option = event.target.dataset?.option;
    if (!option) return;
    look[option] = event.target.checked;
    draw(drawn);
  });
  view.addEventListener('pointermove', event => {
    const svg = event.target.closest?.('svg[data-sparse]');
    if (!svg) return;
    const name = svg.dataset.sparse, at = readouts[name], frame = svg.getBoundingClientRect();
    if (!at) return;
    const scale = at.size / frame.width;
    const column = Math.floor(((event.clientX - frame.left) * scale - at.X0) / at.S) + 1;
    const row = Math.floor(((event.clientY - frame.top) * scale - at.Y0) / at.S) + 1;
    const readout = view.querySelector(`[data-readout="${CSS.escape(name)}"]`);
    if (readout) readout.textContent = row >= 1 && column >= 1 ? `(${row},${column}) = ${at.values.get(row * 65536 + column) ?? at.DefaultValue}` : '';
  });
  // A pick on the drawing answers the question waiting, by mouse or keyboard,
  // and is nothing else (taken before the drawing's own clicks).
  const picked = event => {
    const element = event.target.closest?.('[data-pick]');
    return Boolean(element && working.pending && working.mode?.pick?.(element));
  };
  // While a question waits, Tab goes through what can answer it, not to the program.
  const keepTab = event => { if (working.pending && event.key === 'Tab') event.stopPropagation(); };
  view.addEventListener('keydown', event => {
    if (working.pending && (event.key === 'Enter' || event.key === ' ') && picked(event)) {
      event.preventDefault();
      event.stopPropagation();
    }
    keepTab(event);
  }, true);
  for (const mode of modes) box(mode).addEventListener('keydown', keepTab);
  view.addEventListener('click', event => { if (picked(event)) event.stopPropagation(); }, true);
  // A click on a value of the drawing pins it; its history's links show their steps.
  view.addEventListener('click', event => {
    if (event.target.closest?.('button, input, label, select, a, [data-image]')) return;
    const element = event.target.closest?.('[data-path]');
    if (!element || !view.contains(element)) return;
    pin(pathOf(element.dataset.path));
  });
  $('pin-choose').addEventListener('change', event => {
    if (event.target.value) pin(pathOf(event.target.value));
    else if (pinned) { unpin(); delete container.dataset.pinned; }
  });
  $('pin-history').addEventListener('click', event => {
    const button = event.target.closest?.('[data-step]');
    if (button) show(Number(button.dataset.step));
  });
  $('pin-close').addEventListener('click', () => { unpin(); delete container.dataset.pinned; });
  // A screen image (a window's Image) opens full size, cell for cell, in its
  // colours where the record has them.
  const dialog = $('structure-image');
  view.addEventListener('click', event => {
    const picture = event.target.closest?.('[data-image]');
    if (!picture || drawn < 0) return;
    const path = picture.dataset.image.split('.').map(k => (/^\d+$/.test(k) && !['globals', 'heap'].includes(k) ? Number(k) : k));
    const image = valueAt(store.tree(drawn), path);
    if (!image?.fields?.rows) return;
    dialog.querySelector('.sp-dialog-title').textContent = picture.getAttribute('aria-label');
    dialog.querySelector('.sp-image').innerHTML = frameMarkup(image.fields).map(row => `<div>${row}</div>`).join('');
    dialog.showModal?.();
  });
  view.addEventListener('click', event => {
    const choice = event.target.closest?.('[data-choose]');
    if (!choice) return;
    const [name, r, c] = choice.dataset.choose.split(' ');
    const same = look.chosen[name]?.[0] === Number(r) && look.chosen[name]?.[1] === Number(c);
    look.chosen[name] = same ? null : [Number(r), Number(c)];
    draw(drawn);
    view.querySelector(`[data-choose="${name} ${r} ${c}"]`)?.focus();
  });

  const message = text => { const line = $('structure-message'); if (line) line.textContent = text; };
  if (options.tools) {
    $('save-run').addEventListener('click', () => options.tools.saveRun());
    $('save-keys').addEventListener('click', () => options.tools.saveKeys());
    $('copy-link').addEventListener('click', () => {
      const link = options.tools.copyLink();
      message(link === null ? say('linkTooLong') : `${say('copied')} ${link}`);
    });
    $('save-lesson').addEventListener('click', () => options.tools.saveLesson());
  }

  draw(-1);
  // The container carries its panel, for scripts and tests.
  return container.structurePanel = {
    // Says in the panel why the keys of a link were not typed: 'encoding' or 'cannotTake'.
    refuseLink(reason, values) {
      if (options.tools) message(say(reason, values));
      else notes.refuse(reason, values);
    },
    get notes() { return notes.notes; },
    setNotes(given) { notes.set(given); },
    // Steps from to to as a sheet to print, a step a page (notes.js).
    handout(from, to) { return notes.handout(from, to); },
    drawingSvg() { return drawingSvg(view); },
    // Speaks 'hu' or 'en' from now on.
    setLanguage(language) {
      if (!['hu', 'en'].includes(language)) return;
      speak(language);
      applyTexts();
      notes.draw(drawn);
      // A question waiting is asked again in the new words.
      if (working.pending) ask(working.mode, working.pending.index, working.pending.q);
      else draw(drawn);
    },
    addFrame(frame) { store.frames.push(typeof frame === 'string' ? frame : JSON.stringify(frame)); },
    addStep(step) {
      if (typeof step === 'string') store.addStep(step);
      else store.addStep(JSON.stringify(step), step);
      scheduleDraw();
    },
    show,
    present,
    reset() {
      store.reset();
      unpin();
      delete container.dataset.pinned;
      shown = null;
      working.asked = -1;
      working.pending = null;
      awaiting(null);
      for (const mode of modes) $(`${mode.id}-ask`).replaceChildren();
      look.chosen = {};
      draw(-1);
    },
    get steps() { return store.entries.length; },
    get frames() { return store.frames.length; },
    get shown() { return shown; },
    frame(index) { return index < store.frames.length ? JSON.parse(store.frames[index]) : null; },
    // The markup of frame index's 25 rows, as the screen's own, in its colours
    // where the frame has them; null for a frame not come yet.
    frameMarkup(index) { return index < store.frames.length ? frameMarkup(JSON.parse(store.frames[index])) : null; },
    stepText(index) { return store.text(index); },
    runJson(status) { return runDocument(program, store.frames, store.texts(), status, notes.notes); },
    // For the tests and the benchmark: how the steps are kept, and a step drawn now.
    stats() {
      let whole = 0, odd = 0, characters = 0;
      for (const entry of store.entries) {
        if ('whole' in entry) { ++whole; characters += entry.whole.length; }
        characters += weight(entry.changes ?? []);
        if (entry.canonical === false) ++odd;
      }
      return { steps: store.entries.length, whole, notCanonical: odd, characters };
    },
    drawNow(index) { draw(index); },
    // Pins the value at path (an array of keys, as the run document's), or
    // unpins it when it is pinned.
    pin(path) { pin(path); },
  };
}
