// node fill-texts.mjs < PAGE > PAGE: puts the Hungarian texts of web/texts.hu.js
// (and the files panel's and the list's, web/files.hu.js and web/index.hu.js)
// into a page, and each program's Hungarian description from its element's
// data-hu, so that it reads whole before its scripts run. An element that names
// its text is empty in the source; a text missing from the table or a
// description without its Hungarian fails the build.
import { readFileSync } from 'node:fs';
import pages from '../texts.hu.js';
import files from '../files.hu.js';
import list from '../index.hu.js';

const hu = { ...pages, ...files, ...list };

const escape = text => text.replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;').replaceAll('"', '&quot;');

function text(key) {
  if (hu[key] === undefined) throw new Error(`fill-texts: no Hungarian text ${key}`);
  return escape(hu[key]);
}

// The description as the element carries it, already escaped for the attribute.
function description(program, tag, open) {
  const hungarian = open.match(/\sdata-hu="([^"]*)"/)?.[1];
  if (!hungarian) throw new Error(`fill-texts: no Hungarian description of ${program}`);
  return tag === 'title' ? `${escape(program)} · ${hungarian}` : hungarian;
}

const page = readFileSync(0, 'utf8')
  .replace(/(<(\w+)\b[^>]*?\sdata-text="([\w.-]+)"[^>]*>)(<\/\2>)/g, (all, open, tag, key, close) => open + text(key) + close)
  .replace(/(<(\w+)\b[^>]*?\sdata-description="([\w-]+)"[^>]*>)(<\/\2>)/g,
           (all, open, tag, program, close) => open + description(program, tag, open) + close)
  .replace(/\sdata-text-label="([\w.-]+)"/g, (all, key) => `${all} aria-label="${text(key)}"`)
  .replace(/\sdata-language="hu"/g, all => `${all} aria-current="true"`);
process.stdout.write(page);
