// A program in a course page's frame and in a course site's package, in
// headless Chromium. The embed (NAME.html?embed): its messages to the page
// around it (sent only to the origin &parent= names, without the keys unless
// &keys asks, heights the frame can be set to), bad &parent= values, and the
// screen fitted to frames of several shapes. The SCORM packages: read back by
// Python's zipfile and xmllint, each one's files exactly those its page
// fetches, and heapdemo's run in a frame of a course site whose API is
// scorm-again's SCORM 1.2 run-time: the calls in their order, their values, a
// resume from suspend_data, and an API that is missing, refuses or throws.
// A package that carries a teacher's lesson: its notes at their steps, its
// keys typed, a resume still at the keys saved; broken lessons refused.
//
// node lesson.mjs SITE SOURCE_ROOT
import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { copyFileSync, cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { exitUnlessSetUp } from './set-up.mjs';
import { packageEntries, writePackages, zip } from '../tools/scorm-package.mjs';
import { check, checks, failures } from './checks.mjs';

const [site, root] = process.argv.slice(2);
if (!site || !root) {
  console.error('usage: node lesson.mjs SITE SOURCE_ROOT');
  process.exit(2);
}
exitUnlessSetUp(site, 'embed.html');
const runtime = new URL('../node_modules/scorm-again/dist/scorm12.js', import.meta.url);
if (!existsSync(runtime)) {
  console.log('scorm-again is not installed in web/: ./run test installs it');
  process.exit(77);
}
const { launchChromium, serveFolder } = await import('./browser.mjs');

const PROGRAMS = readFileSync(join(root, 'programs.tsv'), 'utf8').split('\n').filter(line => line).map(line => line.split('\t')[0]);
const TIMEOUT = 30000;

const show = value => JSON.stringify(value);

// ---------------------------------------------------------------------------
// The course site: a course page that frames a program and keeps the messages
// it gets, and a SCORM player that hosts a package's page in a frame beside an
// API (scorm-again's, or one that is missing, refuses or throws) which keeps
// every call with its answer.

const work = mkdtempSync(join(tmpdir(), 'console-lesson-'));
const packages = join(work, 'zips');
const lms = join(work, 'lms');
mkdirSync(lms);
copyFileSync(runtime, join(lms, 'scorm12.js'));
writeFileSync(join(lms, 'course.html'), `<!doctype html>
<html lang="en"><meta charset="utf-8"><link rel="icon" href="data:,"><title>A course page</title>
<body style="margin: 0">
<input id="course-field" aria-label="A field of the course page">
<script>
  window.received = [];
  addEventListener('message', event => {
    const frame = [...document.querySelectorAll('iframe')].find(frame => frame.contentWindow === event.source);
    received.push({ origin: event.origin, frame: frame?.id ?? null, data: event.data });
  });
  window.frameProgram = (id, src, width, height) => {
    const frame = document.createElement('iframe');
    Object.assign(frame, { id, src, title: id });
    frame.style.cssText = \`display: block; border: 0; width: \${width}px; height: \${height}px\`;
    document.body.append(frame);
  };
</script>
</body></html>
`);
writeFileSync(join(lms, 'player.html'), `<!doctype html>
<html lang="en"><meta charset="utf-8"><link rel="icon" href="data:,"><title>A SCORM player</title>
<body style="margin: 0">
<script src="scorm12.js"></script>
<script>
  const query = new URLSearchParams(location.search);
  const mode = query.get('api') ?? 'real';
  const lms = new Scorm12API({ logLevel: 5 });
  if (query.get('preset')) lms.loadFromJSON(JSON.parse(query.get('preset')));
  window.lms = lms;
  window.calls = [];
  let forced = null;
  const answer = (name, args) => {
    if (name === 'LMSGetLastError' && forced) return forced;
    if (name === 'LMSGetErrorString' && forced) return 'General exception';
    if (mode === 'refuse' && name === 'LMSInitialize') { forced = '101'; return 'false'; }
    if (mode === 'refuse-set' && name === 'LMSSetValue') { forced = '101'; return 'false'; }
    if (mode === 'throw' && name === 'LMSCommit') throw new Error('the course site is unreachable');
    if (mode === 'throw-code' && name === 'LMSGetLastError') throw new TypeError('no error codes here');
    return lms[name](...args);
  };
  if (mode !== 'none') {
    window.API = {};
    for (const name of ['LMSInitialize', 'LMSFinish', 'LMSGetValue', 'LMSSetValue', 'LMSCommit',
                        'LMSGetLastError', 'LMSGetErrorString', 'LMSGetDiagnostic']) {
      window.API[name] = (...args) => {
        try {
          const result = answer(name, args);
          calls.push([name, ...args, result]);
          return result;
        } catch (error) {
          calls.push([name, ...args, 'threw']);
          throw error;
        }
      };
    }
  }
  const program = query.get('program');
  const folder = query.get('folder') ?? program;
  const frame = document.createElement('iframe');
  Object.assign(frame, { id: 'sco', src: \`\${folder}/\${program}.html\`, title: program });
  frame.style.cssText = 'display: block; border: 0; width: 1200px; height: 900px';
  document.body.append(frame);
</script>
</body></html>
`);

// heapdemo's lesson: a key, and notes whose texts hold what could end the
// page's script element or be taken for markup.
const LESSON = { program: 'heapdemo', keys: '%0A', notes: [{ step: 2, text: 'Itt </script><b>a szabad lista</b> & „kész”' },
                                                           { step: 0, text: 'Az első képernyő.' }] };
const lessonFile = join(work, 'heapdemo-lesson.json');
writeFileSync(lessonFile, JSON.stringify(LESSON) + '\n');
const packer = new URL('../tools/scorm-package.mjs', import.meta.url).pathname;

const unzipped = {};
function unzip(path, into) {
  return execFileSync('python3', ['-c', `
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    bad = z.testzip()
    if bad: sys.exit('bad entry ' + bad)
    z.extractall(sys.argv[2])
    print('\\n'.join(z.namelist()))`, path, into], { encoding: 'utf8' }).trim().split('\n');
}
function readPackages() {
  // The packages with heapdemo's lesson, made as ./run web scorm --lesson makes them.
  const said = execFileSync('node', [packer, site, join(work, 'with-lesson'), root, '--pass-mark', '50', '--lesson', lessonFile], { encoding: 'utf8' });
  check('scorm-package --lesson: says which package carries the lesson',
        said.split('\n').filter(line => line.includes('with the lesson')).join() === `${join(work, 'with-lesson', 'heapdemo.zip')} (with the lesson ${lessonFile}: 2 notes)`, said);
  unzip(join(work, 'with-lesson', 'heapdemo.zip'), join(lms, 'heapdemo-lesson'));
  const page = readFileSync(join(lms, 'heapdemo-lesson', 'heapdemo.html'), 'utf8');
  const carried = /<script type="application\/json" id="page-lesson">([^<]*)<\/script>/.exec(page);
  check('the lesson in its package\'s page: one element, the notes whole, no "<" inside', carried !== null &&
        page.split('id="page-lesson"').length === 2 && show(JSON.parse(carried[1]).notes) === show([...LESSON.notes].reverse()), carried?.[1]);
  const other = unzip(join(work, 'with-lesson', 'weekdays.zip'), join(work, 'weekdays-lesson'));
  check('the other packages carry no lesson', other.length > 0 && !readFileSync(join(work, 'weekdays-lesson', 'weekdays.html'), 'utf8').includes('page-lesson'));
  for (const path of writePackages(site, packages, root, 50)) {
    const program = path.replace(/^.*\//, '').replace(/\.zip$/, '');
    const into = join(lms, program);
    // Read back by another zip reader than the one that wrote it.
    unzipped[program] = { names: unzip(path, into), into };
  }
}

// What xmllint reads in a manifest.
function xpath(file, expression) {
  return execFileSync('xmllint', ['--xpath', expression, file], { encoding: 'utf8' }).trim();
}
const el = name => `*[local-name()='${name}']`;

function manifests() {
  for (const program of PROGRAMS) {
    const { names, into } = unzipped[program];
    const file = join(into, 'imsmanifest.xml');
    check(`${program}.zip: imsmanifest.xml is the first entry, at the root`, names[0] === 'imsmanifest.xml', show(names.slice(0, 3)));
    let wellFormed = true;
    try {
      execFileSync('xmllint', ['--noout', file], { stdio: 'pipe' });
    } catch (error) {
      wellFormed = false;
      check(`${program}: the manifest is well-formed XML`, false, String(error.stderr));
    }
    if (!wellFormed) continue;
    const resource = `/${el('manifest')}/${el('resources')}/${el('resource')}`;
    const facts = {
      namespace: xpath(file, `namespace-uri(/${el('manifest')})`),
      schema: xpath(file, `string(/${el('manifest')}/${el('metadata')}/${el('schema')})`),
      version: xpath(file, `string(/${el('manifest')}/${el('metadata')}/${el('schemaversion')})`),
      resources: xpath(file, `count(${resource})`),
      items: xpath(file, `count(//${el('item')})`),
      scormtype: xpath(file, `string(${resource}/@*[local-name()='scormtype'])`),
      href: xpath(file, `string(${resource}/@href)`),
      linked: xpath(file, `//${el('item')}/@identifierref = ${resource}/@identifier`),
      mastery: xpath(file, `string(//${el('item')}/${el('masteryscore')})`),
    };
    check(`${program}: the manifest is a SCORM 1.2 one with one SCO, its page`, show(facts) === show({
      namespace: 'http://www.imsproject.org/xsd/imscp_rootv1p1p2', schema: 'ADL SCORM', version: '1.2',
      resources: '1', items: '1', scormtype: 'sco', href: `${program}.html`, linked: 'true', mastery: '50',
    }), show(facts));
    const listed = xpath(file, `${resource}/${el('file')}/@href`).split('\n').map(line => /href="([^"]*)"/.exec(line)?.[1]);
    check(`${program}: the manifest lists every file of the package but itself`,
          show(listed.sort()) === show(names.filter(name => name !== 'imsmanifest.xml').sort()), show(listed));
  }
}

// The zip writer on what it may meet (nothing, empty files, incompressible
// bytes), the same bytes from the same site, and pass marks that are none.
function packaging() {
  const random = randomBytes(3000);
  const entries = [{ name: 'empty.txt', data: Buffer.alloc(0) }, { name: 'a/b/words.txt', data: Buffer.from('szó '.repeat(500)) },
                   { name: 'noise.bin', data: random }];
  const file = join(work, 'sample.zip');
  writeFileSync(file, zip(entries));
  const back = JSON.parse(execFileSync('python3', ['-c', `
import sys, zipfile, json
with zipfile.ZipFile(sys.argv[1]) as z:
    print(json.dumps([[i.filename, i.compress_type, z.read(i).hex()] for i in z.infolist()]))`, file], { encoding: 'utf8' }));
  check('the zip writer: names, bytes, stored where deflating does not help',
        show(back) === show([['empty.txt', 0, ''], ['a/b/words.txt', 8, entries[1].data.toString('hex')], ['noise.bin', 0, random.toString('hex')]]),
        show(back.map(([name, method, hex]) => [name, method, hex.length])));
  writeFileSync(file, zip([]));
  check('the zip writer: an empty archive', execFileSync('python3', ['-c', 'import sys, zipfile; print(len(zipfile.ZipFile(sys.argv[1]).namelist()))', file], { encoding: 'utf8' }).trim() === '0');
  const again = packageEntries(site, 'heapdemo', 'x');
  check('a package is the same bytes from the same site', zip(again).equals(zip(packageEntries(site, 'heapdemo', 'x'))));
  check('a package without a pass mark names none', !again[0].data.toString().includes('masteryscore'));
  for (const mark of ['101', '-1', 'x', '7.5', undefined]) {
    let refused = null;
    try {
      execFileSync('node', [new URL('../tools/scorm-package.mjs', import.meta.url).pathname, site, join(work, 'refused'), root,
                            '--pass-mark', ...(mark === undefined ? [] : [mark])], { stdio: 'pipe' });
    } catch (error) {
      refused = { status: error.status, said: String(error.stderr) };
    }
    check(`scorm-package --pass-mark ${mark ?? ''}: refused, saying why, writing nothing`,
          refused?.status === 2 && refused.said.includes('--pass-mark takes a whole per cent from 0 to 100') && !existsSync(join(work, 'refused')),
          show(refused));
  }
  // Lessons that are none, or of no program packed: refused with the reason,
  // before any package is written.
  const lessons = [
    ['not JSON', '{"program": "heapdemo", "keys": ', 'it is not JSON'],
    ['a list', '[]', 'it is not a lesson'],
    ['no program', '{"keys": "", "notes": []}', 'it names no program'],
    ['of no program packed', '{"program": "heapdemo2", "keys": "", "notes": []}', 'it is a lesson of "heapdemo2", which is none of the programs'],
    ['keys that are no keys', '{"program": "heapdemo", "keys": "%ZZ", "notes": []}', 'its "keys" are not keys'],
    ['a step twice', '{"program": "heapdemo", "keys": "", "notes": [{"step": 1, "text": "a"}, {"step": 1, "text": "b"}]}', 'its "notes" are not notes'],
    ['a blank note', '{"program": "heapdemo", "keys": "", "notes": [{"step": 1, "text": "  "}]}', 'its "notes" are not notes'],
    ['a control character quoted', '{"program": "\u001b[2J', 'it is not JSON'],
    ['no file', null, 'it cannot be read (ENOENT)'],
  ];
  for (const [what, text, said] of lessons) {
    const file = join(work, `broken-${lessons.findIndex(([w]) => w === what)}-lesson.json`);
    if (text !== null) writeFileSync(file, text);
    let refused = null;
    try {
      execFileSync('node', [packer, site, join(work, 'refused'), root, '--lesson', lessonFile, '--lesson', file], { stdio: 'pipe' });
    } catch (error) {
      refused = { status: error.status, said: String(error.stderr) };
    }
    check(`scorm-package --lesson with ${what}: refused, saying why, writing nothing`,
          refused?.status === 2 && refused.said.startsWith(`--lesson ${file}: not packed, ${said}`) && !/[\u0000-\u0009\u000b-\u001f]/.test(refused.said) &&
          !existsSync(join(work, 'refused')), show(refused));
  }
  let twice = null;
  try {
    execFileSync('node', [packer, site, join(work, 'refused'), root, '--lesson', lessonFile, '--lesson', lessonFile], { stdio: 'pipe' });
  } catch (error) {
    twice = { status: error.status, said: String(error.stderr) };
  }
  check('scorm-package: two lessons of one program refused', twice?.status === 2 && twice.said.includes('a second lesson of heapdemo') &&
        !existsSync(join(work, 'refused')), show(twice));
}

// ---------------------------------------------------------------------------

const consoleErrors = [];
async function newPage(browser, label) {
  const page = await browser.newPage();
  page.on('console', message => { if (message.type() === 'error') consoleErrors.push(`${label}: ${message.text()}`); });
  page.on('pageerror', error => consoleErrors.push(`${label}: ${error.stack ?? error.message}`));
  return page;
}

async function frameOf(page, id) {
  const handle = await page.waitForSelector(`#${id}`);
  const frame = await handle.contentFrame();
  await frame.waitForSelector('#screen[data-frames]');
  return frame;
}

// Waits until the program in frame has taken `keys` keys and waits again, or has ended.
async function settled(frame, keys = 0) {
  await frame.waitForFunction(count => {
    const screen = document.getElementById('screen');
    return screen.dataset.state === 'ended' || (screen.dataset.state === 'waiting' && Number(screen.dataset.keys) >= count);
  }, { polling: 'mutation', timeout: TIMEOUT }, keys);
  return frame.$eval('#screen', screen => ({ state: screen.dataset.state, exit: screen.dataset.exit, keys: Number(screen.dataset.keys),
                                             rows: [...screen.children].map(row => row.textContent) }));
}

async function typeInto(page, frame, text) {
  await frame.focus('#keyboard');
  for (const character of text) {
    if (character === '\n') await page.keyboard.press('Enter');
    else await page.keyboard.type(character);
  }
}

// Where the page in a frame puts what it says about embedding or the lesson.
const noteIn = (frame, id) => frame.$eval(`#${id}`, note => note.textContent).catch(() => null);

// ---------------------------------------------------------------------------
// The embed.

async function embedMessages(browser, siteServer, course) {
  const page = await newPage(browser, 'embed messages');
  await page.goto(course.url + 'course.html');
  const parent = course.url.replace(/\/$/, '');
  const siteOrigin = siteServer.url.replace(/\/$/, '');
  const url = search => `${siteServer.url}weekdays.html?${search}`;
  const cases = [
    { id: 'named', search: `embed&panel&parent=${encodeURIComponent(parent)}&keys`, keys: true },
    { id: 'unnamed', search: 'embed&keys', keys: false },
    { id: 'another', search: `embed&parent=${encodeURIComponent('http://127.0.0.1:9')}`, none: true },
    { id: 'notorigin', search: 'embed&parent=moodle.iskola.hu', none: true },
    { id: 'path', search: `embed&parent=${encodeURIComponent(parent + '/course/view.php')}`, none: true },
    { id: 'script', search: 'embed&parent=javascript:alert(1)', none: true },
    { id: 'empty', search: 'embed&parent=', none: true },
  ];
  for (const { id, search, none } of cases) {
    await page.evaluate((id, src) => window.frameProgram(id, src, 900, 620), id, url(search));
    const frame = await frameOf(page, id);
    await settled(frame);
    await typeInto(page, frame, 'kedd\n');
    await settled(frame, 5);
    await typeInto(page, frame, '\n');
    const end = await settled(frame, 6);
    check(`embed ${id}: the run goes on to its end`, end.state === 'ended' && end.exit === '0', show(end));
    // The messages that carry keys wait for the panel's codec: the frame stays until its end is told.
    if (!none) {
      await page.waitForFunction(id => received.some(m => m.frame === id && m.data.event === 'end'), { timeout: TIMEOUT }, id)
        .catch(error => { throw new Error(`no end message from the frame ${id}: ${error.message}`); });
    }
    await page.evaluate(id => document.getElementById(id).remove(), id);
  }
  // The last frame's messages have come once a frame after it has told its end.
  await page.evaluate(src => window.frameProgram('last', src, 600, 400), `${siteServer.url}heapdemo.html?embed`);
  const last = await frameOf(page, 'last');
  for (let keys = 0; keys < 4; ++keys) {
    await settled(last, keys);
    await typeInto(page, last, '\n');
  }
  await page.waitForFunction(() => received.some(m => m.frame === 'last' && m.data.event === 'end'), { timeout: TIMEOUT });
  // Enter starts it again: a new run, counted from its first screen.
  await typeInto(page, last, '\n');
  await page.waitForFunction(() => {
    const events = received.filter(m => m.frame === 'last' && m.data.event !== 'height').map(m => m.data);
    return events.at(-1).event === 'step' && events.at(-2).event === 'end';
  }, { timeout: TIMEOUT });
  const received = await page.evaluate(() => window.received);
  const of = id => received.filter(message => message.frame === id);

  for (const { id, keys, none } of cases) {
    const messages = of(id);
    if (none) {
      check(`embed ${id}: nothing reaches the page around`, messages.length === 0, show(messages));
      continue;
    }
    const events = messages.map(m => m.data.event);
    check(`embed ${id}: every message comes from the site's origin, typed and named`,
          messages.every(m => m.origin === siteOrigin && m.data.type === 'textconsole' && m.data.program === 'weekdays'), show(messages[0]));
    const steps = messages.filter(m => m.data.event === 'step').map(m => m.data);
    const endMessage = messages.find(m => m.data.event === 'end')?.data;
    check(`embed ${id}: ready comes first of the run's messages, steps follow, end last`,
          events.filter(e => e !== 'height').join(' ') === ['ready', ...steps.map(() => 'step'), 'end'].join(' ') && steps.length >= 2,
          events.join(' '));
    check(`embed ${id}: the steps count the frames and keys`,
          steps.every((s, i) => i === 0 || (s.frames > steps[i - 1].frames && s.taken >= steps[i - 1].taken)) && steps[0].frames === 1,
          show(steps));
    check(`embed ${id}: the end says the status, frames and keys`,
          endMessage?.status === 0 && endMessage.taken === 6 && endMessage.frames === steps.at(-1).frames, show(endMessage));
    if (keys) {
      check(`embed ${id}: with &keys and &parent the end carries the keys typed`, endMessage?.keys === 'kedd%0A%0A', show(endMessage));
      check(`embed ${id}: and each step the keys so far`, steps.at(-1).keys.startsWith('kedd') && steps.every(s => typeof s.keys === 'string'), show(steps));
    } else {
      check(`embed ${id}: without &parent no message carries the keys`,
            messages.every(m => !('keys' in m.data)) && !JSON.stringify(messages).includes('kedd'), show(messages));
    }
    const heights = messages.filter(m => m.data.event === 'height').map(m => m.data.height);
    check(`embed ${id}: heights are told, whole pixels`, heights.length >= 1 && heights.every(h => Number.isInteger(h) && h > 100), show(heights));
  }
  const again = of('last').map(m => m.data).filter(m => m.event !== 'height');
  check('a frame without &panel tells its end too, and a run started again from its first screen',
        again.at(-2).event === 'end' && again.at(-2).program === 'heapdemo' && show(again.at(-1)) === show({ type: 'textconsole', event: 'step', program: 'heapdemo', frames: 1, taken: 0 }) &&
        again.filter(m => m.event === 'ready').length === 1, show(again.slice(-3)));
  await page.close();
}

// Where the structure panel's modules do not load, the messages asked with
// keys still come, without them.
async function embedWithoutPanel(browser, siteServer, course) {
  const bare = join(work, 'bare-site');
  cpSync(site, bare, { recursive: true });
  rmSync(join(bare, 'panel'), { recursive: true, force: true });
  const bareServer = await serveFolder(bare);
  // Its console's words on the missing script are what this case is about.
  const page = await browser.newPage();
  await page.goto(course.url + 'course.html');
  await page.evaluate(src => window.frameProgram('bare', src, 800, 500),
                      `${bareServer.url}weekdays.html?embed&keys&parent=${encodeURIComponent(course.url.replace(/\/$/, ''))}`);
  const frame = await frameOf(page, 'bare');
  await settled(frame);
  await typeInto(page, frame, 'kedd\n');
  await settled(frame, 5);
  await typeInto(page, frame, '\n');
  await settled(frame, 6);
  await page.waitForFunction(() => received.some(m => m.data.event === 'end'), { timeout: TIMEOUT });
  const end = await page.evaluate(() => received.find(m => m.data.event === 'end').data);
  check('embed &keys without the panel\'s script: the end still comes, without keys', end.status === 0 && !('keys' in end), show(end));
  await page.close();
  bareServer.close();
}

// What a page in a frame says about a bad &parent= or &keys without it.
async function embedNotes(browser, siteServer, course) {
  const page = await newPage(browser, 'embed notes');
  await page.goto(course.url + 'course.html');
  const table = [
    ['embed&parent=moodle.iskola.hu', 'a parent= értéke (moodle.iskola.hu) nem egy webhely eredete'],
    ['embed&parent=', 'a parent= értéke () nem egy webhely eredete'],
    ['embed&keys', 'parent= nélkül nem küldi el őket'],
    ['embed&keys&lang=en', 'without parent= it does not send them'],
    [`embed&parent=${encodeURIComponent(course.url.replace(/\/$/, ''))}`, null],
  ];
  for (const [i, [search, said]] of table.entries()) {
    await page.focus('#course-field');
    await page.evaluate((id, src) => window.frameProgram(id, src, 700, 500), `note${i}`, `${siteServer.url}cardpack.html?${search}`);
    const frame = await frameOf(page, `note${i}`);
    await settled(frame);
    check(`embed ?${search}: the frame leaves the focus in the course page`,
          await page.evaluate(() => document.activeElement.id === 'course-field'));
    const text = await noteIn(frame, 'embed-message');
    check(`embed ?${search}: ${said === null ? 'says nothing' : 'says why'}`, said === null ? text === null : text?.includes(said), show(text));
  }
  await page.close();
}

// The frame's shapes: the screen inside it, nothing else of the page; the
// height told is one at which the screen is as wide as the frame and nothing
// scrolls.
async function embedFit(browser, siteServer, course) {
  const page = await newPage(browser, 'embed fit');
  await page.bringToFront();
  await page.setViewport({ width: 1800, height: 1200 });
  await page.goto(course.url + 'course.html');
  const shapes = [[800, 300, 'heapdemo', ''], [400, 800, 'filelist', ''], [1000, 700, 'heapdemo', '&panel'],
                  [1600, 900, 'eventsim', '&panel'], [360, 640, 'weekdays', '&panel']];
  for (const [i, [width, height, program, panel]] of shapes.entries()) {
    const id = `fit${i}`;
    const label = `embed ${program} in ${width}×${height}${panel}`;
    await page.evaluate((id, src, w, h) => window.frameProgram(id, src, w, h), id,
                        `${siteServer.url}${program}.html?embed${panel}&parent=${encodeURIComponent(course.url.replace(/\/$/, ''))}`, width, height);
    const frame = await frameOf(page, id);
    await settled(frame);
    await frame.waitForFunction(() => document.getElementById('structure').dataset.steps !== undefined, { timeout: TIMEOUT });
    const look = () => frame.evaluate(() => {
      const box = document.getElementById('display').getBoundingClientRect();
      const visible = element => element && element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden';
      return {
        screen: { left: box.left, top: box.top, right: box.right, bottom: box.bottom },
        width: innerWidth, height: innerHeight, scrolls: document.documentElement.scrollHeight > innerHeight,
        header: document.querySelector('body > header').getBoundingClientRect().width > 1, help: visible(document.getElementById('help')),
        // A link within the page (the skip link to the controls) leads nowhere away.
        links: [...document.querySelectorAll('a[href]')].filter(visible).map(a => a.href)
          .filter(href => href.replace(/#.*$/, '') !== location.href.replace(/#.*$/, '')),
        panel: visible(document.getElementById('structure')), files: visible(document.querySelector('.directory')),
      };
    });
    const besidePanel = panel && width >= 1440 ? 27 * 16 : 0;
    const shown = await look();
    const { screen } = shown;
    check(`${label}: the screen fits the frame`, screen.left >= 0 && screen.top >= 0 && screen.right <= shown.width + 0.5 && screen.bottom <= shown.height + 0.5, show(shown));
    check(`${label}: the screen takes the width or the height it is given`,
          shown.width - besidePanel - screen.right < 30 || shown.height - screen.bottom < 80, show(shown));
    check(`${label}: no header, help, files panel or link away; the panel ${panel ? 'shown' : 'hidden'}`,
          !shown.header && !shown.help && !shown.files && shown.links.length === 0 && shown.panel === Boolean(panel), show(shown));
    // The frame given the height it asks for.
    // The panel drawn, the frame's observers have had their turn and what they sent has come.
    const quiet = async () => {
      await frame.evaluate(() => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve, 0)))));
      await page.evaluate(() => new Promise(resolve => setTimeout(resolve, 0)));
    };
    // Once it has taken the steps that came before it (eventsim's whole simulation), which change its height as they come.
    if (panel) {
      await frame.waitForFunction(() => document.getElementById('step-label')?.textContent && !('taking' in document.getElementById('structure').dataset),
                                  { timeout: TIMEOUT });
    }
    await quiet();
    const told = async () => (await page.evaluate(id => received.filter(m => m.frame === id && m.data.event === 'height').at(-1)?.data.height, id));
    await page.waitForFunction(id => received.some(m => m.frame === id && m.data.event === 'height'), { timeout: TIMEOUT }, id);
    const asked = await told();
    await page.evaluate((id, h) => { document.getElementById(id).style.height = `${h}px`; }, id, asked);
    await frame.waitForFunction(h => innerHeight === h, { timeout: TIMEOUT }, asked);
    await quiet();
    const sized = await look();
    check(`${label}: at the height it tells (${asked}), the screen is as wide as the frame and nothing scrolls`,
          !sized.scrolls && sized.width - besidePanel - sized.screen.right < 20 && sized.screen.bottom <= sized.height,
          show(sized));
    check(`${label}: and it tells no other height there`, (await told()) === asked, show(await told()));
    if (panel) {
      const violations = await axeViolations(frame);
      check(`${label}: axe finds nothing`, violations.length === 0, violations.join('\n  '));
    }
    await page.evaluate(id => document.getElementById(id).remove(), id);
  }
  await page.close();
}

