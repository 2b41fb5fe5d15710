// The current directory of filelist and eventsim, on the page's side: the
// samples that come with the site, and the files the visitor adds, edits or
// writes, which stay in the browser's storage (IndexedDB) of this machine
// until removed. The module reads files only through openFile, readFile and
// closeFile. Nothing leaves the visitor's machine.
import { addPartWords, onLanguageChange, t } from './texts.js';
import hu from './files.hu.js';

// The files panel's words, in the pages' one table: the Hungarian ones come
// with this module, another language's as the page speaks it.
await addPartWords(hu, chosen => import(`./files.${chosen}.js`));

const DATABASE = 'console-files';
const STORE = 'files';
// The run time's error codes for an open that fails.
const FILE_NOT_FOUND = 2, PATH_NOT_FOUND = 3, ACCESS_DENIED = 5;
const MAX_NAME = 79;

const codeOf = character => 'U+' + character.codePointAt(0).toString(16).toUpperCase().padStart(4, '0');

// ---------------------------------------------------------------------------
// Code page 852 and Unicode, by the console's own table of glyphs. The bytes
// the programs take as line ends and the tab are text here, not glyphs.

// The console's glyph of every byte (console/codepage.cc), put in by the build.
export const GLYPHS = '@GLYPHS@';
const glyphs = Array.from(GLYPHS);
// A character is its byte among the printable ones (§ is 0xF5 and also the
// glyph of 21; byte 0 looks like a blank). The other glyphs of the bytes below
// 32 are the console's pictures of control bytes, which the programs read as
// controls (26 ends a text file, 10 and 13 end a line): a text holding one, or
// a control character itself, is refused, but for the tab, which is text here
// as the line ends are.
const byteOf = new Map([['\t', 9]]);
for (const byte of [...glyphs.keys()].slice(32)) {
  if (!byteOf.has(glyphs[byte])) byteOf.set(glyphs[byte], byte);
}
const controlOf = new Map();
for (let byte = 0; byte < 32; ++byte) {
  if (!byteOf.has(glyphs[byte])) controlOf.set(glyphs[byte], byte);
  if (![9, 10, 13].includes(byte)) controlOf.set(String.fromCharCode(byte), byte);
}

export function decode(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; ++i) {
    const byte = bytes[i];
    if (byte === 13) {
      text += '\n';
      if (bytes[i + 1] === 10) ++i;
    } else {
      text += byte === 10 ? '\n' : byte === 9 ? '\t' : byte === 0 ? '\0' : glyphs[byte];
    }
  }
  return text;
}

// The bytes of the text with CR LF line ends, or the first character that has
// no byte and where it stands (line, column, and index in a text of LF ends):
// missing, and for one that stands for a control byte, control, that byte.
export function encode(text) {
  const bytes = [];
  let line = 1, column = 0, at = 0;
  for (const character of text.replace(/\r\n?/g, '\n')) {
    at += character.length;
    ++column;
    if (character === '\n') {
      bytes.push(13, 10);
      ++line;
      column = 0;
      continue;
    }
    const byte = byteOf.get(character);
    if (byte === undefined) {
      const refused = { missing: character, line, column, at: at - character.length };
      if (controlOf.has(character)) refused.control = controlOf.get(character);
      return refused;
    }
    bytes.push(byte);
  }
  return { bytes: new Uint8Array(bytes) };
}

// What the editor says of a character refused: which it is (the console's
// picture of a control byte, for one), its code and, in the text, its place.
function refusal({ missing, control, line, column }, inName) {
  const values = { character: control === undefined ? missing : glyphs[control], code: codeOf(missing), byte: control, line, column };
  if (control !== undefined) return t(inName ? 'files.controlInName' : 'files.control', values);
  return t(inName ? 'files.missingInName' : 'files.missing', values);
}

// ---------------------------------------------------------------------------
// Where the files are kept: IndexedDB, or nothing where the browser allows none.

function request(operation) {
  return new Promise((resolve, reject) => {
    operation.onsuccess = () => resolve(operation.result);
    operation.onerror = () => reject(operation.error);
  });
}

