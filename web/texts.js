// The pages' own words, in Hungarian (the pages' language) and in English, and
// the choice between them. An element names its text by key: data-text for its
// content, data-text-label for its aria-label; data-description="PROGRAM" for a
// program's description (both travel in the page, as data-hu and data-en, from
// the list of programs). The build puts the Hungarian texts into the pages, so
// a page reads whole before any script has run; the switch changes them in place.
//
// The structure panel's words, the panel.* keys, come with the panel
// (panel/words.js), which adds them to these tables.
// Both tables hold the same keys: the page tests fail on a key missing from one.
// "{name}" in a text is filled in from the values handed to t().

export const hu = {
  'index.title': 'Nyolc oktatóprogram szöveges konzolon',
  'index.intro': 'Mindegyik a saját oldalán fut, egy 80×25-ös színes szöveges konzolon, mint egy terminálon; semmit sem kell telepíteni.',
  'index.note': 'A programok magyarul írnak. Gépeljen a saját billentyűzetén; érintőképernyőn koppintson a képernyőre a billentyűzetért, és használja az alatta lévő gombokat.',
  'index.fontLicence': 'A betűtípus (DejaVu Sans Mono) licence',
  'index.embed': 'Tanároknak: egy program beágyazása kurzusoldalba',

  'language.label': 'Nyelv',

  'page.allPrograms': 'Összes program',
  'page.noscript': 'A program JavaScripttel fut az oldalon, és ebben a böngészőben a JavaScript ki van kapcsolva.',
  'page.screen': 'A program képernyője',
  'page.keys': 'Billentyűk a programnak',
  'page.help': 'A képernyőre gépelt minden billentyű a programé, a Tab is. A Shift+Tab kilép a képernyőről; első megállója, az „Ugrás a képernyő alatti gombokhoz” a képernyő alatti gombokhoz, a szerkezethez és a fájlokhoz visz. Kijelölt szöveget a Ctrl+C másol; kijelölés nélkül a Ctrl+C leállítja a programot.',
  'page.toControls': 'Ugrás a képernyő alatti gombokhoz',
  'page.cursor': 'Kurzor: {row}. sor, {column}. oszlop',
  'page.touchKeys': 'Billentyűk érintőképernyőhöz',
  'page.tools': 'A képernyő',
  'page.fullScreen': 'Teljes képernyő',
  'page.highContrast': 'Nagy kontraszt',
  'page.copyScreen': 'Képernyő másolása',
  'page.copied': 'A képernyő szövege a vágólapon.',
  'page.copyFailed': 'A böngésző nem engedte a vágólapra írást.',

  'key.left': 'Balra',
  'key.up': 'Fel',
  'key.down': 'Le',
  'key.right': 'Jobbra',
  'key.backspace': 'Visszatörlés',

  'end.restart': 'Újraindítás',
  'end.restartHint': 'Az Enter újraindítja.',
  'end.normal': 'A program rendben befejeződött (kilépési kód: 0).',
  'end.runtimeError': 'A program futási hibával leállt: {error} (kilépési kód: {status}).',
  'end.stopped': 'A programot a Ctrl+C leállította (kilépési kód: 130).',
  'end.status': 'A program befejeződött, a kilépési kódja {status}.',
  'end.crashed': 'A program összeomlott: {detail}',
  'end.loadFailed': 'Nem sikerült betölteni a programot. Ellenőrizze a hálózatot, és töltse be újra az oldalt.',
  'end.loadFailedFile': 'Nem sikerült betölteni a programot: az oldalak csak webkiszolgálóról működnek (./run web).',

  'files.heading': 'Aktuális könyvtár',
  'files.add': 'Fájlok hozzáadása…',
  'files.new': 'Új fájl…',
  'files.note': 'Írja be egy fájl nevét a megnyitásához, vagy húzzon fájlokat az oldalra; az azonos nevű fájl helyére kerül. Egy névre kattintva megnézheti és szerkesztheti. A fájljai ezen a gépen maradnak, amíg nem törli őket.',
  'files.samplesFolder': 'A minták a filelist/samples/ mappában is megvannak, ahogy a README példáiban.',
  'files.name': 'Név',
  'files.text': 'Szöveg (852-es kódlappal, CR LF sorvégekkel mentve)',
  'files.save': 'Mentés',
  'files.remove': 'Törlés',
  'files.close': 'Bezárás',
  'files.edit': '{name} szerkesztése',
  'files.newFile': 'Új fájl',
  'files.emptyName': 'Adjon nevet a fájlnak.',
  'files.badName': 'A név nem tartalmazhat „/” jelet, és nem lehet „.” vagy „..”.',
  'files.longName': 'A név legfeljebb 79 karakter lehet.',
  'files.missing': 'A(z) „{character}” ({code}) nincs meg a 852-es kódlapban ({line}. sor, {column}. oszlop), ezért a fájl nincs mentve.',
  'files.missingInName': 'A névben a(z) „{character}” ({code}) nincs meg a 852-es kódlapban.',
  'files.control': 'A(z) „{character}” ({code}) a konzolon a(z) {byte}. vezérlőbájt képe ({line}. sor, {column}. oszlop): a programok nem karakterként olvasnák, ezért a fájl nincs mentve.',
  'files.controlInName': 'A névben a(z) „{character}” ({code}) a konzolon a(z) {byte}. vezérlőbájt képe, ez nem lehet névben.',
  'files.editorHelp': 'A Tab tabulátort ír a szövegbe. A szövegből az Esc, majd a Tab lép tovább (a Shift+Tab vissza); a második Esc bezárja a szerkesztőt.',
  'files.saved': '{name} mentve (852-es kódlap, CR LF sorvégek).',
  'files.notKept': 'A böngésző nem engedi a tárolást: a fájl csak az oldal bezárásáig marad meg.',

};

