// The structure beside the screen: every step the program marks (its globals
// and heap records, as the run document writes them), drawn so that the data
// structure shows, with a step control to go back through the run.
//
// A classic script, so that the transcript page can inline it; it defines one
// global, StructurePanel:
//
//   const panel = StructurePanel.create(container, options)
//     container: the element to fill (it gets data-step and data-steps);
//     options.program: the program's name (chooses its layout);
//     options.onView(step, frame): called when the step shown changes; step is
//       null at the present, else the step's index and frame the index of the
//       frame it belongs to (frames[frame] may not have come yet);
//     options.screen: the screen's element, to outline window rectangles over
//       (optional; its font size must be that of the screen's cells);
//     options.language: 'hu' or 'en' (else the document's language);
//     options.tools: {saveRun(), saveKeys(), copyLink() -> link}, for the
//       page's buttons #save-run, #save-keys and #copy-link (optional).
//   panel.addFrame(frame)   a FRAME: its exact JSON text, or the parsed object
//   panel.addStep(step)     a STEP: its exact JSON text, or the parsed object
//   panel.show(index)       shows step index (the present when it is the last)
//   panel.present()         follows the run again
//   panel.reset()           forgets the run (a new run starts)
//   panel.steps, panel.frames   how many have come
//   panel.frame(index)      the parsed FRAME
//   panel.stepText(index)   the exact STEP text
//   panel.runJson(status)   the run document, byte for byte as the transcript
//                           tool writes it; status null while the program runs
//   panel.shown             the step shown, or null at the present
//   panel.setLanguage(lang) speaks 'hu' or 'en' from now on
//   panel.refuseLink(why)   says why a link's keys were not typed
//                           ('encoding' or 'cannotTake')
//   panel.stats()           how the steps are kept (tests, benchmark)
//   container.structurePanel   the panel, for scripts and tests
//
// StructurePanel.keysToBytes(values) and .bytesToKeys(bytes) turn the page's
// key values into the bytes piped mode reads, and back; .encodeKeys(bytes) and
// .decodeKeys(text) write and read them percent-encoded, for #keys= links.
'use strict';