// What axe finds in a page or frame, the screen's own colours aside (the
// high-contrast choice answers for them).
const axeSource = readFileSync(new URL('../node_modules/axe-core/axe.min.js', import.meta.url), 'utf8');
async function axeViolations(frame) {
  if (!await frame.evaluate(() => Boolean(window.axe))) await frame.evaluate(axeSource);
  return frame.evaluate(async () => {
    const all = await axe.run(document, { rules: { 'color-contrast': { enabled: false } } });
    const contrast = await axe.run({ exclude: [['#screen']] }, { runOnly: ['color-contrast'] });
    return [...all.violations, ...contrast.violations].map(v => `${v.id}: ${v.nodes.map(node => node.target.join(' ')).join(', ')}`);
  });
}

// A prediction answered in a frame is a score message.
async function embedScore(browser, siteServer, course) {
  const page = await newPage(browser, 'embed score');
  await page.goto(course.url + 'course.html');
  await page.evaluate(src => window.frameProgram('score', src, 1000, 800), `${siteServer.url}heapdemo.html?embed&panel&parent=${encodeURIComponent(course.url.replace(/\/$/, ''))}`);
  const frame = await frameOf(page, 'score');
  await settled(frame);
  await frame.waitForSelector('#predict');
  await frame.click('#predict');
  await typeInto(page, frame, '\n');
  await frame.waitForSelector('#predict-options button', { timeout: TIMEOUT });
  await frame.click('#predict-options button');
  await page.waitForFunction(() => received.some(m => m.frame === 'score' && m.data.event === 'score'), { timeout: TIMEOUT });
  const score = await page.evaluate(() => received.find(m => m.frame === 'score' && m.data.event === 'score').data);
  const attribute = await frame.$eval('#structure', box => box.dataset.score);
  check('embed: an answered prediction is a score message, as the panel counts it',
        score.asked === 1 && [0, 1].includes(score.right) && attribute === `${score.right}/${score.asked}`, show({ score, attribute }));
  await page.close();
}

