// The program pages in headless Chromium, driven through real key and input
// events as a person would: every recorded run of every program against its
// piped frames, and what only a page has (colours, typed characters, files,
// the end banner).
//
// node pages.mjs SITE SOURCE_ROOT RECORDED_RUNS
import { readFileSync, mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative, resolve } from 'node:path';
import { PROBE_KEYS, frameDifference, misplacedCells, runJobs, answerSamplesFrom, keyPresses, pipedFrames, recordedRuns, send } from './recorded-runs.mjs';
import { exitUnlessSetUp } from './set-up.mjs';
import { check, checks, failures } from './checks.mjs';

const [site, root, runsFile] = process.argv.slice(2);
if (!site || !root || !runsFile) {
  console.error('usage: node pages.mjs SITE SOURCE_ROOT RECORDED_RUNS');
  process.exit(2);
}
exitUnlessSetUp(site, 'index.html');
const { launchChromium, probeResponse, serveFolder } = await import('./browser.mjs');
const { addWordsFrom, loadLanguage, t, tables } = await import('../texts.js');
// Every word of both languages, the panel's, the files panel's and the list's among them, as a page has them
// once it has loaded its panel and the switch has been used.
await addWordsFrom(language => import(`../panel/words.${language}.js`));
await addWordsFrom(language => import(`../files.${language}.js`));
await addWordsFrom(language => import(`../index.${language}.js`));
await loadLanguage('en');
const { hu, en } = tables;
const axeSource = readFileSync(new URL('../node_modules/axe-core/axe.min.js', import.meta.url), 'utf8');

// The programs, as programs.tsv lists them, and their Hungarian descriptions.
const PROGRAM_LINES = readFileSync(join(root, 'programs.tsv'), 'utf8').split('\n').filter(line => line)
  .map(line => line.split('\t'));
const PROGRAMS = PROGRAM_LINES.map(([name]) => name);
const descriptions = Object.fromEntries(PROGRAM_LINES.map(([name, , hungarian]) => [name, hungarian]));
const TIMEOUT = 15000;

// ---------------------------------------------------------------------------
// Reading the page.

async function screenState(page) {
  return page.$eval('#screen', screen => ({
    state: screen.dataset.state,
    exit: screen.dataset.exit,
    frames: Number(screen.dataset.frames),
    keys: Number(screen.dataset.keys),
    rows: [...screen.children].map(row => row.textContent),
    children: screen.children.length,
  }));
}

// Waits until the program has taken `keys` keys and waits again, or has ended.
async function settled(page, keys) {
  await page.waitForFunction(count => {
    const screen = document.getElementById('screen');
    return screen.dataset.state === 'ended' ||
           (screen.dataset.state === 'waiting' && Number(screen.dataset.keys) >= count);
  }, { polling: 'mutation', timeout: TIMEOUT }, keys);
  return screenState(page);
}


// ---------------------------------------------------------------------------


const consoleErrors = [];
async function openPage(browser, server, program, directory) {
  const page = await browser.newPage();
  page.on('console', message => {
    if (message.type() === 'error') consoleErrors.push(`${program}: ${message.text()}`);
  });
  page.on('pageerror', error => consoleErrors.push(`${program}: ${error.message}`));
  if (directory) {
    // Answered here, not by the site's service worker that an earlier page installed.
    await page.setBypassServiceWorker(true);
    await answerSamplesFrom(page, program, directory);
  }
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(server.url + program + '.html');
  return page;
}

// The foreground and background colours that cells with something on them
// pair, as "f4 b0", over every screen of every recorded run.
const usedPairs = new Set();
async function colourPairs(page) {
  return page.$$eval('#screen span', spans => spans.filter(span => span.textContent.trim() !== '').map(span =>
    span.className.split(' ').filter(name => /^[fb]\d+$/.test(name)).sort().reverse().join(' ')));
}

// What "copy the screen" hands the clipboard. The clipboard is the browser's
// and takes text only from the page in front, so here the page keeps it;
// clipboardCopy below goes through the real one.
async function copyTheScreen(page) {
  await page.evaluate(() => {
    navigator.clipboard.writeText = async text => { window.copiedScreen = text; };
  });
  await page.click('#copy-screen');
  await page.waitForFunction(() => window.copiedScreen !== undefined, { timeout: TIMEOUT });
  return page.evaluate(() => window.copiedScreen);
}

async function recordedRun(browser, server, run) {
  const label = `${run.name} (${relative(root, run.keys)})`;
  const page = await openPage(browser, server, run.program,
                              ['filelist', 'eventsim'].includes(run.program) ? run.workdir : null);
  const expected = pipedFrames(run.frames);
  const presses = keyPresses(readFileSync(run.keys));
  let shown = await settled(page, 0);
  check(`${label}: #screen has 25 rows`, shown.children === 25, `  it has ${shown.children}`);
  let compared = 0;
  const compare = async () => {
    for (const pair of await colourPairs(page)) usedPairs.add(pair);
    const frame = expected[shown.frames - 1];
    check(`${label}: frame ${shown.frames}`, frame && !frameDifference(frame, shown.rows),
          frame ? frameDifference(frame, shown.rows) : `  the piped run has only ${expected.length} frames`);
    compared = shown.frames;
  };
  if (shown.state === 'waiting') await compare();
  let typed = 0;
  for (const key of presses) {
    if (shown.state === 'ended') break;
    await send(page, key);
    shown = await settled(page, ++typed);
    if (shown.frames !== compared && shown.state === 'waiting') await compare();
  }
  if (run.status === 1) {
    // The keys ran out: a page's keyboard never does, so the program waits on.
    check(`${label}: still waits once the keys are typed`, shown.state === 'waiting', `  state ${shown.state}`);
    check(`${label}: every wait's frame was shown`, shown.frames === expected.length - 1,
          `  ${shown.frames} frames shown, ${expected.length - 1} expected`);
  } else {
    check(`${label}: ends`, shown.state === 'ended', `  state ${shown.state}`);
    check(`${label}: exit status ${run.status}`, shown.exit === String(run.status), `  data-exit ${shown.exit}`);
    check(`${label}: the final screen`, !frameDifference(expected.at(-1), shown.rows), frameDifference(expected.at(-1), shown.rows));
    check(`${label}: every wait's frame was presented`, shown.frames === expected.length - 1,
          `  ${shown.frames} frames presented, ${expected.length - 1} expected`);
    const copied = await copyTheScreen(page);
    const frameText = expected.at(-1).map(row => row + '\n').join('');
    check(`${label}: "copy the screen" gives the piped frame`, copied === frameText,
          `  copied ${JSON.stringify(copied)}\n  frame  ${JSON.stringify(frameText)}`);
    const banner = await page.$eval('#end', end => ({ hidden: end.hidden, text: end.textContent }));
    const error = shown.rows.map(row => row.trim()).find(row => row.startsWith('Runtime error '));
    const said = run.status === 0 ? t('end.normal') : t('end.runtimeError', { error, status: run.status });
    check(`${label}: the end banner`, !banner.hidden && banner.text.includes(said), `  ${banner.text}\n  expected ${said}`);
  }
  await page.close();
}

