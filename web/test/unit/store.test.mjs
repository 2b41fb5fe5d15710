// The step store and the run document under node's own test runner: steps
// kept as changes given back byte for byte, what each step changed, and the
// document put together from the texts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { StepStore, diff, apply } from '../../panel/store.js';
import { frameAttributes, frameOfStepText, runDocument } from '../../panel/run-document.js';

const arr = (base, items) => ({ base, items });
const rec = (type, fields) => ({ type, fields });
const step = (label, frame, globals, heap = {}, extra = {}) => ({ label, ...extra, frame, globals, heap });
const lane = at => arr(1, Array.from({ length: 20 }, (_, i) => rec('LaneCell', i + 1 === at ? { Value: 5, Empty: false } : { Value: 0, Empty: true })));

function storeOf(steps) {
  const store = new StepStore();
  for (const s of steps) store.addStep(typeof s === 'string' ? s : JSON.stringify(s));
  return store;
}

test('every step is given back byte for byte, however it is kept', () => {
  const steps = [];
  for (let i = 0; i < 300; ++i) {
    steps.push(JSON.stringify(step(`Tick(${i})`, i >> 4, { Tick: i, Lane: lane(i % 20 + 1), Name: `n${i % 3}` },
                                   i % 7 ? { 1: rec('Node', { Next: i % 5 ? { ref: '2' } : null }) } : {},
                                   { say: { hu: `${i}. ütem`, en: `tick ${i}` } })));
  }
  // A text JSON.stringify would write otherwise (a key order it sorts, a number it spells differently).
  steps.push('{"label":"x","frame":20,"globals":{"b":1,"2":2,"Tick":1.0},"heap":{}}');
  const store = storeOf(steps);
  const stats = { whole: store.entries.filter(e => 'whole' in e).length };
  assert.ok(stats.whole < steps.length / 2, `${stats.whole} whole steps of ${steps.length}`);
  for (const i of [299, 0, 150, 151, 7, 300, 42]) assert.equal(store.text(i), steps[i], `step ${i}`);
  assert.deepEqual([...store.texts()], steps);
});

test('what a step changed: the old and new value at each path, a move of every item item by item', () => {
  const store = storeOf([
    step('Init', 0, { FreeHead: 1, Lane: lane(3) }, { 4: rec('Node', { Next: null }) }),
    step('Move', 0, { FreeHead: 2, Lane: lane(4) }, { 4: rec('Node', { Next: { ref: '5' } }), 5: rec('Node', { Next: null }) }),
    step('Free', 1, { FreeHead: 2, Lane: lane(4) }, { 5: rec('Node', { Next: null }) }),
    step('WaitKey()', 2, { FreeHead: 2, Lane: lane(4) }, { 5: rec('Node', { Next: null }) }),
  ]);
  const words = changes => changes.map(([path, old, now]) => `${path.join('.')} ${JSON.stringify(old)} ${JSON.stringify(now)}`).sort();
  assert.equal(store.changesOf(0), null);
  assert.deepEqual(words(store.changesOf(1)), [
    'globals.FreeHead 1 2',
    'globals.Lane.items.2.fields.Empty false true',
    'globals.Lane.items.2.fields.Value 5 0',
    'globals.Lane.items.3.fields.Empty true false',
    'globals.Lane.items.3.fields.Value 0 5',
    'heap.4.fields.Next null {"ref":"5"}',
    'heap.5 undefined {"type":"Node","fields":{"Next":null}}',
    'label "Init" "Move"',
  ]);
  assert.deepEqual(words(store.changesOf(2)), ['frame 0 1', 'heap.4 {"type":"Node","fields":{"Next":{"ref":"5"}}} undefined', 'label "Move" "Free"']);
  // A wait changes no value of the program: it is quiet.
  assert.equal(store.entries[3].quiet, true);
  assert.equal(store.entries[2].quiet, undefined);
});

test('items that all moved one place on are kept as that move and said item by item', () => {
  const times = first => arr(1, Array.from({ length: 12 }, (_, i) => first + i));
  const store = storeOf([step('a', 0, { Times: times(10) }), step('b', 0, { Times: times(9) })]);
  assert.equal(store.entries[1].changes.filter(([path]) => path[0] === 'globals').length, 1, 'one move');
  const said = store.changesOf(1).filter(([path]) => path[0] === 'globals');
  assert.equal(said.length, 12);
  assert.deepEqual(said[0], [['globals', 'Times', 'items', 0], 10, 9]);
  assert.equal(store.text(1), JSON.stringify(step('b', 0, { Times: times(9) })));
});