// embed.html: the code it gives, pasted into a course page of the site named,
// runs the program there and sizes its frame; a site that is none is said so.
async function embedCode(browser, siteServer, course) {
  const page = await newPage(browser, 'embed.html');
  await page.goto(siteServer.url + 'embed.html?lang=hu');
  await (await (await page.waitForSelector('#preview')).contentFrame()).waitForSelector('#screen[data-state=waiting]');
  check('embed.html: its preview leaves the focus on the choices and the page where it was',
        await page.evaluate(() => document.activeElement.id === 'program' && scrollY === 0));
  await page.select('#program', 'heapdemo');
  await page.type('#parent', 'moodle');
  const hint = await page.$eval('#parent-hint', hint => hint.textContent);
  check('embed.html: a site that is none is said so', hint.includes('Ez nem webhely'), show(hint));
  check('embed.html: and the code names no parent', !(await page.$eval('#code', code => code.value)).includes('parent='));
  await page.$eval('#parent', field => { field.value = ''; });
  await page.type('#parent', course.url + 'course/view.php?id=3');
  await page.click('#keys');
  const code = await page.$eval('#code', code => code.value);
  const origin = course.url.replace(/\/$/, '');
  const src = /<iframe src="([^"]+)"/.exec(code)?.[1].replaceAll('&amp;', '&');
  check('embed.html: the code frames the page with the choices, the course page\'s origin alone',
        src === `${siteServer.url}heapdemo.html?embed&panel&parent=${encodeURIComponent(origin)}&keys`, show(src));
  check('embed.html: and says it took the origin', (await page.$eval('#parent-hint', hint => hint.textContent)).includes(origin));
  const violations = await axeViolations(page);
  check('embed.html: axe finds nothing', violations.length === 0, violations.join('\n  '));
  await page.close();

  writeFileSync(join(lms, 'pasted.html'), `<!doctype html>
<html lang="en"><meta charset="utf-8"><link rel="icon" href="data:,"><title>A course page with a program</title>
<body><h1>Week 3: free lists</h1>
<script>window.received = []; addEventListener('message', event => received.push(event.data));</script>
${code}
</body></html>
`);
  const pasted = await newPage(browser, 'pasted code');
  await pasted.bringToFront();
  await pasted.goto(course.url + 'pasted.html');
  const frame = await (await pasted.waitForSelector('iframe')).contentFrame();
  await frame.waitForSelector('#screen[data-frames]');
  await settled(frame);
  await pasted.waitForFunction(() => {
    const height = received.filter(m => m.event === 'height').at(-1)?.height;
    return height !== undefined && document.querySelector('iframe').style.height === `${height}px`;
  }, { timeout: TIMEOUT }).then(() => check('the pasted code: its frame takes the height the program tells', true),
                                () => check('the pasted code: its frame takes the height the program tells', false));
  await pasted.close();
}

