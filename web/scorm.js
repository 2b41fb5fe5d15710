// The program's page in a course site's package (SCORM 1.2, made by
// web/tools/scorm-package.mjs): it finds the course site's API object in the
// frames around it and reports there how the student gets on:
//
//   cmi.core.lesson_status   incomplete while the run goes on; at its end
//                            completed, or passed / failed where the course
//                            site gives a pass mark (cmi.student_data.mastery_score,
//                            from the package's adlcp:masteryscore) and the
//                            student has answered predictions
//   cmi.core.score.raw       the predictions answered right, in per cent of
//   .min, .max               those asked (0 and 100)
//   cmi.suspend_data         keys=K&step=N: the keys typed so far and the past
//                            step shown (if one is), as a #keys= link holds them,
//                            so that a student who comes back is at the same step
//   cmi.core.exit            suspend, so that the site keeps suspend_data
//   cmi.core.session_time    the time since the page started
//
// The score is read from #structure's data-score ("right/asked"). Where no
// API is found the page runs as it does anywhere and says that nothing is
// recorded; where the API answers an error (or throws), the page says so and
// sends nothing more. Without any of this the run goes on unharmed.
import { language, onLanguageChange } from './texts.js';
import { keyBytes, typedKeys } from './console.js';
import { encodeKeys } from './panel/link.js';

const TEXTS = {
  hu: {
    noSite: 'Ez a lecke nem egy kurzus oldalán fut: az eredményét semmi sem rögzíti.',
    failed: (call, code, text) => `A kurzus webhelye hibát jelzett (${call}: ${code}${text ? ' ' + text : ''}), ezért ez a futás semmit sem küld neki; a program fut tovább.`,
    unreadable: 'A kurzus webhelyének saját, korábban mentett adata nem ennek a leckének a futása, ezért elölről kezdődik.',
    tooLong: 'A leütött billentyűk már nem férnek el a kurzus webhelyén: visszatérve a lecke az utolsó elfért lépésnél folytatódik.',
  },
  en: {
    noSite: 'This lesson is not running in a course site: nothing records how it goes.',
    failed: (call, code, text) => `The course site answered an error (${call}: ${code}${text ? ' ' + text : ''}), so this run sends it nothing more; the program runs on.`,
    unreadable: 'What the course site kept of an earlier visit is not a run of this lesson, so it starts afresh.',
    tooLong: 'The keys typed no longer fit in what the course site keeps: coming back, the lesson goes on at the last step that fitted.',
  },
};

// SCORM 1.2 keeps at most this much suspend data.
const SUSPEND_DATA_LENGTH = 4096;
const SAVED = /^keys=[^&]*(?:&step=\d+)?$/;

const screen = document.getElementById('screen');
const structureBox = document.getElementById('structure');
let api = null;
let broken = false;
let said = [];  // [key, values] of what the page has said, in order
const started = Date.now();

// What the page says about the lesson, under the screen, in the page's language.
function say(key, ...values) {
  said = said.filter(([known]) => known !== key).concat([[key, values]]);
  writeSaid();
}

function writeSaid() {
  let note = document.getElementById('lesson-message');
  if (!note) {
    note = document.createElement('p');
    note.id = 'lesson-message';
    note.className = 'note';
    note.setAttribute('role', 'status');
    document.querySelector('.console').append(note);
  }
  const texts = TEXTS[language] ?? TEXTS.hu;
  note.textContent = said.map(([known, args]) => (typeof texts[known] === 'function' ? texts[known](...args) : texts[known])).join(' ');
}
onLanguageChange(() => { if (said.length) writeSaid(); });

// The standard search: the API object of this window's nearest parent that
// has one, else of its opener's; frames of another origin are passed over.
function apiIn(start) {
  let win = start;
  for (let tries = 0; win && tries < 8; ++tries) {
    try {
      if (win.API) return win.API;
    } catch {}
    if (win.parent === win) break;
    win = win.parent;
  }
  return null;
}

function findApi() {
  if (window.parent === window && !window.opener) return null;
  const found = (window.parent !== window && apiIn(window.parent)) || (window.opener && apiIn(window.opener)) || null;
  return found && typeof found.LMSInitialize === 'function' ? found : null;
}

// One call to the API; false (and nothing sent from then on) where it fails.
function call(name, ...values) {
  if (broken) return false;
  let result, failure = null;
  try {
    result = api[name](...values);
    if (!['LMSGetValue', 'LMSGetLastError'].includes(name) && String(result) !== 'true') {
      const code = String(api.LMSGetLastError());
      failure = [code, String(api.LMSGetErrorString(code) ?? '')];
    }
  } catch (error) {
    failure = [error?.name ?? 'Error', String(error?.message ?? error)];
  }
  if (failure) {
    broken = true;
    console.warn(`The course site's ${name}(${values.map(v => JSON.stringify(v)).join(', ')}) failed:`, ...failure);
    say('failed', name, ...failure);
    return false;
  }
  return result;
}

