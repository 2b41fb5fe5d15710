import { launchChromium } from './browser.mjs';
const browser = await launchChromium();
for (const file of process.argv.slice(2)) {
  const page = await browser.newPage();
  page.on('pageerror', e => console.log(file, 'pageerror:', e.message));
  page.on('console', m => console.log(file, 'console:', m.text()));
  await page.setViewport({ width: 1440, height: 900 });
  await page.goto('file://' + file + '#3');
  await new Promise(r => setTimeout(r, 800));
  console.log(file, await page.evaluate(() => { const p = document.getElementById('structure'); return [p.dataset.step, p.dataset.steps, document.getElementById('step-label')?.textContent, document.querySelectorAll('#structure-view svg, #structure-view .sp-window').length]; }));
  await page.screenshot({ path: file.replace('.html', '.png') });
}
await browser.close();
