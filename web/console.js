// The page's half of the web host: shows what the module draws, hands it the
// keys, gives it the directory the programs read files from (files.js), and
// tells how the program ended. The module decides everything the terminal host
// decides.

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

// The module's answers for a key (console/host/web_keys.h): a value to hand it,
// Ctrl-C, a key it takes with nothing to hand, or a key left to the browser.
const BREAK = -1, NO_KEY = -2, NOT_TAKEN = -3;
const CTRL = 1, ALT = 2, META = 4;
const NAME_BYTES = 64;

// The directory of the pages that have one (files.js), once it is set up.
let directory = null;
const directoryReady = page.dataset.files
  ? import('./files.js').then(async files => { directory = await files.openDirectory(page); })
  : null;
// The program compiled once, for every run: a restart fetches nothing.
let compiled = null;

let run = null;
let audio = null;
// The module that says which key is which: the newest one loaded, so that keys
// pressed while a new run loads are still the program's.
let keyModule = null;

function newRun() {
  return { module: null, keys: [], waiter: null, sleeper: null, stopRequested: false,
           ended: false, errors: [], frames: 0, taken: 0 };
}

function setState(state) { screen.dataset.state = state; }

function counted(attribute, value) { screen.dataset[attribute] = String(value); }

// ---------------------------------------------------------------------------
// The calls the module makes (console/host/web_host.cc).

const consolePage = {
  setStyle(css) { palette.textContent = css; },
  openFile(path) { return directory ? directory.openFile(path) : -2; },
  readFile(handle, into) { return directory.readFile(handle, into); },
  closeFile(handle) { directory.closeFile(handle); },
  showRow(row, markup) { rows[row - 1].innerHTML = markup; },
  showCursor(x, y, visible, colour) {
    display.style.setProperty('--x', x - 1);
    display.style.setProperty('--y', y - 1);
    cursor.className = 'f' + colour;
    cursor.hidden = !visible;
  },
  waitShown() { counted('frames', ++run.frames); },
  takeKey() {
    if (run.stopRequested) return BREAK;
    if (run.keys.length === 0) return NO_KEY;
    counted('keys', ++run.taken);
    return run.keys.shift();
  },
  waitKey() {
    setState('waiting');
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
};

function deliver(key) {
  if (!run || run.ended) return;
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
// A run: the module is made afresh each time, main is called so that both its
// return and exit() come back here, and the end is shown under the screen.

function end(status, detail) {
  run.ended = true;
  directory?.closeAll();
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
  setState('ended');
  endBox.hidden = false;
}

function ended(outcome) {
  if (outcome?.name === 'ExitStatus') end(outcome.status);
  else end(undefined, outcome?.message ?? String(outcome));
}

async function start() {
  run = newRun();
  const thisRun = run;
  for (const row of rows) row.textContent = '';
  delete screen.dataset.exit;
  counted('frames', 0);
  counted('keys', 0);
  setState('running');
  endBox.hidden = true;
  try {
    compiled ??= WebAssembly.compileStreaming(fetch(`${program}.wasm`, { credentials: 'same-origin' }));
    compiled.catch(() => { compiled = null; });
    const [{ default: createProgram }, wasm] =
      await Promise.all([import(`./${program}.js`), compiled, directoryReady]);
    thisRun.module = await createProgram({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(wasm, imports).then(instance => receive(instance, wasm));
        return {};
      },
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
  try {
    const status = await module.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true });
    // main returned: end the way a native program does, through exit.
    module._exit(status);
    end(status);
  } catch (outcome) {
    ended(outcome);
  }
}

document.getElementById('restart').addEventListener('click', () => {
  start();
  keyboard.focus();
});
keyboard.focus();
start();