export const en = {
  'index.title': 'Eight text-console teaching programs',
  'index.intro': 'Each runs in its page on an 80×25 colour text console, as on a terminal; nothing to install.',
  'index.note': 'The programs speak Hungarian. Type on your own keyboard; on a touch screen, tap the screen for the keyboard and use the keys below it.',
  'index.fontLicence': 'The font\'s (DejaVu Sans Mono) licence',
  'index.embed': 'For teachers: embedding a program in a course page',

  'language.label': 'Language',

  'page.allPrograms': 'All programs',
  'page.noscript': 'The program runs in the page with JavaScript, which this browser has turned off.',
  'page.screen': 'The program\'s screen',
  'page.keys': 'Keys for the program',
  'page.help': 'Every key typed on the screen is the program\'s, Tab too. Shift+Tab leaves the screen; its first stop, “Skip to the controls below the screen”, takes you to the buttons below it, the structure and the files. Ctrl+C copies selected text; with nothing selected it stops the program.',
  'page.toControls': 'Skip to the controls below the screen',
  'page.cursor': 'Cursor: row {row}, column {column}',
  'page.touchKeys': 'Keys for a touch screen',
  'page.tools': 'The screen',
  'page.fullScreen': 'Full screen',
  'page.highContrast': 'High contrast',
  'page.copyScreen': 'Copy the screen',
  'page.copied': 'The screen\'s text is on the clipboard.',
  'page.copyFailed': 'The browser did not allow writing to the clipboard.',

  'key.left': 'Left',
  'key.up': 'Up',
  'key.down': 'Down',
  'key.right': 'Right',
  'key.backspace': 'Backspace',

  'end.restart': 'Start again',
  'end.restartHint': 'Enter starts it again.',
  'end.normal': 'The program ended normally (exit status 0).',
  'end.runtimeError': 'The program stopped with a run-time error: {error} (exit status {status}).',
  'end.stopped': 'The program was stopped with Ctrl+C (exit status 130).',
  'end.status': 'The program ended with exit status {status}.',
  'end.crashed': 'The program crashed: {detail}',
  'end.loadFailed': 'The program could not be loaded. Check the network and load the page again.',
  'end.loadFailedFile': 'The program could not be loaded: the pages work only from a web server (./run web).',

  'files.heading': 'Current directory',
  'files.add': 'Add files…',
  'files.new': 'New file…',
  'files.note': 'Type a name to open it, or drop files on the page; a file of the same name is replaced. Choose a name to see and edit it. Your files stay on this computer until you remove them.',
  'files.samplesFolder': 'The samples are also in filelist/samples/, as in the README\'s examples.',
  'files.name': 'Name',
  'files.text': 'Text (saved in code page 852 with CR LF line ends)',
  'files.save': 'Save',
  'files.remove': 'Remove',
  'files.close': 'Close',
  'files.edit': 'Editing {name}',
  'files.newFile': 'New file',
  'files.emptyName': 'Give the file a name.',
  'files.badName': 'A name cannot hold “/”, nor be “.” or “..”.',
  'files.longName': 'A name has at most 79 characters.',
  'files.missing': '“{character}” ({code}) is not in code page 852 (line {line}, column {column}), so the file is not saved.',
  'files.missingInName': '“{character}” ({code}) in the name is not in code page 852.',
  'files.control': '“{character}” ({code}) is the console\'s picture of the control byte {byte} (line {line}, column {column}), which the programs would not read as a character, so the file is not saved.',
  'files.controlInName': '“{character}” ({code}) in the name is the console\'s picture of the control byte {byte}, which a name cannot hold.',
  'files.editorHelp': 'Tab types a tab in the text. To leave the text press Esc, then Tab (Shift+Tab goes back); a second Esc closes the editor.',
  'files.saved': '{name} saved (code page 852, CR LF line ends).',
  'files.notKept': 'The browser allows no storage: the file stays only until the page is closed.',

};

