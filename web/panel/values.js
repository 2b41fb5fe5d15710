// The generic views of values: a value in words ("→(2,3)", "nil"), a path
// named as the drawing names it ("Cells[3].Next", "QueueK.Count"), what a step
// changed in words and as marks, and any value drawn as record boxes, rows of
// slots and pointers; the pieces of SVG the layouts draw with.
import { addWordsFrom, t } from '../texts.js';
import { isObject, pathKey } from './store.js';

// The panel's words (words.hu.js, words.en.js), in the pages' one table: those
// of each language the page has fetched, and of a language it fetches later.
await addWordsFrom(language => import(`./words.${language}.js`));

// The language the views speak, 'hu' or 'en'.
let spoken = 'hu';
export function speak(language) { spoken = language; }
export const say = (key, values) => t('panel.' + key, values, spoken);
export const speaking = () => spoken;

// How a record type a layout knows is said as one value (a card: "Makk VII"),
// by type; the layouts add theirs.
const recordWords = new Map();
export function addRecordWords(words) {
  for (const [type, word] of Object.entries(words ?? {})) recordWords.set(type, word);
}

export const esc = s => String(s).replace(/[&<>\x22]/g, c => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
export const isArray = v => isObject(v) && 'items' in v && 'base' in v;
export const isRecord = v => isObject(v) && 'type' in v && 'fields' in v;
export const isRef = v => isObject(v) && 'ref' in v;

export function heapLabel(state, id) {
  const v = state.heap?.[id];
  if (isRecord(v) && v.type === 'MatrixNode') return `(${v.fields.Row},${v.fields.Column})`;
  return '#' + id;
}

export function short(v, state) {
  if (v === undefined) return '—';
  if (v === null) return say('nil');
  if (typeof v === 'boolean') return v ? say('yes') : say('no');
  if (typeof v === 'number') return String(v);
  if (typeof v === 'string') return '"' + v + '"';
  if (isRef(v)) return '→' + heapLabel(state, v.ref);
  if (isRecord(v) && v.type === 'Real6') return v.fields.value;
  if (isRecord(v) && v.type === 'AddressFunction') return v.fields.name || '—';
  if (isRecord(v) && v.type === 'LaneCell') return v.fields.Empty ? '·' : String(v.fields.Value);
  if (isRecord(v) && recordWords.has(v.type)) return recordWords.get(v.type)(v);
  if (isRecord(v)) return v.type;
  if (isArray(v)) return `[${v.base}..${v.base + v.items.length - 1}]`;
  return JSON.stringify(v).slice(0, 24);
}

// "Cells[3].Next", "QueueK.Count", "(2,3).NextInRow"; namer(key, state), a
// layout's, names what the drawing names otherwise ("BlueWindow" for the
// entry "globals.WindowTable.items.2"), or gives undefined.
export function pathName(path, state, namer) {
  let name, v;
  if (path[0] === 'globals') { name = path[1]; v = state.globals?.[path[1]]; }
  else if (path[0] === 'heap') { name = heapLabel(state, path[1]); v = state.heap?.[path[1]]; }
  else return path.join('.');
  let key = path[0] + '.' + path[1];
  name = namer?.(key, state) ?? name;
  for (let i = 2; i < path.length; ++i) {
    const k = path[i];
    if (k === 'items' && isArray(v) && i + 1 < path.length) { name += `[${v.base + path[i + 1]}]`; v = v.items[path[++i]]; key += `.items.${path[i]}`; }
    else if (k === 'fields' && isRecord(v) && i + 1 < path.length) { name += '.' + path[i + 1]; v = v.fields[path[++i]]; key += `.fields.${path[i]}`; }
    else if (Array.isArray(v)) { name += `[${k + 1}]`; v = v[k]; key += '.' + k; }
    else { name += '.' + k; v = v?.[k]; key += '.' + k; }
    name = namer?.(key, state) ?? name;
  }
  return name;
}

// Records said as one value: a change inside one is a change of the whole.
export const ATOMIC = new Set(['Real6', 'AddressFunction', 'LaneCell', 'Card', 'ScreenImage']);

export function grouped(changes, state) {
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

export function changeWords(change, before, after, namer) {
  const [path, old, now] = change;
  if (path.length === 2 && path[0] === 'heap') {
    if (now === undefined) return `${pathName(path, before, namer)} ${say('freed')}`;
    if (old === undefined) return `${say('created')} ${short(now, after)} ${pathName(path, after, namer)}`;
  }
  return `${pathName(path, after, namer)} ${short(old, before)} → ${short(now, after)}`;
}

// Marks for what changed: a piece is changed when its path or one around it
// changed, touched when something inside it changed.
export function changedSet(changes) {
  const set = new Set();
  set.inside = new Set();
  for (const [path] of changes ?? []) {
    set.add(pathKey(path));
    let key = '';
    for (let i = 0; i < path.length - 1; ++i) set.inside.add(key = i ? key + '.' + path[i] : String(path[i]));
  }
  return set;
}
export function isChanged(set, path) {
  if (!set.size) return false;
  let key = '';
  for (let i = 0; i < path.length; ++i) {
    key = i ? key + '.' + path[i] : String(path[i]);
    if (set.has(key)) return true;
  }
  return false;
}
export const within = (set, path) => set.size > 0 && set.inside.has(pathKey(path));
export const touched = (set, path) => isChanged(set, path) || within(set, path);

export function real6Html(v, ctx, path) {
  const value = esc(v.fields.value);
  if (!ctx.bytes) return `<span class="sp-real">${value}</span>`;
  const b = (v.fields.bytes.match(/../g) ?? []);
  const sign = b[5] ? (parseInt(b[5], 16) >> 7) : 0;
  return `<span class="sp-real">${value}<span class="sp-bytes" title="${esc(say('bytes'))}">` +
    `<span class="sp-exp" title="${esc(say('exponent'))}">${b[0] ?? ''}</span>` +
    `<span class="sp-frac" title="${esc(say('fraction'))}">${b.slice(1).join(' ')}</span>` +
    `<span class="sp-sign" title="${esc(say('sign'))}">${sign ? '−' : '+'}</span></span></span>`;
}

// The generic drawing of any value: record boxes, rows of slots with their
// indices, pointers as arrows to their heap entries.
export function valueHtml(v, ctx, path) {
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
      html += `<div data-path="${esc(pathKey(p))}" class="sp-slot${isChanged(ctx.changed, p) ? ' sp-changed' : ''}">` +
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

// The attributes of an element that stands for a value (a cell for its
// number, a node for a pointer to it), for the modes to pick: data-pick, the
// value's JSON text; data-pick-in, the path of the array the value is an
// index into (a queue's slots are its own), when it is one; data-pick-by, the
// names of the variables and fields whose values name it ("FreeHead Next"),
// when not every value of its kind does.
export const pick = (value, scope, by) =>
  ` data-pick="${esc(JSON.stringify(value))}"${scope ? ` data-pick-in="${esc(pathKey(scope))}"` : ''}` +
  (by ? ` data-pick-by="${esc(by.join(' '))}"` : '');

export function namedHtml(name, v, ctx, path) {
  return `<div class="sp-global" data-path="${esc(pathKey(path))}"><span class="sp-name">${esc(name)}</span>` +
         valueHtml(v, ctx, path) + '</div>';
}

// Whatever a layout did not draw itself.
export function restHtml(ctx, drawnGlobals, drawnHeap) {
  // The other globals side by side as far as the panel is wide.
  let html = '';
  for (const [name, v] of Object.entries(ctx.state.globals ?? {}))
    if (!drawnGlobals.has(name)) html += namedHtml(name, v, ctx, ['globals', name]);
  if (html) html = `<div class="sp-rest">${html}</div>`;
  const heap = [];
  if (!drawnHeap.all) for (const id in ctx.state.heap ?? {}) if (!drawnHeap(id)) heap.push([id, ctx.state.heap[id]]);
  if (heap.length) {
    html += `<h3>${esc(say('heap'))}</h3><div class="sp-heap">`;
    for (const [id, v] of heap)
      html += `<div class="sp-entry" id="sp-heap-${esc(id)}"${pick({ ref: id })}><span class="sp-name">#${esc(id)}</span>` +
              valueHtml(v, ctx, ['heap', id]) + '</div>';
    html += '</div>';
  }
  return html;
}

// SVG pieces.

export const svgStart = (w, h, label) =>
  `<svg class="sp-svg" viewBox="0 0 ${w} ${h}" width="${w}" height="${h}" style="--w:${w}" role="img" aria-label="${esc(label)}">` +
  '<defs><marker id="sp-head" viewBox="0 0 8 8" refX="7" refY="4" markerWidth="6" markerHeight="6" orient="auto-start-reverse">' +
  '<path d="M0 0L8 4L0 8z" fill="context-stroke"/></marker></defs>';
export const arrow = (d, cls) => `<path class="sp-arrow${cls ? ' ' + cls : ''}" d="${d}" marker-end="url(#sp-head)"/>`;
export const svgText = (x, y, s, cls) => `<text x="${x}" y="${y}"${cls ? ` class="${cls}"` : ''}>${esc(s)}</text>`;
export const fields = v => (isRecord(v) ? v.fields : {});
export const items = v => (isArray(v) ? v.items : []);