// ---------------------------------------------------------------------------
// The packages in a course site's player.

// Every package's page fetches exactly the package's files (but the font's
// licence, the manifest and the English words, which a page fetches where
// English is chosen), and nothing outside its folder.
async function packageFetches(browser, player) {
  for (const program of PROGRAMS) {
    const page = await newPage(browser, `package ${program}`);
    const fetched = new Set(), elsewhere = [];
    page.on('request', request => {
      // A blob: address (the program's factory handed to the step worker) is made in the page, fetched from nowhere.
      if (!/^https?:/.test(request.url())) return;
      const path = new URL(request.url()).pathname;
      if (path.startsWith(`/${program}/`)) fetched.add(decodeURIComponent(path.slice(program.length + 2)));
      else if (!['/player.html', '/scorm12.js'].includes(path)) elsewhere.push(path);
    });
    await page.goto(`${player.url}player.html?program=${program}`);
    const frame = await frameOf(page, 'sco');
    await settled(frame);
    await frame.waitForFunction(() => document.getElementById('structure').dataset.steps !== undefined, { timeout: TIMEOUT });
    await page.waitForNetworkIdle({ idleTime: 200, timeout: TIMEOUT });
    const expected = unzipped[program].names
      .filter(name => !['imsmanifest.xml', 'font/LICENSE.txt', 'texts.en.js', 'files.en.js', 'panel/words.en.js'].includes(name)).sort();
    const got = [...fetched].sort();
    check(`${program}.zip: its files are exactly those its page fetches`, show(got) === show(expected),
          `fetched ${show(got.filter(f => !expected.includes(f)))} not packed, packed ${show(expected.filter(f => !got.includes(f)))} not fetched`);
    check(`${program}.zip: its page fetches nothing outside the package (no service worker, no manifest)`, elsewhere.length === 0, show(elsewhere));
    check(`${program}.zip: its page registers no service worker`,
          (await frame.evaluate(async () => (await navigator.serviceWorker?.getRegistrations())?.length ?? 0)) === 0);
    await page.close();
  }
}

