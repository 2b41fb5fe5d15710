// A small client of classic WebDriver (the W3C protocol over HTTP) for WebKit:
// Debian's WebKitWebDriver starting its MiniBrowser on a virtual display
// (xvfb-run). It gives the few of puppeteer's calls the page tests use, with
// the same names, so that one test drives Chromium, Firefox and WebKit alike:
// pages are the session's windows, one in front at a time; every call first
// brings its own window to the front.
import { spawn } from 'node:child_process';
import { accessSync, constants } from 'node:fs';
import { createServer } from 'node:net';
import { delimiter, join } from 'node:path';

const MINIBROWSER = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.0/MiniBrowser',
                     '/usr/libexec/webkit2gtk-4.1/MiniBrowser', '/usr/libexec/webkit2gtk-4.0/MiniBrowser'];

function executable(path) {
  try {
    accessSync(path, constants.X_OK);
    return true;
  } catch {
    return false;
  }
}

export function onPath(name) {
  return (process.env.PATH ?? '').split(delimiter).map(folder => join(folder, name)).find(executable) ?? null;
}

// What WebKit needs to run here, or why it cannot: null when it can.
export function webkitMissing() {
  if (!onPath('WebKitWebDriver')) return 'no WebKitWebDriver on PATH (Debian\'s webkit2gtk-driver)';
  if (!onPath('xvfb-run')) return 'no xvfb-run on PATH (Debian\'s xvfb)';
  if (!MINIBROWSER.some(executable)) return 'no MiniBrowser beside WebKitGTK (Debian\'s webkit2gtk-driver)';
  return null;
}

async function freePort() {
  const server = createServer();
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise(resolve => server.close(resolve));
  return port;
}

// The keys of puppeteer's names, as WebDriver codes them.
const KEYS = {
  Enter: '\uE007', Backspace: '\uE003', Tab: '\uE004', Escape: '\uE00C', Shift: '\uE008', Control: '\uE009',
  Alt: '\uE00A', Meta: '\uE03D', ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
  Home: '\uE011', End: '\uE010', PageUp: '\uE00E', PageDown: '\uE00F', Insert: '\uE016', Delete: '\uE017',
  ...Object.fromEntries(Array.from({ length: 12 }, (_, i) => [`F${i + 1}`, String.fromCharCode(0xE031 + i)])),
};
const keyCode = key => KEYS[key] ?? key;

class WebDriverError extends Error {}

// The session: one WebKitWebDriver and its browser.
class Session {
  constructor(base, id, driver) {
    this.base = base;
    this.id = id;
    this.driver = driver;
    this.front = null;
  }

  async send(method, path, body) {
    const response = await fetch(`${this.base}/session/${this.id}${path}`, {
      method, headers: { 'content-type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (!response.ok) throw new WebDriverError(`${method} ${path}: ${answer.value?.error}: ${answer.value?.message}`);
    return answer.value;
  }

  async toFront(handle) {
    if (this.front === handle) return;
    await this.send('POST', '/window', { handle });
    this.front = handle;
  }
}

// A function with its arguments, run in the page, its promise awaited; what
// it throws comes back as an error here.
function script(fn) {
  return `const done = arguments[arguments.length - 1];
const args = Array.prototype.slice.call(arguments, 0, -1);
Promise.resolve().then(() => (${fn}).apply(null, args))
  .then(value => done({ value: value === undefined ? null : value }), error => done({ error: String(error) + (error && error.stack ? '\\n' + error.stack : '') }));`;
}

class Keyboard {
  constructor(page) {
    this.page = page;
    this.held = [];
  }

  // Each press is a whole chord: the modifiers held here go down and up
  // around it, so that nothing stays pressed between calls.
  async #keys(keys) {
    const actions = [...this.held.map(key => ({ type: 'keyDown', value: keyCode(key) })),
                     ...keys, ...this.held.map(key => ({ type: 'keyUp', value: keyCode(key) })).reverse()];
    await this.page.actions([{ type: 'key', id: 'keyboard', actions }]);
  }

  async down(key) {
    if (['Shift', 'Control', 'Alt', 'Meta'].includes(key)) this.held.push(key);
    else await this.#keys([{ type: 'keyDown', value: keyCode(key) }]);
  }

  async up(key) {
    const at = this.held.indexOf(key);
    if (at >= 0) this.held.splice(at, 1);
    else await this.#keys([{ type: 'keyUp', value: keyCode(key) }]);
  }

  async press(key) {
    await this.#keys([{ type: 'keyDown', value: keyCode(key) }, { type: 'keyUp', value: keyCode(key) }]);
  }

  async type(text) {
    for (const character of text) await this.press(character);
  }

  // As an input method commits it: text with no key.
  async sendCharacter(text) {
    await this.page.evaluate(text => { document.execCommand('insertText', false, text); }, text);
  }
}

class Mouse {
  constructor(page) {
    this.page = page;
    this.x = 0;
    this.y = 0;
  }

  #pointer(actions) {
    return this.page.actions([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }]);
  }

