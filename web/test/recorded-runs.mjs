// The recorded runs as the tests of the page and of its structure panel replay
// them: the list the build writes, their piped frames, their working
// directories as the page's samples, and their key scripts typed as a person
// types them in the page.
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';

// The runs the list names, one a line: name, program, keys, frames, status, folder.
export function recordedRuns(runsFile) {
  return readFileSync(runsFile, 'utf8').split('\n').filter(line => line).map(line => {
    const [name, program, keys, frames, status, workdir] = line.split('\t');
    return { name, program, keys, frames, status: Number(status), workdir };
  });
}

// The rows of every frame of a piped run's output.
export function pipedFrames(path) {
  return readFileSync(path, 'utf8').split('\f\n').slice(0, -1).map(frame => frame.split('\n').slice(0, 25));
}

// The files of a folder and its folders, as paths within it.
function filesUnder(folder) {
  return readdirSync(folder, { recursive: true }).filter(entry => statSync(join(folder, entry)).isFile());
}

// A run's own working directory stands in for the samples of the page of
// program: its list and its files are answered from the folder (where one is
// given); the paths `instead` names are answered with its responses.
export async function answerSamplesFrom(page, program, directory, instead = {}) {
  const prefix = `/files/${program}/`;
  await page.setRequestInterception(true);
  page.on('request', request => {
    const path = new URL(request.url()).pathname;
    if (Object.hasOwn(instead, path)) return request.respond(instead[path]);
    if (!directory || !path.startsWith(prefix)) return request.continue();
    const name = decodeURIComponent(path.slice(prefix.length));
    if (name === 'index.json') {
      return request.respond({ contentType: 'application/json', body: JSON.stringify(filesUnder(directory)) });
    }
    try {
      request.respond({ contentType: 'application/octet-stream', body: readFileSync(join(directory, name)) });
    } catch {
      // A sample of the site the folder lacks: the page preloads it but, as
      // the folder's list does not name it, never reads it.
      request.continue();
    }
  });
}

