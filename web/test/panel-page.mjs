// A page of the site's origin that holds only the structure panel: its
// modules and every program's layout imported from the site, and
// window.StructurePanel.create(container, {program, ...}) making a panel with
// that program's layout, speaking either language, for the tests and the benchmark to feed made-up steps.
import { readFileSync } from 'node:fs';

// The programs, as programs.tsv lists them: each has a layout of its own.
export const PROGRAMS_WITH_LAYOUTS = readFileSync(new URL('../../programs.tsv', import.meta.url), 'utf8').split('\n')
  .filter(line => line).map(line => line.split('\t')[0]);

// page: a new page; server: the site's (serveFolder); body: the page's body;
// style: its stylesheets' text; lang: its language.
export async function panelPage(page, server, { body, style = '', lang = 'hu' }) {
  // Any file of the site gives the page its origin; the content is then ours.
  await page.goto(server.url + 'manifest.webmanifest');
  await page.setContent(`<!doctype html><html lang="${lang}"><head><style>${style}</style></head><body>${body}</body></html>`);
  await page.evaluate(async programs => {
    const { create } = await import('/panel/panel.js');
    // Both languages' words, for a panel made to speak either.
    await (await import('/texts.js')).loadLanguage('en');
    const layouts = {};
    for (const program of programs) layouts[program] = (await import(`/${program}/layout.js`)).default;
    window.StructurePanel = { create: (container, options) => create(container, { ...options, layout: layouts[options.program] }) };
  }, PROGRAMS_WITH_LAYOUTS);
  return page;
}