test("a step's own words, frame, ticks and facts are kept beside its values", () => {
  const store = storeOf([step('Init', 0, { Tick: 1 }),
                         step('RunTicks', 3, { Tick: 9 }, {}, { say: { hu: 'nyolc ütem', en: 'eight ticks' }, ticks: 8, facts: { Front: 2 } })]);
  assert.deepEqual(store.entries[1].head, { label: 'RunTicks', say: { hu: 'nyolc ütem', en: 'eight ticks' }, frame: 3, ticks: 8, facts: { Front: 2 } });
});

test('changes applied to a copy of the step before make the step', () => {
  const a = { globals: { x: arr(0, [1, 2, 3, 4, 5, 6, 7, 8, 9]), y: { ref: '1' } }, heap: { 1: 1, 2: 2 } };
  const b = { globals: { x: arr(0, [0, 1, 2, 3, 4, 5, 6, 7, 8]), y: { ref: '2' } }, heap: { 2: 2, 3: 3 } };
  const changes = [];
  diff(a, b, [], changes);
  const tree = structuredClone(a);
  apply(tree, changes);
  assert.equal(JSON.stringify(tree), JSON.stringify(b));
});

test('the run document is put together from the exact texts', () => {
  const frame = '{"rows":["a"],"cursor":[1,1],"end":false}';
  const steps = ['{"label":"a \\"frame\\":7","say":{"hu":"x","en":"y"},"frame":3,"globals":{},"heap":{}}'];
  assert.equal(runDocument('heapdemo', [frame], steps, null),
               `{"program":"heapdemo","frames":[${frame}],"steps":[${steps[0]}],"status":null}\n`);
  assert.equal(runDocument('weekdays', [], [], 0), '{"program":"weekdays","frames":[],"steps":[],"status":0}\n');
  assert.equal(frameOfStepText(steps[0]), 3);
  const attrs = Array.from({ length: 25 }, (_, i) => (i === 1 ? [0x1F, 10, 0x07, 70] : [0x07, 80]));
  const cells = frameAttributes({ rows: [], attrs });
  assert.equal(cells.length, 25);
  assert.ok(cells.every(row => row.length === 80));
  assert.deepEqual(cells[1].slice(8, 12), [0x1F, 0x1F, 0x07, 0x07]);
  assert.equal(frameAttributes({ rows: [] }), null);
});

test('the history of one value: every step where it changed, old and new, and only those', () => {
  const cell = next => arr(1, [1, 2, 3].map(n => rec('Cell', { Next: n === 2 ? next : 0 })));
  const steps = [step('Init', 0, { Cells: cell(3), FreeHead: 1 })];
  for (let i = 1; i < 120; ++i) steps.push(step(`s${i}`, i, { Cells: cell(i % 40 === 0 ? i : steps[i - 1].globals.Cells.items[1].fields.Next), FreeHead: i }));
  const store = storeOf(steps);
  const { changes } = store.history(['globals', 'Cells', 'items', 1]);
  assert.deepEqual(changes.map(c => c.step), [40, 80]);
  assert.equal(changes[0].old, '{"type":"Cell","fields":{"Next":3}}');
  assert.equal(changes[1].now, '{"type":"Cell","fields":{"Next":80}}');
  assert.equal(store.history(['globals', 'FreeHead']).changes.length, 118, 'FreeHead 1 at steps 0 and 1, then one more each step');
  // Going on from where it stopped gives the rest.
  const half = store.history(['globals', 'Cells', 'items', 1, 'fields', 'Next'], 0);
  assert.deepEqual(half.changes.map(c => [c.step, c.old, c.now]), [[40, '3', '40'], [80, '40', '80']]);
  // Trees rebuilt step by step across whole steps are the steps themselves.
  for (let i = 0; i < steps.length; ++i) assert.equal(JSON.stringify(store.tree(i)), JSON.stringify(steps[i]));
});
