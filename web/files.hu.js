// The files panel's words in Hungarian: the files.* keys of the pages' one
// table of words (texts.js), which files.js adds to it; only the pages with a
// directory fetch them.
export default {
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
