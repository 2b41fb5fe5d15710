// The page's half of the web host: shows what the module draws, hands it the
// keys, gives it the directory the programs read files from (files.js), and
// tells how the program ended. The module decides everything the terminal host
// decides.

import { BREAK, NO_KEY, NOT_TAKEN, SHIFT, keyValue as moduleKeyValue, modifiersOf, typedKeys as keysOfText, types } from './keys.js';
import { language, onLanguageChange, t } from './texts.js';

const page = document.body;
const program = page.dataset.program;
const screen = document.getElementById('screen');
const rows = Array.from(screen.children);
const display = document.getElementById('display');
const cursor = document.getElementById('cursor');
const keyboard = document.getElementById('keyboard');
const palette = document.getElementById('palette');
const endBox = document.getElementById('end');
const endMessage = document.getElementById('end-message');
const restartButton = document.getElementById('restart');

// The directory of the pages that have one (files.js), once it is set up. The
// program starts without waiting for it; an open waits. It is set up once: by
// the files panel's script as soon as files.js is in, while the program's
// larger modules may still be on their way, or by an open that comes first.
let directory = null;
let directoryReady = null;

function setUpDirectoryBy(opening) {
  directoryReady ??= opening().then(opened => { directory = opened; })
    .catch(error => console.warn(`${program}: the directory did not load:`, error));
  return directoryReady;
}

export function setUpDirectory(openDirectory) { setUpDirectoryBy(() => openDirectory(page)); }

// The program: its module factory and its WebAssembly, compiled once for every
// run (a restart fetches nothing), or why there is none.
let loaded = null;

let run = null;
let audio = null;
// The module that says which key is which: the newest one loaded, so that keys
// pressed while a new run loads are still the program's.
let keyModule = null;

function newRun() {
  return { module: null, keys: [], waiter: null, sleeper: null, stopRequested: false,
           ended: false, errors: [], frames: 0, taken: 0, typed: [], status: null,
           id: 0, untold: false, answers: [], blocked: false, replay: null, told: 0, waiters: [], patience: null };
}

function setState(state) { screen.dataset.state = state; }

function counted(attribute, value) { screen.dataset[attribute] = String(value); }

// ---------------------------------------------------------------------------
// The calls the module makes (hosts/web_host.cc).

const consolePage = {
  setStyle(css) { palette.textContent = css; },
  async openFile(path) {
    const thisRun = run;
    blocked(thisRun);
    if (page.dataset.files) {
      await setUpDirectoryBy(() => import('./files.js').then(files => files.openDirectory(page)));
    }
    return resumed(thisRun, 'open', directory ? directory.openFile(path) : -2);
  },
  readFile(handle, into) {
    const count = directory.readFile(handle, into);
    answered(run, 'read', count, count > 0 ? into.slice(0, count) : undefined);
    return count;
  },
  closeFile(handle) { directory.closeFile(handle); },
  showRow(row, markup) {
    if (structure.live) structure.live[row - 1] = markup;
    else rows[row - 1].innerHTML = markup;
    reading.changed = true;
  },
  showCursor(x, y, visible, colour) {
    display.style.setProperty('--x', x - 1);
    display.style.setProperty('--y', y - 1);
    cursor.className = 'f' + colour;
    cursor.hidden = !visible;
    reading.cursor = { x, y };
  },
  waitShown() { counted('frames', ++run.frames); },
  takeKey() {
    if (run.stopRequested) return answered(run, 'take', BREAK);
    if (run.keys.length === 0) return answered(run, 'take', NO_KEY);
    counted('keys', ++run.taken);
    return answered(run, 'take', run.keys.shift());
  },
  waitKey() {
    const thisRun = run;
    readAloud();
    focusAtTheFirstScreen();
    const waiting = new Promise(resolve => { thisRun.waiter = resolve; });
    const waiter = thisRun.waiter;
    blocked(thisRun);
    whenStepsTold(thisRun, () => { if (thisRun.waiter === waiter) setState('waiting'); });
    afterTheScreen(thisRun);
    settled();
    return waiting.then(key => resumed(thisRun, 'wait', key));
  },
  sleep(milliseconds) {
    const thisRun = run;
    showLines();
    const pause = new Promise(resolve => {
      const timer = setTimeout(() => { thisRun.sleeper = null; resolve(0); }, milliseconds);
      thisRun.sleeper = { resolve, timer };
    });
    blocked(thisRun);
    afterTheScreen(thisRun);
    return pause.then(outcome => resumed(thisRun, 'sleep', outcome));
  },
  beep() {
    if (!navigator.userActivation?.hasBeenActive || !window.AudioContext) return;
    audio ??= new AudioContext();
    const tone = audio.createOscillator(), volume = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = 800;
    volume.gain.value = 0.05;
    tone.connect(volume).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.15);
  },
  finished() { cursor.hidden = true; },
  // The JSON of a frame and of a step, as a view of the module's memory: read
  // at once, before the module runs on.
  frame(bytes) { toThePanel('addFrame', jsonDecoder.decode(bytes)); },
  step(bytes) { toThePanel('addStep', jsonDecoder.decode(bytes)); },
};

