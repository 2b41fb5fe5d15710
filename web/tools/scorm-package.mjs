// node scorm-package.mjs SITE OUT SOURCE_ROOT [--pass-mark N] [--lesson FILE]...
// Writes OUT/NAME.zip for every program programs.tsv lists: a SCORM 1.2
// package that a course site imports as an activity. It holds imsmanifest.xml
// at its root, one SCO (the program's page, NAME.html, made from the built
// site's page: the screen and its panel alone, no service worker, no web app
// manifest, and scorm.js talking to the course site) and exactly the files
// that page fetches, with the font's licence beside the font. --pass-mark N
// (0 to 100) puts the pass mark in the manifest (adlcp:masteryscore): the
// per cent of predictions the student must answer right to pass. --lesson
// FILE (a NAME-lesson.json as the page saves it: the program, its keys and
// notes) goes into NAME's package, whose page then starts with the lesson's
// notes and keys (a student who comes back, at the keys saved); one lesson a
// program, any number of programs.
//
// The zip is written here (stored or deflated with node's zlib, whichever is
// smaller), with fixed times, so that the same site makes the same bytes.
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { crc32, deflateRawSync } from 'node:zlib';
import { decodeKeys } from '../panel/link.js';
import { checkNotes, lessonText } from '../panel/notes.js';

const here = dirname(dirname(fileURLToPath(import.meta.url)));

// The files every program's page fetches: its stylesheet and modules, the
// font, the structure panel it loads after the first screen, and the
// package's own scripts and stylesheet.
const COMMON = ['console.css', 'console.js', 'step-replay.js', 'keys.js', 'texts.js', 'texts.hu.js', 'texts.en.js', 'structure.css', 'embed.js', 'embed.css',
                'scorm.js', 'font/console852.woff2'];

// The structure panel's modules, which its controls import whole, and the
// layout the page names with what it re-exports (windemo's and filelist's the
// window library's).
function panelFiles(site, page) {
  const files = readdirSync(join(site, 'panel')).filter(file => file.endsWith('.js')).map(file => `panel/${file}`);
  const named = /\sdata-layout="([^"]+)"/.exec(page);
  for (let layout = named?.[1]; layout; ) {
    files.push(layout);
    const from = /from\s*["']([^"']+)["']/.exec(readFileSync(join(site, layout), 'utf8'));
    layout = from ? join(dirname(layout), from[1]) : null;
  }
  return files;
}
// Not fetched, but travelling with the font as its licence asks.
const BESIDE = ['font/LICENSE.txt'];

// text with `from` replaced by `to`, where it occurs exactly once.
function replaceOnce(text, from, to, what) {
  const count = typeof from === 'string' ? text.split(from).length - 1 : (text.match(new RegExp(from.source, 'g')) ?? []).length;
  if (count !== 1) throw new Error(`scorm-package: the page holds ${count} of ${what}, not one`);
  return text.replace(from, to);
}