  async move(x, y, { steps = 1 } = {}) {
    const moves = [];
    for (let step = 1; step <= steps; ++step) {
      moves.push({ type: 'pointerMove', origin: 'viewport', duration: 0,
                   x: Math.round(this.x + (x - this.x) * step / steps), y: Math.round(this.y + (y - this.y) * step / steps) });
    }
    this.x = x;
    this.y = y;
    await this.#pointer(moves);
  }

  down() { return this.#pointer([{ type: 'pointerDown', button: 0 }]); }

  up() { return this.#pointer([{ type: 'pointerUp', button: 0 }]); }

  async click(x, y, { count = 1 } = {}) {
    this.x = x;
    this.y = y;
    const actions = [{ type: 'pointerMove', origin: 'viewport', duration: 0, x: Math.round(x), y: Math.round(y) }];
    for (let i = 0; i < count; ++i) actions.push({ type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 });
    await this.#pointer(actions);
  }
}

class Page {
  constructor(session, handle) {
    this.session = session;
    this.handle = handle;
    this.keyboard = new Keyboard(this);
    this.mouse = new Mouse(this);
  }

  async send(method, path, body) {
    await this.session.toFront(this.handle);
    return this.session.send(method, path, body);
  }

  async actions(actions) {
    await this.send('POST', '/actions', { actions });
    await this.send('DELETE', '/actions');
  }

  async goto(url) { await this.send('POST', '/url', { url }); }

  async reload() { await this.send('POST', '/refresh', {}); }

  // fn is a function, or a script's text, whose value (a promise's awaited) comes back.
  evaluate(fn, ...args) {
    return this.#run(typeof fn === 'string' ? `() => (0, eval)(${JSON.stringify(fn)})` : String(fn), args);
  }

  async #run(source, args) {
    const answer = await this.send('POST', '/execute/async', { script: script(source), args });
    if (answer.error !== undefined) throw new WebDriverError(answer.error);
    return answer.value;
  }

  $eval(selector, fn, ...args) {
    return this.#run(`(selector, ...args) => {
      const element = document.querySelector(selector);
      if (!element) throw new Error('no element matches ' + selector);
      return (${fn})(element, ...args);
    }`, [selector, ...args]);
  }

  $$eval(selector, fn, ...args) {
    return this.#run(`(selector, ...args) => (${fn})([...document.querySelectorAll(selector)], ...args)`, [selector, ...args]);
  }

  // Polls in the page, between its own tasks, until fn gives something true.
  async waitForFunction(fn, { timeout = 15000 } = {}, ...args) {
    const found = await this.#run(`(timeout, ...args) => new Promise((resolve, reject) => {
      const until = Date.now() + timeout;
      const test = async () => {
        let value;
        try { value = await (${fn})(...args); } catch (error) { return reject(error); }
        if (value) return resolve(true);
        if (Date.now() > until) return resolve(false);
        setTimeout(test, 10);
      };
      test();
    })`, [timeout, ...args]);
    if (!found) throw new WebDriverError(`waiting failed: ${timeout} ms exceeded: ${String(fn).slice(0, 120)}`);
  }

  waitForSelector(selector, options) {
    return this.waitForFunction(selector => document.querySelector(selector) !== null, options, selector);
  }

  // A click where a person clicks: the middle of the element, in view.
  async click(selector) {
    const element = await this.send('POST', '/element', { using: 'css selector', value: selector });
    await this.send('POST', `/element/${Object.values(element)[0]}/click`, {});
  }

  // A file handed to a file chooser, as WebDriver does it: its path typed in.
  async uploadFile(selector, path) {
    const element = await this.send('POST', '/element', { using: 'css selector', value: selector });
    await this.send('POST', `/element/${Object.values(element)[0]}/value`, { text: path });
  }

  async focus(selector) { await this.$eval(selector, element => element.focus()); }

  // The session ends with its last window: that one is kept, blank, for the next page.
  async close() {
    const handles = await this.session.send('GET', '/window/handles');
    if (handles.length === 1) {
      await this.goto('about:blank');
      this.session.spare = this.handle;
      return;
    }
    await this.send('DELETE', '/window');
    this.session.front = null;
  }
}

class Browser {
  constructor(session, first) {
    this.session = session;
    session.spare = first;
  }

  async newPage() {
    if (this.session.spare) {
      const handle = this.session.spare;
      this.session.spare = null;
      return new Page(this.session, handle);
    }
    const { handle } = await this.session.send('POST', '/window/new', { type: 'tab' });
    return new Page(this.session, handle);
  }

  // Whether the session still runs: the driver ends it when the browser's
  // page process crashes or stops answering.
  async alive() {
    try {
      await this.session.send('GET', '/window/handles');
      return true;
    } catch {
      return false;
    }
  }

  async close() {
    try {
      await fetch(`${this.session.base}/session/${this.session.id}`, { method: 'DELETE' });
    } finally {
      // xvfb-run's whole process group: the driver, the display and the browser.
      try {
        process.kill(-this.session.driver.pid, 'SIGTERM');
      } catch {}
    }
  }
}

// WebKitWebDriver on a free port under xvfb-run, its MiniBrowser in a
// session of its own (nothing kept from one run to the next).
export async function launchWebKit() {
  const why = webkitMissing();
  if (why) throw new Error(why);
  const port = await freePort();
  const driver = spawn('xvfb-run', ['-a', '-s', '-screen 0 1600x1000x24', 'WebKitWebDriver', `--port=${port}`],
                       // Its browser's complaints (no sound card, no session bus) are noise here.
                       { detached: true, stdio: 'ignore' });
  const base = `http://127.0.0.1:${port}`;
  const until = Date.now() + 30000;
  for (;;) {
    try {
      const status = await (await fetch(`${base}/status`)).json();
      if (status.value?.ready) break;
    } catch {}
    if (Date.now() > until || driver.exitCode !== null) {
      try { process.kill(-driver.pid, 'SIGTERM'); } catch {}
      throw new Error('WebKitWebDriver did not start');
    }
    await new Promise(resolve => setTimeout(resolve, 50));
  }
  const binary = MINIBROWSER.find(executable);
  const answer = await (await fetch(`${base}/session`, {
    method: 'POST', headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } } } }),
  })).json();
  if (!answer.value?.sessionId) {
    try { process.kill(-driver.pid, 'SIGTERM'); } catch {}
    throw new Error(`WebKit gave no session: ${JSON.stringify(answer.value)}`);
  }
  const session = new Session(base, answer.value.sessionId, driver);
  await session.send('POST', '/timeouts', { script: 120000, pageLoad: 60000 });
  await session.send('POST', '/window/rect', { width: 1280, height: 900 });
  return new Browser(session, await session.send('GET', '/window'));
}
