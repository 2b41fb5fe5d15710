// node screenshot.mjs SITE [OUT.png]: the README's picture, filelist listing the
// first page of one of its samples, by default into docs/screens/web-filelist.png.
import { fileURLToPath } from 'node:url';
import { launchChromium, serveFolder } from './browser.mjs';

const [site, out = fileURLToPath(new URL('../../docs/screens/web-filelist.png', import.meta.url))] = process.argv.slice(2);
const server = await serveFolder(site);
const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1200, height: 640 });
  await page.goto(server.url + 'filelist.html');
  await page.waitForSelector('#screen[data-state=waiting]');
  await page.keyboard.type('varosok.txt');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#screen[data-frames="2"][data-state=waiting]');
  // The cursor blinks; stop it where it shows.
  await page.addStyleTag({ content: '#cursor { animation: none !important; }' });
  await page.screenshot({ path: out });
} finally {
  await browser.close();
  server.close();
}
