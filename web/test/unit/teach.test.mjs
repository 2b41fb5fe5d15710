// What the modes ask about a step and how they judge an answer, under node's
// own test runner: the change that teaches among a step's changes, what counts
// as the right pick or the right number typed, and which mistake a wrong one is.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { canAnswer, matches, mistake, teachingChange, typedValue } from '../../panel/teach.js';
import { pathName } from '../../panel/values.js';

const arr = (base, items) => ({ base, items });
const rec = (type, fields) => ({ type, fields });
const lane = (at, value) => arr(1, Array.from({ length: 8 }, (_, i) => rec('LaneCell', i + 1 === at ? { Value: value, Empty: false } : { Value: 0, Empty: true })));
const queue = (Front, Rear, Count) => rec('EventQueue', { Items: arr(1, [3, 15, 0, 0]), Front, Rear, Count });

// Each: the tree after the step, its changes [path, old, new], and the value
// the question must be about (as the changes name it), or null.
const STEPS = [
  { name: 'heapdemo AllocateCell(a): FreeHead moves, a is only set',
    after: { globals: { FreeHead: 2, a: 1 } },
    changes: [[['globals', 'FreeHead'], 1, 2], [['globals', 'a'], 0, 1]], asks: 'FreeHead' },
  { name: 'heapdemo FreeCell(c): the link onto the chain, not the cleared Next or c',
    after: { globals: { Cells: arr(1, Array.from({ length: 10 }, () => rec('Cell', { Next: 0 }))), c: 0 } },
    changes: [[['globals', 'Cells', 'items', 2, 'fields', 'Next'], 4, 0], [['globals', 'Cells', 'items', 9, 'fields', 'Next'], 0, 3],
              [['globals', 'c'], 3, 0]], asks: 'Cells[10].Next' },
  { name: 'eventsim Enqueue: Rear moves on; the slot filled and the count come with it',
    after: { globals: { QueueK: queue(1, 3, 2) } },
    changes: [[['globals', 'QueueK', 'fields', 'Items', 'items', 1], 0, 15], [['globals', 'QueueK', 'fields', 'Rear'], 2, 3],
              [['globals', 'QueueK', 'fields', 'Count'], 1, 2]], asks: 'QueueK.Rear' },
  { name: 'eventsim Dequeue: Front moves; Count and Tick count',
    after: { globals: { QueueK: queue(2, 3, 1), Tick: 3 } },
    changes: [[['globals', 'QueueK', 'fields', 'Count'], 2, 1], [['globals', 'QueueK', 'fields', 'Front'], 1, 2],
              [['globals', 'Tick'], 2, 3]], asks: 'QueueK.Front' },
  { name: 'eventsim RunTick: the lane cell the event moves into, not the one it leaves or Tick',
    after: { globals: { TheLanes: arr(0, [lane(2, 3)]), Tick: 4 } },
    changes: [[['globals', 'TheLanes', 'items', 0, 'items', 0, 'fields', 'Value'], 3, 0],
              [['globals', 'TheLanes', 'items', 0, 'items', 0, 'fields', 'Empty'], false, true],
              [['globals', 'TheLanes', 'items', 0, 'items', 1, 'fields', 'Value'], 0, 3],
              [['globals', 'TheLanes', 'items', 0, 'items', 1, 'fields', 'Empty'], true, false],
              [['globals', 'Tick'], 3, 4]], asks: 'TheLanes[0][2]' },
  { name: 'eventsim idle ticks merged: Tick, the one change, wrapping',
    after: { globals: { Tick: -4 } }, changes: [[['globals', 'Tick'], 119, -4]], asks: 'Tick' },
  { name: 'sparsematrix SetElement: the head that now points to the new node, not the loop variable',
    after: { globals: { m: rec('SparseMatrix', { RowHeads: arr(1, [null, { ref: '1' }]) }), i: 2 },
             heap: { 1: rec('MatrixNode', { Value: 2, Row: 2, Column: 2, NextInRow: null, NextInColumn: null }) } },
    changes: [[['globals', 'i'], 1, 2], [['globals', 'm', 'fields', 'RowHeads', 'items', 1], null, { ref: '1' }],
              [['heap', '1'], undefined, rec('MatrixNode', { Value: 2, Row: 2, Column: 2, NextInRow: null, NextInColumn: null })]],
    asks: 'm.RowHeads[2]' },
  { name: 'sparsematrix: a link moved to another node',
    after: { globals: {}, heap: { 5: rec('MatrixNode', { Row: 1, Column: 1, NextInRow: { ref: '7' } }), 7: rec('MatrixNode', { Row: 1, Column: 3 }) } },
    changes: [[['heap', '5', 'fields', 'Value'], 1, 2], [['heap', '5', 'fields', 'NextInRow'], { ref: '6' }, { ref: '7' }]], asks: '(1,1).NextInRow' },
  { name: 'weekdays ReadDay: Today set', after: { globals: { Today: 2 } }, changes: [[['globals', 'Today'], 0, 2]], asks: 'Today' },
  { name: 'cardpack BestCard: Current, a card said as one value',
    after: { globals: { Current: rec('Card', { Suit: 3, Rank: 1 }) } },
    changes: [[['globals', 'Current', 'fields', 'Suit'], 1, 3], [['globals', 'Current', 'fields', 'Rank'], 5, 1]], asks: 'Current' },
  { name: 'a heap entry freed and nothing else: nothing to ask', after: { globals: {}, heap: {} },
    changes: [[['heap', '3'], rec('MatrixNode', { Row: 1, Column: 1 }), undefined]], asks: null },
  { name: 'no change: nothing to ask', after: { globals: {} }, changes: [], asks: null },
];