const callNames = calls => calls.map(([name, element]) => (['LMSGetValue', 'LMSSetValue'].includes(name) ? `${name} ${element}` : name));

// heapdemo's whole run with a prediction answered, then its page closed; and
// a student who comes back after two keys.
async function scormRun(browser, player) {
  const page = await newPage(browser, 'scorm run');
  await page.goto(`${player.url}player.html?program=heapdemo&preset=${encodeURIComponent(JSON.stringify({ student_data: { mastery_score: '50' } }))}`);
  const frame = await frameOf(page, 'sco');
  await settled(frame);
  await frame.waitForFunction(() => document.getElementById('structure').dataset.steps !== undefined, { timeout: TIMEOUT });
  const calls = () => page.evaluate(() => window.calls);
  const cmi = () => page.evaluate(() => ({
    status: lms.cmi.core.lesson_status, raw: lms.cmi.core.score.raw, min: lms.cmi.core.score.min, max: lms.cmi.core.score.max,
    suspend: lms.cmi.suspend_data,
  }));
  // The values set of the elements a SCO writes but never reads.
  const setOf = (made, element) => made.filter(([name, e]) => name === 'LMSSetValue' && e === element).at(-1)?.[2];
  // What comes after (the saved run, as the page is hidden behind another) is the run's.
  const start = (await calls()).slice(0, 9);
  check('scorm: the start, in order: initialize, the status, the pass mark and the saved run read, incomplete set and committed',
        show(callNames(start)) === show(['LMSInitialize', 'LMSGetValue cmi.core.lesson_status', 'LMSGetLastError',
                                         'LMSGetValue cmi.student_data.mastery_score', 'LMSGetLastError',
                                         'LMSGetValue cmi.suspend_data', 'LMSGetLastError',
                                         'LMSSetValue cmi.core.lesson_status', 'LMSCommit']) &&
        start[0][2] === 'true' && start[3][2] === '50' && start.at(-2)[2] === 'incomplete' && start.at(-1)[2] === 'true',
        show(start));
  await frame.click('#predict');
  await typeInto(page, frame, '\n');
  await frame.waitForSelector('#predict-options button', { timeout: TIMEOUT });
  await frame.click('#predict-options button');
  await frame.waitForFunction(() => document.getElementById('structure').dataset.score !== undefined, { timeout: TIMEOUT });
  const score = await frame.$eval('#structure', box => box.dataset.score);
  // Back to the present, to see the run's own screens from here on.
  await frame.click('#predict');
  const [right, asked] = score.split('/').map(Number);
  const raw = Math.round(100 * right / asked);
  await typeInto(page, frame, '\n');
  const middle = await settled(frame, 2);
  const saved = (await cmi()).suspend;
  const stepsOf = frame => frame.$eval('#structure', box => box.structurePanel.steps);
  const steps = await stepsOf(frame);
  check('scorm: after two keys suspend_data holds them', saved === 'keys=%0A%0A', show(saved));
  await typeInto(page, frame, '\n\n');
  const end = await settled(frame, 4);
  check('scorm: heapdemo runs to its end in the package', end.state === 'ended' && end.exit === '0', show(end));
  await page.waitForFunction(() => lms.cmi.core.lesson_status !== 'incomplete', { timeout: TIMEOUT });
  const atEnd = await cmi();
  check('scorm: at the end the score from the predictions and passed or failed by the pass mark',
        atEnd.status === (raw >= 50 ? 'passed' : 'failed') && atEnd.raw === String(raw) && atEnd.min === '0' && atEnd.max === '100' &&
        atEnd.suspend.startsWith('keys=%0A%0A%0A%0A'), show({ atEnd, score }));
  const sent = (await calls()).filter(([name]) => ['LMSSetValue', 'LMSCommit', 'LMSFinish'].includes(name));
  const lastSet = element => sent.map(([, e], i) => (e === element ? i : -1)).filter(i => i >= 0).at(-1);
  check('scorm: the score is set before the status that depends on it, and the end committed',
        lastSet('cmi.core.score.raw') < lastSet('cmi.core.lesson_status') && sent.at(-1)[0] === 'LMSCommit', show(callNames(sent)));
  // Leaving the page finishes the session.
  await page.evaluate(() => document.getElementById('sco').remove());
  await page.waitForFunction(() => calls.some(([name]) => name === 'LMSFinish'), { timeout: TIMEOUT });
  const all = await calls();
  const finish = all.findIndex(([name]) => name === 'LMSFinish');
  const exit = setOf(all, 'cmi.core.exit'), time = setOf(all, 'cmi.core.session_time');
  check('scorm: leaving sets exit suspend and the session time, then LMSFinish, the last call',
        finish === all.length - 1 && all[finish][2] === 'true' && exit === 'suspend' && /^\d{2,4}:\d\d:\d\d(\.\d\d?)?$/.test(time) &&
        all.filter(([name, e, value]) => name === 'LMSSetValue' && ['cmi.core.exit', 'cmi.core.session_time'].includes(e) && value === 'true').length === 0,
        show({ tail: all.slice(-4), exit, time }));
  check('scorm: no call answered an error', all.every(call => call.at(-1) !== 'false'), show(all.filter(call => call.at(-1) === 'false')));
  await page.close();

  // Coming back: the same screen and step as after two keys.
  const back = await newPage(browser, 'scorm resume');
  const preset = { core: { entry: 'resume', lesson_status: 'incomplete' }, suspend_data: saved };
  await back.goto(`${player.url}player.html?program=heapdemo&preset=${encodeURIComponent(JSON.stringify(preset))}`);
  const again = await frameOf(back, 'sco');
  const resumed = await settled(again, 2);
  await again.waitForFunction(() => document.getElementById('structure').structurePanel, { timeout: TIMEOUT });
  const stepsBack = await stepsOf(again);
  check('scorm: resumed from suspend_data, the same keys taken, the same screen and steps',
        resumed.keys === 2 && show(resumed.rows) === show(middle.rows) && stepsBack === steps, show({ keys: resumed.keys, steps, stepsBack }));
  const resumeCalls = await back.evaluate(() => window.calls);
  check('scorm: a resumed lesson reads its saved run and stays incomplete',
        resumeCalls.some(([name, element, value]) => name === 'LMSGetValue' && element === 'cmi.suspend_data' && value === saved) &&
        (await back.evaluate(() => lms.cmi.core.lesson_status)) === 'incomplete', show(callNames(resumeCalls)));
  await back.close();
}

