// node draw-icons.mjs SITE: draws the site's icons (web/icons/) in the
// console's look with the site's own font: a blue window with a double frame
// on the black screen, a prompt and the console's underline cursor. Run again
// after changing the picture; the icons are kept in the repository.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchChromium, serveFolder } from '../test/browser.mjs';

const [site] = process.argv.slice(2);
if (!site) {
  console.error('usage: node draw-icons.mjs SITE');
  process.exit(2);
}

// Six cells by three rows; a maskable icon keeps it inside the middle 80 %.
const picture = (size, margin, font = Math.floor((size * (1 - 2 * margin)) / (6 * 0.60205))) => `<!doctype html><style>
@font-face { font-family: c; src: url(font/console852.woff2); }
html, body { margin: 0; background: #000; }
div { width: ${size}px; height: ${size}px; display: grid; place-content: center; }
pre { margin: 0; font: ${font}px/${Math.round(font * 1.18799)}px c; color: #fff; background: #00a; }
b { color: #ff5; font-weight: normal; } i { font-style: normal; color: #aaa; }
</style><div><pre>╔════╗
║<b>C&gt;</b><i>_</i> ║
╚════╝</pre></div>`;

const server = await serveFolder(site);
const browser = await launchChromium();
try {
  const page = await browser.newPage();
  for (const [name, size, margin] of [['icon-192.png', 192, 0.06], ['icon-512.png', 512, 0.06], ['maskable-512.png', 512, 0.16]]) {
    writeFileSync(join(site, 'icon.html'), picture(size, margin));
    await page.setViewport({ width: size, height: size });
    await page.goto(server.url + 'icon.html');
    await page.evaluate(() => document.fonts.ready);
    writeFileSync(new URL(`../icons/${name}`, import.meta.url), await page.screenshot({ clip: { x: 0, y: 0, width: size, height: size } }));
  }
} finally {
  await browser.close();
  server.close();
}