test('the question is about the change that teaches', () => {
  for (const { name, after, changes, asks } of STEPS) {
    const change = teachingChange(changes, after);
    assert.equal(change && pathName(change[0], after), asks, name);
  }
});

test('what counts as the right answer, picked or typed', () => {
  const card = rec('Card', { Suit: 3, Rank: 1 });
  const cases = [
    // [the answer, the value awaited, right?]
    [3, 3, true], [4, 3, false], [typedValue(' 3 ', 3), 3, true], [typedValue('-4', 0), -4, true],
    [{ ref: '5' }, { ref: '5' }, true], [{ ref: '6' }, { ref: '5' }, false], [null, { ref: '5' }, false], [null, null, true],
    // A card picked on the drawing: its keys in the drawing's order.
    [{ fields: { Rank: 1, Suit: 3 }, type: 'Card' }, card, true], [rec('Card', { Suit: 3, Rank: 2 }), card, false],
    [typedValue('2,5', rec('Real6', { value: '2.5', bytes: '' })), rec('Real6', { value: '2.5', bytes: '' }), true],
    [typedValue('12', lane(1, 12).items[0]), lane(1, 12).items[0], true],
    [typedValue('·', lane(1, 12).items[1]), lane(1, 12).items[1], true],
    [typedValue('12', lane(1, 12).items[1]), lane(1, 12).items[1], false],
    [typedValue('igen', true), true, false], [typedValue('Fontos ablak', ''), 'Fontos ablak', true],
  ];
  for (const [answer, value, right] of cases) assert.equal(matches(answer, value), right, `${JSON.stringify(answer)} for ${JSON.stringify(value)}`);
  // What is no number is no answer to give a number.
  assert.equal(typedValue('3x', 3), undefined);
  assert.equal(typedValue('', 3), undefined);
});

