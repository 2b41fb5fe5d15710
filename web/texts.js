// The pages' own words, in Hungarian (the pages' language) and in English, and
// the choice between them. An element names its text by key: data-text for its
// content, data-text-label for its aria-label; data-description="PROGRAM" for a
// program's description (both travel in the page, as data-hu and data-en, from
// the list of programs). The build puts the Hungarian texts into the pages, so
// a page reads whole before any script has run; the switch changes them in place.
//
// The structure panel's words are the panel.* keys.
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

  'panel.label': 'A program adatszerkezete',
  'panel.view': 'Az adatszerkezet rajza',
  'panel.back': 'Vissza egy lépést',
  'panel.forward': 'Előre egy lépést',
  'panel.present': 'Jelen',
  'panel.step': 'Lépés',
  'panel.stepOf': 'Lépés {index} / {count}',
  'panel.none': 'Még nincs lépés.',
  'panel.first': 'Az első lépés.',
  'panel.nothing': 'Semmi sem változott.',
  'panel.more': 'és még {n} változás',
  'panel.ticks': '{n} ütem',
  'panel.past': 'Múltbeli lépés',
  'panel.predict': 'Jósolj előre',
  'panel.question': '{label}: mi lesz az értéke?',
  'panel.right': 'Eltaláltad!',
  'panel.wrong': 'Nem, hanem {value}.',
  'panel.score': 'Pontszám: {right} / {asked}',
  'panel.next': 'Tovább',
  'panel.modeWaits': 'A program következő olyan lépése előtt kérdezek, amely értéket változtat (egy korábbi lépésnél bekapcsolva onnan kezdem).',
  'panel.simulate': 'Csináld te!',
  'panel.simulate.do': 'Csináld te: {label}.',
  'panel.simulate.pick': '{name} új értéke? Válaszd ki a rajzon (Tab, majd Enter)!',
  'panel.simulate.answer': '{name} új értéke? Írd be vagy válaszd ki!',
  'panel.simulate.type': '{name} új értéke',
  'panel.simulate.check': 'Ellenőrzés',
  'panel.simulate.show': 'Mutasd a lépést',
  'panel.simulate.notNumber': 'Ide egy szám kell.',
  'panel.simulate.refExample': 'például {example} vagy nil',
  'panel.simulate.noEntry': 'Nincs ilyen nevű elem a rajzon.',
  'panel.simulate.choices': 'Válaszok',
  'panel.simulate.new': 'az új {what}',
  'panel.simulate.empty': 'üres',
  'panel.simulate.free': 'szabad',
  'panel.simulate.held': 'foglalt',
  'panel.simulate.right': 'Így van: {name} új értéke {right}.',
  'panel.simulate.freeChain': 'A foglalt {n}. cellát fűzted a szabad láncra ({holder} tartja); {name} új értéke {right}.',
  'panel.simulate.unchanged': 'Úgy hagytad, ahogy volt ({old}), de ez a lépés megváltoztatja: {name} új értéke {right}.',
  'panel.simulate.nil': '{name} nem lesz nil: ez a lépés ráállítja erre: {right}.',
  'panel.simulate.notNil': '{name} ezután nil, nem {picked}: nem mutat semmire.',
  'panel.simulate.state': '{name} új értéke {right}, nem {picked}: más szerepű elemet választottál.',
  'panel.simulate.offByOne': 'Eggyel elcsúsztál: {name} új értéke {right}, nem {picked}.',
  'panel.simulate.other': '{name} új értéke {right}, nem {picked}.',
  'panel.simulate.shown': 'A lépés: {name} új értéke {right}.',
  'panel.simulate.queueFront': 'Front a sor első elemére mutat; Front-tól Rear-ig a sor most: {held}. {name} új értéke {right}.',
  'panel.simulate.queueRear': 'Rear arra a helyre mutat, ahová a következő elem kerül, az utolsó után; Front-tól Rear-ig a sor most: {held}. {name} új értéke {right}.',
  'panel.simulate.queueEmpty': 'A sor üres: Front és Rear ugyanarra a helyre mutat; {name} új értéke {right}.',
  'panel.simulate.searchFound': '{op} a beírt sort („{typed}”) sorban összeveti a DayNames elemeivel, és DayNames[{day}] („{dayName}”) egyezik; {name} új értéke {right}.',
  'panel.simulate.searchNone': '{op} a beírt sort („{typed}”) sorban összeveti a DayNames elemeivel, és egyik sem egyezik; {name} új értéke {right}.',
  'panel.freed': 'felszabadítva',
  'panel.created': 'új',
  'panel.bytes': 'Bájtok',
  'panel.outline': 'Ablakok a képernyőn',
  'panel.yes': 'igaz',
  'panel.no': 'hamis',
  'panel.nil': 'nil',
  'panel.sign': 'előjel',
  'panel.exponent': 'kitevő',
  'panel.fraction': 'törtrész',
  'panel.unreachable': '{n} csomópont egyik listából sem érhető el',
  'panel.heap': 'Kupac',
  'panel.nodes': '{n} csomópont',
  'panel.position': '{row}. sor, {column}. oszlop: {index} index',
  'panel.saveRun': 'A futás mentése',
  'panel.saveKeys': 'A billentyűk mentése',
  'panel.copyLink': 'Hivatkozás másolása',
  'panel.saveLesson': 'A lecke mentése',
  'panel.linkTooLong': 'A hivatkozás túl hosszú lenne, ezért a leckét fájlba mentettem: nyissa meg a fájlok panelén, vagy ejtse az oldalra.',
  'panel.lesson': 'Lecke',
  'panel.printSteps': 'Nyomtatás, lépésenként egy oldal:',
  'panel.printFrom': 'az első nyomtatott lépés',
  'panel.printTo': 'az utolsó nyomtatott lépés',
  'panel.print': 'Nyomtatás',
  'panel.saveSvg': 'A rajz mentése SVG-ként',
  'panel.printRange': 'A nyomtatandó lépések 1 és {count} közé essenek, az első ne legyen az utolsó után.',
  'panel.printTooMany': 'Egyszerre legfeljebb {n} lépés nyomtatható.',
  'panel.noteBack': 'Előző jegyzet',
  'panel.noteNext': 'Következő jegyzet',
  'panel.notes': 'Jegyzetek a lépésekhez',
  'panel.note': 'Jegyzet:',
  'panel.noteFor': 'Jegyzet a {index}. lépéshez:',
  'panel.noteSave': 'A jegyzet mentése',
  'panel.noteRemove': 'Törlés',
  'panel.noteEdit': 'Szerkesztés',
  'panel.noteLater': '{index}. lépés (még nem jött el)',
  'panel.noteOf': '{index}. jegyzet / {count}',
  'panel.notesCount': '{n} jegyzet',
  'panel.noteSaved': 'A {index}. lépés jegyzete mentve.',
  'panel.noteRemoved': 'A {index}. lépés jegyzete törölve.',
  'panel.noteTooLong': 'Egy jegyzet legfeljebb {n} karakter.',
  'panel.notesTooMany': 'Egy futáshoz legfeljebb {n} jegyzet tartozhat.',
  'panel.notesEncoding': 'A hivatkozás jegyzetei nem „lépés.szöveg” alakú, százalékos kódolású UTF-8 szövegek, ezért nem vettem át őket; a billentyűket begépeltem.',
  'panel.lessonBroken': 'A(z) {name} fájl nem lecke: nem a program, a billentyűk és a jegyzetek JSON-ja, ezért nem nyitottam meg; a futás változatlan.',
  'panel.lessonProgram': 'A(z) {name} fájl a(z) {program} program leckéje, ezért itt nem nyitottam meg; a futás változatlan.',
  'panel.lessonOpened': 'A(z) {name} lecke megnyitva: {n} jegyzet.',
  'panel.copied': 'A hivatkozás a vágólapon:',
  'panel.encoding': 'A hivatkozás billentyűi nem százalékos kódolású bájtok, ezért nem gépeltem be őket.',
  'panel.cannotTake': 'A hivatkozás billentyűi között olyan is van, amelyet a program nem fogad el, ezért nem gépeltem be őket.',
  'panel.legend': 'Jelmagyarázat',
  'panel.freeCell': 'szabad cella (a lánc FreeHead-től)',
  'panel.heldCell': 'foglalt cella (a–e mutat rá)',
  'panel.otherCell': 'egyik sem',
  'panel.freeLink': 'a szabad lánc Next mutatója',
  'panel.leftoverLink': 'foglalt cella megmaradt Next értéke',
  'panel.changed': 'ebben a lépésben változott',
  'panel.chain': 'A szabad lánc',
  'panel.unused': 'Nem használt rekordok:',
  'panel.pinned': '{name} története',
  'panel.reading': 'Az adatszerkezet szövegesen',
  'panel.unpin': 'Levétel',
  'panel.pinChoose': 'Kitűzés (egy kattintással is):',
  'panel.earlier': 'és {n} korábbi változás',
  'panel.unchanged': 'Eddig nem változott.',
  'panel.typed': 'A beírt nap:',
  'panel.found': 'a DayNames {day}. eleme',
  'panel.notFound': 'egyik nap sem',
  'panel.listing': 'Listázás:',
  'panel.tally': 'A számlálás (melyik érték a leggyakoribb):',
  'panel.best': 'az új DefaultValue',
  'panel.address': 'Címszámítás:',
  'panel.slot': '{slot}. rekesz',
  'panel.image': '{name} Image ⤢ mezője teljes méretben',
  'panel.close': 'Bezárás',
  'panel.dequeued': 'kivéve: {time} (a {slot}. helyről)',
  'panel.enqueued': 'betéve: {time} (a {slot}. helyre)',
  'panel.refused': 'a teli sor nem vette fel: {time}',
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

  'panel.label': 'The program\'s data structure',
  'panel.view': 'The drawing of the data structure',
  'panel.back': 'One step back',
  'panel.forward': 'One step forward',
  'panel.present': 'Present',
  'panel.step': 'Step',
  'panel.stepOf': 'Step {index} of {count}',
  'panel.none': 'No step yet.',
  'panel.first': 'The first step.',
  'panel.nothing': 'Nothing changed.',
  'panel.more': 'and {n} more changes',
  'panel.ticks': '{n} ticks',
  'panel.past': 'A past step',
  'panel.predict': 'Predict',
  'panel.question': '{label}: what will it be?',
  'panel.right': 'Right!',
  'panel.wrong': 'No, it is {value}.',
  'panel.score': 'Score: {right} of {asked}',
  'panel.next': 'Next',
  'panel.modeWaits': 'I ask before the program\'s next step that changes a value (switched on at an earlier step, I start from there).',
  'panel.simulate': 'Do it yourself!',
  'panel.simulate.do': 'Your turn: {label}.',
  'panel.simulate.pick': 'What does {name} become? Pick it on the drawing (Tab, then Enter).',
  'panel.simulate.answer': 'What does {name} become? Type it or choose.',
  'panel.simulate.type': 'The new value of {name}',
  'panel.simulate.check': 'Check',
  'panel.simulate.show': 'Show me the step',
  'panel.simulate.notNumber': 'A number, please.',
  'panel.simulate.refExample': 'e.g. {example} or nil',
  'panel.simulate.noEntry': 'No entry of the drawing has that name.',
  'panel.simulate.choices': 'Answers',
  'panel.simulate.new': 'the new {what}',
  'panel.simulate.empty': 'empty',
  'panel.simulate.free': 'free',
  'panel.simulate.held': 'held',
  'panel.simulate.right': 'Right: {name} becomes {right}.',
  'panel.simulate.freeChain': 'You linked the held cell {n} onto the free chain ({holder} holds it); {name} becomes {right}.',
  'panel.simulate.unchanged': 'You left it as it was ({old}), but this step changes it: {name} becomes {right}.',
  'panel.simulate.nil': '{name} does not become nil: this step points it at {right}.',
  'panel.simulate.notNil': '{name} becomes nil, not {picked}: it points nowhere now.',
  'panel.simulate.state': '{name} becomes {right}, not {picked}: you picked one that plays another part.',
  'panel.simulate.offByOne': 'One off: {name} becomes {right}, not {picked}.',
  'panel.simulate.other': '{name} becomes {right}, not {picked}.',
  'panel.simulate.shown': 'The step: {name} becomes {right}.',
  'panel.simulate.queueFront': 'Front names the queue\'s first item; from Front to Rear the queue now holds {held}. {name} becomes {right}.',
  'panel.simulate.queueRear': 'Rear names the slot the next item goes to, after the last; from Front to Rear the queue now holds {held}. {name} becomes {right}.',
  'panel.simulate.queueEmpty': 'The queue is empty: Front and Rear name the same slot; {name} becomes {right}.',
  'panel.simulate.searchFound': '{op} compares the line typed ("{typed}") with DayNames in order, and DayNames[{day}] ("{dayName}") matches; {name} becomes {right}.',
  'panel.simulate.searchNone': '{op} compares the line typed ("{typed}") with DayNames in order, and none matches; {name} becomes {right}.',
  'panel.freed': 'freed',
  'panel.created': 'new',
  'panel.bytes': 'Bytes',
  'panel.outline': 'Windows on the screen',
  'panel.yes': 'true',
  'panel.no': 'false',
  'panel.nil': 'nil',
  'panel.sign': 'sign',
  'panel.exponent': 'exponent',
  'panel.fraction': 'fraction',
  'panel.unreachable': '{n} nodes reached from no list',
  'panel.heap': 'Heap',
  'panel.nodes': '{n} nodes',
  'panel.position': 'row {row}, column {column}: index {index}',
  'panel.saveRun': 'Save the run',
  'panel.saveKeys': 'Save the keys',
  'panel.copyLink': 'Copy the link',
  'panel.saveLesson': 'Save the lesson',
  'panel.linkTooLong': 'The link would be too long, so the lesson was saved as a file: open it in the files panel or drop it on the page.',
  'panel.lesson': 'Lesson',
  'panel.printSteps': 'Print, a step a page:',
  'panel.printFrom': 'the first step printed',
  'panel.printTo': 'the last step printed',
  'panel.print': 'Print',
  'panel.saveSvg': 'Save the drawing as SVG',
  'panel.printRange': 'The steps to print lie between 1 and {count}, the first not after the last.',
  'panel.printTooMany': 'At most {n} steps print at once.',
  'panel.noteBack': 'Previous note',
  'panel.noteNext': 'Next note',
  'panel.notes': 'Notes on the steps',
  'panel.note': 'Note:',
  'panel.noteFor': 'Note on step {index}:',
  'panel.noteSave': 'Save the note',
  'panel.noteRemove': 'Remove',
  'panel.noteEdit': 'Edit',
  'panel.noteLater': 'Step {index} (not come yet)',
  'panel.noteOf': 'Note {index} / {count}',
  'panel.notesCount': '{n} notes',
  'panel.noteSaved': 'The note on step {index} is saved.',
  'panel.noteRemoved': 'The note on step {index} is removed.',
  'panel.noteTooLong': 'A note is at most {n} characters.',
  'panel.notesTooMany': 'A run takes at most {n} notes.',
  'panel.notesEncoding': 'The link\'s notes are not "step.text" notes of percent-encoded UTF-8, so none was taken; the keys were typed.',
  'panel.lessonBroken': 'The file {name} is no lesson (the JSON of a program, its keys and notes), so it was not opened; the run is unchanged.',
  'panel.lessonProgram': 'The file {name} is a lesson of {program}, so it was not opened here; the run is unchanged.',
  'panel.lessonOpened': 'The lesson {name} is open: {n} notes.',
  'panel.copied': 'The link, on the clipboard:',
  'panel.encoding': 'The link\'s keys are not percent-encoded bytes, so none was typed.',
  'panel.cannotTake': 'The link\'s keys hold one the program cannot take, so none was typed.',
  'panel.legend': 'Legend',
  'panel.freeCell': 'free cell (on the chain from FreeHead)',
  'panel.heldCell': 'held cell (a–e points to it)',
  'panel.otherCell': 'neither',
  'panel.freeLink': 'the free chain\'s Next',
  'panel.leftoverLink': 'a held cell\'s leftover Next',
  'panel.changed': 'changed in this step',
  'panel.chain': 'The free chain',
  'panel.unused': 'Records not in use:',
  'panel.pinned': 'The history of {name}',
  'panel.reading': 'The data structure in words',
  'panel.unpin': 'Unpin',
  'panel.pinChoose': 'Pin (a click pins too):',
  'panel.earlier': 'and {n} earlier changes',
  'panel.unchanged': 'It has not changed so far.',
  'panel.typed': 'The day typed:',
  'panel.found': 'DayNames item {day}',
  'panel.notFound': 'no day',
  'panel.listing': 'Listing:',
  'panel.tally': 'The tally (which value is the commonest):',
  'panel.best': 'the new DefaultValue',
  'panel.address': 'Address calculation:',
  'panel.slot': 'slot {slot}',
  'panel.image': '{name}: Image ⤢, full size',
  'panel.close': 'Close',
  'panel.dequeued': 'taken: {time} (from slot {slot})',
  'panel.enqueued': 'put in: {time} (into slot {slot})',
  'panel.refused': 'the full queue refused {time}',
};

export const tables = { hu, en };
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
