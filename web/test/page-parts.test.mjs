// The page's parts that need no browser, under node's test runner: the files
// panel's code page 852 (files.js, its table put in by the build) and the
// keys the page hands a program's module (keys.js, against weekdays' module).
//
// SITE=build/web node --test web/test/page-parts.test.mjs
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

const site = resolve(process.env.SITE ?? 'build/web');
// Without a site the tests are left out, saying so (CTest counts them skipped).
const skip = existsSync(join(site, 'files.js')) ? false : `No site in ${site}: ./run test or ./run web build builds it`;
const load = file => import(pathToFileURL(join(site, file)).href);

describe('the files panel\'s code page', { skip }, async () => {
  const { GLYPHS, decode, encode } = skip ? {} : await load('files.js');
  const glyphs = skip ? [] : Array.from(GLYPHS);
  const bytes = (...list) => new Uint8Array(list);

  test('every byte from 32 up reads as its glyph and is written back as itself', () => {
    const all = bytes(...Array.from({ length: 224 }, (_, i) => 32 + i));
    const text = decode(all);
    assert.equal(text, glyphs.slice(32).join(''));
    assert.deepEqual(encode(text).bytes, all);
  });

  test('a tab is text, written as 9; line ends of every kind are read as one and written as CR LF', () => {
    assert.equal(decode(bytes(97, 9, 98, 13, 10, 99, 13, 100, 10, 101)), 'a\tb\nc\nd\ne');
    assert.deepEqual(encode('a\tb\nc\r\nd\re').bytes, bytes(97, 9, 98, 13, 10, 99, 13, 10, 100, 13, 10, 101));
  });

  test('a glyph a printable byte shares with a control byte is the printable byte', () => {
    assert.deepEqual(encode('§').bytes, bytes(0xf5));
    assert.deepEqual(encode(' ').bytes, bytes(32));
  });

  // The console's pictures of control bytes, and control characters: refused,
  // with the byte they stand for.
  const CONTROLS = [['→', 26], ['○', 9], ['◙', 10], ['♪', 13], ['☺', 1], ['¶', 20], ['▼', 31],
                    ['\x1a', 26], ['\0', 0], ['\x1b', 27], ['\f', 12]];
  for (const [character, byte] of CONTROLS) {
    test(`${JSON.stringify(character)} stands for the control byte ${byte}: refused`, () => {
      assert.deepEqual(encode(`ab\n c${character}d`), { missing: character, control: byte, line: 2, column: 3, at: 5 });
    });
  }

  test('a character the code page lacks is refused as such, at its place in a text of LF ends', () => {
    assert.deepEqual(encode('Árvíz\r\n tűrő €'), { missing: '€', line: 2, column: 7, at: 12 });
    // A character outside the basic plane counts as one column and two places.
    assert.deepEqual(encode('😀€'), { missing: '😀', line: 1, column: 1, at: 0 });
    assert.deepEqual(encode('a\u{1F600}'), { missing: '\u{1F600}', line: 1, column: 2, at: 1 });
  });
});