// A course site whose API is missing, refuses to start, refuses a value or
// throws: the page says so, the run is unharmed, and nothing more is sent.
async function scormErrors(browser, player) {
  const table = [
    { api: 'none', said: 'nem egy kurzus oldalán fut', calls: [] },
    { api: 'refuse', said: 'LMSInitialize: 101 General exception', calls: ['LMSInitialize', 'LMSGetLastError', 'LMSGetErrorString'] },
    { api: 'refuse-set', said: 'LMSSetValue: 101 General exception', last: 'LMSGetErrorString' },
    { api: 'throw', said: 'LMSCommit: Error the course site is unreachable', last: 'LMSCommit' },
    { api: 'throw-code', said: 'LMSGetLastError: TypeError no error codes here', last: 'LMSGetLastError' },
    { api: 'real', preset: { suspend_data: 'not a saved run' }, said: 'nem ennek a leckének a futása', keysAtStart: 0 },
    { api: 'real', preset: { suspend_data: 'keys=%ZZ' }, said: 'nem százalékos kódolású', keysAtStart: 0, panel: true },
  ];
  for (const { api, preset, said, calls, last, keysAtStart = 0, panel } of table) {
    const label = `scorm with ${api === 'real' ? `suspend_data ${show(preset.suspend_data)}` : `an API that is ${api}`}`;
    const page = await newPage(browser, label);
    // Their warnings are the page's own, for the developer.
    await page.goto(`${player.url}player.html?program=heapdemo&api=${api}${preset ? '&preset=' + encodeURIComponent(JSON.stringify(preset)) : ''}`);
    const frame = await frameOf(page, 'sco');
    let shown = await settled(frame);
    check(`${label}: the run starts afresh`, shown.keys === keysAtStart, show(shown.keys));
    const before = (await page.evaluate(() => window.calls)).length;
    for (let keys = 1; keys <= 4 && shown.state !== 'ended'; ++keys) {
      await typeInto(page, frame, '\n');
      shown = await settled(frame, keys);
    }
    check(`${label}: the run goes on to its end unharmed`, shown.state === 'ended' && shown.exit === '0', show(shown));
    const text = panel ? await noteIn(frame, 'structure-message') : await noteIn(frame, 'lesson-message');
    check(`${label}: the page says so`, text?.includes(said), show(text));
    const made = await page.evaluate(() => window.calls);
    if (calls) check(`${label}: nothing but the failing call and its error is sent`, show(callNames(made)) === show(calls), show(callNames(made)));
    if (last) {
      const failed = made.findIndex(call => call.at(-1) === 'false' || call.at(-1) === 'threw');
      const after = callNames(made.slice(failed + 1));
      check(`${label}: after the failing call nothing more is sent`, failed >= 0 && after.every(name => name === 'LMSGetLastError' || name === 'LMSGetErrorString') &&
            made.length === before, show(callNames(made)));
      void last;
    }
    await page.close();
  }
}