// Colours of cells whose attributes the programs' screens fix, at the first wait.
const RGB = ['rgb(0, 0, 0)', 'rgb(0, 0, 170)', 'rgb(0, 170, 0)', 'rgb(0, 170, 170)', 'rgb(170, 0, 0)',
             'rgb(170, 0, 170)', 'rgb(170, 85, 0)', 'rgb(170, 170, 170)', 'rgb(85, 85, 85)', 'rgb(85, 85, 255)',
             'rgb(85, 255, 85)', 'rgb(85, 255, 255)', 'rgb(255, 85, 85)', 'rgb(255, 85, 255)', 'rgb(255, 255, 85)',
             'rgb(255, 255, 255)'];
// The cells of a program's first screen whose colours its testdata/colours.tsv
// gives: those of the first frame of a run in the program's own folder, where
// it starts as on its page (with its samples). [x, y, character, foreground,
// background, blink].
function knownCells(program) {
  const folder = resolve(root, program);
  const runs = new Set(recordedRuns(runsFile).filter(run => resolve(run.workdir) === folder).map(run => run.name));
  return readFileSync(join(folder, 'testdata', 'colours.tsv'), 'utf8').split('\n').filter(line => line && !line.startsWith('#'))
    .map(line => line.split('\t')).filter(([run, frame]) => runs.has(run) && frame === '0')
    .map(([, , row, column, character, foreground, background, blink]) =>
      [Number(column), Number(row), character, Number(foreground), Number(background), blink === 'blink']);
}

async function knownColours(browser, server) {
  for (const program of PROGRAMS) {
    const cells = knownCells(program);
    check(`${program}: its first screen's colours are known`, cells.length > 0, `  none in ${program}/testdata/colours.tsv`);
    const page = await openPage(browser, server, program);
    await settled(page, 0);
    for (const [x, y, character, foreground, background, blink = false] of cells) {
      const cell = await page.evaluate((x, y) => {
        const row = document.getElementById('screen').children[y - 1];
        let column = 0;
        for (const span of row.children) {
          const text = [...span.textContent];
          if (x <= column + text.length) {
            const style = getComputedStyle(span);
            return { character: text[x - column - 1], color: style.color, background: style.backgroundColor,
                     blink: style.animationName === 'blink' };
          }
          column += text.length;
        }
        return null;
      }, x, y);
      const want = { character, color: RGB[foreground], background: RGB[background], blink };
      check(`${program}: cell (${x}, ${y}) colours`, JSON.stringify(cell) === JSON.stringify(want),
            `  expected ${JSON.stringify(want)}\n     shown ${JSON.stringify(cell)}`);
    }
    await page.close();
  }
}

// filelist: a typed ő through an input event, a file added through the picker,
// and the end after Ctrl-C.
async function filelistInPage(browser, server) {
  const page = await openPage(browser, server, 'filelist');
  await settled(page, 0);
  const listed = async () => page.$$eval('#files > *', items => items.map(item => item.textContent));
  // The program starts without waiting for the directory.
  await page.waitForSelector('#files > *', { timeout: TIMEOUT });
  check('filelist: the samples are listed', JSON.stringify(await listed()) ===
        JSON.stringify(['bevasarlas.txt', 'idojaras.txt', 'varosok.txt']), `  ${await listed()}`);

  await page.keyboard.sendCharacter('ő');
  let shown = await settled(page, 1);
  check('filelist: ő typed through an input event is echoed', shown.rows[2].startsWith(' ő'), `  row 3: ${shown.rows[2]}`);
  await page.keyboard.press('Backspace');
  shown = await settled(page, 2);
  check('filelist: Backspace takes it back', shown.rows[2].trim() === '', `  row 3: ${shown.rows[2]}`);

  const folder = mkdtempSync(join(tmpdir(), 'console-files-'));
  const file = join(folder, 'sajat.lst');
  writeFileSync(file, '10 5 40 11\r\n1 14\r\nSaját lista\r\nelső sor\r\n'.replace('á', '\xa0').replace('ő', '\x8b'), 'latin1');
  const picker = await page.$('#file-picker');
  await picker.uploadFile(file);
  await page.waitForFunction(() => [...document.querySelectorAll('#files > *')].some(item => item.textContent === 'sajat.lst'),
                             { timeout: TIMEOUT });
  rmSync(folder, { recursive: true, force: true });
  await page.keyboard.type('sajat.lst');
  await page.keyboard.press('Enter');
  shown = await settled(page, 2 + 'sajat.lst'.length + 1);
  check('filelist: the added file opens in its window', shown.rows[4].includes('Saját lista') && shown.rows[5].includes('első sor'),
        shown.rows.slice(3, 12).join('\n'));

  await page.keyboard.down('Control');
  await page.keyboard.press('c');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => document.getElementById('screen').dataset.state === 'ended', { timeout: TIMEOUT });
  shown = await screenState(page);
  const banner = await page.$eval('#end-message', end => end.textContent);
  check('filelist: Ctrl-C ends the program with status 130', shown.state === 'ended' && shown.exit === '130', `  ${shown.state} ${shown.exit}`);
  check('filelist: the banner says so', banner === t('end.stopped'), `  ${banner}`);

  await page.click('#restart');
  shown = await settled(page, 0);
  check('filelist: starts again, the added file still there', shown.state === 'waiting' && shown.exit === undefined &&
        (await listed()).includes('sajat.lst'), `  ${shown.state} ${shown.exit} ${await listed()}`);
  await page.close();
}

// weekdays: a pasted line is typed, its line end included.
async function pastedLine(browser, server) {
  const page = await openPage(browser, server, 'weekdays');
  await settled(page, 0);
  await page.keyboard.sendCharacter('kedd\n');
  const shown = await settled(page, 5);
  check('weekdays: a pasted line is typed and entered', shown.rows.some(row => row.startsWith('A beolvasott nap (ami a mai nap): KEDD')),
        shown.rows.join('\n'));
  await page.close();
}

// The terminal tests' probe, served as a page of its own, shows the code of
// each key: the page gives the keys the terminal and piped hosts give.

async function openProbe(browser, server, viewport) {
  const bin = join(site, '..', 'wasm', 'bin');
  const page = await browser.newPage();
  if (viewport) await page.setViewport(viewport);
  page.on('console', message => { if (message.type() === 'error') consoleErrors.push(`probe: ${message.text()}`); });
  // Answered here, not by the site's service worker that an earlier page installed.
  await page.setBypassServiceWorker(true);
  await page.setRequestInterception(true);
  page.on('request', async request => {
    const probe = probeResponse(site, bin, new URL(request.url()).pathname);
    return probe ? request.respond(probe) : request.continue();
  });
  await page.goto(server.url + 'probe.html');
  await settled(page, 0);
  return page;
}

