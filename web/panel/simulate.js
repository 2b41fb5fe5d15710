// "Csináld te!" (#simulate): before each step that changes a value the panel
// holds, shows the step's label, and the student makes the step's change on
// the drawing: picks the cell, slot, node or record the value now names or
// points to (or nil, true, false, the new entry the step makes), or types the
// number. The answer is checked against the real step; a wrong one is marked
// on the drawing beside the right one and said with the mistake it is; then
// the step itself is shown.
//
// What can be picked carries data-pick, the JSON text of the value it stands
// for, and where the layout says so data-pick-in, the path of the array its
// value is an index into (a queue's slot numbers are QueueK's, not QueueN's),
// and data-pick-by, the names whose values name it (Front Rear): the
// drawing's own elements (values.js's pick()) and the answer's buttons alike.
// While a question waits the ones that fit it (teach.js's canAnswer()) are
// focusable buttons, each named (Tab, then Enter or Space).
// See predict.js for what a mode is.
import { heapLabel, isArray, isRecord, isRef, pathName, say, short } from './values.js';
import { pathKey, valueAt } from './store.js';
import { canAnswer, holderOf, kindOf, lineOf, matches, mistake, placeOf, sameValue, teachingChange, typedValue } from './teach.js';

const copy = v => (v === undefined ? v : JSON.parse(JSON.stringify(v)));

function question({ index, head, changes, after, namer }) {
  const change = teachingChange(changes, after);
  if (!change) return null;
  const [path, old, now] = change;
  // A pointer to an entry the step makes: the entry is not drawn before it.
  const created = isRef(now) && changes.some(([p, was]) => p.length === 2 && p[0] === 'heap' && String(p[1]) === String(now.ref) && was === undefined);
  return { index, label: head.label, facts: head.facts, ticks: head.ticks, path, key: pathKey(path), await: pathName(path, after, namer),
           old: copy(old), now: copy(now), oldWords: short(old, after), nowWords: short(now, after),
           created: created ? heapLabel(after, now.ref) : null, at: isRef(now) ? placeOf(after.heap?.[now.ref]) : null };
}

// What the drawing tells of a thing picked: its part in the structure.
function stateOf(element) {
  if (!element) return '';
  const classes = element.classList;
  return classes.contains('sp-free') ? 'free' : classes.contains('sp-held') ? 'held' : '';
}

// The drawing's elements that can answer q (see canAnswer()), with their values.
function fitting(view, q) {
  const elements = [...view.querySelectorAll('[data-pick]')];
  const picks = elements.map(element => ({ pick: element.dataset.pick, in: element.dataset.pickIn, by: element.dataset.pickBy }));
  return canAnswer(q.path, q.now, picks).map(([i, value]) => [elements[i], value]);
}

// The question waiting on each panel's drawing and what answers it, by the
// drawing's element.
const waitingIn = new WeakMap();

// A thing picked said as the drawing names it: "Cells[3] (foglalt)",
// "DayNames[2] "KEDD"", "(2,3)"; what the drawing tells of it only where one
// element stands for the value (a card is drawn in both sets).
function nameOf(value, element, state, alone = true) {
  const scope = element?.dataset.pickIn;
  let name = isRef(value) && state ? short(value, state).replace(/^→/, '') : value === null ? say('nil') : short(value, state ?? {});
  if (scope && typeof value === 'number') {
    const array = valueAt(state ?? {}, scope.split('.'));
    const item = isArray(array) ? array.items[value - array.base] : undefined;
    name = `${scope.split('.').pop()}[${value}]${typeof item === 'string' ? ' ' + short(item, state) : ''}`;
  }
  const kind = alone ? stateOf(element) : '';
  return kind ? `${name} (${say('simulate.' + kind)})` : name;
}

// Whether one element alone stands for its value among those that fit.
const aloneIn = (picks, value) => picks.filter(([, v]) => sameValue(v, value)).length === 1;

