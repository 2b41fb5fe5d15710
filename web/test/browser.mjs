// What the page tests and the benchmark share: the site's server and a headless
// Chromium to open its pages in.
import { accessSync, constants, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { wasmModule } from '../tools/wasm-module.mjs';

export { serveFolder } from '../tools/serve.mjs';

// Debian's chromium, or the one the CHROMIUM setting names.
export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const folder of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      try {
        accessSync(join(folder, name), constants.X_OK);
        return join(folder, name);
      } catch {}
    }
  }
  return null;
}

export async function launchChromium() {
  const executablePath = chromiumPath();
  if (!executablePath) throw new Error('no chromium on PATH; install Debian\'s chromium or set CHROMIUM');
  const profile = mkdtempSync(join(tmpdir(), 'console-pages-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath, args, headless: true, userDataDir: profile });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// The terminal tests' probe, which the site leaves out: its page is weekdays'
// with the probe's name, its files come from the modules emscripten built in
// bin, the WebAssembly as the site's build puts it in a module.
export function probeResponse(site, bin, path) {
  if (path === '/probe.html') {
    return { contentType: 'text/html', body: readFileSync(join(site, 'weekdays.html'), 'utf8')
      .replace(/ data-layout="[^"]*"/, '').replaceAll('weekdays', 'web_probe') };
  }
  if (path === '/web_probe.wasm.js') {
    return { contentType: 'text/javascript', body: wasmModule(readFileSync(join(bin, 'web_probe.wasm'))) };
  }
  if (path === '/web_probe.js') return { contentType: 'text/javascript', body: readFileSync(join(bin, 'web_probe.js')) };
  return null;
}