async function probeKeys(browser, server) {
  const page = await openProbe(browser, server);
  let count = 0, taken = 0;
  for (const [key, code] of PROBE_KEYS) {
    await send(page, key);
    const shown = await settled(page, ++taken);
    if (code === null) {
      check(`probe: ${JSON.stringify(key)} is no key`, shown.rows[1].trim() === `${count}: ${PROBE_KEYS[count - 1][1]}`,
            `  row 2: ${shown.rows[1]}`);
      continue;
    }
    ++count;
    check(`probe: ${JSON.stringify(key)} gives ${code}`, shown.rows[1].trim() === `${count}: ${code}`, `  row 2: ${shown.rows[1]}`);
  }

  // An input method composes a character before it commits it: one key, at the end.
  const session = await page.createCDPSession();
  await session.send('Input.imeSetComposition', { text: 'o', selectionStart: 1, selectionEnd: 1 });
  await session.send('Input.imeSetComposition', { text: 'ő', selectionStart: 1, selectionEnd: 1 });
  await session.send('Input.insertText', { text: 'ű' });
  let shown = await settled(page, ++taken);
  check('probe: a composed character is one key', shown.rows[1].trim() === `${++count}: 251` && shown.keys === taken,
        `  row 2: ${shown.rows[1]}, ${shown.keys} keys taken`);

  // A touch keyboard's Backspace may come as nothing but this input event.
  await page.$eval('#keyboard', keyboard => keyboard.dispatchEvent(
    new InputEvent('beforeinput', { inputType: 'deleteContentBackward', cancelable: true, bubbles: true })));
  shown = await settled(page, ++taken);
  check('probe: a deleting input event is Backspace', shown.rows[1].trim() === `${++count}: 8`, `  row 2: ${shown.rows[1]}`);

  await page.close();
}

// On a touch screen the row of keys under the screen gives the same keys.
async function touchKeys(browser, server) {
  const page = await openProbe(browser, server, { width: 800, height: 600, hasTouch: true, isMobile: true });
  check('probe: the touch keys show on a touch screen',
        await page.$eval('#touch-keys', keys => getComputedStyle(keys).display !== 'none'));
  // Tapped with the system keyboard closed, a touch key leaves it closed.
  await page.$eval('#keyboard', keyboard => keyboard.blur());
  let count = 0;
  for (const [name, code] of [['Escape', '27'], ['F1', '0 59'], ['ArrowLeft', '0 75'], ['ArrowUp', '0 72'],
                              ['ArrowDown', '0 80'], ['ArrowRight', '0 77'], ['Backspace', '8'], ['Enter', '13']]) {
    await page.tap(`#touch-keys [data-key=${name}]`);
    const shown = await settled(page, ++count);
    check(`probe: the touch key ${name} gives ${code}`, shown.rows[1].trim() === `${count}: ${code}`, `  row 2: ${shown.rows[1]}`);
  }
  const focus = await page.evaluate(() => document.activeElement.localName);
  check('probe: tapping touch keys does not bring up the system keyboard', focus !== 'textarea', `  focus on ${focus}`);
  await page.close();
  await touchKeysOverTheSystemKeyboard(browser, server);
}

