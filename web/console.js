// The page's half of the web host: shows what the module draws, hands it the
// keys, keeps the directory the programs read files from, and tells how the
// program ended. The module decides everything the terminal host decides.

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
const fileList = document.getElementById('files');
const filePicker = document.getElementById('file-picker');

// The module's answers for a key (console/host/web_keys.h): a value to hand it,
// Ctrl-C, a key it takes with nothing to hand, or a key left to the browser.
const BREAK = -1, NO_KEY = -2, NOT_TAKEN = -3;
const CTRL = 1, ALT = 2, META = 4;
const NAME_BYTES = 64;
const HOME = '/home/web_user';

// The current directory of filelist and eventsim: name -> bytes. It outlives a
// run, so that a restart sees the files added before it.
const directory = new Map();

let run = null;
let audio = null;
// The module that says which key is which: the newest one loaded, so that keys
// pressed while a new run loads are still the program's.
let keyModule = null;

function newRun() {
  return { module: null, fs: null, keys: [], waiter: null, sleeper: null, stopRequested: false,
           ended: false, errors: [], frames: 0, taken: 0, typed: [], status: null };
}

function setState(state) { screen.dataset.state = state; }

function counted(attribute, value) { screen.dataset[attribute] = String(value); }

// ---------------------------------------------------------------------------
// The calls the module makes (console/host/web_host.cc).