var StructurePanel = (() => {

// ---------------------------------------------------------------------------
// Texts, Hungarian first.

const TEXTS = {
  hu: {
    panel: 'A program adatszerkezete', view: 'Az adatszerkezet rajza', back: 'Vissza egy lépést', forward: 'Előre egy lépést',
    present: 'Jelen', step: 'Lépés', of: '/', none: 'Még nincs lépés.', first: 'Az első lépés.',
    nothing: 'Semmi sem változott.', more: n => `és még ${n} változás`, ticks: n => `${n} ütem`,
    predict: 'Jósolj előre', question: l => `${l}: mi lesz az értéke?`, right: 'Eltaláltad!',
    wrong: v => `Nem, hanem ${v}.`, score: (r, n) => `Pontszám: ${r} / ${n}`, next: 'Tovább',
    freed: 'felszabadítva', created: 'új', bytes: 'Bájtok', outline: 'Ablakok a képernyőn',
    yes: 'igaz', no: 'hamis', nil: 'nil', sign: 'előjel', exponent: 'kitevő', fraction: 'törtrész',
    unreachable: n => `${n} csomópont egyik listából sem érhető el`,
    heap: 'Kupac', nodes: n => `${n} csomópont`,
    position: (r, c, i) => `${r}. sor, ${c}. oszlop: ${i} index`,
    saveRun: 'A futás mentése', saveKeys: 'A billentyűk mentése', copyLink: 'Hivatkozás másolása',
    copied: 'A hivatkozás a vágólapon:', encoding: 'A hivatkozás billentyűi nem százalékos kódolású bájtok, ezért nem gépeltem be őket.',
    cannotTake: 'A hivatkozás billentyűi között olyan is van, amelyet a program nem fogad el, ezért nem gépeltem be őket.',
  },
  en: {
    panel: 'The program\'s data structure', view: 'The drawing of the data structure', back: 'One step back', forward: 'One step forward',
    present: 'Present', step: 'Step', of: 'of', none: 'No step yet.', first: 'The first step.',
    nothing: 'Nothing changed.', more: n => `and ${n} more changes`, ticks: n => `${n} ticks`,
    predict: 'Predict', question: l => `${l}: what will it be?`, right: 'Right!',
    wrong: v => `No, it is ${v}.`, score: (r, n) => `Score: ${r} of ${n}`, next: 'Next',
    freed: 'freed', created: 'new', bytes: 'Bytes', outline: 'Windows on the screen',
    yes: 'true', no: 'false', nil: 'nil', sign: 'sign', exponent: 'exponent', fraction: 'fraction',
    unreachable: n => `${n} nodes reached from no list`,
    heap: 'Heap', nodes: n => `${n} nodes`,
    position: (r, c, i) => `row ${r}, column ${c}: index ${i}`,
    saveRun: 'Save the run', saveKeys: 'Save the keys', copyLink: 'Copy the link',
    copied: 'The link, on the clipboard:', encoding: 'The link\'s keys are not percent-encoded bytes, so none was typed.',
    cannotTake: 'The link\'s keys hold one the program cannot take, so none was typed.',
  },
};
// The page's language, or the one options.language or setLanguage() chooses.
let T = TEXTS[(document.documentElement.lang || 'hu').slice(0, 2)] || TEXTS.hu;

// ---------------------------------------------------------------------------
// Keys: the page's values (console/host/web_keys.h) and the bytes piped mode
// reads for them (its key decoder, console/host/piped_host.cc).

const EXTENDED = 0x110000;
// Scan code -> the sequence a terminal sends for it.
const SEQUENCES = {
  72: '\x1b[A', 80: '\x1b[B', 77: '\x1b[C', 75: '\x1b[D', 71: '\x1b[H', 79: '\x1b[F',
  82: '\x1b[2~', 83: '\x1b[3~', 73: '\x1b[5~', 81: '\x1b[6~',
  59: '\x1bOP', 60: '\x1bOQ', 61: '\x1bOR', 62: '\x1bOS',
  63: '\x1b[15~', 64: '\x1b[17~', 65: '\x1b[18~', 66: '\x1b[19~', 67: '\x1b[20~', 68: '\x1b[21~',
};

// Enter goes out as a line feed, the line end the recorded key scripts use;
// the other values below 128 are their own bytes, characters their UTF-8.
function keysToBytes(values) {
  const out = [];
  const encoder = new TextEncoder();
  for (const value of values) {
    if (value >= EXTENDED) {
      const sequence = SEQUENCES[value - EXTENDED];
      if (sequence) for (const c of sequence) out.push(c.charCodeAt(0));
    } else if (value === 13) {
      out.push(10);
    } else if (value >= 0 && value < 128) {
      out.push(value);
    } else if (value >= 128) {
      out.push(...encoder.encode(String.fromCodePoint(value)));
    }
  }
  return new Uint8Array(out);
}

// The page values of piped bytes, decoded as piped mode decodes them, with
// null for what makes no key the page can type (a NUL, which piped mode passes
// over, and a byte that is no UTF-8, which it takes as a code page byte).
function bytesToKeys(bytes) {
  const values = [];
  const at = i => (i < bytes.length ? bytes[i] : -1);
  for (let i = 0; i < bytes.length;) {
    const lead = bytes[i];
    if (lead === 10) { values.push(13); i += 1; continue; }
    if (lead === 13) { values.push(13); i += at(i + 1) === 10 ? 2 : 1; continue; }
    if (lead === 0) { values.push(null); i += 1; continue; }
    if (lead === 27) {
      const match = Object.entries(SEQUENCES).find(([, s]) =>
        [...s].every((c, k) => at(i + k) === c.charCodeAt(0)));
      if (match) { values.push(EXTENDED + Number(match[0])); i += match[1].length; }
      else { values.push(27); i += 1; }
      continue;
    }
    if (lead === 127) { values.push(8); i += 1; continue; }
    if (lead < 128) { values.push(lead); i += 1; continue; }
    const length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    let text = null;
    try { if (length) text = new TextDecoder('utf-8', { fatal: true }).decode(bytes.subarray(i, i + length)); }
    catch {}
    if (text === null) { values.push(null); i += 1; continue; }
    values.push(text.codePointAt(0));
    i += length;
  }
  return values;
}

function encodeKeys(bytes) {
  let text = '';
  for (const byte of bytes) {
    const c = String.fromCharCode(byte);
    text += /[A-Za-z0-9\-._~]/.test(c) ? c : '%' + byte.toString(16).toUpperCase().padStart(2, '0');
  }
  return text;
}

// null when the text is not percent-encoding.
function decodeKeys(text) {
  const out = [];
  const encoder = new TextEncoder();
  for (let i = 0; i < text.length;) {
    if (text[i] === '%') {
      const hex = text.slice(i + 1, i + 3);
      if (!/^[0-9A-Fa-f]{2}$/.test(hex)) return null;
      out.push(parseInt(hex, 16));
      i += 3;
    } else {
      const c = String.fromCodePoint(text.codePointAt(i));
      out.push(...encoder.encode(c));
      i += c.length;
    }
  }
  return new Uint8Array(out);
}

// ---------------------------------------------------------------------------
// The steps, kept compactly: a whole step now and then (its text), and between
// two of them only what changed, as [path, JSON text of the new value, or
// undefined when the key went away]. A step whose text JSON.stringify would
// not give back byte for byte is kept whole.

function isObject(v) { return v !== null && typeof v === 'object' && !Array.isArray(v); }

function same(a, b) {
  if (a === b) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  const ka = Object.keys(a), kb = Object.keys(b);
  return ka.length === kb.length && ka.every((k, i) => k === kb[i] && same(a[k], b[k]));
}

// The mark of a change that moves every item of an array one place on, the
// last one falling out and the change's value coming in first.
const SHIFT = 1;

function diff(a, b, path, out) {
  if (a === b) return;
  // A pointer changes as a whole.
  if (isObject(a) && isObject(b) && 'ref' in a && 'ref' in b) {
    if (a.ref !== b.ref) out.push([[...path], JSON.stringify(b)]);
    return;
  }
  if (Array.isArray(a) && Array.isArray(b) && a.length === b.length) {
    // Items that all moved one place on (the events along a lane) are kept as
    // that move, the new first item and the few items it leaves different.
    if (a.length >= 8) {
      let stayed = 0, moved = 1;
      for (let i = 0; i < a.length; ++i) if (!same(a[i], b[i])) ++stayed;
      if (stayed > 2) {
        for (let i = 1; i < a.length; ++i) if (!same(a[i - 1], b[i])) ++moved;
        if (moved < stayed) {
          out.push([[...path], JSON.stringify(b[0]), SHIFT]);
          for (let i = 1; i < a.length; ++i) if (!same(a[i - 1], b[i])) out.push([[...path, i], JSON.stringify(b[i])]);
          return;
        }
      }
    }
    for (let i = 0; i < a.length; ++i) {
      path.push(i);
      diff(a[i], b[i], path, out);
      path.pop();
    }
    return;
  }
  if (isObject(a) && isObject(b)) {
    const ka = Object.keys(a), kb = Object.keys(b);
    let same = ka.length === kb.length && ka.every((k, i) => k === kb[i]);
    if (!same) {
      // Keys gone and keys added: fine when setting and deleting them gives the
      // new object's order (integer keys sort themselves; others go last).
      const trial = {};
      for (const k of ka) if (k in b) trial[k] = 1;
      for (const k of kb) if (!(k in a)) trial[k] = 1;
      const order = Object.keys(trial);
      if (order.length === kb.length && order.every((k, i) => k === kb[i])) {
        for (const k of ka) if (!(k in b)) out.push([[...path, k], undefined]);
        same = true;
      }
    }
    if (same) {
      for (const k of kb) {
        path.push(k);
        if (k in a) diff(a[k], b[k], path, out);
        else out.push([[...path], JSON.stringify(b[k])]);
        path.pop();
      }
      return;
    }
  }
  out.push([[...path], JSON.stringify(b)]);
}

function apply(tree, changes) {
  for (const [path, text, shift] of changes) {
    if (shift === SHIFT) {
      const items = valueAt(tree, path);
      items.pop();
      items.unshift(JSON.parse(text));
      continue;
    }
    let parent = tree;
    for (let i = 0; i < path.length - 1; ++i) parent = parent[path[i]];
    const key = path[path.length - 1];
    if (text === undefined) delete parent[key];
    else parent[key] = JSON.parse(text);
  }
}

function valueAt(tree, path) {
  let v = tree;
  for (const k of path) {
    if (v === null || typeof v !== 'object' || !(k in v)) return undefined;
    v = v[k];
  }
  return v;
}

// What a step's changes weigh beside its whole text: a few characters a key of
// each path, and the values' texts.
function weight(changes) {
  let size = 0;
  for (const [path, text] of changes) size += path.length * 4 + (text ? text.length : 0);
  return size;
}

class StepStore {
  constructor() { this.reset(); }
  reset() {
    this.entries = [];     // {whole: text, changes if they weigh little} or {changes}
    this.frames = [];      // FRAME texts
    this.latest = null;    // the last step, parsed
    this.sinceWhole = 0;   // characters of changes since the last whole step
    this.cache = null;     // {index, tree}: a step rebuilt, to go on from
  }
  addStep(text, parsed) {
    const step = parsed ?? JSON.parse(text);
    const canonical = JSON.stringify(step) === text;
    let entry;
    const changes = [];
    if (this.latest) diff(this.latest, step, [], changes);
    // A step that changes no value of the program (a wait, say) is quiet.
    const quiet = this.latest !== null && changes.every(([path]) => path[0] !== 'globals' && path[0] !== 'heap');
    const size = weight(changes);
    if (this.latest && canonical) {
      this.sinceWhole += size;
      // A whole step again once the changes since the last one weigh half as
      // much: memory stays within three times the changes, and a step is
      // rebuilt from no more than that (a jump back costs one rebuild).
      entry = this.sinceWhole * 2 > text.length ? null : { changes };
    }
    if (!entry) {
      entry = { whole: text };
      this.sinceWhole = 0;
      // What it changed is kept too when it weighs little beside it, so that
      // saying so needs no comparison of two whole steps.
      if (this.latest && size * 4 < text.length) entry.changes = changes;
    }
    if (!canonical) entry.canonical = false;
    if (quiet) entry.quiet = true;
    entry.head = { label: step.label, frame: step.frame, ticks: step.ticks };
    this.entries.push(entry);
    this.latest = step;
  }
  wholeBefore(index) {
    let i = index;
    while (!('whole' in this.entries[i])) --i;
    return i;
  }
  // The step rebuilt; the tree returned is the store's own and changes as
  // other steps are asked for.
  tree(index) {
    let from = this.wholeBefore(index);
    if (this.cache && this.cache.index <= index && this.cache.index >= from) {
      from = this.cache.index;
    } else {
      this.cache = { index: from, tree: JSON.parse(this.entries[from].whole) };
    }
    for (let i = from + 1; i <= index; ++i) apply(this.cache.tree, this.entries[i].changes);
    this.cache.index = index;
    return this.cache.tree;
  }
  // What step index changed against the step before: [path, old, new].
  changesOf(index) {
    if (index === 0) return null;
    const entry = this.entries[index];
    let changes = entry.changes;
    if (!changes) {
      changes = [];
      diff(this.tree(index - 1), JSON.parse(entry.whole), [], changes);
    }
    const before = this.tree(index - 1);
    const olds = changes.map(([path, , shift]) => (shift === SHIFT ? valueAt(before, path).slice() : valueAt(before, path)));
    const after = this.tree(index);
    // A move of every item is said item by item, and so are the items it left
    // different (their own changes' old values are of the items before the move).
    const out = [], moved = [];
    changes.forEach(([path, , shift], i) => {
      if (shift !== SHIFT) return;
      moved.push(pathKey(path) + '.');
      const now = valueAt(after, path);
      olds[i].forEach((old, k) => { if (!same(old, now[k])) out.push([[...path, k], old, now[k]]); });
    });
    changes.forEach(([path, , shift], i) => {
      if (shift === SHIFT || (moved.length && moved.some(prefix => pathKey(path).startsWith(prefix)))) return;
      out.push([path, olds[i], valueAt(after, path)]);
    });
    return out;
  }
  text(index) {
    const entry = this.entries[index];
    return 'whole' in entry ? entry.whole : JSON.stringify(this.tree(index));
  }
  runJson(program, status) {
    const steps = [];
    for (let i = 0; i < this.entries.length; ++i) steps.push(this.text(i));
    return `{"program":${JSON.stringify(program)},"frames":[${this.frames.join(',')}],` +
           `"steps":[${steps.join(',')}],"status":${status ?? 'null'}}\n`;
  }
}

// ---------------------------------------------------------------------------
// Values in words and in pieces of HTML.

const esc = s => String(s).replace(/[&<>"]/g, c => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
const isArray = v => isObject(v) && 'items' in v && 'base' in v;
const isRecord = v => isObject(v) && 'type' in v && 'fields' in v;
const isRef = v => isObject(v) && 'ref' in v;

function heapLabel(state, id) {
  const v = state.heap?.[id];
  if (isRecord(v) && v.type === 'MatrixNode') return `(${v.fields.Row},${v.fields.Column})`;
  return '#' + id;
}

function short(v, state) {
  if (v === undefined) return '—';
  if (v === null) return T.nil;
  if (typeof v === 'boolean') return v ? T.yes : T.no;
  if (typeof v === 'number') return String(v);
  if (typeof v === 'string') return '"' + (v.length > 24 ? v.slice(0, 23) + '…' : v) + '"';
  if (isRef(v)) return '→' + heapLabel(state, v.ref);
  if (isRecord(v) && v.type === 'Real6') return v.fields.value;
  if (isRecord(v) && v.type === 'AddressFunction') return v.fields.name || '—';
  if (isRecord(v) && v.type === 'LaneCell') return v.fields.Empty ? '·' : String(v.fields.Value);
  if (isRecord(v) && v.type === 'Card') return `${SUITS[v.fields.Suit] ?? v.fields.Suit} ${RANKS[v.fields.Rank] ?? v.fields.Rank}`;
  if (isRecord(v)) return v.type;
  if (isArray(v)) return `[${v.base}..${v.base + v.items.length - 1}]`;
  return JSON.stringify(v).slice(0, 24);
}

// "Cells[3].Next", "QueueK.Count", "(2,3).NextInRow".
function pathName(path, state) {
  let name, v;
  if (path[0] === 'globals') { name = path[1]; v = state.globals?.[path[1]]; }
  else if (path[0] === 'heap') { name = heapLabel(state, path[1]); v = state.heap?.[path[1]]; }
  else return path.join('.');
  for (let i = 2; i < path.length; ++i) {
    const k = path[i];
    if (k === 'items' && isArray(v) && i + 1 < path.length) { name += `[${v.base + path[i + 1]}]`; v = v.items[path[++i]]; }
    else if (k === 'fields' && isRecord(v) && i + 1 < path.length) { name += '.' + path[i + 1]; v = v.fields[path[++i]]; }
    else if (Array.isArray(v)) { name += `[${k + 1}]`; v = v[k]; }
    else { name += '.' + k; v = v?.[k]; }
  }
  return name;
}

// Records said as one value: a change inside one is a change of the whole.
const ATOMIC = new Set(['Real6', 'AddressFunction', 'LaneCell', 'Card', 'ScreenImage']);

function grouped(changes, state) {
  const groups = new Map(), out = [];
  for (const change of changes) {
    const [path, old] = change;
    let v = state, depth = -1;
    for (let i = 0; i < path.length - 1 && v !== undefined; ++i) {
      v = v?.[path[i]];
      if (isRecord(v) && ATOMIC.has(v.type)) { depth = i + 1; break; }
    }
    if (depth < 0) { out.push(change); continue; }
    const key = pathKey(path.slice(0, depth));
    let group = groups.get(key);
    if (!group) {
      group = [path.slice(0, depth), JSON.parse(JSON.stringify(v)), v];
      groups.set(key, group);
      out.push(group);
    }
    let parent = group[1];
    for (let i = depth; i < path.length - 1; ++i) parent = parent?.[path[i]];
    if (parent) parent[path[path.length - 1]] = old;
  }
  return out;
}

function changeWords(change, before, after) {
  const [path, old, now] = change;
  if (path.length === 2 && path[0] === 'heap') {
    if (now === undefined) return `${pathName(path, before)} ${T.freed}`;
    if (old === undefined) return `${T.created} ${short(now, after)} ${pathName(path, after)}`;
  }
  return `${pathName(path, after)} ${short(old, before)} → ${short(now, after)}`;
}

const pathKey = path => path.join('.');

// Marks for what changed: a piece is changed when its path or one around it
// changed, touched when something inside it changed.
function changedSet(changes) {
  const set = new Set();
  set.inside = new Set();
  for (const [path] of changes ?? []) {
    set.add(pathKey(path));
    let key = '';
    for (let i = 0; i < path.length - 1; ++i) set.inside.add(key = i ? key + '.' + path[i] : String(path[i]));
  }
  return set;
}
function isChanged(set, path) {
  if (!set.size) return false;
  let key = '';
  for (let i = 0; i < path.length; ++i) {
    key = i ? key + '.' + path[i] : String(path[i]);
    if (set.has(key)) return true;
  }
  return false;
}
const within = (set, path) => set.size > 0 && set.inside.has(pathKey(path));
const touched = (set, path) => isChanged(set, path) || within(set, path);

function real6Html(v, ctx, path) {
  const value = esc(v.fields.value);
  if (!ctx.bytes) return `<span class="sp-real">${value}</span>`;
  const b = (v.fields.bytes.match(/../g) ?? []);
  const sign = b[5] ? (parseInt(b[5], 16) >> 7) : 0;
  return `<span class="sp-real">${value}<span class="sp-bytes" title="${esc(T.bytes)}">` +
    `<span class="sp-exp" title="${esc(T.exponent)}">${b[0] ?? ''}</span>` +
    `<span class="sp-frac" title="${esc(T.fraction)}">${b.slice(1).join(' ')}</span>` +
    `<span class="sp-sign" title="${esc(T.sign)}">${sign ? '−' : '+'}</span></span></span>`;
}

// The generic drawing of any value: record boxes, rows of slots with their
// indices, pointers as arrows to their heap entries.
function valueHtml(v, ctx, path) {
  const mark = isChanged(ctx.changed, path) ? ' sp-changed' : '';
  if (isRecord(v)) {
    if (v.type === 'Real6') return `<span class="sp-v${mark}">${real6Html(v, ctx, path)}</span>`;
    let html = `<div class="sp-record${mark}"><div class="sp-type">${esc(v.type)}</div>`;
    for (const [name, field] of Object.entries(v.fields)) {
      html += `<div class="sp-field"><span class="sp-name">${esc(name)}</span>` +
              valueHtml(field, ctx, [...path, 'fields', name]) + '</div>';
    }
    return html + '</div>';
  }
  if (isArray(v)) {
    const simple = v.items.every(item => !isObject(item) || isRef(item));
    let html = `<div class="sp-array${simple ? '' : ' sp-records'}${mark}">`;
    v.items.forEach((item, i) => {
      const p = [...path, 'items', i];
      html += `<div class="sp-slot${isChanged(ctx.changed, p) ? ' sp-changed' : ''}">` +
              `<span class="sp-index">${v.base + i}</span>${valueHtml(item, ctx, p)}</div>`;
    });
    return html + '</div>';
  }
  if (isRef(v)) {
    return `<span class="sp-v sp-ref${mark}" data-ref="${esc(v.ref)}">${esc(short(v, ctx.state))}</span>`;
  }
  if (Array.isArray(v)) {
    return `<div class="sp-array${mark}">` + v.map((item, i) =>
      `<div class="sp-slot"><span class="sp-index">${i + 1}</span>${valueHtml(item, ctx, [...path, i])}</div>`).join('') + '</div>';
  }
  return `<span class="sp-v${mark}${v === null ? ' sp-nil' : ''}">${esc(short(v, ctx.state))}</span>`;
}

function namedHtml(name, v, ctx, path) {
  return `<div class="sp-global" data-path="${esc(pathKey(path))}"><span class="sp-name">${esc(name)}</span>` +
         valueHtml(v, ctx, path) + '</div>';
}

// Whatever a layout did not draw itself.
function restHtml(ctx, drawnGlobals, drawnHeap) {
  let html = '';
  for (const [name, v] of Object.entries(ctx.state.globals ?? {}))
    if (!drawnGlobals.has(name)) html += namedHtml(name, v, ctx, ['globals', name]);
  const heap = [];
  if (!drawnHeap.all) for (const id in ctx.state.heap ?? {}) if (!drawnHeap(id)) heap.push([id, ctx.state.heap[id]]);
  if (heap.length) {
    html += `<h3>${esc(T.heap)}</h3><div class="sp-heap">`;
    for (const [id, v] of heap)
      html += `<div class="sp-entry" id="sp-heap-${esc(id)}"><span class="sp-name">#${esc(id)}</span>` +
              valueHtml(v, ctx, ['heap', id]) + '</div>';
    html += '</div>';
  }
  return html;
}

// ---------------------------------------------------------------------------
// SVG pieces.

const svgStart = (w, h, label) =>
  `<svg class="sp-svg" viewBox="0 0 ${w} ${h}" width="${w}" height="${h}" role="img" aria-label="${esc(label)}">` +
  '<defs><marker id="sp-head" viewBox="0 0 8 8" refX="7" refY="4" markerWidth="6" markerHeight="6" orient="auto-start-reverse">' +
  '<path d="M0 0L8 4L0 8z" fill="context-stroke"/></marker></defs>';
const arrow = (d, cls) => `<path class="sp-arrow${cls ? ' ' + cls : ''}" d="${d}" marker-end="url(#sp-head)"/>`;
const text = (x, y, s, cls) => `<text x="${x}" y="${y}"${cls ? ` class="${cls}"` : ''}>${esc(s)}</text>`;
const fields = v => (isRecord(v) ? v.fields : {});
const items = v => (isArray(v) ? v.items : []);

// ---------------------------------------------------------------------------
// The layouts of the programs. Each draws what it knows and names the globals
// (and heap entries) it drew; the rest is drawn the generic way.

const LAYOUTS = {};

// heapdemo: the ten cells in a row, each Next an arc to the cell it names,
// FreeHead and a-e pointing at their cells from below.
LAYOUTS.heapdemo = ctx => {
  const g = ctx.state.globals ?? {};
  if (!isArray(g.Cells)) return null;
  const cells = g.Cells.items, base = g.Cells.base;
  const W = 46, X0 = 16, Y = 110, w = X0 * 2 + W * cells.length;
  const cx = n => X0 + (n - base) * W + W / 2;
  const inRange = n => typeof n === 'number' && n >= base && n < base + cells.length;
  const free = new Set();
  for (let n = g.FreeHead, guard = 0; inRange(n) && !free.has(n) && guard < cells.length; ++guard) {
    free.add(n);
    n = fields(cells[n - base]).Next;
  }
  const pointers = ['FreeHead', 'a', 'b', 'c', 'd', 'e'].filter(name => name in g);
  const held = new Set(pointers.slice(1).map(name => g[name]));
  let svg = svgStart(w, 250, 'Cells');
  cells.forEach((cell, i) => {
    const n = base + i, next = fields(cell).Next, path = ['globals', 'Cells', 'items', i];
    const changed = touched(ctx.changed, path);
    const cls = `sp-cell${free.has(n) ? ' sp-free' : held.has(n) ? ' sp-held' : ''}${changed ? ' sp-changed' : ''}`;
    svg += `<rect class="${cls}" x="${cx(n) - 19}" y="${Y}" width="38" height="36" rx="3"/>` +
           text(cx(n), Y - 6, n, 'sp-index') + text(cx(n), Y + 23, next, 'sp-cellv');
    if (inRange(next)) {
      const x1 = cx(n), x2 = cx(next), lift = 14 + Math.abs(next - n) * 7;
      svg += arrow(`M${x1} ${Y - 18}Q${(x1 + x2) / 2} ${Y - 18 - lift} ${x2 + (x2 > x1 ? -6 : 6)} ${Y - 18}`,
                   changed ? 'sp-changed' : '');
    }
  });
  pointers.forEach((name, i) => {
    const value = g[name], x = X0 + 30 + i * ((w - X0 * 2 - 60) / Math.max(1, pointers.length - 1));
    const changed = isChanged(ctx.changed, ['globals', name]);
    svg += `<g class="sp-pointer${changed ? ' sp-changed' : ''}">` + text(x, 226, `${name} = ${value}`) + '</g>';
    if (inRange(value)) svg += arrow(`M${x} 210L${cx(value)} ${Y + 40}`, changed ? 'sp-changed' : '');
  });
  svg += '</svg>';
  return { html: svg, globals: new Set(['Cells', ...pointers]) };
};

// eventsim: both queues as rings of their slots, Front and Rear marked, the
// items held filled; both lanes as strips of cells with the events' times.
function ringSvg(name, q, ctx) {
  const f = fields(q), slots = items(f.Items), base = f.Items?.base ?? 1, n = slots.length;
  const R = 74, C = 100;
  const held = new Set();
  for (let k = 0, at = f.Front; k < f.Count && k < n; ++k) {
    held.add(at);
    at = at - base + 1 >= n ? base : at + 1;
  }
  let svg = `<g>` + text(C, 14, name, 'sp-title');
  slots.forEach((value, i) => {
    const index = base + i, angle = (i / n) * 2 * Math.PI - Math.PI / 2;
    const x = C + R * Math.cos(angle), y = C + 20 + R * Math.sin(angle);
    const changed = isChanged(ctx.changed, ['globals', name, 'fields', 'Items', 'items', i]);
    svg += `<circle class="sp-cell${held.has(index) ? ' sp-held' : ''}${changed ? ' sp-changed' : ''}" cx="${x}" cy="${y}" r="13"/>` +
           text(x, y + 4, held.has(index) ? value : '', 'sp-cellv') +
           text(C + (R + 22) * Math.cos(angle), C + 24 + (R + 22) * Math.sin(angle), index, 'sp-index');
  });
  for (const [field, dy] of [['Front', -8], ['Rear', 10]]) {
    const i = f[field] - base, angle = (i / n) * 2 * Math.PI - Math.PI / 2;
    const changed = isChanged(ctx.changed, ['globals', name, 'fields', field]);
    svg += arrow(`M${C + (dy < 0 ? -18 : 18)} ${C + 20 + dy}L${C + (R - 16) * Math.cos(angle)} ${C + 20 + (R - 16) * Math.sin(angle)}`,
                 `sp-${field.toLowerCase()}${changed ? ' sp-changed' : ''}`) +
           text(C, C + 20 + dy + (dy < 0 ? 0 : 8), `${field} ${f[field]}`, changed ? 'sp-changed' : '');
  }
  const counted = isChanged(ctx.changed, ['globals', name, 'fields', 'Count']);
  svg += text(C, C + 54, `Count ${f.Count}`, counted ? 'sp-changed' : '');
  return svg + '</g>';
}

LAYOUTS.eventsim = ctx => {
  const g = ctx.state.globals ?? {};
  const queues = ['QueueK', 'QueueN'].filter(name => isRecord(g[name]));
  const lanes = isArray(g.TheLanes) ? g.TheLanes : null;
  if (!queues.length && !lanes) return null;
  let html = '<div class="sp-row">';
  html += `<div class="sp-global"><span class="sp-name">Tick</span>${valueHtml(g.Tick, ctx, ['globals', 'Tick'])}</div>`;
  if ('QueueError' in g) html += namedHtml('QueueError', g.QueueError, ctx, ['globals', 'QueueError']);
  html += '</div>';
  // Each drawing a piece of its own (see update()): the lanes' drawing, but
  // for what is filled in, stays the same from step to step.
  const pieces = [html];
  html = '';
  if (queues.length) {
    html += svgStart(220 * queues.length, 230, queues.join(', '));
    queues.forEach((name, i) => { html += `<g transform="translate(${i * 220} 0)">${ringSvg(name, g[name], ctx)}</g>`; });
    html += '</svg>';
  }
  pieces.push(html);
  html = '';
  if (lanes) {
    // A lane is drawn in two rows of 40 cells, entry first, so that it stays
    // readable beside the screen.
    const CW = 11, H = 30, PER_ROW = 40, ROW = H + 14;
    const cellsOf = lanes.items.map(items);
    const rowsOf = cells => Math.max(1, Math.ceil(cells.length / PER_ROW));
    const height = 10 + cellsOf.reduce((sum, cells) => sum + rowsOf(cells) * ROW + 10, 0);
    html += svgStart(40 + CW * PER_ROW, height, 'TheLanes');
    // The cells that did not change are two paths (empty, held), the changed
    // ones a shape each, and the times come last: what a step changes, a few
    // shapes and the places of the times, is all the browser draws again, and
    // all the page writes (filled in, see fill()).
    let y0 = 10, empty = '', held = '';
    const changedCells = [], times = [];
    lanes.items.forEach((lane, l) => {
      html += text(12, y0 + H / 2 + 4, lanes.base + l, 'sp-title');
      cellsOf[l].forEach((cell, c) => {
        const cf = fields(cell), x = 26 + (c % PER_ROW) * CW, y = y0 + Math.floor(c / PER_ROW) * ROW;
        const changed = touched(ctx.changed, ['globals', 'TheLanes', 'items', l, 'items', c]);
        if (changed) changedCells.push(['rect', { class: `sp-cell${cf.Empty ? '' : ' sp-held'} sp-changed`, x, y, width: CW - 1, height: H }]);
        else if (cf.Empty) empty += `M${x} ${y}h${CW - 1}v${H}h${1 - CW}z`;
        else held += `M${x} ${y}h${CW - 1}v${H}h${1 - CW}z`;
        // Turned to run upwards from the cell's lower right corner.
        if (!cf.Empty) times.push(['tspan', { x: 3 - y - H, y: x + CW - 3 }, String(cf.Value)]);
        if (c % PER_ROW === 0 || (c + 1) % 10 === 0) html += text(x + CW / 2, y + H + 10, lane.base + c, 'sp-index');
      });
      y0 += rowsOf(cellsOf[l]) * ROW + 10;
    });
    // The times one text of many pieces: one text for the browser to lay out.
    html += '<g data-live="lanes"></g><text class="sp-lanev" transform="rotate(-90)" data-live="times"></text>';
    ctx.live.lanes = [['path', { class: 'sp-cell', d: empty }], ['path', { class: 'sp-cell sp-held', d: held }], ...changedCells];
    ctx.live.times = times;
    html += '</svg>';
  }
  pieces.push(html);
  return { html: pieces, globals: new Set(['Tick', 'QueueError', ...queues, ...(lanes ? ['TheLanes'] : [])]) };
};

// cardpack: Table and Hand as 4 x 8 grids by suit and rank.
const SUITS = ['Makk', 'Piros', 'Tok', 'Zold'];
const RANKS = ['VII', 'VIII', 'IX', 'X', 'also', 'felso', 'kiraly', 'asz'];
LAYOUTS.cardpack = ctx => {
  const g = ctx.state.globals ?? {};
  const sets = ['Table', 'Hand'].filter(name => isRecord(g[name]));
  if (!sets.length) return null;
  const current = fields(g.Current);
  let html = '<div class="sp-row">';
  for (const name of sets) {
    const present = fields(g[name]).Present;
    // Present by suit, then by rank: nested rows of slots, or the 32 flags flat.
    const flag = (s, r) => {
      if (isArray(present) && isArray(present.items[0])) return present.items[s]?.items[r];
      return items(present)[s * 8 + r];
    };
    const flagPath = (s, r) => (isArray(present) && isArray(present.items[0])
      ? ['globals', name, 'fields', 'Present', 'items', s, 'items', r]
      : ['globals', name, 'fields', 'Present', 'items', s * 8 + r]);
    html += `<table class="sp-cards"><caption>${esc(name)} <span class="sp-name">Valid</span> ` +
            valueHtml(fields(g[name]).Valid, ctx, ['globals', name, 'fields', 'Valid']) + '</caption><tr><td></td>' +
            RANKS.map(r => `<th>${r}</th>`).join('') + '</tr>';
    SUITS.forEach((suit, s) => {
      html += `<tr><th>${suit}</th>`;
      RANKS.forEach((rank, r) => {
        const on = flag(s, r) === true, here = current.Suit === s && current.Rank === r;
        html += `<td class="${on ? 'sp-held' : ''}${isChanged(ctx.changed, flagPath(s, r)) ? ' sp-changed' : ''}${here ? ' sp-current' : ''}"` +
                ` title="${suit} ${rank}">${on ? '■' : ''}</td>`;
      });
      html += '</tr>';
    });
    html += '</table>';
  }
  html += '</div>';
  if (isRecord(g.Current)) {
    const changed = touched(ctx.changed, ['globals', 'Current']);
    html += `<div class="sp-global${changed ? ' sp-changed' : ''}"><span class="sp-name">Current</span>` +
            `<span class="sp-v">${SUITS[current.Suit] ?? current.Suit} ${RANKS[current.Rank] ?? current.Rank}</span></div>`;
  }
  return { html, globals: new Set([...sets, 'Current']) };
};

// weekdays: DayNames with Today and its neighbours marked.
const DAY_NAMES = ['HIBA', 'HETFO', 'KEDD', 'SZERDA', 'CSUTORTOK', 'PENTEK', 'SZOMBAT', 'VASARNAP'];
LAYOUTS.weekdays = ctx => {
  const g = ctx.state.globals ?? {};
  if (!('Today' in g)) return null;
  const names = isArray(g.DayNames) ? g.DayNames : { base: 0, items: DAY_NAMES };
  const today = g.Today;
  const valid = today >= 1 && today <= 7;
  const previous = valid ? (today === 1 ? 7 : today - 1) : null, next = valid ? (today === 7 ? 1 : today + 1) : null;
  const changed = isChanged(ctx.changed, ['globals', 'Today']);
  let html = '<div class="sp-array sp-days">';
  names.items.forEach((name, i) => {
    const day = names.base + i;
    const cls = day === today ? ` sp-today${changed ? ' sp-changed' : ''}` : day === previous ? ' sp-before' : day === next ? ' sp-after' : '';
    const mark = day === today ? 'Today' : day === previous ? '← ' : day === next ? ' →' : '';
    html += `<div class="sp-slot${cls}"><span class="sp-index">${day}</span><span class="sp-v">${esc(name)}</span>` +
            `<span class="sp-mark">${mark}</span></div>`;
  });
  html += '</div>';
  html += namedHtml('Today', today, ctx, ['globals', 'Today']);
  return { html, globals: new Set(['Today', 'DayNames']) };
};

// specmatrix: each special matrix's 3 x 3 grid of the indices its address
// function gives, beside the slots of its storage block; choosing a position
// marks its slot.
const KIND_NAMES = ['DIAG', 'FELSö', 'ALSó', 'SZIM', 'TOEP', 'HANK'];
LAYOUTS.specmatrix = ctx => {
  const g = ctx.state.globals ?? {};
  const names = Object.keys(g).filter(name => isRecord(g[name]) && g[name].type === 'SpecialMatrix');
  const squares = Object.keys(g).filter(name => isRecord(g[name]) && g[name].type === 'SquareMatrix');
  if (!names.length && !squares.length) return null;
  const drawn = new Set();
  let html = `<label class="sp-option"><input type="checkbox" data-option="bytes"${ctx.bytes ? ' checked' : ''}> ${esc(T.bytes)}</label>`;
  for (const name of names) {
    const f = g[name].fields, path = ['globals', name, 'fields'];
    const indices = fields(f.address).indices ?? [];
    const block = isRef(f.storage) ? ctx.state.heap?.[f.storage.ref] : null;
    const blockPath = isRef(f.storage) ? ['heap', f.storage.ref] : null;
    if (isRef(f.storage)) drawn.add(String(f.storage.ref));
    const chosen = ctx.chosen?.[name];
    const chosenIndex = chosen ? indices[chosen[0]]?.[chosen[1]] : undefined;
    html += `<div class="sp-matrix${touched(ctx.changed, ['globals', name]) ? ' sp-touched' : ''}"><h3>${esc(name)}</h3>` +
            `<div class="sp-field"><span class="sp-name">kind</span>${valueHtml(f.kind, ctx, [...path, 'kind'])}` +
            ` <span class="sp-v">${esc(KIND_NAMES[f.kind] ?? '')}</span></div>` +
            `<div class="sp-field"><span class="sp-name">address</span><span class="sp-v">${esc(fields(f.address).name ?? '')}</span></div>` +
            `<div class="sp-field"><span class="sp-name">error</span>${valueHtml(f.error, ctx, [...path, 'error'])}</div>`;
    html += '<div class="sp-row">';
    // No address function yet (no kind read): no grid to choose from.
    if (indices.length) {
      html += `<table class="sp-grid" aria-label="${esc(name)}.address"><tr><td></td><th>1</th><th>2</th><th>3</th></tr>`;
      for (let r = 0; r < 3; ++r) {
        html += `<tr><th>${r + 1}</th>`;
        for (let c = 0; c < 3; ++c) {
          const index = indices[r]?.[c];
          const on = chosen && chosen[0] === r && chosen[1] === c;
          html += `<td><button type="button" class="${on ? 'sp-chosen' : index === chosenIndex && chosen ? 'sp-same' : ''}" ` +
                  `data-choose="${esc(name)} ${r} ${c}" aria-pressed="${on}" aria-label="${esc(T.position(r + 1, c + 1, index))}">` +
                  `${esc(index ?? '')}</button></td>`;
        }
        html += '</tr>';
      }
      html += '</table>';
    }
    if (isArray(block)) {
      html += '<div class="sp-array sp-storage">';
      block.items.forEach((item, i) => {
        const index = block.base + i, p = [...blockPath, 'items', i];
        html += `<div class="sp-slot${index === chosenIndex ? ' sp-chosen' : ''}${isChanged(ctx.changed, p) ? ' sp-changed' : ''}">` +
                `<span class="sp-index">${index}</span>${valueHtml(item, ctx, p)}</div>`;
      });
      html += '</div>';
    } else if (block) {
      html += valueHtml(block, ctx, blockPath);
    } else {
      html += `<span class="sp-v sp-nil">storage ${T.nil}</span>`;
    }
    html += '</div></div>';
  }
  for (const name of squares) html += namedHtml(name, g[name], ctx, ['globals', name]);
  return { html, globals: new Set([...names, ...squares]), heap: id => drawn.has(String(id)) };
};

// sparsematrix: each matrix's nodes at their (Row, Column) on an Order x Order
// grid, NextInRow and NextInColumn as arrows, the heads from the left and top.
function sparseSvg(name, m, ctx, mine) {
  const f = fields(m), heap = ctx.state.heap ?? {};
  const rowHeads = items(f.RowHeads), columnHeads = items(f.ColumnHeads);
  const nodes = new Map();
  const walk = (ref, link) => {
    for (let guard = 0; isRef(ref) && guard < 10000; ++guard) {
      const id = String(ref.ref), node = heap[id];
      if (!isRecord(node)) break;
      nodes.set(id, node);
      mine.add(id);
      ref = node.fields[link];
    }
  };
  rowHeads.forEach(ref => walk(ref, 'NextInRow'));
  // The columns can only add nodes the rows did not reach: none when the rows
  // reached every heap entry.
  if (nodes.size < Object.keys(heap).length) columnHeads.forEach(ref => walk(ref, 'NextInColumn'));
  let order = f.Order || 1;
  for (const node of nodes.values()) order = Math.max(order, node.fields.Row, node.fields.Column);
  const S = Math.max(5, Math.min(34, Math.floor(560 / order)));
  const X0 = 22, Y0 = 22, size = X0 + S * order + 4;
  const cx = c => X0 + (c - 0.5) * S, cy = r => Y0 + (r - 0.5) * S;
  let svg = svgStart(size, size, name).replace('<svg ', `<svg data-sparse="${esc(name)}" `) +
    `<rect class="sp-area" x="${X0}" y="${Y0}" width="${S * (f.Order || 0)}" height="${S * (f.Order || 0)}"/>`;
  const step = order > 20 ? 10 : 1;
  for (let k = 1; k <= order; ++k) {
    if (k % step && k !== 1) continue;
    svg += text(cx(k), Y0 - 12, k, 'sp-index') + text(X0 - 12, cy(k) + 3, k, 'sp-index');
  }
  // A few hundred nodes on cells big enough for an arrow head are drawn one
  // by one, with arrow heads and their values to hover; more, or smaller, are
  // drawn as one path of squares and two of links (the direction is plain:
  // right, down), and the pointer reads a value off. Only the changed ones
  // keep their own shapes then, so a step redraws three paths and a few nodes.
  const many = nodes.size > 400 || S < 12;
  // The nodes a change touches, so that the rest need no asking.
  const touchedIds = new Set();
  for (const key of ctx.changed) if (key.startsWith('heap.')) touchedIds.add(key.split('.')[1]);
  const nodeChanged = (id, field) => touchedIds.has(id) && isChanged(ctx.changed, ['heap', id, 'fields', field]);
  // Tenths of a pixel, so that the long paths stay short texts.
  const half = Math.round(S * 3.2) / 10;
  let links = '', changedLinks = '', rowPath = '', columnPath = '';
  const linkPath = (x1, y1, x2, y2, row) =>
    row ? `M${(x1 + half).toFixed(1)} ${y1}h${(x2 - x1 - half * 2 - 1).toFixed(1)}`
        : `M${x1} ${(y1 + half).toFixed(1)}v${(y2 - y1 - half * 2 - 1).toFixed(1)}`;
  const link = (x1, y1, x2, y2, row, changed) => {
    const d = linkPath(x1, y1, x2, y2, row);
    if (changed) changedLinks += arrow(d, `sp-changed ${row ? 'sp-rowlink' : 'sp-collink'}`);
    else if (many) row ? (rowPath += d) : (columnPath += d);
    else links += `<path class="sp-arrow ${row ? 'sp-rowlink' : 'sp-collink'}" d="${d}" marker-end="url(#sp-head)"/>`;
  };
  // Whether anything in the heads changed, so that the rest need no asking.
  const rowsChanged = touched(ctx.changed, ['globals', name, 'fields', 'RowHeads']);
  const columnsChanged = touched(ctx.changed, ['globals', name, 'fields', 'ColumnHeads']);
  rowHeads.forEach((ref, i) => {
    const node = isRef(ref) && heap[ref.ref];
    if (!isRecord(node)) return;
    const changed = rowsChanged && isChanged(ctx.changed, ['globals', name, 'fields', 'RowHeads', 'items', i]);
    link(X0 - half - 4, cy(node.fields.Row), cx(node.fields.Column), cy(node.fields.Row), true, changed);
  });
  columnHeads.forEach((ref, i) => {
    const node = isRef(ref) && heap[ref.ref];
    if (!isRecord(node)) return;
    const changed = columnsChanged && isChanged(ctx.changed, ['globals', name, 'fields', 'ColumnHeads', 'items', i]);
    link(cx(node.fields.Column), Y0 - half - 4, cx(node.fields.Column), cy(node.fields.Row), false, changed);
  });
  let boxes = '', squares = '';
  const box = `h${(half * 2).toFixed(1)}v${(half * 2).toFixed(1)}h${(-half * 2).toFixed(1)}z`;
  const big = S >= 18;
  const values = new Map();
  // The pieces of the long paths a node adds, kept from draw to draw with what
  // places them (its cell, where its links end): a far jump formats only the
  // nodes that came or moved. Forgotten when the cells change size, or when
  // it holds many more nodes than are drawn (freed ones).
  let memo = ctx.memo.get(name);
  if (!memo || memo.S !== S || memo.pieces.size > nodes.size * 2 + 10000) ctx.memo.set(name, memo = { S, pieces: new Map() });
  for (const [id, node] of nodes) {
    const n = node.fields, x = cx(n.Column), y = cy(n.Row);
    values.set(n.Row * 65536 + n.Column, n.Value);
    const right = isRef(n.NextInRow) && heap[n.NextInRow.ref], down = isRef(n.NextInColumn) && heap[n.NextInColumn.ref];
    if (many && !touchedIds.has(id)) {
      const column = isRecord(right) ? right.fields.Column : null, row = isRecord(down) ? down.fields.Row : null;
      let piece = memo.pieces.get(id);
      if (!piece || piece.r !== n.Row || piece.c !== n.Column || piece.column !== column || piece.row !== row) {
        piece = { r: n.Row, c: n.Column, column, row,
                  rowPath: column === null ? '' : linkPath(x, y, cx(column), y, true),
                  columnPath: row === null ? '' : linkPath(x, y, x, cy(row), false),
                  square: `M${(x - half).toFixed(1)} ${(y - half).toFixed(1)}${box}` };
        memo.pieces.set(id, piece);
      }
      rowPath += piece.rowPath;
      columnPath += piece.columnPath;
      squares += piece.square;
      continue;
    }
    if (isRecord(right)) link(x, y, cx(right.fields.Column), y, true, nodeChanged(id, 'NextInRow'));
    if (isRecord(down)) link(x, y, x, cy(down.fields.Row), false, nodeChanged(id, 'NextInColumn'));
    const changed = nodeChanged(id, 'Value');
    if (many && !changed) {
      squares += `M${(x - half).toFixed(1)} ${(y - half).toFixed(1)}${box}`;
      continue;
    }
    boxes += `<g class="sp-node${changed ? ' sp-changed' : ''}">${many ? '' : `<title>(${n.Row},${n.Column}) = ${n.Value}</title>`}` +
             `<rect x="${x - half}" y="${y - half}" width="${half * 2}" height="${half * 2}"/>` +
             (big ? text(x, y + 4, n.Value, 'sp-cellv') : '') + '</g>';
  }
  ctx.readouts[name] = { X0, Y0, S, size, values, DefaultValue: f.DefaultValue };
  if (many) {
    // The three long paths are filled in (see fill()).
    ctx.live['links ' + name] = [['path', { class: 'sp-arrow sp-rowlink', d: rowPath }], ['path', { class: 'sp-arrow sp-collink', d: columnPath }]];
    ctx.live['nodes ' + name] = [['path', { d: squares }]];
    return svg + `<g class="sp-links" data-live="links ${esc(name)}"></g><g class="sp-node" data-live="nodes ${esc(name)}"></g>` +
           boxes + changedLinks + '</svg>';
  }
  return svg + `<g class="sp-links">${links}</g>` + boxes + changedLinks + '</svg>';
}

LAYOUTS.sparsematrix = ctx => {
  const g = ctx.state.globals ?? {};
  const names = Object.keys(g).filter(name => isRecord(g[name]) && g[name].type === 'SparseMatrix');
  if (!names.length) return null;
  const mine = new Set();
  let html = '<div class="sp-row sp-wrap">';
  for (const name of names) {
    const f = g[name].fields, before = mine.size;
    const svg = sparseSvg(name, g[name], ctx, mine);
    html += `<div class="sp-matrix"><h3>${esc(name)}</h3>` +
            `<div class="sp-field"><span class="sp-name">Order</span>${valueHtml(f.Order, ctx, ['globals', name, 'fields', 'Order'])}` +
            ` <span class="sp-name">DefaultValue</span>${valueHtml(f.DefaultValue, ctx, ['globals', name, 'fields', 'DefaultValue'])}` +
            ` <span class="sp-note">${esc(T.nodes(mine.size - before))}</span></div>${svg}` +
            `<p class="sp-readout" data-readout="${esc(name)}" aria-hidden="true"></p></div>`;
  }
  html += '</div>';
  // Mostly every heap entry is a node drawn: then none is left to look for.
  const heap = ctx.state.heap ?? {}, ids = Object.keys(heap);
  let loose = 0;
  if (ids.length > mine.size) for (const id of ids) if (!mine.has(id) && isRecord(heap[id]) && heap[id].type === 'MatrixNode') ++loose;
  if (loose) html += `<p class="sp-note">${esc(T.unreachable(loose))}</p>`;
  const drawnHeap = id => mine.has(String(id));
  drawnHeap.all = ids.length === mine.size;
  return { html, globals: new Set(names), heap: drawnHeap };
};

// windemo, filelist: the twelve window records, each with a small picture of
// its Image and its rectangle marked on it.
const WINDOW_NAMES = ['StartScreen', 'CreditWindow'];
function windowsLayout(ctx) {
  const g = ctx.state.globals ?? {};
  const table = g.WindowTable;
  if (!isArray(table)) return null;
  const names = {};
  for (const [name, v] of Object.entries(g)) if (typeof v === 'number' && /Window$/.test(name)) names[v] = name;
  let html = `<label class="sp-option"><input type="checkbox" data-option="outline"${ctx.outline ? ' checked' : ''}> ${esc(T.outline)}</label><div class="sp-windows">`;
  table.items.forEach((w, i) => {
    const entry = table.base + i, f = fields(w), path = ['globals', 'WindowTable', 'items', i];
    const rows = fields(f.Image).rows ?? [];
    const changed = touched(ctx.changed, path);
    ctx.live[`picture ${i}`] = rows.join('\n');
    const rect = `left:${(f.Left - 1) / 0.8}%;top:${(f.Top - 1) * 4}%;width:${(f.Right - f.Left + 1) / 0.8}%;height:${(f.Bottom - f.Top + 1) * 4}%`;
    html += `<div class="sp-window${changed ? ' sp-touched' : ''}${f.Active ? ' sp-active' : ''}">` +
            `<div class="sp-type">${entry} ${esc(names[entry] ?? WINDOW_NAMES[entry] ?? '')}</div>` +
            `<div class="sp-picture"><pre data-live="picture ${i}"></pre>` +
            (f.Right >= f.Left ? `<div class="sp-rect" style="${rect}"></div>` : '') + '</div>';
    for (const field of ['Left', 'Top', 'Right', 'Bottom', 'Title', 'Background', 'Foreground', 'Active', 'CursorX', 'CursorY'])
      if (field in f) html += `<div class="sp-field${field === 'Title' ? ' sp-wide' : ''}"><span class="sp-name">${field}</span>${valueHtml(f[field], ctx, [...path, 'fields', field])}</div>`;
    html += '</div>';
  });
  html += '</div>';
  return { html, globals: new Set(['WindowTable']) };
}
LAYOUTS.windemo = windowsLayout;
LAYOUTS.filelist = windowsLayout;

// ---------------------------------------------------------------------------
// Predict, then see: a question about one value the next step changes.

function question(changes, before, after) {
  const scalar = v => v === null || ['number', 'boolean', 'string'].includes(typeof v) || isRef(v) || (isRecord(v) && v.type === 'Real6');
  const change = changes && grouped(changes, after).find(([path, old, now]) =>
    path.length >= 2 && old !== undefined && now !== undefined && scalar(now));
  if (!change) return null;
  const [path, old, now] = change;
  const answer = short(now, after);
  const options = new Set([answer, short(old, before)]);
  // Other values of the same kind: the same field of the other slots of its
  // array (the other cells' Next), or the other globals beside it.
  const siblings = [];
  const at = path.lastIndexOf('items');
  if (at >= 0 && typeof path[at + 1] === 'number') {
    const array = valueAt(after, path.slice(0, at + 1));
    for (let i = 0; i < (array?.length ?? 0); ++i) siblings.push(valueAt(after, [...path.slice(0, at + 1), i, ...path.slice(at + 2)]));
  } else if (path.length === 2 && path[0] === 'globals') {
    siblings.push(...Object.values(after.globals ?? {}));
  }
  for (const v of siblings) {
    if (options.size >= 4) break;
    if (typeof v === typeof now && (v === null) === (now === null) && isRef(v) === isRef(now) && scalar(v)) options.add(short(v, after));
  }
  if (typeof now === 'number') {
    for (const d of [1, -1, 2, -2]) if (now + d >= 0 || now < 0) options.add(String(now + d));
  } else if (typeof now === 'boolean') {
    options.add(short(!now, after));
  } else if (isRef(now) || now === null) {
    options.add(T.nil);
    for (const id of Object.keys(after.heap ?? {})) { if (options.size >= 4) break; options.add(short({ ref: id }, after)); }
  }
  const list = [...options].slice(0, 4);
  list.sort((a, b) => (typeof now === 'number' ? Number(a) - Number(b) : a < b ? -1 : a > b ? 1 : 0));
  return { label: pathName(path, after), answer, options: list };
}

// ---------------------------------------------------------------------------
// The drawing, brought up to date in place: a step mostly changes a few slots,
// and a new tree for the whole view would have the browser style, lay out and
// shape the text of every piece again (most of the time a step took).

// The HTML comes in pieces (a layout's drawings one by one, the rest): a
// piece that is the same as the one shown is left as it is, unread.
const updated = new WeakMap();   // the view -> [{html, count}]: the pieces it shows, how many nodes each
let scratch = null;

function update(view, pieces) {
  const shown = updated.get(view) ?? [];
  scratch ??= document.createElement('template');
  let node = view.firstChild;
  updated.set(view, pieces.map((html, i) => {
    let end = node;
    for (let k = 0; k < (shown[i]?.count ?? 0); ++k) end = end?.nextSibling ?? null;
    if (shown[i]?.html === html) {
      node = end;
      return shown[i];
    }
    scratch.innerHTML = html;
    const count = scratch.content.childNodes.length;
    morph(view, scratch.content, node, end);
    node = end;
    return { html, count };
  }));
  while (node) {
    const following = node.nextSibling;
    node.remove();
    node = following;
  }
}

// Makes the children of live from first to end (not included; null: the
// last) those of next, keeping each node that stays in its place (its
// element, its focus, its laid-out text).
function morph(live, next, first = live.firstChild, end = null) {
  let old = first === end ? null : first, now = next.firstChild;
  while (now) {
    const following = now.nextSibling;
    if (!old) {
      live.insertBefore(now, end);
      now = following;
      continue;
    }
    if (old.nodeType !== now.nodeType || old.nodeName !== now.nodeName) {
      live.replaceChild(now, old);
      old = now;
    } else if (old.nodeType === 1 && !old.isEqualNode(now)) {
      const from = old.attributes, to = now.attributes;
      for (let i = from.length - 1; i >= 0; --i) if (!now.hasAttribute(from[i].name)) old.removeAttribute(from[i].name);
      for (let i = 0; i < to.length; ++i) if (old.getAttribute(to[i].name) !== to[i].value) old.setAttribute(to[i].name, to[i].value);
      // A box ticked or not follows the drawing, whatever the user did to it.
      if (old.nodeName === 'INPUT') old.checked = now.defaultChecked;
      // What a layout fills in itself is not in the HTML.
      if (!now.hasAttribute('data-live')) morph(old, now);
    } else if (old.nodeValue !== now.nodeValue) {
      old.nodeValue = now.nodeValue;
    }
    old = old.nextSibling === end ? null : old.nextSibling;
    now = following;
  }
  while (old) {
    const following = old.nextSibling === end ? null : old.nextSibling;
    old.remove();
    old = following;
  }
}

// The long lists of shapes a step moves (the events along the lanes, the
// paths of a big matrix) are filled in by the layout itself into an element
// <... data-live="NAME"> of its HTML, from ctx.live[NAME]: items [tag,
// {attribute: value}, text], the same attributes in the same order for every
// item of a tag. Only what differs from the items the element shows is
// written: no HTML to parse, no attributes to read back. Items that are a
// text are the element's text.
const filled = new WeakMap();   // the element -> the items it shows

function fill(parent, items) {
  const shown = filled.get(parent) ?? [];
  filled.set(parent, items);
  if (typeof items === 'string') {
    // The text node kept, so that the browser shapes again only what differs.
    const node = parent.firstChild;
    if (items === shown) return;
    if (node?.nodeType === Node.TEXT_NODE && !node.nextSibling && items) node.nodeValue = items;
    else parent.textContent = items;
    return;
  }
  let child = parent.firstChild;
  items.forEach(([tag, attributes, text], i) => {
    const was = shown[i];
    if (was?.[0] === tag && child) {
      for (const name in attributes) if (was[1][name] !== attributes[name]) child.setAttribute(name, attributes[name]);
      if (text !== was[2]) child.textContent = text ?? '';
      child = child.nextSibling;
      return;
    }
    const element = document.createElementNS(parent.namespaceURI, tag);
    for (const name in attributes) element.setAttribute(name, attributes[name]);
    if (text !== undefined) element.textContent = text;
    if (child) {
      parent.replaceChild(element, child);
    } else {
      parent.append(element);
    }
    child = element.nextSibling;
  });
  while (child) {
    const next = child.nextSibling;
    child.remove();
    child = next;
  }
}

// ---------------------------------------------------------------------------
// The panel.

function create(container, options = {}) {
  const program = options.program ?? '';
  const store = new StepStore();
  container.classList.add('sp-panel');
  if (TEXTS[options.language]) T = TEXTS[options.language];
  // The controls' words, by key (data-t: the text, data-t-label: the aria-label).
  container.innerHTML =
    '<div class="sp-control">' +
    '<button type="button" id="step-back" data-t-label="back">◀</button>' +
    '<input type="range" id="step" min="0" max="0" value="0" data-t-label="step">' +
    '<button type="button" id="step-forward" data-t-label="forward">▶</button>' +
    '<button type="button" id="step-present" data-t="present"></button>' +
    '<label><input type="checkbox" id="predict"> <span data-t="predict"></span></label></div>' +
    '<p class="sp-label" id="step-label"></p>' +
    '<p class="sp-changes" id="step-changes" aria-live="polite"></p>' +
    '<div class="sp-predict" id="predict-box" hidden><p id="predict-question"></p><div id="predict-options"></div>' +
    '<p id="predict-result" aria-live="polite"></p><button type="button" id="predict-next" data-t="next" hidden></button>' +
    '<p id="predict-score"></p></div>' +
    // It scrolls, so it takes the focus, for the keyboard to scroll it.
    '<div class="sp-view" id="structure-view" tabindex="0" data-t-label="view" role="group"></div>' +
    (options.tools ? '<div class="sp-tools">' +
      '<button type="button" id="save-run" data-t="saveRun"></button>' +
      '<button type="button" id="save-keys" data-t="saveKeys"></button>' +
      '<button type="button" id="copy-link" data-t="copyLink"></button>' +
      '<p id="structure-message" role="status"></p></div>' : '');
  const applyTexts = () => {
    container.setAttribute('aria-label', T.panel);
    for (const element of container.querySelectorAll('[data-t]')) element.textContent = T[element.dataset.t];
    for (const element of container.querySelectorAll('[data-t-label]')) element.setAttribute('aria-label', T[element.dataset.tLabel]);
  };
  applyTexts();
  const $ = id => container.querySelector('#' + id);
  const slider = $('step'), label = $('step-label'), words = $('step-changes'), view = $('structure-view');
  const predictBox = $('predict-box');

  let shown = null;        // the step shown, null at the present
  let readouts = {};       // where the sparse matrices' cells are, to read values off
  const memo = new Map();  // what a layout keeps from draw to draw, by name
  let drawn = -1;          // the step last drawn
  let scheduled = false;
  const look = { bytes: false, outline: false, chosen: {} };
  const predict = { on: false, asked: -1, pending: null, right: 0, total: 0 };
  let outlineBox = null;

  function draw(index) {
    drawn = index;
    container.dataset.step = String(index);
    container.dataset.steps = String(store.entries.length);
    slider.max = String(Math.max(0, store.entries.length - 1));
    slider.value = String(index);
    if (index < 0) {
      label.textContent = T.none;
      update(view, []);
      words.textContent = '';
      return;
    }
    // A quiet step (a wait) shows what the last step that changed a value
    // changed, and says which step that was.
    let changer = index;
    while (changer > 0 && store.entries[changer].quiet) --changer;
    // The label, frame and ticks are the step's own, no value of the program.
    const changes = changer > 0 ? store.changesOf(changer).filter(([path]) => path[0] === 'globals' || path[0] === 'heap')
                  : index > 0 ? [] : null;
    const state = store.tree(index);
    // Freed entries keep their labels for the words about them; the rest of
    // the heap is the step's own (a copy of a big heap would cost a step).
    const before = { globals: state.globals, heap: Object.create(state.heap ?? null) };
    for (const [path, old, now] of changes ?? []) if (path.length === 2 && path[0] === 'heap' && now === undefined) before.heap[path[1]] = old;
    const step = stepHead(index);
    label.textContent = `${T.step} ${index} ${T.of} ${store.entries.length - 1}: ${step.label}` +
                        (step.ticks ? ` (${T.ticks(step.ticks)})` : '');
    const told = changes && grouped(changes, state);
    const said = told === null ? [T.first] : told.length ? told.slice(0, 8).map(c => changeWords(c, before, state)) : [T.nothing];
    if (told && told.length > 8) said.push(T.more(told.length - 8));
    words.textContent = (changer !== index && told?.length ? stepHead(changer).label + ': ' : '') + said.join('; ');
    const ctx = { state, changed: changedSet(changes), bytes: look.bytes, outline: look.outline, chosen: look.chosen, readouts: {}, memo, live: {} };
    readouts = ctx.readouts;
    const layout = LAYOUTS[program]?.(ctx);
    const drawnGlobals = layout?.globals ?? new Set();
    update(view, [].concat(layout?.html ?? [], restHtml(ctx, drawnGlobals, layout?.heap ?? (() => false))));
    for (const element of view.querySelectorAll('[data-live]')) fill(element, ctx.live[element.dataset.live] ?? []);
    outline(state);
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
      if (shown === null && !predictHolds()) draw(store.entries.length - 1);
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
    shown = index === last && !predict.on ? null : index;
    draw(index);
    tell();
  }

  function present() {
    shown = null;
    predict.pending = null;
    predict.asked = store.entries.length - 1;
    predictBox.hidden = !predict.on;
    $('predict-question').textContent = '';
    $('predict-options').replaceChildren();
    draw(store.entries.length - 1);
    tell();
  }

  // Predict mode holds the view before the first step not yet asked about.
  function predictHolds() {
    if (!predict.on) return false;
    if (predict.pending) return true;
    for (let k = predict.asked + 1; k < store.entries.length; ++k) {
      predict.asked = k;
      if (k === 0) continue;
      const changes = store.changesOf(k);
      const after = store.tree(k);
      const q = question(changes, after, after);
      if (!q) continue;
      ask(k, q);
      return true;
    }
    return false;
  }

  function ask(k, q) {
    predict.pending = { index: k, q };
    shown = k - 1;
    draw(k - 1);
    tell();
    predictBox.hidden = false;
    $('predict-question').textContent = T.question(`${stepHead(k).label} — ${q.label}`);
    $('predict-result').textContent = '';
    $('predict-next').hidden = true;
    $('predict-options').replaceChildren(...q.options.map(text => {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = text;
      button.addEventListener('click', () => answer(text));
      return button;
    }));
    $('predict-options').querySelector('button')?.focus({ preventScroll: true });
  }

  function answer(text) {
    const { index, q } = predict.pending;
    predict.pending = null;
    predict.total += 1;
    const right = text === q.answer;
    if (right) predict.right += 1;
    $('predict-options').replaceChildren();
    shown = index;
    draw(index);
    tell();
    $('predict-result').textContent = right ? T.right : T.wrong(q.answer);
    $('predict-score').textContent = T.score(predict.right, predict.total);
    container.dataset.score = `${predict.right}/${predict.total}`;
    $('predict-next').hidden = false;
    $('predict-next').focus({ preventScroll: true });
  }

  $('predict-next').addEventListener('click', () => {
    $('predict-next').hidden = true;
    if (!predictHolds()) present();
  });
  $('predict').addEventListener('change', event => {
    predict.on = event.target.checked;
    predict.asked = store.entries.length - 1;
    predict.pending = null;
    predictBox.hidden = !predict.on;
    if (!predict.on) present();
  });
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
    const name = svg.dataset.sparse, at = readouts[name], box = svg.getBoundingClientRect();
    if (!at) return;
    const scale = at.size / box.width;
    const column = Math.floor(((event.clientX - box.left) * scale - at.X0) / at.S) + 1;
    const row = Math.floor(((event.clientY - box.top) * scale - at.Y0) / at.S) + 1;
    const readout = view.querySelector(`[data-readout="${CSS.escape(name)}"]`);
    if (readout) readout.textContent = row >= 1 && column >= 1 ? `(${row},${column}) = ${at.values.get(row * 65536 + column) ?? at.DefaultValue}` : '';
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

  const message = text => { const box = $('structure-message'); if (box) box.textContent = text; };
  if (options.tools) {
    $('save-run').addEventListener('click', () => options.tools.saveRun());
    $('save-keys').addEventListener('click', () => options.tools.saveKeys());
    $('copy-link').addEventListener('click', () => {
      const link = options.tools.copyLink();
      message(`${T.copied} ${link}`);
    });
  }

  draw(-1);
  // The container carries its panel, for scripts and tests.
  return container.structurePanel = {
    // Says in the panel why the keys of a link were not typed: 'encoding' or 'cannotTake'.
    refuseLink(reason) { message(T[reason]); },
    // Speaks 'hu' or 'en' from now on.
    setLanguage(language) {
      if (!TEXTS[language]) return;
      T = TEXTS[language];
      applyTexts();
      draw(drawn);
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
      shown = null;
      predict.asked = -1;
      predict.pending = null;
      look.chosen = {};
      draw(-1);
    },
    get steps() { return store.entries.length; },
    get frames() { return store.frames.length; },
    get shown() { return shown; },
    frame(index) { return index < store.frames.length ? JSON.parse(store.frames[index]) : null; },
    stepText(index) { return store.text(index); },
    runJson(status) { return store.runJson(program, status); },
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
  };
}

return { create, keysToBytes, bytesToKeys, encodeKeys, decodeKeys };
})();