// With the system keyboard open a phone's window is as short as what the
// keyboard leaves of it (the page asks for that: interactive-widget=
// resizes-content); headless Chromium has no system keyboard, so a window that
// short stands in for one. Wherever the page is scrolled the touch keys stay
// in sight while any of the screen is, and tapping them keeps the key box's
// focus, so the keyboard stays.
async function touchKeysOverTheSystemKeyboard(browser, server) {
  const page = await openProbe(browser, server, { width: 360, height: 300, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await page.focus('#keyboard');
  const scrolls = {
    'the top of the page': () => scrollTo(0, 0),
    'the screen\'s first row': () => document.getElementById('screen').firstElementChild.scrollIntoView({ block: 'start' }),
    'the screen\'s last row': () => document.getElementById('screen').lastElementChild.scrollIntoView({ block: 'start' }),
  };
  let count = 0;
  for (const [scrolled, scroll] of Object.entries(scrolls)) {
    await page.evaluate(scroll);
    const hidden = await page.$$eval('#touch-keys button', buttons => buttons.filter(button => {
      const box = button.getBoundingClientRect();
      return box.top < 0 || box.bottom > innerHeight || box.left < 0 || box.right > innerWidth;
    }).map(button => button.dataset.key));
    check(`probe: over the system keyboard, scrolled to ${scrolled}, every touch key is in sight`, hidden.length === 0,
          `  out of sight: ${hidden.join(' ')}`);
    await page.tap('#touch-keys [data-key=Enter]');
    const shown = await settled(page, ++count);
    const focus = await page.evaluate(() => document.activeElement.id);
    check(`probe: over the system keyboard, scrolled to ${scrolled}, a tapped key counts and the key box keeps the focus`,
          shown.rows[1].trim() === `${count}: 13` && focus === 'keyboard', `  row 2: ${shown.rows[1]}, focus on ${focus}`);
  }
  await page.close();
}

async function chord(page, modifier, key) {
  await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  await page.keyboard.up(modifier);
}

// What the browser copied, seen through the copy event.
async function watchCopies(page) {
  await page.evaluate(() => {
    window.copied = [];
    document.addEventListener('copy', () => window.copied.push(String(getSelection())));
  });
}

// Copying from the screen with the mouse and Ctrl-C or Cmd-C leaves the
// program running; Ctrl-C with nothing selected is still the break.
async function copying(browser, server) {
  const page = await openPage(browser, server, 'weekdays');
  await settled(page, 0);
  await watchCopies(page);
  const row = await page.$eval('#screen > :first-child', row => {
    const box = row.getBoundingClientRect();
    return { left: box.left, top: box.top, width: box.width, height: box.height };
  });
  const selected = () => page.evaluate(() => String(getSelection()));
  const state = async () => (await screenState(page)).state;
  const y = row.top + row.height / 2;
  // Dragged along the first row from its start to a part of its width.
  const drag = part => async () => {
    await page.mouse.move(row.left + 2, y);
    await page.mouse.down();
    await page.mouse.move(row.left + row.width * part, y, { steps: 5 });
    await page.mouse.up();
  };
  const cases = [
    ['dragged', drag(1 / 2), 'Control'],
    ['double-clicked', () => page.mouse.click(row.left + row.width * 0.4, y, { clickCount: 2 }), 'Control'],
    ['dragged', drag(1 / 3), 'Meta'],
  ];
  for (const [how, select, modifier] of cases) {
    await select();
    const text = await selected();
    check(`copying: text ${how} on the screen is selected`, text.trim() !== '', `  selection ${JSON.stringify(text)}`);
    for (const key of ['Control', 'Shift', 'Alt', 'Meta']) await page.keyboard.press(key);
    check(`copying: the selection ${how} outlives Ctrl, Shift, Alt and Meta pressed alone`, await selected() === text,
          `  now ${JSON.stringify(await selected())}`);
    await chord(page, modifier, 'c');
    const copies = await page.evaluate(() => window.copied.splice(0));
    // Cmd-C copies only where it is the browser's copy key (macOS): elsewhere the selection stays.
    if (modifier === 'Control') {
      check(`copying: Ctrl-C copies the text ${how}`, copies.length === 1 && copies[0] === text, `  copied ${JSON.stringify(copies)}`);
    } else {
      check(`copying: ${modifier}-C leaves the selection`, await selected() === text, `  now ${JSON.stringify(await selected())}`);
    }
    check(`copying: ${modifier}-C with text ${how} leaves the program running`, await state() === 'waiting', `  state ${await state()}`);
  }
  // Typing goes on where it was, and Ctrl-C with nothing selected breaks.
  await page.keyboard.type('k');
  let shown = await settled(page, 1);
  check('copying: typing after a copy reaches the program', shown.rows.some(row => /: k$/.test(row.trimEnd())),
        shown.rows.join('\n'));
  await chord(page, 'Control', 'c');
  await page.waitForFunction(() => document.getElementById('screen').dataset.state === 'ended', { timeout: TIMEOUT });
  check('copying: Ctrl-C with nothing selected ends the program with 130', (await screenState(page)).exit === '130');
  await page.close();
}

// Tab is the program's while it runs, Shift-Tab leaves the screen; after the
// end the focus moves as on any page and Enter starts again, wherever the end
// left the focus. Wherever the focus is, it shows.
async function leavingTheScreen(browser, server) {
  const page = await openPage(browser, server, 'weekdays');
  await settled(page, 0);
  const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.textContent);
  const outlined = () => page.evaluate(() => {
    const shown = document.activeElement.id === 'keyboard' ? document.getElementById('display') : document.activeElement;
    return getComputedStyle(shown).outlineStyle !== 'none';
  });
  check('focus: the key box has it from the start, and it shows', await focused() === 'keyboard' && await outlined(),
        `  focus on ${(await focused()).slice(0, 60)}, outlined ${await outlined()}`);
  await page.keyboard.press('Tab');
  let shown = await settled(page, 1);
  check('focus: Tab is a key for the running program', await focused() === 'keyboard' && shown.keys === 1,
        `  focus on ${await focused()}, ${shown.keys} keys taken`);
  await page.keyboard.press('Backspace');
  await settled(page, 2);
  await chord(page, 'Shift', 'Tab');
  check('focus: Shift-Tab leaves the screen, no key for the program',
        await focused() !== 'keyboard' && (await screenState(page)).keys === 2 && await outlined(),
        `  focus on ${await focused()}, outlined ${await outlined()}`);
  await page.keyboard.press('Tab');
  check('focus: Tab comes back to the screen', await focused() === 'keyboard', `  focus on ${await focused()}`);

  for (const key of [...'kedd', 'Enter', 'x']) await page.keyboard.press(key);
  shown = await settled(page, 8);
  check('focus: weekdays ends after a day and a key', shown.state === 'ended' && shown.exit === '0', `  ${shown.state}`);
  await page.keyboard.press('Escape');
  await page.keyboard.press('Tab');
  check('focus: after the end Tab moves on to "start again"', await focused() === 'restart' && await outlined(),
        `  focus on ${await focused()}`);
  await chord(page, 'Shift', 'Tab');
  check('focus: and Shift-Tab back to the screen', await focused() === 'keyboard', `  focus on ${await focused()}`);
  await page.keyboard.press('Enter');
  shown = await settled(page, 0);
  check('focus: Enter where the end left the focus starts again', shown.state === 'waiting' && shown.exit === undefined &&
        await focused() === 'keyboard', `  ${shown.state} ${shown.exit}, focus on ${await focused()}`);
  for (const key of [...'kedd', 'Enter', 'x']) await page.keyboard.press(key);
  shown = await settled(page, 6);
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  shown = await settled(page, 0);
  check('focus: Enter on "start again" starts again', shown.state === 'waiting' && await focused() === 'keyboard',
        `  ${shown.state}, focus on ${await focused()}`);
  await page.close();
}

// While the program runs, every control is in the keyboard's reach: Shift-Tab's
// first stop from the screen leads to the controls after it (the tools, the
// structure panel, the files panel), as the help says, and no key reaches
// the program on the way.
async function keyboardReach(browser, server) {
  const page = await openPage(browser, server, 'filelist');
  await settled(page, 0);
  await page.waitForSelector('#save-run', { timeout: TIMEOUT });
  await page.waitForSelector('#files > *', { timeout: TIMEOUT });
  const focused = () => page.evaluate(() => {
    const element = document.activeElement;
    const box = element.getBoundingClientRect();
    return { id: element.id, text: element.textContent.trim(), seen: box.width > 1 && box.height > 1 && box.top >= 0 && box.bottom <= innerHeight,
             tag: element.localName, tabindex: element.getAttribute('tabindex') };
  });
  await chord(page, 'Shift', 'Tab');
  const stop = await focused();
  check('keyboard: Shift-Tab\'s first stop from the running screen leads to the controls, in sight',
        stop.id === 'to-controls' && stop.text === t('page.toControls') && stop.seen, `  focus on ${JSON.stringify(stop)}`);
  // Safari's Tab passes links by, and buttons but those given a place in the order.
  check('keyboard: that stop is a button in the tab order of every engine', stop.tag === 'button' && stop.tabindex === '0',
        `  ${JSON.stringify(stop)}`);
  await page.keyboard.press('Enter');
  const reached = [(await focused()).id];
  const wanted = ['full-screen', 'high-contrast', 'copy-screen', 'step', 'step-present', 'save-run', 'file-picker', 'new-file'];
  for (let i = 0; i < 60 && !wanted.every(id => reached.includes(id)); ++i) {
    await page.keyboard.press('Tab');
    reached.push((await focused()).id);
  }
  const shown = await screenState(page);
  check('keyboard: from there Tab reaches the tools, the structure panel and the files panel',
        wanted.every(id => reached.includes(id)), `  reached ${reached.join(' ')}`);
  check('keyboard: no key reached the running program on the way', shown.state === 'waiting' && shown.keys === 0,
        `  ${shown.state}, ${shown.keys} keys taken`);
  const help = await page.$eval('#help', help => help.textContent);
  check('keyboard: the help says the way', help.includes('Shift+Tab') && help.includes(t('page.toControls')), `  ${help}`);
  await page.close();
}

// ---------------------------------------------------------------------------
// The pages for every student: both languages, screen readers, phones and
// projectors.

// What a page says in its own words: every element that names its text.
async function pageTexts(page) {
  return page.evaluate(() => ({
    lang: document.documentElement.lang,
    screenLang: document.getElementById('screen')?.lang,
    texts: [...document.querySelectorAll('[data-text]')].map(element => [element.dataset.text, element.textContent]),
    labels: [...document.querySelectorAll('[data-text-label]')].map(element => [element.dataset.textLabel, element.getAttribute('aria-label')]),
    descriptions: [...document.querySelectorAll('[data-description]')].map(element =>
      [element.dataset.description, element.dataset.en, element.textContent, element.localName]),
  }));
}

function wrongTexts(shown, language) {
  const table = { hu, en }[language];
  const wrong = [];
  if (shown.lang !== language) wrong.push(`  <html lang> is ${shown.lang}`);
  if (shown.screenLang !== undefined && shown.screenLang !== 'hu') wrong.push(`  the screen's lang is ${shown.screenLang}`);
  for (const [key, text] of [...shown.texts, ...shown.labels]) {
    if (!(key in hu) || !(key in en)) wrong.push(`  ${key} is missing from a table`);
    else if (text !== table[key]) wrong.push(`  ${key}: ${JSON.stringify(text)}, not ${JSON.stringify(table[key])}`);
  }
  for (const [program, english, text, tag] of shown.descriptions) {
    const want = language === 'hu' ? descriptions[program] : english;
    if (!want) wrong.push(`  no ${language} description of ${program}`);
    else if (text !== (tag === 'title' ? `${program} · ${want}` : want)) wrong.push(`  ${program}'s description: ${JSON.stringify(text)}`);
  }
  return wrong.join('\n');
}

// Hungarian first, English on the switch, remembered, and ?lang= too; the
// program runs on through a change of language. A language's words are
// fetched as it is chosen, so the page speaks it a moment later.
const speaking = (page, language) =>
  page.waitForFunction(language => document.documentElement.lang === language, { timeout: TIMEOUT }, language);
async function languages(browser, server) {
  const missing = [...Object.keys(hu).filter(key => !(key in en)).map(key => `  en lacks ${key}`),
                   ...Object.keys(en).filter(key => !(key in hu)).map(key => `  hu lacks ${key}`)];
  check('texts: both tables hold every text', missing.length === 0, missing.join('\n'));

  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(server.url);
  const listed = await page.$$eval('.programs [data-description]', items => items.map(item => item.dataset.description));
  check('texts: every program listed has a Hungarian description', listed.length === PROGRAMS.length &&
        listed.every(program => descriptions[program]), `  listed ${listed}`);
  check('texts: the index in Hungarian', !wrongTexts(await pageTexts(page), 'hu'), wrongTexts(await pageTexts(page), 'hu'));
  const embedLink = await page.$eval('a[href="embed.html"]', link => link.textContent).catch(() => null);
  check('the index leads a teacher to the code that puts a program in a course page', embedLink === hu['index.embed'],
        `  ${embedLink}`);
  for (const program of PROGRAMS) {
    await page.goto(server.url + program + '.html');
    await settled(page, 0);
    check(`texts: ${program}'s page in Hungarian`, !wrongTexts(await pageTexts(page), 'hu'), wrongTexts(await pageTexts(page), 'hu'));
  }

  await page.goto(server.url + 'weekdays.html');
  let shown = await settled(page, 0);
  await page.click('a[data-language=en]');
  await speaking(page, 'en');
  check('texts: the switch turns the page English', !wrongTexts(await pageTexts(page), 'en'), wrongTexts(await pageTexts(page), 'en'));
  const violations = await axeViolations(page);
  check('axe: weekdays\' page in English', violations.length === 0, violations.join('\n'));
  const after = await screenState(page);
  check('texts: the program runs on through the switch', after.state === 'waiting' && after.frames === shown.frames &&
        after.rows.join() === shown.rows.join(), `  ${after.state}, ${after.frames} frames`);
  await page.click('#display');
  await chord(page, 'Control', 'c');
  await page.waitForFunction(() => document.getElementById('screen').dataset.state === 'ended', { timeout: TIMEOUT });
  const banner = await page.$eval('#end-message', end => end.textContent);
  check('texts: the end banner in English', banner === en['end.stopped'], `  ${banner}`);
  await page.click('a[data-language=hu]');
  await speaking(page, 'hu');
  check('texts: the banner follows the switch', await page.$eval('#end-message', end => end.textContent) === hu['end.stopped']);
  await page.click('a[data-language=en]');

  for (const [url, language, what] of [['index.html', 'en', 'the choice is remembered on another page'],
                                        ['cardpack.html?lang=hu', 'hu', '?lang=hu chooses Hungarian'],
                                        ['cardpack.html', 'hu', 'and is remembered'],
                                        ['index.html?lang=en', 'en', '?lang=en chooses English']]) {
    await page.goto(server.url + url);
    if (url.startsWith('cardpack')) await settled(page, 0);
    await speaking(page, language);
    check(`texts: ${what}`, !wrongTexts(await pageTexts(page), language), wrongTexts(await pageTexts(page), language));
  }
  await context.close();
}

async function axeViolations(page) {
  if (!await page.evaluate(() => Boolean(window.axe))) await page.evaluate(axeSource);
  return page.evaluate(async () => {
    // The screen's colours are the program's; the high-contrast choice answers for them.
    const all = await axe.run(document, { rules: { 'color-contrast': { enabled: false } } });
    const contrast = await axe.run({ exclude: [['#screen']] }, { runOnly: ['color-contrast'] });
    return [...all.violations, ...contrast.violations].map(violation =>
      `  ${violation.id}: ${violation.nodes.map(node => node.target.join(' ')).join(', ')}`);
  });
}

// axe finds nothing on the index, nor on a program page before and after a run.
async function accessibility(browser, server) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(server.url);
  let violations = await axeViolations(page);
  check('axe: the index', violations.length === 0, violations.join('\n'));
  for (const program of PROGRAMS) {
    await page.goto(server.url + program + '.html');
    await settled(page, 0);
    violations = await axeViolations(page);
    check(`axe: ${program}'s page while it runs`, violations.length === 0, violations.join('\n'));
    await chord(page, 'Control', 'c');
    await page.waitForFunction(() => document.getElementById('screen').dataset.state === 'ended', { timeout: TIMEOUT });
    violations = await axeViolations(page);
    check(`axe: ${program}'s page once ended`, violations.length === 0, violations.join('\n'));
  }
  await page.close();
}