describe('the keys the page hands the program', { skip }, async () => {
  const keys = skip ? {} : await load('keys.js');
  const { BREAK, NO_KEY, NOT_TAKEN, CTRL, ALT, META, SHIFT, keyValue, modifiersOf, typedKeys, types } = keys;
  // A program's module, made as the page makes it, its main never called.
  const module = skip ? null : await (async () => {
    const { default: createProgram } = await load('weekdays.js');
    const { default: wasmText } = await load('weekdays.wasm.js');
    const wasm = new WebAssembly.Module(Uint8Array.from(wasmText, character => character.charCodeAt(0)));
    return createProgram({
      instantiateWasm(imports, receive) {
        receive(new WebAssembly.Instance(wasm, imports), wasm);
        return {};
      },
      consolePage: {}, noInitialRun: true, print: () => {}, printErr: () => {},
    });
  })();
  const EXTENDED = 0x110000;

  // A key pressed: its KeyboardEvent key and code, the modifiers held, the value.
  const PRESSES = [
    ['Enter', 'Enter', 0, 13], ['Backspace', 'Backspace', 0, 8], ['Escape', 'Escape', 0, 27], ['Tab', 'Tab', 0, 9],
    ['Tab', 'Tab', SHIFT, NOT_TAKEN], ['ArrowUp', 'ArrowUp', 0, EXTENDED + 72], ['ArrowLeft', 'ArrowLeft', 0, EXTENDED + 75],
    ['Home', 'Home', 0, EXTENDED + 71], ['PageDown', 'PageDown', 0, EXTENDED + 81], ['Delete', 'Delete', 0, EXTENDED + 83],
    ['F1', 'F1', 0, EXTENDED + 59], ['F10', 'F10', 0, EXTENDED + 68], ['F11', 'F11', 0, NOT_TAKEN], ['F12', 'F12', 0, NOT_TAKEN],
    ['a', 'KeyA', CTRL, 1], ['s', 'KeyS', CTRL, 19], ['c', 'KeyC', CTRL, BREAK], ['v', 'KeyV', CTRL, NOT_TAKEN],
    ['z', 'KeyZ', CTRL, NO_KEY], ['x', 'KeyX', ALT, NOT_TAKEN], ['c', 'KeyC', META, NOT_TAKEN],
    ['a', 'KeyA', 0, NOT_TAKEN], ['Shift', 'ShiftLeft', SHIFT, NOT_TAKEN],
    // A name longer than the room the module keeps for it is no key.
    ['Enter'.padEnd(100, 'x'), 'Enter', 0, NOT_TAKEN],
  ];
  for (const [key, code, modifiers, value] of PRESSES) {
    test(`${key.slice(0, 12)} (${code}, modifiers ${modifiers}) is ${value}`, () => {
      assert.equal(keyValue(module, key, code, modifiers), value);
    });
  }

  test('before any module has loaded every key is left to the browser', () => {
    assert.equal(keyValue(null, 'Enter', 'Enter', 0), NOT_TAKEN);
  });

  // Which characters make a key is the module's to say, as it takes them.
  test('a text types its characters as their Unicode values, any line end as Enter', () => {
    assert.deepEqual(typedKeys(module, 'ő\r\nA€\rb\n😀'), [
      { character: 'ő', value: 0x151 }, { character: '\n', value: 13 }, { character: 'A', value: 65 },
      { character: '€', value: 0x20ac }, { character: '\n', value: 13 }, { character: 'b', value: 98 },
      { character: '\n', value: 13 }, { character: '😀', value: 0x1f600 }]);
  });

  test('the modifiers held are the bits the module reads', () => {
    assert.equal(modifiersOf({ ctrlKey: true, altKey: false, metaKey: true, shiftKey: true }), CTRL | META | SHIFT);
    assert.equal(modifiersOf({}), 0);
  });

  // Which presses type a character, which the input event brings instead.
  const TYPES = [
    [{ key: 'a' }, true], [{ key: 'ő' }, true], [{ key: ' ' }, true], [{ key: 'Dead' }, true], [{ key: 'Process' }, true],
    [{ key: '😀' }, true], [{ key: 'a', ctrlKey: true }, false], [{ key: 'a', metaKey: true }, false],
    [{ key: 'a', altKey: true }, false], [{ key: '@', ctrlKey: true, altKey: true, getModifierState: name => name === 'AltGraph' }, true],
    [{ key: 'Enter' }, false], [{ key: 'Tab' }, false], [{ key: 'F1' }, false], [{ key: 'Shift', shiftKey: true }, false],
  ];
  for (const [event, typing] of TYPES) {
    test(`${JSON.stringify(event.key)}${event.ctrlKey ? ' with Ctrl' : ''}${event.altKey ? ' with Alt' : ''}${event.metaKey ? ' with Meta' : ''}` +
         `${event.getModifierState ? ' (AltGraph)' : ''} ${typing ? 'types' : 'types nothing'}`, () => {
      assert.equal(types(event), typing);
    });
  }
});