test('what on the drawing can answer for a value', () => {
  const cells = Array.from({ length: 10 }, (_, i) => ({ pick: String(i + 1), in: 'globals.Cells', by: 'Next FreeHead a b c d e' }));
  const slots = queue => Array.from({ length: 20 }, (_, i) => ({ pick: String(i + 1), in: `globals.${queue}`, by: 'Front Rear' }));
  const nodes = [{ pick: '{"ref":"5"}' }, { pick: '{"ref":"7"}' }];
  const cards = set => [0, 1].map(r => ({ pick: JSON.stringify(rec('Card', { Suit: 0, Rank: r })), in: `globals.${set}`, by: 'Current' }));
  const drawing = [...cells, ...slots('QueueK'), ...slots('QueueN'), ...nodes, ...cards('Table'), ...cards('Hand'), { pick: 'not JSON' }];
  const answers = (path, now) => canAnswer(path, now, drawing).map(([i]) => `${drawing[i].in ?? ''}:${drawing[i].pick}`);
  const cases = [
    // [path, new value, what answers]
    [['globals', 'FreeHead'], 2, cells.map(c => `globals.Cells:${c.pick}`)],
    [['globals', 'Cells', 'items', 9, 'fields', 'Next'], 3, cells.map(c => `globals.Cells:${c.pick}`)],
    [['globals', 'QueueK', 'fields', 'Rear'], 5, slots('QueueK').map(s => `globals.QueueK:${s.pick}`)],
    // Counts, times and ticks name no slot, though they are numbers.
    [['globals', 'QueueK', 'fields', 'Count'], 3, []],
    [['globals', 'QueueK', 'fields', 'Items', 'items', 4], 12, []],
    [['globals', 'Tick'], 4, []],
    [['heap', '5', 'fields', 'NextInRow'], { ref: '7' }, [':{"ref":"5"}', ':{"ref":"7"}']],
    [['globals', 'm', 'fields', 'RowHeads', 'items', 0], null, [':{"ref":"5"}', ':{"ref":"7"}']],
    [['globals', 'Current'], rec('Card', { Suit: 0, Rank: 1 }), [...cards('Table'), ...cards('Hand')].map(c => `${c.in}:${c.pick}`)],
    [['globals', 'ReadFailed'], true, []],
  ];
  for (const [path, now, expected] of cases) assert.deepEqual(answers(path, now), expected, path.join('.'));
});

