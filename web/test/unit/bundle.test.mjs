// web/tools/bundle.cmake: ES modules put together as one classic script that
// runs as the modules would, and a module it cannot read refused.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
const script = join(root, 'web', 'tools', 'bundle.cmake');

function bundle(files, modules, global) {
  const folder = mkdtempSync(join(tmpdir(), 'bundle-'));
  try {
    for (const [name, text] of Object.entries(files)) {
      mkdirSync(dirname(join(folder, name)), { recursive: true });
      writeFileSync(join(folder, name), text);
    }
    const output = join(folder, 'out.js');
    const result = spawnSync('cmake', [`-DOUTPUT=${output}`, `-DROOT=${folder}`, `-DMODULES=${modules.map(m => join(folder, m)).join(';')}`,
                                       ...(global ? [`-DGLOBAL=${global}`] : []), '-P', script], { encoding: 'utf8' });
    return { status: result.status, stderr: result.stderr, text: result.status === 0 ? readFileSync(output, 'utf8') : null };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

test('modules become one script: imports, renamed imports, namespaces, defaults and re-exports', () => {
  const { status, stderr, text } = bundle({
    'a/words.js': "export const hello = 'szia';\nexport function twice(s) { return s + s; }\nexport let counted = 2;\n",
    'a/shapes.js': "import { hello, twice as double } from './words.js';\nimport * as words from './words.js';\n" +
                   "const hello2 = double(hello);\nexport default { hello2, counted: words.counted };\n",
    'b/layout.js': "export { default } from '../a/shapes.js';\n",
  }, ['a/words.js', 'a/shapes.js', 'b/layout.js'], 'found');
  assert.equal(status, 0, stderr);
  const context = {};
  vm.runInNewContext(text, context);
  assert.deepEqual({ ...context.found }, { hello2: 'sziaszia', counted: 2 });
});

test('a module before what it imports, or an import the bundle cannot read, stops the build', () => {
  const early = bundle({ 'x.js': "import { y } from './y.js';\nexport const x = y;\n", 'y.js': 'export const y = 1;\n' }, ['x.js', 'y.js']);
  assert.notEqual(early.status, 0);
  assert.match(early.stderr, /comes after it/);
  const split = bundle({ 'x.js': "import {\n  y } from './y.js';\n", 'y.js': 'export const y = 1;\n' }, ['y.js', 'x.js']);
  assert.notEqual(split.status, 0);
  assert.match(split.stderr, /cannot read/);
});

test("the transcript page's script and every program's layout put together parse", () => {
  const modules = ['web/texts.hu.js', 'web/texts.en.js', 'web/texts.js', 'web/panel/words.hu.js', 'web/panel/words.en.js', 'web/panel/store.js', 'web/panel/run-document.js', 'web/panel/values.js', 'web/panel/dom.js',
                   'web/panel/teach.js', 'web/panel/predict.js', 'web/panel/simulate.js', 'web/panel/notes.js',
                   'web/panel/svg-export.js', 'web/panel/panel.js', 'web/transcript-page.js'];
  // Each program's layout, after the window library's where it re-exports that.
  const library = 'lib/textwin/layout.js';
  const layouts = readFileSync(join(root, 'programs.tsv'), 'utf8').split('\n').filter(Boolean).map(line => line.split('\t')[0])
    .map(p => `${p}/layout.js`)
    .map(layout => readFileSync(join(root, layout), 'utf8').includes(`../${library}`) ? [library, layout] : [layout]);
  for (const [list, global] of [[modules, null], ...layouts.map(list => [list, 'programLayout'])]) {
    const folder = mkdtempSync(join(tmpdir(), 'bundle-'));
    try {
      const output = join(folder, 'out.js');
      const result = spawnSync('cmake', [`-DOUTPUT=${output}`, `-DROOT=${root}`, `-DMODULES=${list.map(m => join(root, m)).join(';')}`,
                                         ...(global ? [`-DGLOBAL=${global}`] : []), '-P', script], { encoding: 'utf8' });
      assert.equal(result.status, 0, result.stderr);
      assert.doesNotThrow(() => new vm.Script(readFileSync(output, 'utf8')), list.join(', '));
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  }
});