// More keys than suspend_data holds: as many whole keys from the first as
// fit, and the page says that coming back goes on from there.
async function scormLongRun(browser, player) {
  const page = await newPage(browser, 'scorm long run');
  await page.goto(`${player.url}player.html?program=weekdays`);
  const frame = await frameOf(page, 'sco');
  await settled(frame);
  await frame.waitForFunction(() => document.getElementById('structure').structurePanel, { timeout: TIMEOUT });
  const typed = 'ő'.repeat(700) + 'a'.repeat(100);
  await frame.$eval('#keyboard', (box, text) => {
    box.value = text;
    box.dispatchEvent(new InputEvent('input', { inputType: 'insertText', data: text }));
  }, typed);
  await typeInto(page, frame, '\n');
  await page.waitForFunction(() => lms.cmi.suspend_data.length > 1000, { timeout: TIMEOUT });
  const saved = await page.evaluate(() => lms.cmi.suspend_data);
  // ő is 6 characters percent-encoded: 681 of them fit after "keys=".
  check('scorm: a run whose keys outgrow suspend_data keeps the first keys that fit, whole',
        saved === 'keys=' + '%C5%91'.repeat(681), show({ length: saved.length, tail: saved.slice(-12) }));
  const text = await noteIn(frame, 'lesson-message');
  check('scorm: and says that coming back goes on from there', text?.includes('nem férnek el'), show(text));
  await page.close();
}

