// What the page tests need before they start: the site built, with the file a
// test looks for first, and puppeteer-core installed in web/. Where either is
// missing a test is left out with status 77, which CTest counts as skipped;
// ./run test sets up both. Nothing here loads puppeteer, so that a test can
// ask before it does.
import { existsSync } from 'node:fs';
import { join } from 'node:path';

const SKIPPED = 77;

export function exitUnlessSetUp(site, file) {
  if (!existsSync(join(site, file))) {
    console.log(`No site in ${site}: ./run test or ./run web build builds it`);
    process.exit(SKIPPED);
  }
  if (!existsSync(new URL('../node_modules/puppeteer-core', import.meta.url))) {
    console.log('puppeteer-core is not installed in web/: ./run test installs it');
    process.exit(SKIPPED);
  }
}
