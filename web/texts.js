// The pages' words, and the choice between Hungarian (the pages' language) and
// English. An element names its text by key: data-text for its content,
// data-text-label for its aria-label; data-description="PROGRAM" for a
// program's description (both travel in the page, as data-hu and data-en, from
// the list of programs). The build puts the Hungarian texts into the pages, so
// a page reads whole before any script has run; the switch changes them in place.
//
// Each language's words are a module of their own: the pages' (texts.hu.js,
// texts.en.js) and those that add themselves (the structure panel's,
// panel/words.*.js). The Hungarian words come with this module, as part of the
// page's one module graph, so that a Hungarian page runs its program without
// a turn of the event loop in between; English ones are fetched where English
// is chosen, before this module has run, and the switch fetches the other
// language's before it changes a word. Both languages hold the same keys: the
// page tests fail on a key missing from one. "{name}" in a text is filled in
// from the values handed to t().
import hu from './texts.hu.js';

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

// The words of each language fetched so far, by key.
export const tables = { hu: { ...hu }, en: {} };
// Where words come from: each a function of the language, giving the module
// whose default export holds that language's words.
const sources = [chosen => import(`./texts.${chosen}.js`)];
const loading = { hu: Promise.resolve() };

async function take(source, chosen) {
  Object.assign(tables[chosen], (await source(chosen)).default);
}

// Fetches a language's words from every source, once (again after a failure);
// resolves when they are in.
export function loadLanguage(chosen) {
  loading[chosen] ??= Promise.all(sources.map(source => take(source, chosen))).catch(error => {
    delete loading[chosen];
    throw error;
  });
  return loading[chosen];
}

// Adds a source of words: its words of each language fetched so far are in
// when this resolves, and those of a language fetched later come with it.
export async function addWordsFrom(source) {
  sources.push(source);
  await Promise.all(Object.keys(loading).map(async chosen => {
    await loading[chosen];
    await take(source, chosen);
  }));
}

// Adds the words of a part of the pages that only some pages show (the files
// panel's, the list's): the Hungarian ones come with the part's module,
// another language's from the module otherLanguage gives; once they are in,
// the part speaks the page's language, which the page's first texts passed
// over while it had no words for it.
export async function addPartWords(hungarian, otherLanguage) {
  await addWordsFrom(chosen => (chosen === 'hu' ? { default: hungarian } : otherLanguage(chosen)));
  if (language !== 'hu' && typeof document !== 'undefined') applyTexts();
}

export function t(key, values = {}, inLanguage = language) {
  const text = tables[inLanguage][key];
  if (text === undefined) throw new Error(`no text ${key} in ${inLanguage}${loading[inLanguage] ? '' : ', whose words are not loaded'}`);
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

// The words of a part whose module has not added them yet (the files panel's,
// files.js) are left as they are: that module applies them as they come.
export function applyTexts(root = document) {
  document.documentElement.lang = language;
  const known = key => key in tables[language];
  for (const element of root.querySelectorAll('[data-text]')) if (known(element.dataset.text)) element.textContent = t(element.dataset.text);
  for (const element of root.querySelectorAll('[data-text-label]')) if (known(element.dataset.textLabel)) element.setAttribute('aria-label', t(element.dataset.textLabel));
  for (const element of root.querySelectorAll('[data-description]')) element.textContent = describe(element);
  for (const link of root.querySelectorAll('[data-language]')) {
    if (link.dataset.language === language) link.setAttribute('aria-current', 'true');
    else link.removeAttribute('aria-current');
  }
}

// Resolves once the page speaks it, its words fetched first; of choices made
// meanwhile the last holds.
let wanted = language;
export async function setLanguage(chosen) {
  if (!LANGUAGES.includes(chosen)) return;
  wanted = chosen;
  await loadLanguage(chosen);
  if (chosen !== wanted || chosen === language) return;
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

if (language !== 'hu') await loadLanguage(language);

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
