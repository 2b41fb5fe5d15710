// A program's WebAssembly as a JavaScript module: its bytes as a string of the
// characters U+0000 to U+00FF, one a byte, that the page imports beside the
// program's module factory. A page then has the module's bytes as soon as its
// scripts are in, compiles and starts the program at once, and gives the
// browser nothing else to do between loading and the first screen; gzipped it
// is within 4 % of the bytes themselves.
//
// node wasm-module.mjs NAME.wasm NAME.wasm.js
import { readFileSync, writeFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

// Only what a string literal cannot hold as it is gets an escape.
const ESCAPES = new Map([[0x22, '\\"'], [0x5c, '\\\\'], [0x0a, '\\n'], [0x0d, '\\r'], [0x00, '\\x00']]);

export function wasmModule(bytes) {
  let text = '';
  for (const byte of bytes) text += ESCAPES.get(byte) ?? String.fromCharCode(byte);
  return `export default "${text}";\n`;
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [from, to] = process.argv.slice(2);
  if (!from || !to) {
    console.error('usage: node wasm-module.mjs NAME.wasm NAME.wasm.js');
    process.exit(2);
  }
  writeFileSync(to, wasmModule(readFileSync(from)), 'utf8');
}
