// What a mode asks about a step, and how an answer is judged: plain code, no
// page (predict.js and simulate.js ask; node's tests try it).
//
// A step changes several values; the one worth asking about is the one that
// teaches: the pointer that moves, the slot that fills, not the counter that
// counts along with it or the link cleared behind a cell.
import { ATOMIC, grouped, isRecord, isRef } from './values.js';

// A value that holds nothing: no pointer, no cell number, an empty flag,
// an empty lane cell, a real zero.
export function isNothing(v) {
  if (v === null || v === 0 || v === false || v === '') return true;
  if (isRecord(v) && v.type === 'LaneCell') return v.fields.Empty === true;
  if (isRecord(v) && v.type === 'Real6') return Number(v.fields.value) === 0;
  return false;
}

// The name a path ends in: the field or the variable ("Next", "FreeHead").
export function lastName(path) {
  for (let i = path.length - 1; i >= 0; --i) {
    if (typeof path[i] === 'string' && path[i] !== 'items' && path[i] !== 'fields' && !(i === 1 && path[0] === 'heap')) return path[i];
  }
  return '';
}

// Fields that count along with what the step does, rather than do it.
const COUNTER = /count$|^tick$/i;

// Whether a value can be given as an answer: picked on the drawing, typed,
// or chosen (nil, true, false, empty); a record said as one value only by a
// pick.
export function answerable(v) {
  if (v === null || ['number', 'boolean', 'string'].includes(typeof v) || isRef(v)) return true;
  return isRecord(v) && ATOMIC.has(v.type) && !['ScreenImage', 'AddressFunction'].includes(v.type);
}

// How much a change teaches: lower is better.
//   0 a pointer that moves or is set         3 another value that is set
//   1 a cell number or index that moves      4 a counter
//   2 a slot that fills                      5 a value cleared
export function rank([path, old, now]) {
  if (isNothing(now)) return 5;
  if (typeof now === 'number' && COUNTER.test(lastName(path))) return 4;
  if (isRef(now)) return 0;
  if (!isNothing(old)) return typeof now === 'number' ? 1 : 3;
  return path.includes('items') ? 2 : 3;
}

// The change a mode asks about: [path, old, new], or null when the step
// changes no value that can be asked (a heap entry made or freed is told by
// the pointers to it). accept: which new values the mode can ask for.
export function teachingChange(changes, after, accept = answerable) {
  let best = null, bestRank = Infinity;
  for (const change of grouped(changes ?? [], after)) {
    const [path, old, now] = change;
    if (path.length < 2 || old === undefined || now === undefined || !accept(now)) continue;
    const r = rank(change);
    if (r < bestRank) [best, bestRank] = [change, r];
  }
  return best;
}

// What kind of value an answer is: a pointer (nil one too), a record's type,
// or the JavaScript type.
export const kindOf = v => (v === null || isRef(v) ? 'ref' : isRecord(v) ? v.type : typeof v);

// Which of the things drawn can answer for the value at path (its new value
// now): picks = [{pick: JSON text of the value one stands for, in: the path
// of the array it is a slot of, by: the names whose values name it, space
// apart}]. Those of the value's kind that the value's name can name; within
// the array the value indexes, when the drawing says (QueueK.Front names
// QueueK's slots, not QueueN's). Gives [[index in picks, value]].
export function canAnswer(path, now, picks) {
  const kind = kindOf(now), name = lastName(path), key = path.join('.');
  const all = [];
  picks.forEach(({ pick, by }, i) => {
    if (by && !by.split(' ').includes(name)) return;
    let value;
    try { value = JSON.parse(pick); } catch { return; }
    if (kindOf(value) === kind) all.push([i, value]);
  });
  const scoped = all.filter(([i]) => picks[i].in && (key === picks[i].in || key.startsWith(picks[i].in + '.')));
  return scoped.length ? scoped : all;
}

// Two values alike, whatever the order of their keys.
export function sameValue(a, b) {
  if (a === b) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  const ka = Object.keys(a), kb = Object.keys(b);
  return ka.length === kb.length && ka.every(k => k in b && sameValue(a[k], b[k]));
}

// A typed answer as the value it stands for, beside the value awaited:
// numbers for numbers (and a real's value, a lane cell's time, "·" or
// nothing for an empty one), the text itself for a text.
export function typedValue(text, like) {
  const typed = String(text).trim();
  if (isRecord(like) && like.type === 'LaneCell') {
    if (typed === '' || typed === '·' || typed === '.') return { type: 'LaneCell', fields: { Value: 0, Empty: true } };
    return /^-?\d+$/.test(typed) ? { type: 'LaneCell', fields: { Value: Number(typed), Empty: false } } : undefined;
  }
  if (isRecord(like) && like.type === 'Real6') {
    const n = Number(typed.replace(',', '.'));
    return typed !== '' && Number.isFinite(n) ? n : undefined;
  }
  if (typeof like === 'number') return /^[-+]?\d+$/.test(typed) ? Number(typed) : undefined;
  if (typeof like === 'string') return String(text);
  return undefined;
}

