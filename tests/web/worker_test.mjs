// The program in the page's worker, in headless Chromium or Firefox ESR: a key typed while a
// search of the shelf goes on is the program's at its next look, however long the search would
// take; Q or Esc then gives the search up and the shelf is back at once, another key is kept for
// the finished results; the first page of results shows while the search goes on, saying
// "Searching..."; a ZIP that expands beyond its budget beside a good issue is named on the shelf
// as the program names it. The test holds each of the program's yields (window.vortlen.hold) and
// releases them one by one, so that it knows where the program is: nothing depends on timing.
//   node worker_test.mjs BUILD_DIR SOURCE_DIR SITE_DIR [chromium|firefox]
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import {
  checks, launchBrowser, openFolder, openPage, screenOf, serve, settle, shot, typeKeys,
} from './web_session.mjs';

const [build, source, site] = process.argv.slice(2, 5).map((path) => resolve(path));
const kind = process.argv[5] ?? 'chromium';
const issue = join(source, 'samples', 'issue');
const work = mkdtempSync(join(tmpdir(), 'vortlen-worker-test-'));
const { check, finish } = checks(`${kind} (worker)`);

const served = join(work, 'site');
cpSync(site, served, { recursive: true });
execFileSync('python3', [join(source, 'tests', 'web', 'make_shelf.py'), issue,
  join(source, 'samples', 'issue12.dsk'), served]);
const shelfZip = join(served, 'shelf.zip');

// A good issue beside a ZIP of a few kilobytes that expands to 17 GiB three archives deep.
const bombed = join(work, 'bombed');
cpSync(issue, join(bombed, 'good'), { recursive: true });
execFileSync('python3', [join(source, 'tests', 'e2e', 'lib', 'make_bomb.py'),
  join(bombed, 'bomb.zip')]);

const server = await serve(served);
const browser = await launchBrowser(kind);

const newPage = (path) => openPage(browser, server.url + path, check, 900);

// The screen and its text as the page shows them, against vortlen-shot's for `keys`.
async function expectScreen(page, what, path, keys) {
  const expected = shot(build, path, keys);
  await settle(page);
  const bits = await screenOf(page);
  const text = await page.evaluate(() => window.vortlen.text());
  check(`${what} (keys "${keys}")`,
    Buffer.compare(bits, Buffer.from(expected.bits)) === 0 && text === expected.text,
    `the page shows:\n${text}\nvortlen-shot:\n${expected.text}`);
  return expected;
}

// Resolves once the program is at a held yield or waits for a key (or has ended).
async function nextStop(page) {
  await page.waitForFunction(() => window.vortlen.held().held ||
      /^(waiting|ended)/.test(window.vortlen.status()), { timeout: 60000, polling: 'raf' });
  return page.evaluate(() => ({ ...window.vortlen.held(), status: window.vortlen.status(),
    text: window.vortlen.text() }));
}

// --- A key typed while the search of the shelf goes on ------------------------------------------
// The search is of "the" in the shelf's five issues, 122 lines each: its first page is known
// after the first issue, and the program looks at its keys after each issue searched.
for (const [what, key, after] of [
  ['Q', 'q', 'fthe\rq'],
  ['Esc', '\\e', 'fthe\rq'],
  ['N', 'n', 'fthe\rn']]) {
  const page = await newPage('index.html?issue=shelf.zip');
  await page.waitForFunction(() => window.vortlen.status() !== 'idle', { timeout: 20000 });
  await settle(page);
  await typeKeys(page, 'fthe');
  await settle(page);
  await page.evaluate(() => window.vortlen.hold(true));
  await typeKeys(page, '\\r');
  let stop = await nextStop(page);
  // Released yield by yield until the first page of results shows while the search goes on.
  while (stop.held && !stop.text.includes('Searching...')) {
    await page.evaluate(() => window.vortlen.release());
    stop = await nextStop(page);
  }
  check(`${what} during the search: the first page shows while it goes on, saying so`,
    stop.held && /Searching\.\.\. \d+ lines in \d issues? so far for "the"/.test(stop.text),
    `${stop.status}:\n${stop.text}`);
  const holdsBefore = stop.holds;
  await typeKeys(page, key);
  await page.evaluate(() => window.vortlen.release());
  if (key === 'n') {
    // Kept for the results, which show once the search has ended.
    await page.evaluate(() => window.vortlen.hold(false));
    await expectScreen(page, 'N typed during the search: the finished results\' second page',
      shelfZip, after);
  } else {
    stop = await nextStop(page);
    check(`${what} during the search is taken at the program's next look at its keys, and the ` +
      'search is given up', stop.status === 'waiting' && stop.holds === holdsBefore,
      `${stop.status}, ${stop.holds - holdsBefore} yields more`);
    await expectScreen(page, `${what} during the search: the shelf`, shelfZip, after);
  }
  await page.close();
}

// --- A ZIP bomb beside a good issue --------------------------------------------------------------
{
  const page = await newPage('index.html');
  await openFolder(page, bombed);
  const shelf = await expectScreen(page, 'a ZIP bomb beside a good issue: the shelf', bombed, '');
  check('a ZIP bomb beside a good issue: the good issue listed, the bomb counted',
    shelf.text.includes('1 issue on the shelf, page 1 of 1, 1 file could not be read'), shelf.text);
  await typeKeys(page, 'e');
  const named = await expectScreen(page, 'a ZIP bomb beside a good issue: E', bombed, 'e');
  check('a ZIP bomb beside a good issue: E names the bomb',
    named.text.includes('bomb.zip') && named.text.includes('expands beyond'), named.text);
  await page.close();
}

await browser.close();
server.stop();
rmSync(work, { recursive: true, force: true });
finish();