// ---------------------------------------------------------------------------
// The frames and steps of a run are told by a second instance of the module,
// in a worker (step-replay.js), which runs the same run from every answer this
// page gives its own instance: so the page's instance describes nothing, and
// its screens come as soon as they would without the panel. The answers go
// over a part at a time, each part ending where the page's instance waits (the
// replay's instance cannot wait in the calls between). One worker serves every
// run of the page, so that a new run fetches nothing.
//
// What waits for the steps (a wait's data-state, the panel's coming, a run
// saved, a link's step) waits for the replay to catch up with the page's
// instance, but never for ever: a worker that fails to load, errs, goes
// otherwise than the page's run, or says nothing for REPLAY_PATIENCE while it
// is waited for is given up. The run is then replayed by the page itself from
// its answers (the steps already told are not told again), and the runs after
// it tell their own steps, as they do where there are no workers. Should that
// replay fail too, the panel keeps the steps told so far, #structure carries
// data-steps-incomplete, and the page goes on.
//
// The patience: the replay does what the page's instance does and describes
// the steps besides, some milliseconds for eventsim's first screen (its whole
// simulation); 5 s of silence is a replay that is stuck, or a machine so
// loaded that the page telling the steps is no worse. Given up too soon, the
// steps are the same, only told on the page's thread.
const REPLAY_PATIENCE = 5000;
const workers = typeof Worker === 'function';
// Whether the worker failed (the runs after that tell their own steps).
let workerFailed = false;
let runsStarted = 0;
const untoldSteps = { ...consolePage };
delete untoldSteps.frame;
delete untoldSteps.step;

function answered(thisRun, kind, value, bytes) {
  if (thisRun.untold) thisRun.answers.push(bytes === undefined ? [kind, value] : [kind, value, bytes]);
  return value;
}

// The page's instance waits from here until its answer: everything it was
// given up to now goes over, a whole part.
function blocked(thisRun) {
  thisRun.blocked = true;
  sendAnswers(thisRun);
}

function resumed(thisRun, kind, value) {
  thisRun.blocked = false;
  return answered(thisRun, kind, value);
}

function sendAnswers(thisRun) {
  const replay = thisRun.replay;
  if (!replay?.give || replay.over || !thisRun.blocked || replay.sent === thisRun.answers.length) return;
  const part = thisRun.answers.slice(replay.sent);
  replay.sent = thisRun.answers.length;
  replay.give(part);
}

// Started once a run has shown its first screen, so that it costs that screen
// nothing; what starts and watches the replays comes with step-replay.js then.
function afterTheScreen(thisRun) {
  panelAfterTheScreen();
  if (!thisRun.untold || thisRun.replayAsked) return;
  thisRun.replayAsked = true;
  setTimeout(() => {
    if (run !== thisRun) return;
    replaysLoaded().then(replays => { if (run === thisRun && !thisRun.givenUp) replays.start(thisRun); },
                         error => giveUp(thisRun, `step-replay.js did not load: ${error?.message ?? error}`));
  });
}

let replaysLoading = null;
let replays = null;
function replaysLoaded() {
  replaysLoading ??= import('./step-replay.js').then(({ replaysFor }) => replays = replaysFor({
    program, loaded, current: () => run, toThePanel, sendAnswers, progress,
    incomplete: thisRun => { if (run === thisRun) structureBox.dataset.stepsIncomplete = ''; },
  }));
  return replaysLoading;
}

// A run whose replay never started, or never answered: the steps told so far
// are all it gets, and the runs after it tell their own.
function giveUp(thisRun, why) {
  if (thisRun.givenUp) return;
  thisRun.givenUp = true;
  workerFailed = true;
  console.warn(`${program}: the steps' replay was given up:`, why);
  if (run === thisRun) structureBox.dataset.stepsIncomplete = '';
  progress(thisRun);
}

// Whether every step of the run so far is told: the replay has taken every
// answer given and waits for the next, or its run is over.
function stepsToldNow(thisRun) {
  if (!thisRun?.untold || thisRun.dropped || thisRun.givenUp) return true;
  const replay = thisRun.replay;
  return replay !== null && (replay.over || replay.taken >= thisRun.answers.length);
}