// The site's page as the package's: the look of a page in a frame, the panel
// shown; no service worker (a worker registered from inside a course site
// would take over the site's own pages under the package's folder) and no web
// app manifest; the course site told how the run goes.
export function lessonPage(page, lesson = null) {
  page = replaceOnce(page, '<html lang="hu">', '<html lang="hu" class="embed embed-panel">', 'the html element');
  page = replaceOnce(page, /  <script>\n    {\n      const query = new URLSearchParams\(location\.search\);[\s\S]*?<\/script>\n/,
                     '  <link rel="stylesheet" href="embed.css">\n  <script type="module" src="embed.js"></script>\n' +
                     (lesson === null ? '' : `  <script type="application/json" id="page-lesson">${lessonElementText(lesson)}</script>\n`),
                     'the embed script');
  page = replaceOnce(page, '  <link rel="manifest" href="manifest.webmanifest">\n', '', 'the manifest link');
  page = replaceOnce(page, /  <script type="module">addEventListener\('load', \(\) => navigator\.serviceWorker[\s\S]*?<\/script>\n/, '',
                     'the service worker\'s registration');
  page = replaceOnce(page, "    import { startProgram } from './console.js';\n",
                     "    import { startProgram } from './console.js';\n    import { startLesson } from './scorm.js';\n",
                     'the page\'s import');
  page = replaceOnce(page, '    startProgram(createProgram, wasm);\n',
                     '    startLesson();\n    startProgram(createProgram, wasm);\n', 'the program\'s start');
  return page;
}

// A lesson as a script element's text: a "<" of a note written \u003c, so that
// nothing in it can end the element.
const lessonElementText = ({ program, keys, notes }) => lessonText(program, keys, notes).trimEnd().replaceAll('<', '\\u003c');

// The lesson of a NAME-lesson.json's text, {program, keys, notes}, checked as
// the page checks it; an Error saying what is wrong where it is no lesson of
// one of `programs`.
export function readLessonFile(text, programs) {
  let value;
  try {
    value = JSON.parse(text);
  } catch (error) {
    throw new Error(`it is not JSON (${error.message})`);
  }
  if (typeof value !== 'object' || value === null || Array.isArray(value)) throw new Error('it is not a lesson: a JSON object with "program", "keys" and "notes"');
  const { program, keys = '', notes = [] } = value;
  if (typeof program !== 'string') throw new Error('it names no program ("program")');
  if (!programs.includes(program)) throw new Error(`it is a lesson of ${JSON.stringify(program)}, which is none of the programs (${programs.join(', ')})`);
  if (typeof keys !== 'string' || !decodeKeys(keys)) throw new Error('its "keys" are not keys as a link writes them (percent-encoded bytes)');
  const checked = checkNotes(notes);
  if (!checked) throw new Error('its "notes" are not notes: a list of {"step", "text"}, each step a whole number from 0 and once, each text 1 to 4000 characters, not only blanks, at most 1000 notes');
  return { program, keys, notes: checked };
}

const escapeXml = text => text.replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;').replaceAll('"', '&quot;');

export function manifest(name, description, files, passMark) {
  const mastery = passMark === null ? '' : `\n        <adlcp:masteryscore>${passMark}</adlcp:masteryscore>`;
  return `<?xml version="1.0" encoding="UTF-8"?>
<manifest identifier="textconsole-${name}" version="1.0"
          xmlns="http://www.imsproject.org/xsd/imscp_rootv1p1p2"
          xmlns:adlcp="http://www.adlnet.org/xsd/adlcp_rootv1p2">
  <metadata>
    <schema>ADL SCORM</schema>
    <schemaversion>1.2</schemaversion>
  </metadata>
  <organizations default="textconsole-${name}-organization">
    <organization identifier="textconsole-${name}-organization">
      <title>${escapeXml(name)}</title>
      <item identifier="textconsole-${name}-item" identifierref="textconsole-${name}-sco" isvisible="true">
        <title>${escapeXml(`${name}: ${description}`)}</title>${mastery}
      </item>
    </organization>
  </organizations>
  <resources>
    <resource identifier="textconsole-${name}-sco" type="webcontent" adlcp:scormtype="sco" href="${name}.html">
${files.map(file => `      <file href="${escapeXml(file)}"/>`).join('\n')}
    </resource>
  </resources>
</manifest>
`;
}

// ---------------------------------------------------------------------------
// A zip archive: a local header and the data of each entry, then the central
// directory and its end. Times are 1980-01-01 00:00, the first the format has.

const DOS_TIME = 0, DOS_DATE = (1 << 5) | 1;

export function zip(entries) {
  const parts = [], central = [];
  let offset = 0;
  for (const { name, data } of entries) {
    const nameBytes = Buffer.from(name, 'utf8');
    const deflated = deflateRawSync(data, { level: 9 });
    const [method, body] = deflated.length < data.length ? [8, deflated] : [0, data];
    const crc = crc32(data);
    const fields = header => {
      header.writeUInt16LE(20, 0);            // version needed: 2.0
      header.writeUInt16LE(0x0800, 2);        // names in UTF-8
      header.writeUInt16LE(method, 4);
      header.writeUInt16LE(DOS_TIME, 6);
      header.writeUInt16LE(DOS_DATE, 8);
      header.writeUInt32LE(crc, 10);
      header.writeUInt32LE(body.length, 14);
      header.writeUInt32LE(data.length, 18);
      header.writeUInt16LE(nameBytes.length, 22);
      header.writeUInt16LE(0, 24);            // no extra field
    };
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    fields(local.subarray(4));
    parts.push(local, nameBytes, body);
    const entry = Buffer.alloc(46);
    entry.writeUInt32LE(0x02014b50, 0);
    entry.writeUInt16LE(0x0314, 4);           // made by: 2.0, Unix
    fields(entry.subarray(6));
    // comment length, disk, internal attributes 0; external: a file, rw-r--r--
    entry.writeUInt32LE((0o100644 << 16) >>> 0, 38);
    entry.writeUInt32LE(offset, 42);
    central.push(entry, nameBytes);
    offset += local.length + nameBytes.length + body.length;
  }
  const directory = Buffer.concat(central);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(directory.length, 12);
  end.writeUInt32LE(offset, 16);
  if (entries.length > 0xffff || offset + directory.length > 0xffffffff) throw new Error('scorm-package: too large for a zip without its 64-bit extension');
  return Buffer.concat([...parts, directory, end]);
}

// ---------------------------------------------------------------------------

// The package of one program: its entries, the manifest first.
export function packageEntries(site, name, description, passMark = null, lesson = null) {
  const page = lessonPage(readFileSync(join(site, `${name}.html`), 'utf8'), lesson);
  const files = [`${name}.html`, `${name}.js`, `${name}.wasm.js`, ...COMMON, ...panelFiles(site, page)];
  const listed = /\sdata-files="([^"]+)"/.exec(page);
  if (listed) {
    const list = listed[1];
    files.push('files.js', 'files.hu.js', 'files.en.js', list, ...JSON.parse(readFileSync(join(site, list), 'utf8')).map(file => join(dirname(list), file)));
  }
  files.push(...BESIDE);
  const read = file => file === `${name}.html` ? Buffer.from(page)
                     : file === 'scorm.js' ? readFileSync(join(here, 'scorm.js'))
                     : readFileSync(join(site, file));
  const sorted = [...files].sort();
  return [{ name: 'imsmanifest.xml', data: Buffer.from(manifest(name, description, sorted, passMark)) },
          ...sorted.map(file => ({ name: file, data: read(file) }))];
}