const consolePage = {
  setStyle(css) { palette.textContent = css; },
  setUpFiles(fs) {
    run.fs = fs;
    fs.chdir(HOME);
    for (const [name, bytes] of directory) writeFile(fs, name, bytes);
  },
  showRow(row, markup) {
    if (structure.live) structure.live[row - 1] = markup;
    else rows[row - 1].innerHTML = markup;
  },
  showCursor(x, y, visible, colour) {
    display.style.setProperty('--x', x - 1);
    display.style.setProperty('--y', y - 1);
    cursor.className = 'f' + colour;
    cursor.hidden = !visible;
  },
  waitShown() {
    counted('frames', ++run.frames);
    if (!structure.loading) setTimeout(loadStructure);
  },
  takeKey() {
    if (run.stopRequested) return BREAK;
    if (run.keys.length === 0) return NO_KEY;
    counted('keys', ++run.taken);
    return run.keys.shift();
  },
  waitKey() {
    setState('waiting');
    settled();
    return new Promise(resolve => { run.waiter = resolve; });
  },
  sleep(milliseconds) {
    return new Promise(resolve => {
      const timer = setTimeout(() => { run.sleeper = null; resolve(0); }, milliseconds);
      run.sleeper = { resolve, timer };
    });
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
  frame(json) { structure.panel ? structure.panel.addFrame(json) : structure.pending.push(['addFrame', json]); },
  step(json) { structure.panel ? structure.panel.addStep(json) : structure.pending.push(['addStep', json]); },
};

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
function keyValue(key, code = '', modifiers = 0) {
  if (!keyModule) return NOT_TAKEN;
  const names = keyModule._web_key_names();
  keyModule.stringToUTF8(key, names, NAME_BYTES);
  keyModule.stringToUTF8(code, names + NAME_BYTES, NAME_BYTES);
  return keyModule._web_key_down(modifiers);
}

function typeText(text) {
  for (const character of text.replace(/\r\n?/g, '\n')) {
    const value = keyModule._web_typed(character.codePointAt(0));
    if (value !== NO_KEY) deliver(value);
  }
}

// Until the first module has loaded, what is typed waits in the box.
function takeTypedText() {
  if (!keyModule) return;
  const text = keyboard.value;
  keyboard.value = '';
  typeText(text);
}

function onKeyDown(event) {
  if (event.isComposing || event.keyCode === 229) return;
  const value = keyValue(event.key, event.code,
                         (event.ctrlKey ? CTRL : 0) | (event.altKey ? ALT : 0) | (event.metaKey ? META : 0));
  if (value === NOT_TAKEN) return;
  if (value === BREAK) {
    // Ctrl-C copies what is selected.
    if (String(getSelection())) return;
    event.preventDefault();
    requestStop();
    return;
  }
  event.preventDefault();
  if (value !== NO_KEY) deliver(value);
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

// A key pressed while something else on the page has the focus still goes to
// the program, unless that something takes typing itself.
document.addEventListener('keydown', event => {
  if (event.target === keyboard || event.target.closest?.('input, textarea, select, button, a')) return;
  keyboard.focus();
  onKeyDown(event);
});
// A click on the screen gives it the keys (and a touch screen its keyboard),
// unless it selected text to copy.
display.addEventListener('click', () => {
  if (!String(getSelection())) keyboard.focus();
});

for (const button of document.querySelectorAll('#touch-keys button')) {
  button.addEventListener('pointerdown', event => {
    event.preventDefault();
    const value = keyValue(button.dataset.key);
    if (value >= 0) deliver(value);
    keyboard.focus();
  });
}

// ---------------------------------------------------------------------------
// Files: the samples that come with the site, then whatever the visitor adds.
// Nothing leaves the visitor's machine.

function writeFile(fs, name, bytes) {
  const parts = name.split('/');
  let path = HOME;
  for (const part of parts.slice(0, -1)) {
    path += '/' + part;
    if (!fs.analyzePath(path).exists) fs.mkdir(path);
  }
  fs.writeFile(HOME + '/' + name, bytes);
}

function showFiles() {
  if (!fileList) return;
  fileList.replaceChildren(...[...directory.keys()].sort().map(name => {
    const item = document.createElement('li');
    item.textContent = name;
    return item;
  }));
}

async function loadSamples() {
  if (!page.dataset.files) return;
  const names = await (await fetch(page.dataset.files)).json();
  const base = new URL(page.dataset.files, location.href);
  await Promise.all(names.map(async name => {
    const response = await fetch(new URL(name, base));
    if (!response.ok) throw new Error(`the sample ${name} could not be loaded`);
    directory.set(name, new Uint8Array(await response.arrayBuffer()));
  }));
  showFiles();
}

async function addFiles(files) {
  for (const file of files) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    directory.set(file.name, bytes);
    if (run?.fs && !run.ended) writeFile(run.fs, file.name, bytes);
  }
  showFiles();
}

filePicker?.addEventListener('change', async () => {
  await addFiles(filePicker.files);
  filePicker.value = '';
  keyboard.focus();
});
// A file dropped on a page without a directory would replace the page.
document.addEventListener('dragover', event => event.preventDefault());
document.addEventListener('drop', event => {
  event.preventDefault();
  if (fileList) addFiles(event.dataTransfer.files);
});

// ---------------------------------------------------------------------------
// A run: the module is made afresh each time, main is called so that both its
// return and exit() come back here, and the end is shown under the screen.

function end(status, detail) {
  run.ended = true;
  cursor.hidden = true;
  if (status === undefined) {
    endMessage.textContent = `The program crashed: ${detail}`;
  } else {
    screen.dataset.exit = String(status);
    const error = run.errors.find(line => line.startsWith('Runtime error '));
    endMessage.textContent =
        status === 0 ? 'The program ended normally (exit status 0).'
      : error ? `The program stopped with a run-time error: ${error} (exit status ${status}).`
      : status === 130 && run.stopRequested ? 'The program was stopped with Ctrl-C (exit status 130).'
      : `The program ended with exit status ${status}.` + (run.errors.length ? ' ' + run.errors.join(' ') : '');
  }
  run.status = status ?? null;
  setState('ended');
  endBox.hidden = false;
  settled();
}

function ended(outcome) {
  if (outcome?.name === 'ExitStatus') end(outcome.status);
  else end(undefined, outcome?.message ?? String(outcome));
}

async function start() {
  run = newRun();
  const thisRun = run;
  structure.panel?.reset();
  structure.pending = [];
  for (const row of rows) row.textContent = '';
  delete screen.dataset.exit;
  counted('frames', 0);
  counted('keys', 0);
  setState('running');
  endBox.hidden = true;
  try {
    const [{ default: createProgram }] = await Promise.all([import(`./${program}.js`), samples]);
    thisRun.module = await createProgram({
      consolePage,
      noInitialRun: true,
      print: () => {},
      printErr: line => thisRun.errors.push(line),
      stdin: () => null,
    });
  } catch (error) {
    const served = location.protocol === 'file:' ? '; the pages work only from a web server' : '';
    end(undefined, `it could not be loaded (${error.message ?? error}${served})`);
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

// ---------------------------------------------------------------------------
// The structure beside the screen (structure.js, loaded after the first
// screen): the steps the module marks, a step control that shows a past step's
// screen in #screen, the run and the keys to save, and #keys= links.

const structure = { panel: null, pending: [], loading: null, live: null };
const structureBox = document.getElementById('structure');
let linkKeys = null;
let onSettled = null;

function loadStructure() {
  structure.loading ??= new Promise((resolve, reject) => {
    const style = document.createElement('link');
    style.rel = 'stylesheet';
    style.href = 'structure.css';
    document.head.append(style);
    const script = document.createElement('script');
    script.src = 'structure.js';
    script.onload = resolve;
    script.onerror = () => reject(new Error('structure.js could not be loaded'));
    document.head.append(script);
  }).then(() => {
    structure.panel = StructurePanel.create(structureBox, {
      program, screen: display, onView: showStep,
      tools: { saveRun, saveKeys, copyLink },
    });
    structureBox.hidden = false;
    for (const [call, json] of structure.pending) structure.panel[call](json);
    structure.pending = [];
  });
  return structure.loading;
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
  const shown = structure.panel.frame(frame);
  rows.forEach((row, i) => {
    if (shown) row.textContent = shown.rows[i];
    else row.innerHTML = structure.live[i];
  });
  screen.dataset.view = 'past';
}

function download(name, bytes, type) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

function saveRun() { download(`${program}-run.json`, structure.panel.runJson(run.ended ? run.status : null), 'application/json'); }
function saveKeys() { download(`${program}.keys`, StructurePanel.keysToBytes(run.typed), 'application/octet-stream'); }
function copyLink() {
  const step = structure.panel.shown;
  const link = location.href.replace(/#.*$/, '') + '#keys=' + StructurePanel.encodeKeys(StructurePanel.keysToBytes(run.typed)) +
               (step === null ? '' : '&step=' + step);
  navigator.clipboard?.writeText(link).catch(() => {});
  return link;
}

function settled() {
  if (run.keys.length === 0 && onSettled) {
    const then = onSettled;
    onSettled = null;
    setTimeout(then);
  }
}

// NAME.html#keys=K&step=N: the keys typed into the new run, then step N shown.
async function followLink() {
  const match = /^#keys=([^&]*)(?:&step=(\d+))?$/.exec(location.hash);
  if (!match) return;
  await loadStructure();
  const bytes = StructurePanel.decodeKeys(match[1]);
  const values = bytes && StructurePanel.bytesToKeys(bytes);
  linkKeys = module => {
    linkKeys = null;
    const refused = !values ? 'encoding' : values.some(value => value === null || !module._web_takes(value)) ? 'cannotTake' : null;
    if (refused) {
      structure.panel.refuseLink(refused);
      return;
    }
    if (match[2] !== undefined) onSettled = () => structure.panel.show(Number(match[2]));
    for (const value of values) deliver(value);
  };
}

const samples = loadSamples();
document.getElementById('restart').addEventListener('click', () => {
  start();
  keyboard.focus();
});
keyboard.focus();
followLink().finally(start);