// Resolved once that is so.
function stepsTold(thisRun = run) {
  if (!thisRun) return Promise.resolve();
  return new Promise(resolve => {
    if (stepsToldNow(thisRun)) return resolve();
    thisRun.waiters.push(resolve);
    progress(thisRun);
  });
}

// What waits is let go once the steps are told; while something waits, the
// replay has REPLAY_PATIENCE to say something.
function progress(thisRun) {
  clearTimeout(thisRun.patience);
  thisRun.patience = null;
  if (stepsToldNow(thisRun)) {
    const waiters = thisRun.waiters;
    thisRun.waiters = [];
    for (const resolve of waiters) resolve();
    return;
  }
  if (thisRun.waiters.length === 0) return;
  thisRun.patience = setTimeout(() => {
    thisRun.patience = null;
    const why = `it said nothing for ${REPLAY_PATIENCE / 1000} s`;
    if (thisRun.replay) thisRun.replay.failed(why);
    else giveUp(thisRun, why);
  }, REPLAY_PATIENCE);
}

// #screen's data-state says "waiting" (or "ended") once the panel, where it is
// there, has every step up to the wait: at once at the first screen, which
// comes before the panel.
function whenStepsTold(thisRun, then) {
  if (!structure.panel || stepsToldNow(thisRun)) then();
  else stepsTold(thisRun).then(then);
}

// The key box has the focus from the start: autofocus gives it at the page's
// first rendering, without laying the page out while it is still loading. A
// first screen that comes before that rendering gives it then, unless the
// visitor has put the focus somewhere already.
let focusGiven = false;
function focusAtTheFirstScreen() {
  if (focusGiven) return;
  focusGiven = true;
  // In another page's frame the focus stays where the visitor has it there.
  if (document.activeElement === document.body && window.parent === window) keyboard.focus({ preventScroll: true });
}

function deliver(key) {
  if (structure.panel && structure.panel.shown !== null) structure.panel.present();
  if (!run || run.ended) return;
  run.typed.push(key);
  if (run.waiter) {
    const resolve = run.waiter;
    run.waiter = null;
    counted('keys', ++run.taken);
    setState('running');
    resolve(key);
  } else {
    run.keys.push(key);
  }
}

function requestStop() {
  if (!run || run.ended) return;
  run.stopRequested = true;
  if (run.waiter) {
    const resolve = run.waiter;
    run.waiter = null;
    setState('running');
    resolve(BREAK);
  } else if (run.sleeper) {
    clearTimeout(run.sleeper.timer);
    const { resolve } = run.sleeper;
    run.sleeper = null;
    resolve(BREAK);
  }
}

// ---------------------------------------------------------------------------
// Keys: characters come from input events (any layout, dead keys, input
// methods, pasting), the other keys from keydown.

// The module's value for a browser key, or NOT_TAKEN before any module has loaded.
const keyValue = (key, code, modifiers) => moduleKeyValue(keyModule, key, code, modifiers);

function typeText(text) {
  for (const { character, value } of keysOfText(keyModule, text)) {
    if (value !== 13) reading.typed += character;
    deliver(value);
  }
}

// Until the first module has loaded, what is typed waits in the box.
function takeTypedText() {
  if (!keyModule) return;
  const text = keyboard.value;
  keyboard.value = '';
  typeText(text);
}

function somethingSelected() { return String(getSelection()) !== ''; }

// Handles a key for the program; false when the key is left to the browser.
function programKey(event) {
  const value = keyValue(event.key, event.code, modifiersOf(event));
  if (value === NOT_TAKEN) return false;
  // Ctrl-C copies what is selected, and only breaks when nothing is.
  if (value === BREAK && somethingSelected()) return false;
  event.preventDefault();
  if (value === BREAK) requestStop();
  else if (value !== NO_KEY) deliver(value);
  return true;
}

// Once the program has ended the keys are the page's again (Tab and Shift-Tab
// move the focus), but for Enter, which starts it again.
function restartKey(event) {
  if (!run?.ended || event.key !== 'Enter' || modifiersOf(event) & ~SHIFT) return false;
  event.preventDefault();
  restart();
  return true;
}

function onKeyDown(event) {
  if (event.isComposing || event.keyCode === 229) return;
  if (restartKey(event) || run?.ended) return;
  programKey(event);
}
keyboard.addEventListener('keydown', onKeyDown);
// Some touch keyboards send no keydown for their Backspace, only this.
keyboard.addEventListener('beforeinput', event => {
  if (event.inputType !== 'deleteContentBackward' || event.isComposing) return;
  const value = keyValue('Backspace');
  if (value === NOT_TAKEN) return;
  event.preventDefault();
  deliver(value);
});
keyboard.addEventListener('input', event => { if (!event.isComposing) takeTypedText(); });
keyboard.addEventListener('compositionend', takeTypedText);

