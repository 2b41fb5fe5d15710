// node fill-texts.mjs < PAGE > PAGE: puts the Hungarian texts of web/texts.js
// into a page, so that it reads whole before its scripts run. An element that
// names its text is empty in the source; a text or description missing from
// the table fails the build.
import { readFileSync } from 'node:fs';
import { descriptions, hu } from '../texts.js';

const escape = text => text.replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;').replaceAll('"', '&quot;');

function text(key) {
  if (hu[key] === undefined) throw new Error(`fill-texts: no Hungarian text ${key}`);
  return escape(hu[key]);
}

function description(program, tag) {
  if (descriptions[program] === undefined) throw new Error(`fill-texts: no Hungarian description of ${program}`);
  return escape(tag === 'title' ? `${program} · ${descriptions[program]}` : descriptions[program]);
}

const page = readFileSync(0, 'utf8')
  .replace(/(<(\w+)\b[^>]*?\sdata-text="([\w.-]+)"[^>]*>)(<\/\2>)/g, (all, open, tag, key, close) => open + text(key) + close)
  .replace(/(<(\w+)\b[^>]*?\sdata-description="([\w-]+)"[^>]*>)(<\/\2>)/g,
           (all, open, tag, program, close) => open + description(program, tag) + close)
  .replace(/\sdata-text-label="([\w.-]+)"/g, (all, key) => `${all} aria-label="${text(key)}"`)
  .replace(/\sdata-language="hu"/g, all => `${all} aria-current="true"`);
process.stdout.write(page);