export const tables = { hu, en };

// Adds words of both languages to the tables (the panel's, once it loads).
export function addWords(words) {
  Object.assign(hu, words.hu);
  Object.assign(en, words.en);
}
export const LANGUAGES = ['hu', 'en'];
const STORED = 'language';

// ?lang= first (and remembered), then the choice made before, then Hungarian.
function chosenLanguage() {
  if (typeof location === 'undefined') return 'hu';
  const asked = new URLSearchParams(location.search).get('lang');
  if (LANGUAGES.includes(asked)) {
    remember(asked);
    return asked;
  }
  let stored = null;
  try { stored = localStorage.getItem(STORED); } catch {}
  return LANGUAGES.includes(stored) ? stored : 'hu';
}

function remember(language) {
  try { localStorage.setItem(STORED, language); } catch {}
}

export let language = chosenLanguage();

export function t(key, values = {}, inLanguage = language) {
  const text = tables[inLanguage][key] ?? hu[key];
  if (text === undefined) throw new Error(`no text ${key}`);
  return text.replace(/\{(\w+)\}/g, (all, name) => String(values[name] ?? all));
}

export function describe(element, inLanguage = language) {
  const program = element.dataset.description;
  const text = inLanguage === 'hu' ? element.dataset.hu : element.dataset.en;
  if (text === undefined) throw new Error(`no description of ${program}`);
  return element.localName === 'title' ? `${program} · ${text}` : text;
}

const listeners = [];
export function onLanguageChange(listener) { listeners.push(listener); }

export function applyTexts(root = document) {
  document.documentElement.lang = language;
  for (const element of root.querySelectorAll('[data-text]')) element.textContent = t(element.dataset.text);
  for (const element of root.querySelectorAll('[data-text-label]')) element.setAttribute('aria-label', t(element.dataset.textLabel));
  for (const element of root.querySelectorAll('[data-description]')) element.textContent = describe(element);
  for (const link of root.querySelectorAll('[data-language]')) {
    if (link.dataset.language === language) link.setAttribute('aria-current', 'true');
    else link.removeAttribute('aria-current');
  }
}

export function setLanguage(chosen) {
  if (!LANGUAGES.includes(chosen) || chosen === language) return;
  language = chosen;
  remember(chosen);
  const url = new URL(location.href);
  if (url.searchParams.has('lang')) {
    url.searchParams.set('lang', chosen);
    history.replaceState(history.state, '', url);
  }
  applyTexts();
  for (const listener of listeners) listener(chosen);
}

// The switch: links to ?lang=, so that it works before and without scripts,
// taken in place here so that a running program goes on.
if (typeof document !== 'undefined') {
  if (language !== 'hu') applyTexts();
  document.addEventListener('click', event => {
    const link = event.target.closest?.('a[data-language]');
    if (!link || event.button !== 0 || event.ctrlKey || event.metaKey || event.shiftKey) return;
    event.preventDefault();
    setLanguage(link.dataset.language);
  });
}