// A key pressed while nothing that takes keys has the focus still goes to the
// program, but for Tab on a part of the page the focus goes through (the
// structure's view), which moves it on. Only a key that types brings the focus
// back to the key box: moving it would clear a selection, which must outlive
// Ctrl, Shift and Cmd-C.
document.addEventListener('keydown', event => {
  if (event.target === keyboard || event.target.closest?.('input, textarea, select, button, a, [contenteditable]')) return;
  if (event.key === 'Tab' && event.target.closest?.('[tabindex]:not([tabindex="-1"])')) return;
  if (event.isComposing || restartKey(event) || run?.ended) return;
  if (types(event)) {
    keyboard.focus();
    return;
  }
  if (programKey(event) && !somethingSelected()) keyboard.focus();
});
// A click on the screen gives it the keys (and a touch screen its keyboard),
// unless it selected text to copy.
display.addEventListener('click', () => {
  if (!somethingSelected()) keyboard.focus();
});

// A touch key leaves the focus where it was, so that tapping one does not
// bring up the system keyboard; from the keyboard it is an ordinary button.
for (const button of document.querySelectorAll('#touch-keys button')) {
  const press = () => {
    const value = keyValue(button.dataset.key);
    if (value >= 0) deliver(value);
  };
  button.addEventListener('pointerdown', event => {
    event.preventDefault();
    press();
  });
  button.addEventListener('click', event => { if (event.detail === 0) press(); });
}

// ---------------------------------------------------------------------------
// Reading aloud: the screen as 25 lines of text for screen readers, without the
// box drawing and the blanks, and what changed since the program last waited
// said through a polite live region. What the program only echoes of the
// characters typed is left to the screen reader, which says them as typed.

const screenLines = document.getElementById('screen-lines');
const lines = rows.map(() => screenLines.appendChild(document.createElement('div')));
const cursorPlace = document.getElementById('cursor-place');
const announcer = document.getElementById('announce');
const reading = { changed: false, cursor: null, typed: '', said: rows.map(() => '') };

function readable(text) {
  return text.replace(/[\u2500-\u259f\u25a0]/g, ' ').replace(/\s+/g, ' ').trim();
}

// Where after differs from before: [start, end) of after, empty when it only lost text.
function difference(before, after) {
  const shorter = Math.min(before.length, after.length);
  let start = 0;
  while (start < shorter && before[start] === after[start]) ++start;
  let same = 0;
  while (same < shorter - start && before.at(-1 - same) === after.at(-1 - same)) ++same;
  let stop = after.length - same;
  while (start < stop && after[start] === ' ') ++start;
  while (stop > start && after[stop - 1] === ' ') --stop;
  return [start, stop];
}

function wholeWords(text, [start, stop]) {
  while (start > 0 && text[start - 1] !== ' ') --start;
  while (stop < text.length && text[stop] !== ' ') ++stop;
  return text.slice(start, stop);
}

function say(parts, ending) {
  const said = parts.map(part => {
    const line = document.createElement('p');
    line.lang = 'hu';
    line.textContent = part;
    return line;
  });
  if (ending) {
    const line = document.createElement('p');
    line.textContent = ending;
    said.push(line);
  }
  if (said.length) announcer.replaceChildren(...said);
}

// The lines follow the screen at every wait and pause; they are said only at waits.
function showLines() {
  if (!reading.changed) return;
  reading.changed = false;
  rows.forEach((row, y) => {
    const text = readable(row.textContent);
    if (lines[y].textContent !== text) lines[y].textContent = text;
  });
}

function readAloud(ending) {
  showLines();
  const changes = [];
  lines.forEach((line, y) => {
    const text = line.textContent;
    if (text === reading.said[y]) return;
    const range = difference(reading.said[y], text);
    if (range[1] > range[0]) changes.push({ text, range });
    reading.said[y] = text;
  });
  if (reading.cursor && !cursor.hidden) {
    cursorPlace.textContent = t('page.cursor', { row: reading.cursor.y, column: reading.cursor.x });
  }
  const echoed = changes.map(({ text, range }) => text.slice(...range)).join('');
  const onlyEcho = echoed !== '' && echoed.toLowerCase() === readable(reading.typed).toLowerCase();
  reading.typed = '';
  say(onlyEcho ? [] : changes.map(({ text, range }) => wholeWords(text, range)), ending);
}

function forgetReading() {
  reading.said.fill('');
  reading.typed = '';
  reading.cursor = null;
  for (const line of lines) line.textContent = '';
  cursorPlace.textContent = '';
}