// A value the course site gives, '' where it has none or cannot give it.
function get(element) {
  const value = call('LMSGetValue', element);
  if (value === false) return '';
  const code = call('LMSGetLastError');
  return String(code) === '0' ? String(value ?? '') : '';
}

const sent = new Map();
function set(element, value) {
  if (sent.get(element) === value) return true;
  if (!call('LMSSetValue', element, value)) return false;
  sent.set(element, value);
  return true;
}

// ---------------------------------------------------------------------------

let finished = false;
let mastery = null;
let status = '';
let fitted = true;

// The keys of this run as a #keys= link holds them, as many whole keys from
// the first as fit, and the step shown once they are all typed.
function savedRun() {
  const keys = typedKeys();
  // At the present the keys alone lead back to it.
  const step = structureBox.dataset.step;
  const stepPart = screen.dataset.view === 'past' && step !== undefined ? `&step=${step}` : '';
  const whole = `keys=${encodeKeys(keyBytes(keys))}${stepPart}`;
  if (whole.length <= SUSPEND_DATA_LENGTH) return { text: whole, fitted: true };
  let text = 'keys=', length = 0;
  for (const key of keys) {
    const piece = encodeKeys(keyBytes([key]));
    if (text.length + piece.length > SUSPEND_DATA_LENGTH) break;
    text += piece;
    ++length;
  }
  return { text, fitted: false };
}

function score() {
  const [right, asked] = (structureBox.dataset.score ?? '').split('/').map(Number);
  return Number.isInteger(right) && Number.isInteger(asked) && asked > 0 ? Math.round(100 * right / asked) : null;
}

function report(final) {
  if (!api || broken) return;
  const raw = score();
  if (raw !== null) {
    set('cmi.core.score.min', '0');
    set('cmi.core.score.max', '100');
    set('cmi.core.score.raw', String(raw));
  }
  if (final) {
    const ended = mastery !== null && raw !== null ? (raw >= mastery ? 'passed' : 'failed') : 'completed';
    // A lesson once passed stays passed when a later run does worse.
    if (!(status === 'passed' && ended !== 'passed')) status = ended;
    set('cmi.core.lesson_status', status);
  }
  const saved = savedRun();
  if (saved) {
    if (!saved.fitted && fitted) say('tooLong');
    fitted = saved.fitted;
    set('cmi.suspend_data', saved.text);
  }
}

function commit() {
  if (api && !broken && !finished) call('LMSCommit', '');
}

function sessionTime() {
  const seconds = (Date.now() - started) / 1000;
  const hours = Math.floor(seconds / 3600), minutes = Math.floor(seconds / 60) % 60;
  return `${String(hours).padStart(4, '0')}:${String(minutes).padStart(2, '0')}:${(seconds % 60).toFixed(2).padStart(5, '0')}`;
}

function finish() {
  if (!api || broken || finished) return;
  finished = true;
  report(false);
  set('cmi.core.exit', 'suspend');
  set('cmi.core.session_time', sessionTime());
  call('LMSFinish', '');
}

// Called before the program starts: a saved run goes into the page's address,
// where the page takes a #keys= link from. Whatever the course site does, the
// program starts after it.
export function startLesson() {
  try {
    begin();
  } catch (error) {
    broken = true;
    console.warn('The lesson could not start with the course site:', error);
    say('failed', 'API', error?.name ?? 'Error', String(error?.message ?? error));
  }
}

function begin() {
  api = findApi();
  if (!api) {
    say('noSite');
    return;
  }
  if (!call('LMSInitialize', '')) return;
  status = get('cmi.core.lesson_status');
  const pass = get('cmi.student_data.mastery_score');
  mastery = pass !== '' && Number.isFinite(Number(pass)) ? Number(pass) : null;
  // The saved run goes before any address the frame kept from an earlier start.
  const saved = get('cmi.suspend_data');
  if (saved) {
    if (SAVED.test(saved)) history.replaceState(history.state, '', '#' + saved);
    else say('unreadable');
  }
  if (!['completed', 'passed', 'failed'].includes(status)) {
    status = 'incomplete';
    set('cmi.core.lesson_status', status);
  }
  commit();

  let frames = 0, ended = false;
  new MutationObserver(() => {
    const now = Number(screen.dataset.frames ?? 0);
    const end = screen.dataset.state === 'ended';
    if (end && !ended) {
      report(true);
      commit();
    } else if (now !== frames) {
      report(false);
    }
    frames = now;
    ended = end;
  }).observe(screen, { attributes: true, attributeFilter: ['data-frames', 'data-state'] });
  new MutationObserver(() => {
    report(false);
    commit();
  }).observe(structureBox, { attributes: true, attributeFilter: ['data-score'] });
  // Kept when the student leaves the page or the course site hides it.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden' && !finished) {
      report(false);
      commit();
    }
  });
  addEventListener('pagehide', finish);
}
