// The three engines students' browsers run on, each launched fresh for a test:
// Chromium (Debian's chromium, puppeteer-core over its DevTools protocol),
// Firefox (Debian's firefox-esr, puppeteer-core over WebDriver BiDi) and
// WebKit, Safari's engine (Debian's WebKitWebDriver and MiniBrowser on a
// virtual display, classic WebDriver through webdriver.mjs). All three answer
// the same few calls: newPage, close, and on a page goto, evaluate, $eval,
// $$eval, waitForFunction, waitForSelector, click, focus, keyboard and mouse.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromiumPath } from './browser.mjs';
import { onPath, webkitMissing } from './webdriver.mjs';

export const ENGINES = ['chromium', 'firefox', 'webkit'];

// Debian's firefox-esr, or the one the FIREFOX setting names.
function firefoxPath() {
  return process.env.FIREFOX ?? onPath('firefox-esr') ?? onPath('firefox');
}

// Why the engine cannot run here, or null.
export function engineMissing(engine) {
  if (engine === 'chromium') return chromiumPath() ? null : 'no chromium on PATH (Debian\'s chromium)';
  if (engine === 'firefox') return firefoxPath() ? null : 'no firefox-esr on PATH (Debian\'s firefox-esr)';
  if (engine === 'webkit') return webkitMissing();
  return `no engine called ${engine}`;
}

async function launchFirefox() {
  const { default: puppeteer } = await import('puppeteer-core');
  const profile = mkdtempSync(join(tmpdir(), 'console-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox', protocol: 'webDriverBiDi', executablePath: firefoxPath(), headless: true, userDataDir: profile,
    extraPrefsFirefox: {
      // A page in the background runs on at full speed, as the one in front.
      'dom.min_background_timeout_value': 0,
      'dom.timeout.enable_budget_timer_throttling': false,
      'browser.startup.homepage_override.mstone': 'ignore',
    },
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

export async function launchEngine(engine) {
  const why = engineMissing(engine);
  if (why) throw new Error(why);
  if (engine === 'chromium') return (await import('./browser.mjs')).launchChromium();
  if (engine === 'firefox') return launchFirefox();
  return (await import('./webdriver.mjs')).launchWebKit();
}