const BOX_DRAWING = /[\u2500-\u259f\u25a0]/;
const readable = row => row.replace(new RegExp(BOX_DRAWING, 'g'), ' ').replace(/\s+/g, ' ').trim();

// The accessibility tree holds the screen's rows without their frames, and
// where the cursor is.
async function accessibilityTree(browser, server) {
  for (const program of ['windemo', 'sparsematrix']) {
    const page = await openPage(browser, server, program);
    const shown = await settled(page, 0);
    const names = [];
    const walk = node => { if (node.name) names.push(node.name); node.children?.forEach(walk); };
    walk(await page.accessibility.snapshot({ interestingOnly: false }));
    const rows = shown.rows.map(readable).filter(row => row !== '');
    const missing = rows.filter(row => !names.includes(row));
    check(`screen reader: ${program}'s rows are in the accessibility tree`, rows.length > 0 && missing.length === 0,
          missing.map(row => `  missing ${JSON.stringify(row)}`).join('\n'));
    check(`screen reader: ${program}'s box drawing is not read`, !names.some(name => BOX_DRAWING.test(name)),
          names.filter(name => BOX_DRAWING.test(name)).map(name => '  ' + name).join('\n'));
    const cursorAt = await page.$eval('#display', display => [display.style.getPropertyValue('--y'), display.style.getPropertyValue('--x')].map(Number));
    const place = t('page.cursor', { row: cursorAt[0] + 1, column: cursorAt[1] + 1 });
    check(`screen reader: ${program}'s cursor place is there`, names.includes(place), `  no ${JSON.stringify(place)}`);
    await page.close();
  }
}