// ---------------------------------------------------------------------------
// The screen's tools: full screen, colours readable on every background, and
// the screen's text on the clipboard as the piped mode writes a frame.

const consoleBox = document.querySelector('.console');
const fullScreenButton = document.getElementById('full-screen');
const contrastButton = document.getElementById('high-contrast');
const copyButton = document.getElementById('copy-screen');
const toolStatus = document.getElementById('tool-status');
const CONTRAST = 'contrast';

// The way from the screen to the controls after it, Tab being the program's:
// the first control there that shows takes the focus (their group, where none shows).
document.getElementById('to-controls').addEventListener('click', () => {
  const first = [...document.querySelectorAll('#controls button')].find(button => button.getClientRects().length > 0);
  (first ?? document.getElementById('controls')).focus();
});

// A tool clicked with the mouse hands the keys back to the running program;
// one pressed from the keyboard keeps the focus where the visitor put it.
function backToTheProgram(event) {
  if (event.detail > 0 && !run?.ended) keyboard.focus();
}

for (const link of document.querySelectorAll('a[data-language]')) link.addEventListener('click', backToTheProgram);

if (!consoleBox.requestFullscreen) fullScreenButton.hidden = true;
fullScreenButton.addEventListener('click', async event => {
  try {
    if (document.fullscreenElement) await document.exitFullscreen();
    else await consoleBox.requestFullscreen();
  } catch {}
  backToTheProgram(event);
});
document.addEventListener('fullscreenchange', () => {
  fullScreenButton.setAttribute('aria-pressed', String(document.fullscreenElement === consoleBox));
});

function setContrast(high) {
  document.documentElement.classList.toggle('high-contrast', high);
  contrastButton.setAttribute('aria-pressed', String(high));
}
let chosenContrast = null;
try { chosenContrast = localStorage.getItem(CONTRAST); } catch {}
setContrast(chosenContrast ? chosenContrast === 'high' : matchMedia('(prefers-contrast: more)').matches);
contrastButton.addEventListener('click', event => {
  backToTheProgram(event);
  const high = contrastButton.getAttribute('aria-pressed') !== 'true';
  setContrast(high);
  try { localStorage.setItem(CONTRAST, high ? 'high' : 'normal'); } catch {}
});

// The 25 rows, trailing blanks trimmed, each ended by a line break.
function screenText() {
  return rows.map(row => row.textContent.replace(/ +$/, '') + '\n').join('');
}

copyButton.addEventListener('click', async event => {
  backToTheProgram(event);
  try {
    await navigator.clipboard.writeText(screenText());
    toolStatus.textContent = t('page.copied');
  } catch {
    toolStatus.textContent = t('page.copyFailed');
  }
});

// A file dropped on a page would replace the page; the files panel takes it
// where there is one (files.js).
document.addEventListener('dragover', event => event.preventDefault());
document.addEventListener('drop', event => event.preventDefault());

// The structure beside the screen (panel/panel.js and the layout, loaded after the first
// screen): the steps the module marks, a step control that shows a past step's
// screen in #screen, the run and the keys to save, and #keys= links.

const structure = { panel: null, pending: [], next: 0, replaying: false, loading: null, asked: false, live: null, link: null, notes: null };
const jsonDecoder = new TextDecoder();
const structureBox = document.getElementById('structure');
let linkKeys = null;
let onSettled = null;

function loadStructure() {
  structure.loading ??= (async () => {
    const style = document.createElement('link');
    style.rel = 'stylesheet';
    style.href = 'structure.css';
    document.head.append(style);
    // The panel's modules and this program's layout only (the page names it:
    // NAME/layout.js); a page that names none has every value drawn the
    // generic way. The panel's words in the page's language are fetched beside
    // them, not once the panel's modules have run.
    const [{ create }, layout, link, notes] = await Promise.all([
      import('./panel/panel.js'), page.dataset.layout ? import(`./${page.dataset.layout}`) : null, import('./panel/link.js'),
      import('./panel/notes.js'), import(`./panel/words.${language}.js`)]);
    structure.link = link;
    structure.notes = notes;
    // The panel comes with the steps up to the screen shown (at the first
    // screen the replay may still be telling them), as a wait's state says.
    await stepsTold();
    structure.panel = create(structureBox, {
      program, layout: layout?.default, screen: display, onView: showStep, language,
      tools: { saveRun, saveKeys, copyLink, saveLesson },
    });
    // The steps marked before the panel came (eventsim's whole simulation)
    // are taken a slice at a time, so that a key pressed meanwhile is not kept
    // waiting (slices of 4 ms: behind 10 ms ones and the drawing after them
    // WebKit answered a key 14 to 28 ms late); what the module marks meanwhile queues behind them, a new run
    // (a fresh queue) drops the rest, and a run saved meanwhile takes the rest
    // at once (takeTheRest).
    structure.replaying = true;
    structureBox.dataset.taking = '';
    structure.next = 0;
    while (structure.next < structure.pending.length) {
      const until = performance.now() + 4;
      while (structure.next < structure.pending.length && performance.now() < until) {
        const [call, json] = structure.pending[structure.next++];
        structure.panel[call](json);
      }
      if (structure.next < structure.pending.length) await new Promise(resolve => setTimeout(resolve));
    }
    structure.pending = [];
    structure.replaying = false;
    delete structureBox.dataset.taking;
  })();
  return structure.loading;
}