// heapdemo's package with a lesson: the lesson's keys typed, its notes at
// their steps; a student who comes back is at the keys saved, with the
// lesson's notes.
async function scormLesson(browser, player) {
  const open = async (label, preset) => {
    const page = await newPage(browser, label);
    await page.goto(`${player.url}player.html?program=heapdemo&folder=heapdemo-lesson${preset ? '&preset=' + encodeURIComponent(JSON.stringify(preset)) : ''}`);
    const frame = await frameOf(page, 'sco');
    const keys = preset ? 2 : 1;
    const shown = await settled(frame, keys);
    await frame.waitForFunction(count => document.getElementById('structure').structurePanel?.notes.length === count,
                                { timeout: TIMEOUT }, LESSON.notes.length);
    const notes = await frame.evaluate(() => document.getElementById('structure').structurePanel.notes);
    const at = [];
    for (const step of [0, 1, 2]) {
      await frame.evaluate(k => document.getElementById('structure').structurePanel.show(k), step);
      at.push(await frame.$eval('#step-note', note => note.textContent));
    }
    return { page, frame, shown, notes, at };
  };
  const fresh = await open('scorm lesson');
  check('scorm with a lesson: the run starts at the lesson\'s keys', fresh.shown.keys === 1 && fresh.shown.state === 'waiting', show(fresh.shown));
  check('scorm with a lesson: its notes are the page\'s, in the order of their steps', show(fresh.notes) === show([...LESSON.notes].reverse()), show(fresh.notes));
  // The panel puts its own word before a note.
  const atTheirSteps = at => at.length === 3 && at[0].endsWith(': ' + LESSON.notes[1].text) && at[1] === '' && at[2].endsWith(': ' + LESSON.notes[0].text);
  check('scorm with a lesson: each note shows at its step, and none where there is none', atTheirSteps(fresh.at), show(fresh.at));
  await fresh.page.waitForFunction(() => lms.cmi.suspend_data.startsWith('keys=%0A'), { timeout: TIMEOUT })
    .then(() => check('scorm with a lesson: the lesson\'s keys are saved as the run\'s', true),
          () => check('scorm with a lesson: the lesson\'s keys are saved as the run\'s', false));
  await fresh.page.close();
  const back = await open('scorm lesson resumed', { core: { entry: 'resume', lesson_status: 'incomplete' }, suspend_data: 'keys=%0A%0A' });
  check('scorm with a lesson, resumed: at the keys saved, not the lesson\'s', back.shown.keys === 2, show(back.shown));
  check('scorm with a lesson, resumed: the notes are the lesson\'s, at their steps',
        show(back.notes) === show([...LESSON.notes].reverse()) && atTheirSteps(back.at), show(back.at));
  await back.page.close();

  // A page whose lesson was broken after packing: said so, the run as without it.
  cpSync(join(lms, 'heapdemo-lesson'), join(lms, 'heapdemo-broken'), { recursive: true });
  const html = join(lms, 'heapdemo-broken', 'heapdemo.html');
  writeFileSync(html, readFileSync(html, 'utf8').replace(/(id="page-lesson">)[^<]*/, '$1{"program":"heapdemo","keys":"%ZZ","notes":[]}'));
  const page = await newPage(browser, 'scorm broken lesson');
  await page.goto(`${player.url}player.html?program=heapdemo&folder=heapdemo-broken`);
  const frame = await frameOf(page, 'sco');
  await frame.waitForFunction(() => document.getElementById('structure').structurePanel, { timeout: TIMEOUT });
  await frame.waitForFunction(() => document.getElementById('structure-message')?.textContent, { timeout: TIMEOUT });
  const shown = await settled(frame);
  const said = await noteIn(frame, 'structure-message');
  check('scorm with a broken lesson: said so, and the run starts afresh without notes',
        said.includes('heapdemo-lesson.json fájl nem lecke') && shown.keys === 0 &&
        (await frame.evaluate(() => document.getElementById('structure').structurePanel.notes.length)) === 0, show({ said, keys: shown.keys }));
  await page.close();
}

// ---------------------------------------------------------------------------

const started = Date.now();
readPackages();
manifests();
packaging();
const browser = await launchChromium();
const siteServer = await serveFolder(site);
const course = await serveFolder(lms);
try {
  const jobs = [() => embedMessages(browser, siteServer, course), () => embedNotes(browser, siteServer, course),
                () => embedScore(browser, siteServer, course), () => embedWithoutPanel(browser, siteServer, course),
                () => packageFetches(browser, course), () => scormRun(browser, course), () => scormErrors(browser, course),
                () => scormLongRun(browser, course), () => scormLesson(browser, course)];
  await Promise.all(Array.from({ length: 3 }, async () => {
    for (let job; (job = jobs.shift());) {
      try {
        await job();
      } catch (error) {
        failures.push(`${String(job).replace(/^\(\) => /, '')}: ${error.stack ?? error}`);
      }
    }
  }));
  // The frames' sizes are followed as they are drawn, which a page in front alone is.
  for (const job of [embedFit, embedCode]) await job(browser, siteServer, course).catch(error => failures.push(`${job.name}: ${error.stack ?? error}`));
  // Chromium's own word on a cross-origin frame's autofocus, which it blocks, is no error of the page's.
  const errors = consoleErrors.filter(line => !line.endsWith('Blocked autofocusing on a <textarea> element in a cross-origin subframe.'));
  check('no errors in the pages\' consoles', errors.length === 0, errors.join('\n  '));
  console.log(`${checks} checks, ${failures.length} failed, ${((Date.now() - started) / 1000).toFixed(1)} s`);
} finally {
  await browser.close();
  siteServer.close();
  course.close();
  rmSync(work, { recursive: true, force: true });
}
for (const failure of failures) console.log('FAILED ' + failure);
process.exit(failures.length ? 1 : 0);