// The live region says the first screen, then what changed: not a typed
// character the program only echoes, nor the rows that stayed.
async function liveRegion(browser, server) {
  const watched = await browser.newPage();
  await watched.evaluateOnNewDocument(() => {
    // From the start: the first screen can come before the document has loaded.
    window.announced = [];
    new MutationObserver(records => {
      if (records.some(record => record.target.closest?.('#announce') || record.target.parentElement?.closest('#announce'))) {
        window.announced.push(document.getElementById('announce').innerText);
      }
    }).observe(document, { childList: true, subtree: true, characterData: true });
  });
  await watched.goto(server.url + 'weekdays.html');
  const first = await settled(watched, 0);
  const announced = () => watched.evaluate(() => window.announced.splice(0));
  let said = await announced();
  const title = readable(first.rows.find(row => row.trim() !== ''));
  check('live region: the first screen is said', said.length === 1 && said[0].includes(title), `  said ${JSON.stringify(said)}`);
  await watched.keyboard.type('kedd');
  await settled(watched, 4);
  said = await announced();
  check('live region: typed characters the program echoes are not said again', said.length === 0, `  said ${JSON.stringify(said)}`);
  await watched.keyboard.press('Enter');
  const answer = await settled(watched, 5);
  said = await announced();
  const tegnap = readable(answer.rows.find(row => row.startsWith('Tegnap')));
  check('live region: the answer is said, not the rows that stayed', said.length === 1 && said[0].includes(tegnap) &&
        !said[0].includes(title), `  said ${JSON.stringify(said)}`);
  await watched.keyboard.press('x');
  await settled(watched, 6);
  said = await announced();
  check('live region: the end is said', said.length === 1 && said[0].includes(t('end.normal')), `  said ${JSON.stringify(said)}`);
  await watched.close();
}

// Blinking stops where the visitor asks for less motion.
async function reducedMotion(browser, server) {
  for (const [motion, cursorAnimation, cellAnimation] of [['no-preference', 'cursor-blink', 'blink'], ['reduce', 'none', 'none']]) {
    const page = await browser.newPage();
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: motion }]);
    await page.goto(server.url + 'filelist.html');
    await settled(page, 0);
    const shown = await page.evaluate(() => ({
      cursor: getComputedStyle(document.getElementById('cursor')).animationName,
      cell: getComputedStyle(document.querySelector('#screen .blink')).animationName,
    }));
    check(`motion ${motion}: the cursor's animation ${cursorAnimation}, a blinking cell's ${cellAnimation}`,
          shown.cursor === cursorAnimation && shown.cell === cellAnimation, `  ${JSON.stringify(shown)}`);
    await page.close();
  }
}

// How the console lies in a window: its size in device pixels, and any row
// or cell out of the grid.
async function consoleLayout(page) {
  return page.evaluate(`(${misplacedCells => {
    const display = document.getElementById('display').getBoundingClientRect();
    const rows = [...document.getElementById('screen').children];
    const misplaced = misplacedCells();
    return {
      width: display.width * devicePixelRatio, height: display.height * devicePixelRatio, cssWidth: display.width,
      windowWidth: innerWidth, overflow: document.documentElement.scrollWidth - document.documentElement.clientWidth,
      misplaced: misplaced.slice(0, 5), touchKeys: getComputedStyle(document.getElementById('touch-keys')).display !== 'none',
      // Rows wholly in the window and clear of the touch keys.
      rowsInView: rows.filter(row => {
        const box = row.getBoundingClientRect(), keys = document.getElementById('touch-keys').getBoundingClientRect();
        const clear = keys.width === 0 || box.bottom <= keys.top + 0.5 || box.top >= keys.bottom - 0.5 ||
                      box.right <= keys.left + 0.5 || box.left >= keys.right - 0.5;
        return box.top >= -0.5 && box.bottom <= innerHeight + 0.5 && box.left >= -0.5 && box.right <= innerWidth + 0.5 && clear;
      }).length,
    };
  }})(${misplacedCells})`);
}

