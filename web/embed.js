// A program in another page's frame: NAME.html?embed (the page's head adds it
// with embed.css), and a course site's package. The screen is fitted to the
// frame, as wide as it is and as tall as it leaves room for; and, with ?embed,
// what happens is told to the page around the frame through postMessage, one
// object a message:
//
//   {type: 'textconsole', event: EVENT, program: NAME, ...}
//   ready    the program has shown its first screen (its first wait or end)
//   height   {height}: the height in CSS pixels the page needs at the frame's
//            width, the screen as wide as the frame; at the start and whenever
//            it changes (the page around sets the frame's height from it)
//   step     {frames, taken}: the program shows a screen at a wait; frames is
//            how many it has shown so far in this run, taken how many keys it
//            has taken (a new run starts again from 1)
//   end      {status, frames, taken}: the run ended, with its exit status
//            (null where the module crashed or did not load)
//   score    {right, asked}: the predictions answered right, of those asked
//
// The messages go only to the origin &parent=ORIGIN names (the browser drops
// them where the page around is another); without it to whatever page holds
// the frame, and then with nothing the student typed. &keys (with &parent
// only) adds keys to step and end: the keys typed so far, percent-encoded as a
// #keys= link holds them. Files are never sent. The page takes no messages.
import { language, onLanguageChange } from './texts.js';

const TEXTS = {
  hu: {
    badParent: origin => `Ez az oldal nem küld üzenetet az őt keretben mutató oldalnak: a parent= értéke (${origin}) nem egy webhely eredete, mint https://moodle.iskola.hu.`,
    keysNeedParent: 'A billentyűket ez az oldal csak a parent= által megnevezett webhelynek küldi el; parent= nélkül nem küldi el őket.',
  },
  en: {
    badParent: origin => `This page sends no messages to the page around it: parent= (${origin}) is not a site's origin, such as https://moodle.example.org.`,
    keysNeedParent: 'This page sends the keys only to the site parent= names; without parent= it does not send them.',
  },
};

if (document.readyState === 'loading') {
  await new Promise(resolve => document.addEventListener('DOMContentLoaded', resolve, { once: true }));
}

// A document left before it was whole (its frame sent elsewhere meanwhile) has
// nothing to follow.
if (document.getElementById('screen') && document.getElementById('structure')) await follow();

async function follow() {
  const root = document.documentElement;
  const program = document.body.dataset.program;
  const screen = document.getElementById('screen');
  const display = document.getElementById('display');
  const consoleBox = document.querySelector('.console');
  const structureBox = document.getElementById('structure');

  // ---------------------------------------------------------------------------
  // The frame's size: --chrome is what stands above and under the screen, which
  // the screen leaves room for; the height told is the page's at the screen's
  // full width, so that it does not depend on the frame's height it sets.

  function measureChrome() {
    const box = consoleBox.getBoundingClientRect(), screenBox = display.getBoundingClientRect();
    const chrome = box.height - screenBox.height + box.top + scrollY + parseFloat(getComputedStyle(document.body).paddingBottom);
    const value = `${Math.ceil(chrome)}px`;
    if (root.style.getPropertyValue('--chrome') !== value) root.style.setProperty('--chrome', value);
  }

  function neededHeight() {
    root.classList.add('embed-measure');
    const height = Math.ceil(document.body.getBoundingClientRect().height);
    root.classList.remove('embed-measure');
    return height;
  }

  let toldHeight = null;
  let measuring = false;
  function measureSoon() {
    if (measuring) return;
    measuring = true;
    // After the observer's turn, so that what it changes is observed afresh.
    setTimeout(() => {
      measuring = false;
      measureChrome();
      const height = neededHeight();
      if (height !== toldHeight) {
        toldHeight = height;
        tell('height', { height });
      }
    });
  }

  // ---------------------------------------------------------------------------
  // The messages.

  const query = new URLSearchParams(location.search);
  const framed = query.has('embed') && window.parent !== window;

  // ORIGIN itself (a trailing slash allowed), or null where it is none.
  function origin(text) {
    try {
      const url = new URL(text);
      if (!['http:', 'https:'].includes(url.protocol) || url.origin !== text.replace(/\/$/, '')) return null;
      return url.origin;
    } catch {
      return null;
    }
  }

  const target = query.has('parent') ? origin(query.get('parent')) : '*';
  const withKeys = query.has('keys') && target !== null && target !== '*';
  const notes = [];
  if (target === null) notes.push(texts => texts.badParent(query.get('parent')));
  else if (query.has('keys') && !withKeys) notes.push(texts => texts.keysNeedParent);

  if (query.has('embed') && notes.length) {
    const note = document.createElement('p');
    note.id = 'embed-message';
    note.className = 'note';
    note.setAttribute('role', 'status');
    const write = chosen => { note.textContent = notes.map(text => text(TEXTS[chosen] ?? TEXTS.hu)).join(' '); };
    write(language);
    onLanguageChange(write);
    consoleBox.append(note);
    for (const text of notes) console.warn(`${program}: ${text(TEXTS.en)}`);
  }

  // The keys go as a #keys= link holds them, in the bytes the module's own
  // codec gives; messages wait in order for the encoding's module. Where it
  // does not load they go without keys.
  const { typedKeys, keyBytes } = withKeys ? await import('./console.js') : {};
  const link = withKeys ? import('./panel/link.js') : null;
  let queue = Promise.resolve();

  function tell(event, fields, keys = null) {
    if (!framed || target === null) return;
    const message = { type: 'textconsole', event, program, ...fields };
    queue = queue.then(async () => {
      if (keys) {
        const encoding = await link.catch(() => null);
        if (encoding) message.keys = encoding.encodeKeys(keyBytes(keys));
      }
      window.parent.postMessage(message, target);
    }).catch(error => console.warn(`${program}: a message to the page around was not sent:`, error));
  }

  const counts = () => ({ frames: Number(screen.dataset.frames ?? 0), taken: Number(screen.dataset.keys ?? 0) });
  const keysNow = () => (withKeys ? typedKeys() : null);

  // The screen's counts as the program leaves them: a screen more is a step, the
  // first of them (or an end before any) the page's ready; a run started again
  // counts from 0.
  let ready = false, frames = 0, endTold = false;
  function followScreen() {
    const now = counts();
    const ended = screen.dataset.state === 'ended';
    if (now.frames < frames) frames = 0;
    if (!ready && (now.frames > frames || ended)) {
      ready = true;
      tell('ready', {});
    }
    if (now.frames > frames) tell('step', now, keysNow());
    if (ended && !endTold) {
      tell('end', { status: screen.dataset.exit === undefined ? null : Number(screen.dataset.exit), ...now }, keysNow());
    }
    endTold = ended;
    frames = now.frames;
  }

  let score = structureBox.dataset.score;
  function followScore() {
    const now = structureBox.dataset.score;
    if (now === score) return;
    score = now;
    const [right, asked] = (now ?? '').split('/').map(Number);
    // A mode's score from its first question on (the panel says 0/0 before any).
    if (Number.isInteger(right) && Number.isInteger(asked) && asked > 0) tell('score', { right, asked });
  }

  new MutationObserver(followScreen).observe(screen, { attributes: true, attributeFilter: ['data-frames', 'data-state', 'data-exit'] });
  new MutationObserver(followScore).observe(structureBox, { attributes: true, attributeFilter: ['data-score'] });
  const resizing = new ResizeObserver(measureSoon);
  resizing.observe(document.body);
  resizing.observe(consoleBox);
  measureSoon();
  followScreen();
}