export const programsOf = root => readFileSync(join(root, 'programs.tsv'), 'utf8').split('\n')
  .map(line => line.split('\t')).filter(([name]) => name);

// lessons: the lessons to pack, by program.
export function writePackages(site, out, root, passMark = null, lessons = new Map()) {
  mkdirSync(out, { recursive: true });
  const written = [];
  for (const [name, description] of programsOf(root)) {
    const path = join(out, `${name}.zip`);
    writeFileSync(path, zip(packageEntries(site, name, description, passMark, lessons.get(name) ?? null)));
    written.push(path);
  }
  return written;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let passMark = null;
  const at = args.indexOf('--pass-mark');
  if (at >= 0) {
    const value = args[at + 1];
    if (!/^\d{1,3}$/.test(value ?? '') || Number(value) > 100) {
      console.error(`--pass-mark takes a whole per cent from 0 to 100, not ${value === undefined ? 'nothing' : JSON.stringify(value)}`);
      process.exit(2);
    }
    passMark = Number(value);
    args.splice(at, 2);
  }
  const files = [];
  for (let at; (at = args.indexOf('--lesson')) >= 0; args.splice(at, 2)) {
    if (args[at + 1] === undefined) {
      console.error('--lesson takes a lesson file (NAME-lesson.json, as the page saves it)');
      process.exit(2);
    }
    files.push(args[at + 1]);
  }
  if (args.length !== 3) {
    console.error('usage: node scorm-package.mjs SITE OUT SOURCE_ROOT [--pass-mark N] [--lesson FILE]...');
    process.exit(2);
  }
  // Every lesson is read and checked before any package is written.
  const programs = programsOf(args[2]).map(([name]) => name);
  const lessons = new Map();
  for (const file of files) {
    let lesson;
    try {
      lesson = readLessonFile(readFileSync(file, 'utf8'), programs);
    } catch (error) {
      // The reason may quote the file: none of its control characters reaches the terminal.
      const reason = (error.code ? `it cannot be read (${error.code})` : error.message)
        .replace(/[\u0000-\u001f\u007f-\u009f]/g, c => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`);
      console.error(`--lesson ${file}: not packed, ${reason}; no package written`);
      process.exit(2);
    }
    if (lessons.has(lesson.program)) {
      console.error(`--lesson ${file}: a second lesson of ${lesson.program}, which one package cannot carry; no package written`);
      process.exit(2);
    }
    lessons.set(lesson.program, { ...lesson, file });
  }
  for (const path of writePackages(...args, passMark, lessons)) {
    const lesson = lessons.get(path.replace(/^.*\//, '').replace(/\.zip$/, ''));
    console.log(lesson ? `${path} (with the lesson ${lesson.file}: ${lesson.notes.length} notes)` : path);
  }
}