// Zoom is a smaller window in CSS pixels with more device pixels to each.
const LAYOUTS = [
  { name: 'a 1280×800 window', viewport: { width: 1280, height: 800 } },
  { name: 'the same at 200 % zoom', viewport: { width: 640, height: 400, deviceScaleFactor: 2 }, enlarges: 'a 1280×800 window' },
  { name: 'a phone held sideways', viewport: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, allRows: true },
  { name: 'the same phone upright', viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, fullWidth: 0.9, allRows: true },
  { name: 'a 360 px wide phone', viewport: { width: 360, height: 740, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, fullWidth: 0.9, allRows: true },
];
const measured = [];

async function layouts(browser, server) {
  for (const program of ['filelist', 'windemo']) {
    const widths = {};
    for (const layout of LAYOUTS) {
      const page = await browser.newPage();
      await page.setViewport(layout.viewport);
      await page.goto(server.url + program + '.html');
      await settled(page, 0);
      const shown = await consoleLayout(page);
      widths[layout.name] = shown.width;
      const label = `layout: ${program} in ${layout.name}`;
      measured.push(`${label}: console ${shown.cssWidth.toFixed(0)} of ${shown.windowWidth} CSS px (${(shown.cssWidth / shown.windowWidth * 100).toFixed(0)} %), ${shown.width.toFixed(0)} device px, ${shown.rowsInView} of 25 rows in view`);
      check(`${label}: no horizontal overflow`, shown.overflow <= 0, `  ${shown.overflow} px too wide`);
      check(`${label}: the cells keep to the grid`, shown.misplaced.length === 0, shown.misplaced.map(line => '  ' + line).join('\n'));
      if (layout.enlarges) {
        check(`${label}: the console is larger than in ${layout.enlarges}`, shown.width > widths[layout.enlarges] * 1.05,
              `  ${shown.width.toFixed(0)} device px against ${widths[layout.enlarges].toFixed(0)}`);
      }
      if (layout.fullWidth) {
        check(`${label}: the console takes the width`, shown.cssWidth >= layout.fullWidth * shown.windowWidth,
              `  ${shown.cssWidth.toFixed(0)} of ${shown.windowWidth} px`);
      }
      if (layout.allRows) {
        check(`${label}: all 25 rows in view, clear of the touch keys`, shown.rowsInView === 25, `  ${shown.rowsInView} rows`);
        check(`${label}: the touch keys show`, shown.touchKeys);
      }
      await page.close();
    }
  }
}

// Waits for what a check reads, as long as the tests wait for anything: false
// where it never came.
async function waitedFor(page, condition, ...values) {
  try {
    await page.waitForFunction(condition, { timeout: TIMEOUT }, ...values);
    return true;
  } catch {
    return false;
  }
}

// Which of the elements a selector names a person sees: each one's middle is
// on top there, not clipped away nor under something else.
function seen(page, selector) {
  return page.$$eval(selector, elements => elements.filter(element => {
    const box = element.getBoundingClientRect();
    if (box.width < 2 || box.height < 2) return false;
    const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    return hit !== null && element.contains(hit);
  }).map(element => element.id));
}

// The full-screen button shows the console alone, as large as the display
// holds, without touch keys where there is a keyboard. The controls show over
// its foot only once the keyboard comes to them (Shift-Tab's first stop leads
// there, as in the page), the end's line once the program has ended; from the
// keyboard the button leaves full screen again.
async function fullScreen(browser, server) {
  const page = await openPage(browser, server, 'filelist');
  await settled(page, 0);
  const before = await consoleLayout(page);
  await page.click('#full-screen');
  // The button says so once the page has heard of the change: waited for.
  check('full screen: the button says it is on', await waitedFor(page, () => document.fullscreenElement?.classList.contains('console') &&
        document.getElementById('full-screen').getAttribute('aria-pressed') === 'true'));
  const shown = await consoleLayout(page);
  const size = () => page.evaluate(() => {
    const box = document.getElementById('display').getBoundingClientRect();
    return { width: box.width, largest: Math.min(innerWidth / 48.164, innerHeight / 29.70) * 48.164,
             fits: box.left >= -0.5 && box.top >= -0.5 && box.right <= innerWidth + 0.5 && box.bottom <= innerHeight + 0.5 };
  });
  const full = await size();
  measured.push(`full screen: console ${full.width.toFixed(0)} px wide in full screen (as large as it can be: ${full.largest.toFixed(0)} px), ${before.cssWidth.toFixed(0)} px in the page`);
  check('full screen: the console as large as the display holds', full.fits && Math.abs(full.width - full.largest) <= 1,
        `  ${JSON.stringify(full)}`);
  const controls = '#to-controls, #tools button, #help, #end, #touch-keys, #structure, .directory';
  let visible = await seen(page, controls);
  check('full screen: the console alone', visible.length === 0, `  seen: ${visible.join(' ')}`);
  check('full screen: no touch keys where there is a keyboard', !shown.touchKeys);
  await page.keyboard.type('v');
  check('full screen: the program still takes keys', (await settled(page, 1)).rows[2].includes('v'));

  await chord(page, 'Shift', 'Tab');
  await page.keyboard.press('Enter');
  visible = await seen(page, controls);
  check('full screen: Shift-Tab\'s first stop leads to the controls, which then show',
        await page.evaluate(() => document.activeElement.id) === 'full-screen' && visible.includes('full-screen'), `  seen: ${visible.join(' ')}`);
  await page.click('#display');
  check('full screen: and go again once the keys are the program\'s', (await seen(page, controls)).length === 0);
  await chord(page, 'Control', 'c');
  await page.waitForFunction(() => document.getElementById('screen').dataset.state === 'ended', { timeout: TIMEOUT });
  visible = await seen(page, controls);
  const ended = await size();
  check('full screen: the end\'s line shows, the console as large', visible.join() === 'end' && ended.width === full.width,
        `  seen: ${visible.join(' ')}; ${ended.width} px, ${full.width} before`);
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  check('full screen: the keyboard leaves it through the button', await waitedFor(page, () => !document.fullscreenElement &&
        document.getElementById('full-screen').getAttribute('aria-pressed') === 'false'));
  await page.close();

  // A phone held sideways: the console beside the touch keys, as large as that leaves room for.
  const phone = await browser.newPage();
  await phone.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true });
  await phone.goto(server.url + 'windemo.html');
  await settled(phone, 0);
  await phone.tap('#full-screen');
  check('full screen on a phone held sideways: on', await waitedFor(phone, () => document.fullscreenElement?.classList.contains('console') &&
        document.getElementById('full-screen').getAttribute('aria-pressed') === 'true'));
  const beside = await phone.evaluate(() => {
    const box = document.getElementById('display').getBoundingClientRect();
    const keys = document.getElementById('touch-keys').getBoundingClientRect();
    return { right: box.right, bottom: box.bottom, keysLeft: keys.left, width: box.width,
             largest: Math.min(keys.left / 48.164, innerHeight / 29.70) * 48.164 };
  });
  check('full screen on a phone held sideways: the console beside the touch keys, as large as they leave room for',
        beside.right <= beside.keysLeft + 0.5 && beside.bottom <= 390.5 && Math.abs(beside.width - beside.largest) <= 1,
        `  ${JSON.stringify(beside)}`);
  await phone.close();
}

// WCAG's contrast of two colours, and CIE76's distance, from "rgb(r, g, b)".
function rgbOf(text) { return text.match(/\d+/g).slice(0, 3).map(Number); }
function luminance(rgb) {
  const [r, g, b] = rgb.map(c => { c /= 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4; });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}
function contrast(one, other) {
  const [light, dark] = [luminance(one), luminance(other)].sort((a, b) => b - a);
  return (light + 0.05) / (dark + 0.05);
}
function lab(rgb) {
  const [r, g, b] = rgb.map(c => { c /= 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4; });
  const f = v => v > 0.008856 ? Math.cbrt(v) : 7.787 * v + 16 / 116;
  const x = f((0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047), y = f(0.2126 * r + 0.7152 * g + 0.0722 * b),
        z = f((0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883);
  return [116 * y - 16, 500 * (x - y), 200 * (y - z)];
}
function closest(colours) {
  let least = Infinity;
  for (let i = 0; i < colours.length; ++i) {
    for (let j = i + 1; j < colours.length; ++j) {
      const [a, b] = [lab(colours[i]), lab(colours[j])];
      least = Math.min(least, Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]));
    }
  }
  return least;
}

