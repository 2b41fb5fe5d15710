// The steps of a run, kept compactly: a whole step now and then (its text),
// and between two of them only what changed, as [path, JSON text of the new
// value, or undefined when the key went away]. A step whose text JSON.stringify
// would not give back byte for byte is kept whole. Plain code, no page: the
// panel's, and node's tests'.
// two of them only what changed, as [path, JSON text of the new value, or
// undefined when the key went away]. A step whose text JSON.stringify would
// not give back byte for byte is kept whole.

export function isObject(v) { return v !== null && typeof v === 'object' && !Array.isArray(v); }

export function same(a, b) {
  if (a === b) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  const ka = Object.keys(a), kb = Object.keys(b);
  return ka.length === kb.length && ka.every((k, i) => k === kb[i] && same(a[k], b[k]));
}

// The mark of a change that moves every item of an array one place on, the
// last one falling out and the change's value coming in first.
const SHIFT = 1;

export function diff(a, b, path, out) {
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

export function apply(tree, changes) {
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

export function valueAt(tree, path) {
  let v = tree;
  for (const k of path) {
    if (v === null || typeof v !== 'object' || !(k in v)) return undefined;
    v = v[k];
  }
  return v;
}

// Whether a path leads to a value of the program (not to the step's words).
export const isValuePath = path => path[0] === 'globals' || path[0] === 'heap';

export const pathKey = path => path.join('.');

// What a step's changes weigh beside its whole text: a few characters a key of
// each path, and the values' texts.
export function weight(changes) {
  let size = 0;
  for (const [path, text] of changes) size += path.length * 4 + (text ? text.length : 0);
  return size;
}

export class StepStore {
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
    const quiet = this.latest !== null && changes.every(([path]) => !isValuePath(path));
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
    // What is the step's own and no value of the program: its words, its
    // frame, the ticks it stands for and the facts the program derived.
    entry.head = { label: step.label, say: step.say, frame: step.frame, ticks: step.ticks, facts: step.facts };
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
    // From the step last rebuilt where it lies between, or just before a
    // whole step that kept its changes (going on step by step costs no parse).
    let next = this.cache?.index ?? -1;
    if (next < from && next >= 0 && from - next <= 64) {
      let k = from;
      while (k > next && this.entries[k].changes) --k;
      if (k === next) from = next;
    }
    if (this.cache && this.cache.index <= index && this.cache.index >= from) {
      from = this.cache.index;
    } else {
      this.cache = { index: from, tree: JSON.parse(this.entries[from].whole) };
    }
    for (let i = from + 1; i <= index; ++i) apply(this.cache.tree, this.entries[i].changes);
    this.cache.index = index;
    return this.cache.tree;
  }
  // Every step from step "since" on at which the value at path differs from
  // the step before, with its JSON text before and after ('' where there is
  // none): {changes: [{step, old, now}], value: its text at the last step}.
  // known: its text at step since, when the caller has it. The value is
  // followed through the changes that touch it, with no step rebuilt but
  // where a change replaces what holds it.
  history(path, since = 0, known = null) {
    const out = [];
    const textAt = index => { const v = valueAt(this.tree(index), path); return v === undefined ? '' : JSON.stringify(v); };
    let value = known ?? (since < this.entries.length ? textAt(since) : '');
    let local = value === '' ? undefined : JSON.parse(value);
    for (let k = since + 1; k < this.entries.length; ++k) {
      const changes = this.entries[k].changes;
      let now;
      if (!changes) {
        now = textAt(k);
      } else {
        let touched = false, rebuild = false;
        for (const change of changes) {
          const [p, text, shift] = change;
          const n = Math.min(p.length, path.length);
          let i = 0;
          while (i < n && p[i] === path[i]) ++i;
          if (i < n) continue;
          touched = true;
          if (p.length === path.length && shift !== SHIFT) local = text === undefined ? undefined : JSON.parse(text);
          else if (p.length > path.length && local !== null && typeof local === 'object') apply(local, [[p.slice(path.length), text, shift]]);
          else rebuild = true;
        }
        if (!touched) continue;
        now = rebuild ? textAt(k) : local === undefined ? '' : JSON.stringify(local);
      }
      if (!changes || now !== value) local = now === '' ? undefined : JSON.parse(now);
      if (now !== value) out.push({ step: k, old: value, now });
      value = now;
    }
    return { changes: out, value };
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
  // Every step's exact text, in order.
  *texts() {
    for (let i = 0; i < this.entries.length; ++i) yield this.text(i);
  }
}