test('a wrong answer is named as the mistake it is', () => {
  const facts = { FreeChain: [2, 3, 4], Held: { a: 1, d: 5 } };
  const cases = [
    // [question, answer, what the drawing says of the picked and right things, mistake]
    [{ old: 1, now: 2, facts }, 2, {}, 'right'],
    [{ old: 1, now: 2, facts }, 5, {}, 'freeChain'],
    [{ old: 1, now: 2, facts }, 1, {}, 'freeChain'],
    [{ old: 1, now: 2 }, 1, {}, 'unchanged'],
    [{ old: 1, now: 2, facts }, 6, { picked: 'free', right: 'free' }, 'other'],
    [{ old: null, now: { ref: '4' } }, null, {}, 'unchanged'],
    [{ old: { ref: '3' }, now: { ref: '4' } }, null, {}, 'nil'],
    [{ old: { ref: '3' }, now: null }, { ref: '4' }, {}, 'notNil'],
    [{ old: 1, now: 2 }, 6, { picked: 'held', right: 'free' }, 'state'],
    [{ old: 1, now: 2 }, 6, { picked: 'held', right: '' }, 'state'],
    // Typed: nothing of the drawing picked.
    [{ old: 1, now: 2 }, 7, { picked: '', right: 'held' }, 'other'],
    [{ old: 5, now: 2 }, 3, {}, 'offByOne'],
    [{ old: 5, now: 2 }, 9, {}, 'other'],
    // Where the facts give a queue's held slots or the search through the names.
    [{ path: ['globals', 'QueueK', 'fields', 'Rear'], old: 4, now: 5, facts: { Held: { QueueK: [1, 2, 3, 4], QueueN: [] } } }, 4, {}, 'queueRear'],
    [{ path: ['globals', 'QueueN', 'fields', 'Front'], old: 1, now: 2, facts: { Held: { QueueK: [], QueueN: [2, 3] } } }, 3, {}, 'queueFront'],
    [{ path: ['globals', 'QueueN', 'fields', 'Count'], old: 3, now: 2, facts: { Held: { QueueN: [2, 3] } } }, 3, {}, 'unchanged'],
    [{ path: ['globals', 'QueueK', 'fields', 'Front'], old: 0, now: 1, facts: { Held: { QueueK: [] } } }, 2, {}, 'queueEmpty'],
    [{ path: ['globals', 'Today'], old: 0, now: 2, facts: { Typed: 'KEDD', Search: [{ day: 1, name: 'HETFO', match: false }], Found: 2 } }, 1, {}, 'searchFound'],
    [{ path: ['globals', 'ReadFailed'], old: false, now: true, facts: { Typed: 'X', Search: [], Found: null } }, false, {}, 'searchNone'],
    // The 16-bit clock: past 32767 it wraps; a merged step stands for many ticks.
    [{ path: ['globals', 'Tick'], old: 32767, now: -32768, facts: { Tick: { from: 32767, to: -32768 } } }, 32768, {}, 'clockWrap'],
    [{ path: ['globals', 'Tick'], old: 119, now: -4, ticks: 65413, facts: { Tick: { from: 119, to: -4 } } }, 65532, {}, 'clockWrap'],
    [{ path: ['globals', 'Tick'], old: 119, now: -4, ticks: 65413, facts: { Tick: { from: 119, to: -4 } } }, 120, {}, 'clockTicks'],
    [{ path: ['globals', 'Tick'], old: 119, now: -4, ticks: 65413, facts: { Tick: { from: 119, to: -4 } } }, -4, {}, 'right'],
    [{ path: ['globals', 'Tick'], old: 4, now: 5, facts: { Tick: { from: 4, to: 5 } } }, 6, {}, 'offByOne'],
    // The tally that chose a new default.
    ...[[7, 'tally'], [0, 'tally'], [5, 'tally'], [1, 'right']].map(([typed, kind]) =>
      [{ path: ['globals', 'm', 'fields', 'DefaultValue'], old: 0, now: 1,
         facts: { Tally: { entries: [{ value: 7, count: 1 }, { value: 1, count: 10 }, { value: 5, count: 10 }], best: { value: 1, count: 10 } } } }, typed, {}, kind]),
    // Cards: the suit or the rank wrong, or the card Current held.
    ...[[{ Suit: 3, Rank: 2 }, 'cardSuit'], [{ Suit: 1, Rank: 5 }, 'cardRank'], [{ Suit: 0, Rank: 0 }, 'cardKept'], [{ Suit: 0, Rank: 7 }, 'other']]
      .map(([fields, kind]) => [{ path: ['globals', 'Current'], old: rec('Card', { Suit: 0, Rank: 0 }), now: rec('Card', { Suit: 1, Rank: 2 }) },
                                rec('Card', fields), {}, kind]),
    // The slot a position read fills, where its address calculation is given.
    [{ path: ['heap', '3', 'items', 3], old: rec('Real6', { value: '0', bytes: '' }), now: rec('Real6', { value: '31', bytes: '' }),
       facts: { Address: { calculation: 'LowerAddress(1, 3) = 1 + 3 * (3 - 1) / 2 = 4', index: 4 } } }, 13, {}, 'address'],
    [{ path: ['globals', 'MatrixM', 'fields', 'error'], old: false, now: true, facts: { Address: { calculation: 'x', index: 4 } } }, false, {}, 'unchanged'],
    // Another free cell of the chain.
    [{ old: 0, now: 3, facts: { FreeChain: [4, 5, 3], Held: { a: 1 } } }, 5, { picked: 'free', right: 'held' }, 'chainOther'],
    // A sparse matrix's links: a node of another row or column, or of the same but not the next.
    ...[[['heap', '5', 'fields', 'NextInRow'], { Row: 2, Column: 3 }, 'otherLine'], [['heap', '5', 'fields', 'NextInRow'], { Row: 1, Column: 5 }, 'lineOrder'],
        [['globals', 'm', 'fields', 'RowHeads', 'items', 0], { Row: 3, Column: 1 }, 'otherLine'],
        [['heap', '5', 'fields', 'NextInColumn'], { Row: 1, Column: 5 }, 'otherLine'], [['globals', 'm', 'fields', 'ColumnHeads', 'items', 2], { Row: 3, Column: 3 }, 'lineOrder'],
        // Not a link of a row or a column: no such mistake.
        [['heap', '5', 'fields', 'Next'], { Row: 2, Column: 3 }, 'other']]
      .map(([path, pickedAt, kind]) => [{ path, old: null, now: { ref: '7' }, at: { Row: 1, Column: 3 } }, { ref: '8' }, { pickedAt }, kind]),
  ];
  for (const [q, answer, states, kind] of cases) assert.equal(mistake(q, answer, states), kind, `${JSON.stringify(q)} answered ${JSON.stringify(answer)}`);
});
