// The teacher's notes under node's own test runner: a link's notes written
// and read back, what is no notes refused, lesson files read, and the notes in
// the run document.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { NOTE_LENGTH, NOTES_MAX, checkNotes, decodeNotes, encodeNotes, lessonText, readLesson } from '../../panel/notes.js';
import { runDocument } from '../../panel/run-document.js';

// Texts that break a naive encoding: the separators, "%", "+", blanks at the
// ends, line breaks, accents, a character beyond the BMP, a lone digit and dot.
const TRICKY = [
  { step: 0, text: 'Itt a FreeHead 4 → 6: a lánc eleje mozdul.' },
  { step: 2, text: 'a,b&c=d %41 %zz 1+1=2 #keys=x&step=3' },
  { step: 3, text: '  két sor\nsecond line\r\n\ttab  ' },
  { step: 7, text: '3.14. „idézet” – ŐőŰű 😀 \u00a0' },
  { step: 123456, text: '.' },
];

test('notes come back from a link as they were written, in the order of their steps', () => {
  const link = encodeNotes(TRICKY);
  assert.deepEqual(decodeNotes(link), TRICKY);
  // Nothing in it ends the link's field or starts another.
  assert.doesNotMatch(link, /[&#\s=]/);
  // Compact: a blank is one character, ASCII letters stand as themselves.
  assert.equal(encodeNotes([{ step: 4, text: 'a b' }]), '4.a+b');
  assert.deepEqual(decodeNotes(encodeNotes([...TRICKY].reverse())), TRICKY);
  assert.deepEqual(decodeNotes(''), []);
  // An address bar may show the characters beyond ASCII as themselves.
  assert.deepEqual(decodeNotes('5.l%C3%A1nc+ő'), [{ step: 5, text: 'lánc ő' }]);
});

test('a link\'s text that is no notes is refused whole', () => {
  for (const bad of ['x', '3', '3.', '.a', '-1.a', '1.a,,2.b', '1.a,1.b', '1.%', '1.%4', '1.%zz', '1.%C3', '1.%FF%FE',
                     '1.%ED%A0%80', '1.a b', '1.a"b', '1.a<b', '1.a#b', `1.${'a'.repeat(NOTE_LENGTH + 1)}`, '1.+++',
                     '1.%20', '99999999999999999.a']) {
    assert.equal(decodeNotes(bad), null, bad);
  }
  assert.notEqual(decodeNotes(`1.${'a'.repeat(NOTE_LENGTH)}`), null);
});

test('a list of notes is checked whole and sorted by step', () => {
  assert.deepEqual(checkNotes([{ step: 5, text: 'b' }, { step: 1, text: 'a', extra: true }]),
                   [{ step: 1, text: 'a' }, { step: 5, text: 'b' }]);
  for (const bad of [null, {}, 'x', [1], [null], [[]], [{ step: 1 }], [{ text: 'a' }], [{ step: 1.5, text: 'a' }],
                     [{ step: -1, text: 'a' }], [{ step: '1', text: 'a' }], [{ step: 1, text: '' }], [{ step: 1, text: ' \n' }],
                     [{ step: 1, text: 7 }], [{ step: 1, text: 'a\ud800' }], [{ step: 1, text: 'a' }, { step: 1, text: 'b' }],
                     Array.from({ length: NOTES_MAX + 1 }, (_, step) => ({ step, text: 'a' }))]) {
    assert.equal(checkNotes(bad), null, JSON.stringify(bad)?.slice(0, 60));
  }
});

test('a lesson file is read back, and one that is no lesson of the program says why', () => {
  const text = lessonText('heapdemo', '%0A%0A', TRICKY);
  assert.ok(text.endsWith('}\n'));
  assert.deepEqual(readLesson(text, 'heapdemo'), { keys: '%0A%0A', notes: TRICKY });
  assert.deepEqual(readLesson(text, 'weekdays'), { error: 'lessonProgram', program: 'heapdemo' });
  // A run document's notes, or a list of notes alone: notes without keys.
  const run = runDocument('heapdemo', ['{}'], ['{}'], 0, TRICKY);
  assert.deepEqual(readLesson(run, 'heapdemo'), { keys: null, notes: TRICKY });
  assert.deepEqual(readLesson(JSON.stringify(TRICKY), 'heapdemo'), { keys: null, notes: TRICKY });
  for (const bad of ['', '{', 'null', '7', '"x"', '{"keys":7,"notes":[]}', '{"notes":[{"step":1}]}', '{"notes":{}}', text.slice(0, -5)]) {
    assert.deepEqual(readLesson(bad, 'heapdemo'), { error: 'lessonBroken' }, bad);
  }
});

test('the run document carries the notes before its status, and nothing where there are none', () => {
  assert.equal(runDocument('p', ['{"f":1}'], ['{"s":1}'], null),
               '{"program":"p","frames":[{"f":1}],"steps":[{"s":1}],"status":null}\n');
  const doc = runDocument('p', [], [], 3, [{ step: 1, text: 'a "b" <c>' }]);
  assert.equal(doc, '{"program":"p","frames":[],"steps":[],"notes":[{"step":1,"text":"a \\"b\\" <c>"}],"status":3}\n');
  assert.deepEqual(JSON.parse(doc).notes, [{ step: 1, text: 'a "b" <c>' }]);
});