// Given to the panel where it is there and has taken everything before, kept
// in order otherwise.
function toThePanel(call, json) {
  if (structure.panel && !structure.replaying) structure.panel[call](json);
  else structure.pending.push([call, json]);
}

// Loaded once the module has shown a screen (at its first wait, pause or end),
// not while it loads: a program may run long before that (eventsim's whole
// simulation), and the steps it marks meanwhile wait in structure.pending.
function panelAfterTheScreen() {
  if (structure.asked) return;
  structure.asked = true;
  setTimeout(() => loadStructure().catch(error => console.warn(`${program}: the structure panel did not load:`, error)));
}

// A character typed on the panel's buttons and slider is the program's: it
// goes to the keys (which returns to the present); the panel keeps the keys
// that work its controls.
structureBox.addEventListener('keydown', event => {
  if (event.key.length === 1 && event.key !== ' ' && !event.ctrlKey && !event.altKey && !event.metaKey) keyboard.focus();
});

// A past step shows its frame; what the module draws meanwhile is kept for the present.
function showStep(step, frame) {
  if (step === null) {
    if (structure.live) structure.live.forEach((markup, i) => { rows[i].innerHTML = markup; });
    structure.live = null;
    delete screen.dataset.view;
    return;
  }
  structure.live ??= rows.map(row => row.innerHTML);
  // The frame cell for cell, at the screen's size, in its own colours.
  const shown = structure.panel.frameMarkup(frame);
  rows.forEach((row, i) => { row.innerHTML = shown ? shown[i] : structure.live[i]; });
  screen.dataset.view = 'past';
}

function download(name, bytes, type) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// The keys typed into this run so far, as the module's key values.
export function typedKeys() { return run ? [...run.typed] : []; }
// The bytes piped mode reads for key values, by the running module's codec.
export function keyBytes(values) { return pipedBytes(keyModule, values); }

// What still waits to be taken, taken at once: a run saved meanwhile is whole.
function takeTheRest() {
  while (structure.replaying && structure.next < structure.pending.length) {
    const [call, json] = structure.pending[structure.next++];
    structure.panel[call](json);
  }
}

async function saveRun() {
  await stepsTold();
  takeTheRest();
  download(`${program}-run.json`, structure.panel.runJson(run.ended ? run.status : null), 'application/json');
}
// The keys as piped mode reads them, and back, by the module's own codec
// (hosts/web_keys.h); null for bytes some of which make no key.
function pipedBytes(module, values) {
  const bytes = [];
  for (const value of values) for (let i = 0, n = module._web_piped_length(value); i < n; ++i) bytes.push(module._web_piped_byte(value, i));
  return new Uint8Array(bytes);
}
function pipedKeys(module, bytes) {
  module._web_unpiped_clear();
  for (const byte of bytes) module._web_unpiped_add(byte);
  const count = module._web_unpiped_decode();
  return count < 0 ? null : Array.from({ length: count }, (_, i) => module._web_unpiped_key(i));
}
// For scripts and tests: the codec of the module running.
keyboard.keyCodec = { bytes: values => pipedBytes(keyModule, values), keys: bytes => pipedKeys(keyModule, bytes) };