async function openStore() {
  try {
    const opening = indexedDB.open(DATABASE, 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore(STORE);
    const database = await request(opening);
    const store = mode => database.transaction(STORE, mode).objectStore(STORE);
    return {
      async all(program) {
        const prefix = program + '/';
        const range = IDBKeyRange.bound(prefix, prefix + '\uffff');
        const [keys, values] = await Promise.all([request(store('readonly').getAllKeys(range)),
                                                  request(store('readonly').getAll(range))]);
        return keys.map((key, i) => [key.slice(prefix.length), values[i]]);
      },
      put: (program, name, bytes) => request(store('readwrite').put(bytes, `${program}/${name}`)),
      delete: (program, name) => request(store('readwrite').delete(`${program}/${name}`)),
    };
  } catch {
    return null;
  }
}

// ---------------------------------------------------------------------------

// The directory of the page: its body's data-files names the samples' list,
// data-samples-folder the folder the README's examples name for them, which
// here is the directory itself.
export async function openDirectory(page) {
  const program = page.dataset.program;
  const samples = new Map(), own = new Map();
  const aliasParts = (page.dataset.samplesFolder ?? '').split('/').filter(Boolean);
  const opened = new Map();
  let nextHandle = 0;

  const fileList = document.getElementById('files');
  const filePicker = document.getElementById('file-picker');
  const editor = document.getElementById('editor');
  const editorForm = editor?.querySelector('form');
  const editorTitle = document.getElementById('editor-title');
  const editorName = document.getElementById('editor-name');
  const editorText = document.getElementById('editor-text');
  const editorMessage = document.getElementById('editor-message');
  const removeButton = document.getElementById('editor-remove');
  let editing = null;

  const file = name => own.get(name) ?? samples.get(name);
  const names = () => [...new Set([...samples.keys(), ...own.keys()])].sort();

  async function loadSamples() {
    const listed = await (await fetch(page.dataset.files)).json();
    const base = new URL(page.dataset.files, location.href);
    await Promise.all(listed.map(async name => {
      const response = await fetch(new URL(name, base));
      if (!response.ok) throw new Error(`the sample ${name} could not be loaded`);
      samples.set(name, new Uint8Array(await response.arrayBuffer()));
    }));
  }

  // Without the samples (offline before a first visit has kept them) the
  // visitor's own files are still there.
  const [store] = await Promise.all([
    openStore(), loadSamples().catch(error => console.warn(`${program}: the samples did not load:`, error))]);
  for (const [name, bytes] of await store?.all(program).catch(() => []) ?? []) own.set(name, bytes);

  function show() {
    if (!fileList) return;
    fileList.replaceChildren(...names().map(name => {
      const item = document.createElement('li');
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = name;
      button.className = own.has(name) ? 'own' : 'sample';
      button.addEventListener('click', () => edit(name));
      item.append(button);
      return item;
    }));
  }

  // Kept in the page at once, in the browser's storage as it allows; false
  // when it allows none.
  async function keep(name, bytes) {
    own.set(name, bytes);
    show();
    try {
      if (!store) return false;
      await store.put(program, name, bytes);
      return true;
    } catch {
      return false;
    }
  }

  async function remove(name) {
    own.delete(name);
    show();
    await store?.delete(program, name).catch(() => {});
  }

  async function addFiles(chosen) {
    for (const chosenFile of chosen) {
      // A lesson (NAME-lesson.json) is the page's to open (console.js), not a file for the program.
      if (/-lesson\.json$/i.test(chosenFile.name)) document.dispatchEvent(new CustomEvent('lesson-file', { detail: chosenFile }));
      else await keep(chosenFile.name, new Uint8Array(await chosenFile.arrayBuffer()));
    }
  }

  filePicker?.addEventListener('change', async () => {
    await addFiles(filePicker.files);
    filePicker.value = '';
    document.getElementById('keyboard')?.focus();
  });
  document.addEventListener('drop', event => addFiles(event.dataTransfer.files));

  // The editor --------------------------------------------------------------

  function edit(name) {
    editing = name;
    editorTitle.textContent = name === null ? t('files.newFile') : t('files.edit', { name });
    editorName.value = name ?? '';
    editorText.value = name === null ? '' : decode(file(name));
    editorMessage.textContent = '';
    removeButton.hidden = name === null || !own.has(name);
    editor.showModal();
    (name === null ? editorName : editorText).focus();
  }

  function nameProblem(name) {
    if (name === '') return t('files.emptyName');
    if (name.includes('/') || name === '.' || name === '..') return t('files.badName');
    if ([...name].length > MAX_NAME) return t('files.longName');
    const encoded = encode(name);
    return encoded.missing === undefined ? null : refusal(encoded, true);
  }

  // Tab types a tab, as a file's fields may be parted by one; Esc, then Tab,
  // leaves the text (Shift-Tab leaves it backwards), and a second Esc closes
  // the editor. The editor's help says so.
  let leaving = false;
  editorText?.addEventListener('keydown', event => {
    // Esc and Tab in an input method's composing are the input method's.
    if (event.isComposing) return;
    if (event.key === 'Escape' && !leaving) {
      leaving = true;
      event.preventDefault();
    } else if (event.key === 'Tab' && !(event.shiftKey || event.ctrlKey || event.altKey || event.metaKey)) {
      if (leaving) {
        leaving = false;
        return;
      }
      event.preventDefault();
      // As typed: the text's undo history keeps it.
      if (!document.execCommand?.('insertText', false, '\t')) {
        editorText.setRangeText('\t', editorText.selectionStart, editorText.selectionEnd, 'end');
        editorText.dispatchEvent(new Event('input', { bubbles: true }));
      }
    } else if (!['Shift', 'Control', 'Alt', 'Meta', 'AltGraph'].includes(event.key)) {
      leaving = false;
    }
  });
  editorText?.addEventListener('focus', () => { leaving = false; });

  document.getElementById('new-file')?.addEventListener('click', () => edit(null));
  editorForm?.addEventListener('submit', async event => {
    event.preventDefault();
    // What an earlier try said goes at once: the save may take a moment.
    editorMessage.textContent = '';
    const name = editorName.value.trim();
    const problem = nameProblem(name);
    if (problem) {
      editorMessage.textContent = problem;
      editorName.focus();
      return;
    }
    const encoded = encode(editorText.value);
    if (encoded.missing !== undefined) {
      editorMessage.textContent = refusal(encoded, false);
      editorText.focus();
      editorText.setSelectionRange(encoded.at, encoded.at + encoded.missing.length);
      return;
    }
    const kept = await keep(name, encoded.bytes);
    editing = name;
    editorTitle.textContent = t('files.edit', { name });
    removeButton.hidden = false;
    editorMessage.textContent = t('files.saved', { name }) + (kept ? '' : ' ' + t('files.notKept'));
  });
  removeButton?.addEventListener('click', async () => {
    if (editing === null) return;
    await remove(editing);
    editor.close();
  });
  document.getElementById('editor-close')?.addEventListener('click', () => editor.close());
  editor?.addEventListener('close', () => document.getElementById('keyboard')?.focus());
  onLanguageChange(() => {
    if (editor?.open) editorTitle.textContent = editing === null ? t('files.newFile') : t('files.edit', { name: editing });
  });

  show();

  // The module's side -------------------------------------------------------

  // The name in the directory a path relative to it gives, or the error code.
  function resolve(path) {
    const parts = [];
    for (const part of path.split('/')) {
      if (part === '' || part === '.') continue;
      if (part === '..') {
        if (parts.length === 0) return { error: PATH_NOT_FOUND };
        parts.pop();
      } else {
        parts.push(part);
      }
    }
    if (path.startsWith('/')) return { error: PATH_NOT_FOUND };
    if (aliasParts.length && aliasParts.every((part, i) => parts[i] === part)) parts.splice(0, aliasParts.length);
    const name = parts.join('/');
    const alias = aliasParts.join('/');
    const isFolder = folder => folder === '' || (alias + '/').startsWith(folder + '/') ||
                               names().some(existing => existing.startsWith(folder + '/'));
    if (file(name)) return { name };
    if (isFolder(name)) return { error: ACCESS_DENIED };
    return { error: isFolder(parts.slice(0, -1).join('/')) ? FILE_NOT_FOUND : PATH_NOT_FOUND };
  }

  return {
    // A handle, or minus the error code. A file opened reads on as it was at
    // the open, whatever is saved meanwhile.
    openFile(path) {
      const { name, error } = resolve(path);
      if (error) return -error;
      const handle = nextHandle++;
      opened.set(handle, { bytes: file(name), position: 0 });
      return handle;
    },
    readFile(handle, into) {
      const reading = opened.get(handle);
      if (!reading) return 0;
      const chunk = reading.bytes.subarray(reading.position, reading.position + into.length);
      into.set(chunk);
      reading.position += chunk.length;
      return chunk.length;
    },
    closeFile(handle) { opened.delete(handle); },
    closeAll() { opened.clear(); },
  };
}
