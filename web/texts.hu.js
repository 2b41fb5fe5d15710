// The pages' own words in Hungarian, the pages' language (texts.js). The build
// puts them into the pages, so that a page reads whole before any script runs.
export default {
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

};
