// "Jósolj előre" (#predict): before each step that changes a value the panel
// holds, and the student picks which of a few values the change that teaches
// takes (the pointer that moves, the slot that fills: teach.js), the new value
// among the old one and others near it; then the step is shown.
//
// A mode is an object the panel's controls take (see panel.js):
//   id          the switch's id and the mode's name ('predict': #predict)
//   words       the key of its switch's words in texts.js (panel.WORDS)
//   question(s) the question about a step, or null to go on without holding:
//               s = {index, head, changes: [[path, old, new]], before, after, namer}
//               (before and after: the trees of the step before and of it;
//               namer: the layout's names for what it draws, for pathName())
//               q.path and q.await (the path of the value asked and its name
//               as the changes name it) give the panel's data-await
//   ask(q, box, answered, {view, state})
//               fills box with the question and calls answered({right, said})
//               once the student has answered: right true or false, said the
//               words that tell the student how it went; view is the drawing,
//               state() the tree it shows
//   pick(element)      optional: an element with data-pick picked on the
//                      drawing while q waits; true when it answered
//   decorate(view, q)  optional: after every draw, q the question waiting
//                      (null: none), to mark on the drawing what answers it
//   shown(view)        optional: the step drawn after an answer
import { isRecord, isRef, pathName, say, short } from './values.js';
import { valueAt } from './store.js';
import { answerable, teachingChange } from './teach.js';

function question({ changes, before, after, head, namer }) {
  // A value said in a few words: a number, a pointer, a text, a real, a
  // lane cell, a card.
  const change = teachingChange(changes, after, answerable);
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
    if (typeof v === typeof now && (v === null) === (now === null) && isRef(v) === isRef(now) && answerable(v) &&
        (!isRecord(now) || v?.type === now.type)) options.add(short(v, after));
  }
  if (typeof now === 'number') {
    for (const d of [1, -1, 2, -2]) if (now + d >= 0 || now < 0) options.add(String(now + d));
  } else if (typeof now === 'boolean') {
    options.add(short(!now, after));
  } else if (isRef(now) || now === null) {
    options.add(say('nil'));
    for (const id of Object.keys(after.heap ?? {})) { if (options.size >= 4) break; options.add(short({ ref: id }, after)); }
  }
  const list = [...options].slice(0, 4);
  list.sort((a, b) => (typeof now === 'number' ? Number(a) - Number(b) : a < b ? -1 : a > b ? 1 : 0));
  const name = pathName(path, after, namer);
  return { label: `${head.label} — ${name}`, answer, options: list, path, await: name };
}

function ask(q, box, answered) {
  const text = document.createElement('p');
  text.id = 'predict-question';
  text.textContent = say('question', { label: q.label });
  const options = document.createElement('div');
  options.id = 'predict-options';
  options.append(...q.options.map(option => {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = option;
    button.addEventListener('click', () => {
      const right = option === q.answer;
      answered({ right, said: right ? say('right') : say('wrong', { value: q.answer }) });
    });
    return button;
  }));
  box.replaceChildren(text, options);
  options.querySelector('button')?.focus({ preventScroll: true });
}

export const predict = { id: 'predict', words: 'predict', question, ask };
