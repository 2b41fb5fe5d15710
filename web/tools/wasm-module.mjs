// A program's WebAssembly as a JavaScript module that the page imports beside
// the program's module factory: its default export is the module's bytes as a
// string of the characters U+0000 to U+00FF, one a byte. A page then has the
// bytes as soon as its scripts are in, compiles and starts the program at
// once, and gives the browser nothing else to do between loading and the first
// screen.
//
// A script travels as UTF-8, where a character above U+007F takes two bytes:
// so the 128 byte values that the module holds most often are written as the
// characters U+0000 to U+007F, the others as U+0080 to U+00FF, and the
// script turns them back with its table as it runs. Gzipped it is within 4 %
// of the bytes themselves (each byte as its own character, 8 to 9 % over).
//
// node wasm-module.mjs NAME.wasm NAME.wasm.js
import { readFileSync, writeFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

// Only what a string literal cannot hold as it is gets an escape: those
// characters come last of the first 128, for the byte values held least often.
const ESCAPES = new Map([[0x22, '\\"'], [0x5c, '\\\\'], [0x0a, '\\n'], [0x0d, '\\r'], [0x00, '\\x00']]);
const escaped = code => code < 128 && ESCAPES.has(code);
const CODES = [...Array(256).keys()].sort((a, b) => (a >= 128) - (b >= 128) || escaped(a) - escaped(b) || a - b);

const literal = codes => '"' + Array.from(codes, code => ESCAPES.get(code) ?? String.fromCharCode(code)).join('') + '"';

export function wasmModule(bytes) {
  const counts = new Array(256).fill(0);
  for (const byte of bytes) ++counts[byte];
  const byRank = [...Array(256).keys()].sort((a, b) => counts[b] - counts[a] || a - b);
  const codeOf = new Array(256), byteOf = new Array(256);
  byRank.forEach((byte, rank) => {
    codeOf[byte] = CODES[rank];
    byteOf[CODES[rank]] = byte;
  });
  return `const text = ${literal(Array.from(bytes, byte => codeOf[byte]))};
// The byte of each character's code.
const byteOf = ${literal(byteOf)};
function bytesOf() {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < bytes.length; ++i) bytes[i] = byteOf.charCodeAt(text.charCodeAt(i));
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return binary;
}
export default bytesOf();
`;
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [from, to] = process.argv.slice(2);
  if (!from || !to) {
    console.error('usage: node wasm-module.mjs NAME.wasm NAME.wasm.js');
    process.exit(2);
  }
  writeFileSync(to, wasmModule(readFileSync(from)), 'utf8');
}
