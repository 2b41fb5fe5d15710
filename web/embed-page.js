// embed.html: the code a teacher pastes into a course page to show a program
// there (NAME.html?embed), with the choices it takes, a preview of it and the
// messages the preview sends.
import { language, onLanguageChange } from './texts.js';

const TEXTS = {
  hu: {
    title: 'Program beágyazása kurzusoldalba',
    intro: 'Az alábbi kódot egy kurzusoldal (például a Moodle egy oldala vagy címkéje) HTML-szerkesztőjébe illesztve a program az oldalon fut: csak a képernyője és, ha kéri, mellette vagy alatta a program adatszerkezete, fejléc, súgó és más oldalakra mutató hivatkozás nélkül. A keret magasságát a program üzenetei szerint a kód mellé tett kis szkript állítja.',
    program: 'Program', panel: 'Az adatszerkezet is látszik', parent: 'A kurzusoldal webhelye',
    parentHint: 'A kurzusoldal eredete (séma és gép, például https://moodle.iskola.hu): a program csak ennek küld üzenetet. Üresen hagyva bármely őt keretben mutató oldalnak küld, de a billentyűket soha.',
    keys: 'A billentyűk is mennek az üzenetekben',
    keysHint: 'A lépés- és végüzenetekben a tanuló eddig leütött billentyűi is (ahogy egy #keys= hivatkozás őrzi őket); csak megadott webhely esetén.',
    language: 'Az oldalak nyelve', languageVisitor: 'a látogatóé', height: 'A keret magassága (px)',
    resize: 'A keret magassága kövesse a tartalmat',
    codeHeading: 'A beillesztendő kód', copy: 'Kód másolása', copied: 'A kód a vágólapon.', copyFailed: 'A böngésző nem engedte a vágólapra írást; jelölje ki és másolja a kódot.',
    format: 'Az üzenetek: {type: "textconsole", event, program, …}; event: "ready" (az első képernyő), "height" ({height}: a szükséges magasság), "step" ({frames, taken}: a program egy képernyőt mutat és vár), "end" ({status, frames, taken}), "score" ({right, asked}: a Jósolj előre vagy a Csináld te! pontszáma). A leírás a README-ben van.',
    previewHeading: 'Előnézet', messagesHeading: 'Az előnézet üzenetei',
    messagesHere: 'Az előnézet ennek az oldalnak küld üzeneteket, ha nincs megadva webhely, vagy ha ennek az oldalnak a webhelye az.',
    messagesElsewhere: origin => `Az előnézet üzeneteit a böngésző csak a ${origin} webhelynek adja át, ennek az oldalnak nem.`,
    badOrigin: 'Ez nem webhely: adja meg így: https://moodle.iskola.hu',
    usedOrigin: origin => `A kód a webhely eredetét használja: ${origin}`,
  },
  en: {
    title: 'Embedding a program in a course page',
    intro: 'Pasted into a course page\'s HTML editor (a Moodle page or label, say), the code below runs the program in that page: only its screen and, if asked, the program\'s data structure beside or under it, with no header, help or links away. The small script that comes with it sets the frame\'s height from the program\'s messages.',
    program: 'Program', panel: 'Show the data structure too', parent: 'The course page\'s site',
    parentHint: 'The course page\'s origin (scheme and host, such as https://moodle.example.org): the program sends its messages to it alone. Left empty, it sends them to any page that frames it, but never the keys.',
    keys: 'Send the keys in the messages',
    keysHint: 'The step and end messages then carry the keys the student has typed so far (as a #keys= link holds them); only with a site named.',
    language: 'The pages\' language', languageVisitor: 'the visitor\'s', height: 'The frame\'s height (px)',
    resize: 'The frame\'s height follows its content',
    codeHeading: 'The code to paste', copy: 'Copy the code', copied: 'The code is on the clipboard.', copyFailed: 'The browser did not allow writing to the clipboard; select the code and copy it.',
    format: 'The messages: {type: "textconsole", event, program, …}; event: "ready" (the first screen), "height" ({height}: the height needed), "step" ({frames, taken}: the program shows a screen and waits), "end" ({status, frames, taken}), "score" ({right, asked}: the score of Predict or Do it yourself!). The README describes them.',
    previewHeading: 'Preview', messagesHeading: 'The preview\'s messages',
    messagesHere: 'The preview sends its messages to this page when no site is named, or when the site named is this page\'s.',
    messagesElsewhere: origin => `The browser hands the preview's messages only to ${origin}, not to this page.`,
    badOrigin: 'That is not a site: give it as https://moodle.example.org',
    usedOrigin: origin => `The code uses the site's origin: ${origin}`,
  },
};
let T = TEXTS[language] ?? TEXTS.hu;