// The high-contrast choice: every pair of colours the recorded runs put text
// in reads at 4.5:1 or more, the colours stay apart; the choice is remembered.
async function highContrast(browser, server) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(server.url + 'filelist.html');
  await settled(page, 0);
  const colours = () => page.evaluate(pairs => {
    const row = document.getElementById('screen').children[24];
    const probe = name => {
      const span = document.createElement('span');
      span.className = name;
      row.append(span);
      const style = getComputedStyle(span);
      const colour = { color: style.color, background: style.backgroundColor };
      span.remove();
      return colour;
    };
    return {
      pairs: pairs.map(pair => [pair, probe(pair)]),
      foregrounds: Array.from({ length: 16 }, (_, i) => probe('f' + i).color),
      backgrounds: Array.from({ length: 8 }, (_, i) => probe('f0 b' + i).background),
    };
  }, [...usedPairs]);
  const worst = shown => shown.pairs.map(([pair, { color, background }]) => [pair, contrast(rgbOf(color), rgbOf(background))])
    .sort((a, b) => a[1] - b[1]);
  const normal = worst(await colours());
  await page.click('#high-contrast');
  const high = await colours();
  const ratios = worst(high);
  measured.push(`contrast of the ${usedPairs.size} pairs the programs use: lowest ${normal[0][1].toFixed(2)}:1 (${normal[0][0]}), ` +
                `with high contrast ${ratios[0][1].toFixed(2)}:1 (${ratios[0][0]}); ` +
                `closest colours ΔE ${closest(high.foregrounds.map(rgbOf)).toFixed(1)} (text), ${closest(high.backgrounds.map(rgbOf)).toFixed(1)} (backgrounds)`);
  check('high contrast: the pairs the programs use were seen', usedPairs.size > 5, `  ${[...usedPairs]}`);
  check('high contrast: every pair at 4.5:1 or more', ratios.every(([, ratio]) => ratio >= 4.5),
        ratios.filter(([, ratio]) => ratio < 4.5).map(([pair, ratio]) => `  ${pair}: ${ratio.toFixed(2)}:1`).join('\n'));
  check('high contrast: the 16 text colours and 8 backgrounds stay apart (ΔE 20 or more)',
        closest(high.foregrounds.map(rgbOf)) >= 20 && closest(high.backgrounds.map(rgbOf)) >= 20);
  await page.reload();
  await settled(page, 0);
  check('high contrast: the choice is remembered', await page.$eval('#high-contrast', button => button.getAttribute('aria-pressed')) === 'true' &&
        await page.evaluate(() => document.documentElement.classList.contains('high-contrast')));
  await context.close();
}

// "Copy the screen" through the browser's clipboard, the page alone in front.
async function clipboardCopy(browser, server) {
  const page = await openPage(browser, server, 'cardpack');
  const shown = await settled(page, 0);
  await page.click('#copy-screen');
  await page.waitForFunction(() => document.getElementById('tool-status').textContent !== '', { timeout: TIMEOUT });
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  const rows = shown.rows.map(row => row.replace(/ +$/, '') + '\n').join('');
  check('copy the screen: the clipboard holds the 25 rows, trimmed', copied === rows,
        `  ${JSON.stringify(copied)}\n  ${JSON.stringify(rows)}`);
  check('copy the screen: the page says so', await page.$eval('#tool-status', status => status.textContent) === t('page.copied'));
  await page.close();
}

// A module that does not load or run ends the page as a crash, with no exit status.
async function crash(browser, server) {
  const answers = {
    'a broken module': request => request.respond({ contentType: 'text/javascript', body: 'export default "not a module";' }),
    'a module not there': request => request.respond({ status: 404, contentType: 'text/plain', body: 'not found' }),
  };
  for (const [what, answer] of Object.entries(answers)) {
    const page = await browser.newPage();
    // Answered here, not by the site's service worker that an earlier page installed.
    await page.setBypassServiceWorker(true);
    await page.setRequestInterception(true);
    page.on('request', request => request.url().endsWith('/heapdemo.wasm.js') ? answer(request) : request.continue());
    await page.goto(server.url + 'heapdemo.html');
    const shown = await settled(page, 0);
    const banner = await page.$eval('#end', end => ({ hidden: end.hidden, text: end.textContent }));
    check(`${what}: ended without an exit status`, shown.state === 'ended' && shown.exit === undefined,
          `  ${shown.state} ${shown.exit}`);
    check(`${what}: the banner says it for a person`, !banner.hidden && banner.text.includes(t('end.loadFailed')), `  ${banner.text}`);
    await page.close();
  }
}

// ---------------------------------------------------------------------------

const started = Date.now();
const server = await serveFolder(site);
const browser = await launchChromium();
await browser.defaultBrowserContext().overridePermissions(server.url, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
try {
  const runs = recordedRuns(runsFile);
  const unchecked = PROGRAMS.filter(program => !runs.some(run => run.program === program));
  check('every program has a recorded run to check', unchecked.length === 0,
        `  none in ${runsFile} for ${unchecked.join(', ') || '-'}`);
  const jobs = [...runs.map(run => () => recordedRun(browser, server, run)),
                () => knownColours(browser, server), () => filelistInPage(browser, server),
                () => pastedLine(browser, server), () => crash(browser, server),
                () => probeKeys(browser, server), () => touchKeys(browser, server),
                () => copying(browser, server), () => languages(browser, server), () => accessibility(browser, server),
                () => accessibilityTree(browser, server), () => liveRegion(browser, server),
                () => reducedMotion(browser, server), () => layouts(browser, server)];
  await runJobs(jobs.map(job => [String(job).replace(/^\(\) => /, ''), job]), failures);
  // The pairs of colours come from every recorded run; full screen, the
  // clipboard and the focus ring (:focus-visible) are for the page in front alone.
  for (const job of [highContrast, clipboardCopy, fullScreen, leavingTheScreen, keyboardReach]) await job(browser, server).catch(error => failures.push(`${job.name}: ${error.stack ?? error}`));
  for (const line of measured) console.log(line);
  check('no errors in the pages\' consoles', consoleErrors.length === 0, consoleErrors.map(line => '  ' + line).join('\n'));
  console.log(`${runs.length} recorded runs, ${checks} checks, ${failures.length} failed, ${((Date.now() - started) / 1000).toFixed(1)} s`);
} finally {
  await browser.close();
  server.close();
}
for (const failure of failures) console.log('FAILED ' + failure);
process.exit(failures.length ? 1 : 0);