// The key presses a byte stream stands for, read as the piped host reads it.
export function keyPresses(bytes) {
  const text = Buffer.from(bytes).toString('utf8');
  const presses = [];
  const tilde = { 2: 'Insert', 3: 'Delete', 5: 'PageUp', 6: 'PageDown', 15: 'F5', 17: 'F6', 18: 'F7', 19: 'F8', 20: 'F9', 21: 'F10' };
  const csi = { A: 'ArrowUp', B: 'ArrowDown', C: 'ArrowRight', D: 'ArrowLeft', H: 'Home', F: 'End' };
  for (let i = 0; i < text.length;) {
    const rest = text.slice(i);
    let match;
    if (rest.startsWith('\r\n')) { presses.push({ press: 'Enter' }); i += 2; }
    else if (rest[0] === '\r' || rest[0] === '\n') { presses.push({ press: 'Enter' }); i += 1; }
    else if ((match = /^\x1b\[([ABCDHF])/.exec(rest))) { presses.push({ press: csi[match[1]] }); i += 3; }
    else if ((match = /^\x1b\[(\d{1,2})~/.exec(rest)) && tilde[match[1]]) { presses.push({ press: tilde[match[1]] }); i += match[0].length; }
    else if ((match = /^\x1bO([PQRS])/.exec(rest))) { presses.push({ press: 'F' + ('PQRS'.indexOf(match[1]) + 1) }); i += 3; }
    else if (rest[0] === '\x1b') { presses.push({ press: 'Escape' }); i += 1; }
    else if (rest[0] === '\b' || rest[0] === '\x7f') { presses.push({ press: 'Backspace' }); i += 1; }
    else if (rest[0] === '\t') { presses.push({ press: 'Tab' }); i += 1; }
    else if (rest.charCodeAt(0) < 32) { presses.push({ ctrl: String.fromCharCode(rest.charCodeAt(0) + 96) }); i += 1; }
    else { const character = String.fromCodePoint(rest.codePointAt(0)); presses.push({ text: character }); i += character.length; }
  }
  return presses;
}

export async function send(page, key) {
  if (key.press) await page.keyboard.press(key.press);
  else if (key.ctrl) {
    await page.keyboard.down('Control');
    await page.keyboard.press(key.ctrl);
    await page.keyboard.up('Control');
  } else if (/^[\x20-\x7e]$/.test(key.text)) await page.keyboard.type(key.text);
  // Other characters arrive as an input method or another layout gives them.
  else await page.keyboard.sendCharacter(key.text);
}

// Keys typed into the terminal tests' probe, each with the code it shows (null:
// no key): every special key, the Ctrl letters the line editor uses, and
// characters of the code page and one it lacks.
export const PROBE_KEYS = [
  [{ press: 'Enter' }, '13'], [{ press: 'Backspace' }, '8'], [{ press: 'Escape' }, '27'], [{ press: 'Tab' }, '9'],
  [{ press: 'ArrowUp' }, '0 72'], [{ press: 'ArrowDown' }, '0 80'], [{ press: 'ArrowLeft' }, '0 75'],
  [{ press: 'ArrowRight' }, '0 77'], [{ press: 'Home' }, '0 71'], [{ press: 'End' }, '0 79'],
  [{ press: 'PageUp' }, '0 73'], [{ press: 'PageDown' }, '0 81'], [{ press: 'Insert' }, '0 82'],
  [{ press: 'Delete' }, '0 83'],
  ...Array.from({ length: 10 }, (_, i) => [{ press: `F${i + 1}` }, `0 ${59 + i}`]),
  [{ ctrl: 'a' }, '1'], [{ ctrl: 'd' }, '4'], [{ ctrl: 'f' }, '6'], [{ ctrl: 's' }, '19'],
  [{ text: 'A' }, '65'], [{ text: ' ' }, '32'], [{ text: 'ő' }, '139'], [{ text: 'Ű' }, '235'],
  [{ text: 'é' }, '130'], [{ text: '€' }, null], [{ text: '╬' }, '206'],
];

// How the rows a page shows differ from a piped frame's: a line for each row
// that is not 80 cells, or that, trimmed of its trailing blanks, is not the
// frame's row; empty where they agree.
export function frameDifference(expected, rows) {
  const lines = [];
  for (let y = 0; y < 25; ++y) {
    const shown = rows[y].replace(/ +$/, '');
    if (rows[y].length !== 80) lines.push(`  row ${y + 1} holds ${rows[y].length} cells, not 80`);
    if (shown !== expected[y]) lines.push(`  row ${y + 1}: expected ${JSON.stringify(expected[y])}\n          shown ${JSON.stringify(shown)}`);
  }
  return lines.join('\n');
}

// Runs the jobs, [name, run] each, `workers` at a time, a job that throws kept
// in failures as "name: stack"; only, where given, keeps the jobs whose name
// holds it.
export async function runJobs(jobs, failures, { workers = 4, only = '' } = {}) {
  const waiting = jobs.filter(([name]) => !only || name.includes(only));
  await Promise.all(Array.from({ length: workers }, async () => {
    for (let job; (job = waiting.shift());) {
      try {
        await job[1]();
      } catch (error) {
        failures.push(`${job[0]}: ${error.stack ?? error}`);
      }
    }
  }));
}

// Run in a page: each row of #screen not as wide as the console and each run
// of cells not at its column of the 80, said in words. It names nothing outside
// itself, so that a test hands its text to the page (`(${misplacedCells})()`).
export function misplacedCells() {
  const display = document.getElementById('display').getBoundingClientRect();
  const cell = display.width / 80;
  const misplaced = [];
  [...document.getElementById('screen').children].forEach((row, y) => {
    const box = row.getBoundingClientRect();
    if (Math.abs(box.width - display.width) > 0.5) misplaced.push(`row ${y + 1} is ${box.width} px wide`);
    let column = 0;
    for (const span of row.children) {
      const left = span.getBoundingClientRect().left - box.left;
      if (Math.abs(left - column * cell) > 0.5) misplaced.push(`row ${y + 1}, column ${column + 1} at ${left.toFixed(2)} px, not ${(column * cell).toFixed(2)}`);
      column += [...span.textContent].length;
    }
  });
  return misplaced;
}

// Run in a page the site's worker is in charge of: whether the worker has
// written down its build's cache as whole (it fills that cache once it has
// taken over, so being in charge is not yet being kept offline).
export async function siteKeptWhole() {
  if (!await caches.has('builds')) return false;
  const book = await caches.open('builds');
  return (await book.keys()).some(entry => new URL(entry.url).pathname.includes('/whole/'));
}
