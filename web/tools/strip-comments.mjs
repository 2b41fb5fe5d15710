// node strip-comments.mjs FILE...
// Cuts the comments, indentation and blank lines out of the site's own
// scripts and stylesheets in place: a slow network carries every byte of them
// before the first screen, and the comments are for the sources' readers.
// Only whole-line comments leave a script (a line whose first characters are
// //), and no script of the site has a string or template that spans lines, so
// no string loses a character; node then parses each script it cut, and a
// script that no longer parses stops the build.
import { readFileSync, writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';

// Whether a line of a script leaves a string or template open at its end.
function spansLines(line) {
  let quote = null;
  for (let i = 0; i < line.length; ++i) {
    const character = line[i];
    if (quote === null) {
      if (character === '/' && line[i + 1] === '/') return false;
      if ('\'"`'.includes(character)) quote = character;
    } else if (character === '\\') {
      ++i;
    } else if (character === quote) {
      quote = null;
    }
  }
  return quote !== null || /\\$/.test(line);
}

const work = mkdtempSync(join(tmpdir(), 'strip-'));
try {
  for (const file of process.argv.slice(2)) {
    const text = readFileSync(file, 'utf8');
    let cut;
    if (extname(file) === '.css') {
      cut = text.replace(/\/\*[\s\S]*?\*\//g, '');
    } else if (extname(file) === '.js') {
      if (text.split('\n').some(spansLines))
        throw new Error(`${file}: a string spans lines, so its lines are left as they are`);
      cut = text.split('\n').filter(line => !/^\s*\/\//.test(line)).join('\n');
    } else {
      throw new Error(`${file}: neither a script nor a stylesheet`);
    }
    cut = cut.split('\n').map(line => line.trim()).filter(line => line !== '').join('\n') + '\n';
    if (extname(file) === '.js') {
      const copy = join(work, 'check.mjs');
      writeFileSync(copy, cut);
      execFileSync(process.execPath, ['--check', copy], { stdio: ['ignore', 'ignore', 'inherit'] });
    }
    writeFileSync(file, cut);
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}