function saveKeys() { download(`${program}.keys`, pipedBytes(keyModule, run.typed), 'application/octet-stream'); }
// A link of the run, its notes and the step shown; one longer than a link
// safely is (LINK_LENGTH) is saved as a lesson file instead, and gives null.
const LINK_LENGTH = 8000;
function copyLink() {
  const step = structure.panel.shown;
  const notes = structure.panel.notes;
  const link = location.href.replace(/#.*$/, '') + '#keys=' + structure.link.encodeKeys(pipedBytes(keyModule, run.typed)) +
               (notes.length ? '&notes=' + structure.notes.encodeNotes(notes) : '') + (step === null ? '' : '&step=' + step);
  if (link.length > LINK_LENGTH) {
    saveLesson();
    return null;
  }
  navigator.clipboard?.writeText(link).catch(() => {});
  return link;
}
// NAME-lesson.json: the keys typed, as a link writes them, and the notes.
function saveLesson() {
  const keys = structure.link.encodeKeys(pipedBytes(keyModule, run.typed));
  download(`${program}-lesson.json`, structure.notes.lessonText(program, keys, structure.panel.notes), 'application/json');
}

// A lesson file opened (from the files panel, or dropped on the page): its
// keys typed into a new run, its notes in place of the notes. A file that is
// no lesson of this program is said so and changes nothing.
async function openLesson(file) {
  try {
    await loadStructure();
  } catch (error) {
    console.warn(`${program}: the structure panel did not load, so the lesson was not opened:`, error);
    return;
  }
  const lesson = structure.notes.readLesson(await file.text().catch(() => ''), program);
  const bytes = lesson.error || lesson.keys === null ? null : structure.link.decodeKeys(lesson.keys);
  if (lesson.error || (lesson.keys !== null && !bytes)) {
    structure.panel.refuseLink(lesson.error ?? 'lessonBroken', { name: file.name, program: lesson.program });
    return;
  }
  structure.panel.setNotes(lesson.notes);
  structure.panel.refuseLink('lessonOpened', { name: file.name, n: lesson.notes.length });
  if (bytes === null) return;
  typeLinkKeys(bytes, undefined);
  restart();
}
const isLesson = file => /-lesson\.json$/i.test(file.name);
// Dropped on the page, a lesson is the page's to open, not a file for the
// program (files.js takes the rest).
document.addEventListener('drop', event => {
  const files = [...(event.dataTransfer?.files ?? [])];
  if (!files.some(isLesson)) return;
  event.preventDefault();
  event.stopPropagation();
  for (const file of files.filter(isLesson)) openLesson(file);
}, true);
// Chosen in the files panel (files.js hands it over).
document.addEventListener('lesson-file', event => openLesson(event.detail));

function settled() {
  if (run.keys.length === 0 && onSettled) {
    const then = onSettled;
    onSettled = null;
    stepsTold().then(() => setTimeout(then));
  }
}

// NAME.html#keys=K&notes=…&step=N: the notes put in place, the keys typed
// into the new run, then step N shown. Notes that are not notes are said so,
// and the keys are typed all the same.
// A page may carry a lesson (a course site's package: <script
// type="application/json" id="page-lesson">): its notes are taken, and its
// keys unless the address gives keys (a student who comes back to a run).
async function followLink() {
  const match = /^#keys=([^&]*)(?:&notes=([^&]*))?(?:&step=(\d+))?$/.exec(location.hash);
  const carried = document.getElementById('page-lesson');
  if (!match && !carried) return;
  try {
    await loadStructure();
  } catch (error) {
    console.warn(`${program}: the structure panel did not load, so the link's keys were not typed:`, error);
    return;
  }
  const lesson = carried && structure.notes.readLesson(carried.textContent, program);
  const lessonKeys = lesson && !lesson.error && lesson.keys !== null ? structure.link.decodeKeys(lesson.keys) : null;
  if (lesson?.error || (lesson?.keys && !lessonKeys)) {
    structure.panel.refuseLink(lesson.error ?? 'lessonBroken', { name: `${program}-lesson.json`, program: lesson.program });
  } else if (lesson) {
    structure.panel.setNotes(lesson.notes);
  }
  if (!match) {
    if (lessonKeys) typeLinkKeys(lessonKeys, undefined);
    return;
  }
  if (match[2] !== undefined) {
    const notes = structure.notes.decodeNotes(match[2]);
    if (notes) structure.panel.setNotes(notes);
    else structure.panel.refuseLink('notesEncoding');
  }
  typeLinkKeys(structure.link.decodeKeys(match[1]), match[3]);
}

// The keys of a link or a lesson, typed into the run that starts next, then
// the step shown (when given).
function typeLinkKeys(bytes, step) {
  linkKeys = module => {
    linkKeys = null;
    const values = bytes && pipedKeys(module, bytes);
    const refused = !bytes ? 'encoding' : !values || values.some(value => !module._web_takes(value)) ? 'cannotTake' : null;
    if (refused) {
      structure.panel.refuseLink(refused);
      return;
    }
    if (step !== undefined) onSettled = () => structure.panel.show(Number(step));
    for (const value of values) deliver(value);
  };
}

// ---------------------------------------------------------------------------
// A run: the module is made afresh each time, main is called so that both its
// return and exit() come back here, and the end is shown under the screen.

// How the run ended, in words: kept so that a change of language says it again.
function endText(ending) {
  if (ending.loadFailed) return t(location.protocol === 'file:' ? 'end.loadFailedFile' : 'end.loadFailed');
  if (ending.status === undefined) return t('end.crashed', { detail: ending.detail });
  const { status, error, stopped, errors } = ending;
  return status === 0 ? t('end.normal')
    : error ? t('end.runtimeError', { error, status })
    : status === 130 && stopped ? t('end.stopped')
    : t('end.status', { status }) + (errors.length ? ' ' + errors.join(' ') : '');
}

function end(status, detail, loadFailed = false) {
  run.ended = true;
  directory?.closeAll();
  cursor.hidden = true;
  run.ending = { status, detail, loadFailed, stopped: run.stopRequested, errors: run.errors,
                 error: run.errors.find(line => line.startsWith('Runtime error ')) };
  if (status !== undefined) screen.dataset.exit = String(status);
  endMessage.textContent = endText(run.ending);
  run.status = status ?? null;
  const thisRun = run;
  // A module that did not load has no steps to tell.
  if (loadFailed) thisRun.untold = false;
  blocked(thisRun);
  whenStepsTold(thisRun, () => { if (run === thisRun) setState('ended'); });
  endBox.hidden = false;
  readAloud(endMessage.textContent);
  if (!loadFailed) afterTheScreen(thisRun);
  settled();
}

function ended(outcome) {
  if (outcome?.name === 'ExitStatus') end(outcome.status);
  else end(undefined, outcome?.message ?? String(outcome));
}

// The page's script hands over the program as soon as its modules are in: the
// WebAssembly as a string of one character a byte (NAME.wasm.js), compiled
// here at once and run to its first screen in the same go (but for the files
// it opens), so that the browser does nothing else in between.
export function startProgram(createProgram, wasmText) {
  try {
    const bytes = new Uint8Array(wasmText.length);
    for (let i = 0; i < bytes.length; ++i) bytes[i] = wasmText.charCodeAt(i);
    loaded = { createProgram, wasm: new WebAssembly.Module(bytes) };
  } catch (error) {
    loaded = { error };
  }
  followLink().finally(start);
}

// Called once the page's script has had its turn: where the program's modules
// did not load, it never did, and the page says so.
export function endUnlessStarted() {
  if (loaded) return;
  loaded = { error: new Error('the program\'s modules did not load') };
  start();
}

async function start() {
  // What waits for the steps of the run before is let go: they are dropped.
  if (run) {
    run.dropped = true;
    progress(run);
  }
  run = newRun();
  const thisRun = run;
  thisRun.id = ++runsStarted;
  thisRun.untold = workers && !workerFailed && !replays?.workerFailed && !loaded.error;
  delete structureBox.dataset.stepsIncomplete;
  structure.panel?.reset();
  structure.pending = [];
  structure.next = 0;
  for (const row of rows) row.textContent = '';
  forgetReading();
  delete screen.dataset.exit;
  counted('frames', 0);
  counted('keys', 0);
  setState('running');
  endBox.hidden = true;
  try {
    if (loaded.error) throw loaded.error;
    const { createProgram, wasm } = loaded;
    // Made at once, not as a promise: nothing comes between the page and the
    // program's start. A module that does not fit the factory's imports fails
    // the run here rather than leave it waiting.
    thisRun.module = await new Promise((resolve, reject) => {
      createProgram({
        instantiateWasm(imports, receive) {
          try {
            receive(new WebAssembly.Instance(wasm, imports), wasm);
          } catch (error) {
            reject(error);
          }
          return {};
        },
        consolePage: thisRun.untold ? untoldSteps : consolePage,
        noInitialRun: true,
        print: () => {},
        printErr: line => thisRun.errors.push(line),
      }).then(resolve, reject);
    });
  } catch (error) {
    // What went wrong is for the developer's console; the page says it for a person.
    console.warn(`${program}: the module did not load:`, error);
    end(undefined, undefined, true);
    return;
  }
  const module = thisRun.module;
  keyModule = module;
  takeTypedText();
  linkKeys?.(module);
  try {
    const status = await module.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true });
    // main returned: end the way a native program does, through exit.
    module._exit(status);
    end(status);
  } catch (outcome) {
    ended(outcome);
  }
}

onLanguageChange(chosen => {
  if (run?.ending) endMessage.textContent = endText(run.ending);
  structure.panel?.setLanguage(chosen);
});

// A program that did not load is tried again by loading the page again.
function restart() {
  if (loaded.error) {
    location.reload();
    return;
  }
  start();
  keyboard.focus();
}

restartButton.addEventListener('click', restart);