const $ = id => document.getElementById(id);
const fields = ['program', 'panel', 'parent', 'keys', 'language', 'height', 'resize'];
const code = $('code'), preview = $('preview'), messages = $('messages');

function applyTexts() {
  document.documentElement.lang = language;
  for (const element of document.querySelectorAll('[data-e]')) element.textContent = T[element.dataset.e];
  for (const element of document.querySelectorAll('[data-e-label]')) element.setAttribute('aria-label', T[element.dataset.eLabel]);
  for (const element of document.querySelectorAll('[data-e-title]')) element.title = T[element.dataset.eTitle];
}

// The origin of what the teacher typed (a whole address gives its origin), '' for
// nothing, null for what is no site.
function originOf(text) {
  text = text.trim();
  if (text === '') return '';
  try {
    const url = new URL(text);
    return ['http:', 'https:'].includes(url.protocol) ? url.origin : null;
  } catch {
    return null;
  }
}

const escape = text => text.replaceAll('&', '&amp;').replaceAll('"', '&quot;').replaceAll('<', '&lt;');

// The code, and the preview where asked (not at every character typed).
function write(withPreview = true) {
  const program = $('program').value;
  const parent = originOf($('parent').value);
  $('keys').disabled = !parent;
  const hint = $('parent-hint');
  hint.textContent = parent === null ? T.badOrigin : parent && parent !== $('parent').value.trim() ? T.usedOrigin(parent) : T.parentHint;
  const search = ['embed'];
  if ($('panel').checked) search.push('panel');
  if (parent) search.push('parent=' + encodeURIComponent(parent));
  if (parent && $('keys').checked) search.push('keys');
  if ($('language').value) search.push('lang=' + $('language').value);
  const address = new URL(`${program}.html?${search.join('&')}`, location.href).href;
  const height = Math.max(200, Math.min(3000, Number($('height').value) || 620));
  const site = location.origin;
  let text = `<iframe src="${escape(address)}" title="${escape(program)}" allow="fullscreen; clipboard-write"\n` +
             `        style="display: block; width: 100%; height: ${height}px; border: 0"></iframe>`;
  if ($('resize').checked) {
    text += '\n<script>\n' +
      '  // The frame as tall as the program\'s page says it needs.\n' +
      '  addEventListener(\'message\', event => {\n' +
      `    if (event.origin !== ${JSON.stringify(site)} || event.data?.type !== 'textconsole' || event.data.event !== 'height') return;\n` +
      '    for (const frame of document.querySelectorAll(\'iframe\')) {\n' +
      '      if (frame.contentWindow === event.source) frame.style.height = event.data.height + \'px\';\n' +
      '    }\n' +
      '  });\n' +
      '</script>';
  }
  code.value = text;
  if (withPreview && preview.dataset.address !== address) {
    preview.dataset.address = address;
    preview.src = address;
    messages.replaceChildren();
  }
  preview.style.height = `${height}px`;
  $('messages-note').textContent = !parent || parent === location.origin ? T.messagesHere : T.messagesElsewhere(parent);
}

addEventListener('message', event => {
  if (event.source !== preview.contentWindow || event.data?.type !== 'textconsole') return;
  if (event.data.event === 'height' && $('resize').checked) preview.style.height = `${event.data.height}px`;
  const item = document.createElement('li');
  item.textContent = JSON.stringify(event.data);
  messages.append(item);
  while (messages.children.length > 50) messages.firstElementChild.remove();
});

$('copy-code').addEventListener('click', async () => {
  try {
    await navigator.clipboard.writeText(code.value);
    $('copy-status').textContent = T.copied;
  } catch {
    code.select();
    $('copy-status').textContent = T.copyFailed;
  }
});

for (const id of fields) {
  $(id).addEventListener('input', () => write(false));
  $(id).addEventListener('change', () => write());
}
onLanguageChange(chosen => {
  T = TEXTS[chosen] ?? TEXTS.hu;
  applyTexts();
  write();
});
applyTexts();
// The choices have the focus before the preview comes: a frame of the same
// site would take it with its key box otherwise, and scroll the page to it.
$('program').focus();
write();
