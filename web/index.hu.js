// The list of programs' words in Hungarian: the index.* keys of the pages'
// one table of words (texts.js), which the list's page adds to it.
export default {
  'index.title': 'Nyolc oktatóprogram szöveges konzolon',
  'index.intro': 'Mindegyik a saját oldalán fut, egy 80×25-ös színes szöveges konzolon, mint egy terminálon; semmit sem kell telepíteni.',
  'index.note': 'A programok magyarul írnak. Gépeljen a saját billentyűzetén; érintőképernyőn koppintson a képernyőre a billentyűzetért, és használja az alatta lévő gombokat.',
  'index.fontLicence': 'A betűtípus (DejaVu Sans Mono) licence',
  'index.embed': 'Tanároknak: egy program beágyazása kurzusoldalba',
};
