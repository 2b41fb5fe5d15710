// The list of programs' words in English: the index.* keys of the pages'
// one table of words (texts.js), which the list's page adds to it.
export default {
  'index.title': 'Eight text-console teaching programs',
  'index.intro': 'Each runs in its page on an 80×25 colour text console, as on a terminal; nothing to install.',
  'index.note': 'The programs speak Hungarian. Type on your own keyboard; on a touch screen, tap the screen for the keyboard and use the keys below it.',
  'index.fontLicence': 'The font\'s (DejaVu Sans Mono) licence',
  'index.embed': 'For teachers: embedding a program in a course page',
};