function decorate(view, q) {
  for (const element of view.querySelectorAll('.sp-pickable, .sp-pick-right, .sp-pick-wrong')) {
    element.classList.remove('sp-pickable', 'sp-pick-right', 'sp-pick-wrong');
    element.removeAttribute('tabindex');
    element.removeAttribute('role');
    element.removeAttribute('aria-label');
  }
  for (const svg of view.querySelectorAll('svg[data-sp-role]')) {
    svg.setAttribute('role', svg.dataset.spRole);
    delete svg.dataset.spRole;
  }
  const waiting = waitingIn.get(view);
  if (!q || !waiting || waiting.q !== q) return;
  const state = waiting.state(), picks = fitting(view, q);
  for (const [element, value] of picks) {
    element.classList.add('sp-pickable');
    element.setAttribute('tabindex', '0');
    element.setAttribute('role', 'button');
    // A value drawn in several places (a card in both sets) told apart by where.
    const where = element.dataset.pickIn && typeof value !== 'number' ? `, ${element.dataset.pickIn.split('.').pop()}` : '';
    element.setAttribute('aria-label', nameOf(value, element, state, aloneIn(picks, value)) + where);
    // A picture of buttons is a group of them, not one image, while they are.
    const svg = element.closest('svg[role="img"]');
    if (svg) {
      svg.dataset.spRole = 'img';
      svg.setAttribute('role', 'group');
    }
  }
}

function ask(q, box, answered, context) {
  const state = context.state();
  const view = context.view;
  const waiting = { q, answered, state: context.state, rightState: '', rightName: '' };
  waitingIn.set(view, waiting);
  decorate(context.view, q);
  const picks = fitting(context.view, q);
  const right = picks.find(([, value]) => matches(value, q.now));
  const alone = right && aloneIn(picks, right[1]);
  waiting.picks = picks;
  waiting.rightState = alone ? stateOf(right[0]) : '';
  // What the right thing is before the step (c's cell, held, freed by it)
  // would mislead: it is named alone.
  waiting.rightName = right ? nameOf(q.now, right[0], state, false) : q.created ? say('simulate.new', { what: q.created }) : q.nowWords;
  const before = picks.find(([, value]) => matches(value, q.old));
  waiting.oldName = before ? nameOf(q.old, before[0], state, false) : q.oldWords;
  const text = document.createElement('p');
  text.id = 'simulate-question';
  const how = picks.length ? 'simulate.pick' : 'simulate.answer';
  text.textContent = `${say('simulate.do', { label: q.label ?? '' })} ${say(how, { name: q.await })}`;
  const parts = [text];
  // The values that are no thing on the drawing: buttons of their own.
  const choices = [];
  if (kindOf(q.now) === 'ref') {
    choices.push([null, say('nil')]);
    if (q.created) choices.push([q.now, say('simulate.new', { what: q.created })]);
  } else if (typeof q.now === 'boolean') {
    choices.push([true, say('yes')], [false, say('no')]);
  } else if (isRecord(q.now) && q.now.type === 'LaneCell') {
    choices.push([{ type: 'LaneCell', fields: { Value: 0, Empty: true } }, say('simulate.empty')]);
  }
  if (choices.length) {
    const list = document.createElement('div');
    list.id = 'simulate-choices';
    list.setAttribute('role', 'group');
    list.setAttribute('aria-label', say('simulate.choices'));
    for (const [value, words] of choices) {
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.pick = JSON.stringify(value);
      button.textContent = words;
      button.addEventListener('click', () => answer(view, value, button));
      list.append(button);
    }
    parts.push(list);
  }
  // Numbers and texts can be typed; and, where the drawing is too big for a
  // shape a node, the entry a pointer points to, as the drawing names it.
  const typedRef = kindOf(q.now) === 'ref' && !picks.length;
  const typed = typedRef || typedValue('0', q.now) !== undefined;
  if (typed) {
    const form = document.createElement('form');
    form.id = 'simulate-form';
    const input = document.createElement('input');
    input.id = 'simulate-input';
    input.autocomplete = 'off';
    if (typeof q.now !== 'string') input.inputMode = 'numeric';
    input.setAttribute('aria-label', say('simulate.type', { name: q.await }));
    const example = Object.keys(state.heap ?? {})[0];
    if (typedRef) input.placeholder = example === undefined ? say('nil') : say('simulate.refExample', { example: heapLabel(state, example) });
    // Its keys are the answer's, not the program's.
    input.addEventListener('keydown', event => event.stopPropagation());
    const submit = document.createElement('button');
    submit.type = 'submit';
    submit.textContent = say('simulate.check');
    const problem = document.createElement('span');
    problem.id = 'simulate-problem';
    problem.setAttribute('role', 'status');
    form.append(input, ' ', submit, ' ', problem);
    form.addEventListener('submit', event => {
      event.preventDefault();
      const value = typedRef ? entryNamed(input.value, q, state) : typedValue(input.value, q.now);
      if (value === undefined) { problem.textContent = say(typedRef ? 'simulate.noEntry' : 'simulate.notNumber'); return; }
      answer(view, value, null);
    });
    parts.push(form);
  }
  const pass = document.createElement('button');
  pass.type = 'button';
  pass.id = 'simulate-show';
  pass.textContent = say('simulate.show');
  pass.addEventListener('click', () => answer(view, undefined, null));
  parts.push(pass);
  box.replaceChildren(...parts);
  // The focus on the question, from where Tab goes on to the answers and the
  // drawing; on the field when the answer can only be typed.
  text.tabIndex = -1;
  (picks.length || choices.length ? text : box.querySelector('#simulate-input') ?? text).focus({ preventScroll: true });
}