// Whether an answer is the value awaited (a real compared by its value).
export function matches(answer, value) {
  if (isRecord(value) && value.type === 'Real6') return typeof answer === 'number' ? answer === Number(value.fields.value) : sameValue(answer, value);
  if (isRecord(value) && value.type === 'LaneCell' && isRecord(answer) && answer.type === 'LaneCell') {
    return answer.fields.Empty === value.fields.Empty && (value.fields.Empty || answer.fields.Value === value.fields.Value);
  }
  return sameValue(answer, value);
}

// What kind of mistake an answer is: 'right', or the mistake's name.
//   q: {path, old, now, facts} (facts: the step's, when the program gives them)
//   answer: the value picked or typed
//   states: {picked, right}: what the drawing says of the things picked and
//           awaited ('held', 'free', ... or '')
//   'freeChain'  a held cell linked onto the free chain (the step's facts
//                name the chain and the cells held)
//   'queueFront', 'queueRear', 'queueEmpty'
//                a queue's Front or Rear where the facts give the queue's
//                held slots from Front to Rear, to say them (or that none is)
//   'searchFound', 'searchNone'
//                where the facts give the search through the names (the
//                line typed, the names compared, the one found or none)
//   'clockWrap'  a clock's value past its 16 bits, where the facts give the
//                clock the step moved ({from, to}): the right one but for
//                the wrap
//   'clockTicks' a wrong clock on a step of many ticks (q.ticks)
//   'tally'      a new default other than the one the tally (the facts) chose
//   'address'    a wrong value for the slot a position read fills, where the
//                facts give the position's address calculation
//   'cardSuit', 'cardRank', 'cardKept'
//                a card of the wrong suit (its rank right), of the wrong
//                rank (its suit right), or the card held before the step
//   'unchanged'  the value before the step
//   'nil'        nothing, where the step makes a pointer point somewhere
//   'notNil'     something, where the step clears the pointer
//   'chainOther' another cell of the free chain (the step's facts)
//   'otherLine', 'lineOrder'
//                a node of another row (column) where a row's (column's)
//                link is awaited, or of the same one but not the next
//                (states.pickedAt and q.at: the nodes' Row and Column)
//   'state'      a thing picked that the drawing tells apart from the one
//                awaited (held against free)
//   'offByOne'   a number one off
//   'other'
export function mistake(q, answer, states = {}) {
  if (matches(answer, q.now)) return 'right';
  const chain = q.facts?.FreeChain, held = q.facts?.Held;
  if (Array.isArray(chain) && typeof answer === 'number' && chain.includes(q.now) && !chain.includes(answer) &&
      held && typeof held === 'object' && Object.values(held).includes(answer)) return 'freeChain';
  const end = lastName(q.path ?? []);
  if (held && typeof held === 'object' && Array.isArray(held[q.path?.[1]]) && (end === 'Front' || end === 'Rear'))
    return held[q.path[1]].length ? 'queue' + end : 'queueEmpty';
  if (Array.isArray(q.facts?.Search) && typeof q.facts.Typed === 'string') return q.facts.Found == null ? 'searchNone' : 'searchFound';
  const clock = q.facts?.Tick;
  if (clock && clock.to === q.now && typeof answer === 'number') {
    if ((answer < -32768 || answer > 32767) && (answer - q.now) % 65536 === 0) return 'clockWrap';
    if (q.ticks > 1) return 'clockTicks';
  }
  if (q.facts?.Tally?.best?.value === q.now && typeof answer === 'number') return 'tally';
  if (q.facts?.Address?.calculation && q.path?.[0] === 'heap') return 'address';
  if (isRecord(answer) && answer.type === 'Card' && isRecord(q.now) && q.now.type === 'Card') {
    if (matches(answer, q.old)) return 'cardKept';
    if (answer.fields.Rank === q.now.fields.Rank) return 'cardSuit';
    if (answer.fields.Suit === q.now.fields.Suit) return 'cardRank';
  }
  if (matches(answer, q.old)) return 'unchanged';
  if (answer === null && isRef(q.now)) return 'nil';
  if (q.now === null && isRef(answer)) return 'notNil';
  if (Array.isArray(chain) && typeof answer === 'number' && chain.includes(answer) && chain.includes(q.now)) return 'chainOther';
  const line = lineOf(q.path ?? []);
  if (line && states.pickedAt && q.at) return states.pickedAt[line] === q.at[line] ? 'lineOrder' : 'otherLine';
  if (states.picked && states.picked !== states.right) return 'state';
  if (typeof answer === 'number' && typeof q.now === 'number' && Math.abs(answer - q.now) === 1) return 'offByOne';
  return 'other';
}

// The chain a link is of, by the field its nodes share: 'Row' for a row's
// head or NextInRow, 'Column' for a column's; else ''.
export function lineOf(path) {
  const key = path.join('.');
  return /RowHeads|NextInRow$/.test(key) ? 'Row' : /ColumnHeads|NextInColumn$/.test(key) ? 'Column' : '';
}

// A node's fields where it has a Row and a Column, its place; else null.
export const placeOf = record => (Number.isInteger(record?.fields?.Row) && Number.isInteger(record.fields.Column) ? record.fields : null);

// The variable of the step's facts that holds cell n ("a"), or ''.
export function holderOf(facts, n) {
  const held = facts?.Held;
  if (!held || typeof held !== 'object') return '';
  return Object.keys(held).find(name => held[name] === n) ?? '';
}