// The pointer to the entry a text names as the drawing does ("(2,3)", "#5",
// nil; the entry the step makes by its name too); undefined when none has it.
function entryNamed(text, q, state) {
  const name = String(text).replace(/\s+/g, '');
  if (name === '') return undefined;
  if (name === say('nil') || name === 'nil') return null;
  if (q.created && name === q.created.replace(/\s+/g, '')) return q.now;
  const id = Object.keys(state.heap ?? {}).find(key => heapLabel(state, key).replace(/\s+/g, '') === name ||
                                                       heapLabel(state, key).replace(/\s+/g, '') === `(${name})`);
  return id === undefined ? undefined : { ref: id };
}

// What the step's facts give the sentences: a queue's held slots from Front
// to Rear, the line typed and the name it matched, the free chain, the clock
// and its ticks, the tally, an address calculation; and the place of the node
// picked.
function factWords(q, value, pickedAt) {
  const facts = q.facts ?? {}, queue = q.path[1];
  const held = Array.isArray(facts.Held?.[queue]) ? facts.Held[queue] : null;
  const found = Array.isArray(facts.Search) ? facts.Search.find(entry => entry.match) : null;
  const clock = facts.Tick, tally = facts.Tally;
  return { held: (held ?? []).map(slot => `${queue}[${slot}]`).join(', '),
           typed: facts.Typed ?? '', day: found?.day ?? facts.Found ?? '', dayName: found?.name ?? '',
           op: String(q.label ?? '').split('(')[0], chain: Array.isArray(facts.FreeChain) ? facts.FreeChain.join(' → ') : '',
           from: clock?.from ?? '', ticks: q.ticks ?? 1, count: tally?.best?.count ?? '', k: tally?.entries?.find(entry => entry.value === value)?.count ?? 0,
           line: lineOf(q.path), at: pickedAt?.[lineOf(q.path)] ?? '', calculation: facts.Address?.calculation ?? '' };
}

// The student's answer: value picked or typed (undefined: shown without one).
function answer(view, value, element) {
  const waiting = waitingIn.get(view);
  if (!waiting?.q) return;
  const { q, answered, state } = waiting;
  const alone = element && aloneIn(waiting.picks ?? [], value);
  const given = value === undefined ? null : { value, element, state: alone ? stateOf(element) : '' };
  const pickedAt = isRef(value) ? placeOf(state().heap?.[value.ref]) : null;
  const kind = value === undefined ? 'shown' : mistake(q, value, { picked: given.state, right: waiting.rightState, pickedAt });
  const pickedName = given ? nameOf(value, element, state(), Boolean(alone)) : '';
  const words = { name: q.await, right: waiting.rightName, picked: pickedName, old: waiting.oldName,
                  n: typeof value === 'number' ? value : pickedName, holder: holderOf(q.facts, value), ...factWords(q, value, pickedAt) };
  waiting.given = given;
  waiting.answeredAt = q;
  const said = say('simulate.' + kind, words);
  waiting.q = null;
  answered({ right: kind === 'right', said });
}

// A pick on the drawing while a question waits: true when it answered.
function pick(element) {
  const view = element.closest('.sp-view');
  if (!view || !waitingIn.get(view)?.q || !element.classList.contains('sp-pickable')) return false;
  answer(view, JSON.parse(element.dataset.pick), element);
  return true;
}

// The step shown after an answer: the right one and a wrong pick marked.
function shown(view) {
  const done = waitingIn.get(view);
  if (!done?.answeredAt) return;
  const q = done.answeredAt;
  for (const [element, value] of fitting(view, q)) {
    if (matches(value, q.now)) element.classList.add('sp-pick-right');
    else if (done.given && sameValue(value, done.given.value)) element.classList.add('sp-pick-wrong');
  }
}

export const simulate = { id: 'simulate', words: 'simulate', question, ask, pick, decorate, shown };
