// The page's address names the screen shown: each kind of screen reached by keys names itself in
// the fragment, and a page opened at that address shows the very screen vortlen-shot shows for
// the same keys; Back and Forward over a walk of screens show each screen again; an address that
// names no screen here, or that cannot be read, shows the nearest screen and a line saying so;
// "Copy link" copies the address of the screen shown.
//   node address_test.mjs BUILD_DIR SOURCE_DIR SITE_DIR [chromium|firefox]
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import {
  launchBrowser, openPage, screenOf, serve, settle, shot, typeKeys,
} from './web_session.mjs';

const [build, source, site] = process.argv.slice(2, 5).map((path) => resolve(path));
const kind = process.argv[5] ?? 'chromium';
const work = mkdtempSync(join(tmpdir(), 'vortlen-address-test-'));
let passed = 0;
let failed = 0;

function check(what, ok, detail = '') {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    console.log(`FAIL: ${kind}: ${what}${detail ? `: ${detail}` : ''}`);
  }
}

for (const event of ['uncaughtException', 'unhandledRejection']) {
  process.on(event, (error) => {
    console.log(`FAIL: ${kind}: the test stopped: ${error?.stack ?? error}`);
    process.exit(1);
  });
}

// The site, with the sample issue and a shelf of five issues beside it.
const served = join(work, 'site');
cpSync(site, served, { recursive: true });
cpSync(join(source, 'samples', 'issue12.zip'), join(served, 'issue12.zip'));
execFileSync('python3', [join(source, 'tests', 'web', 'make_shelf.py'),
  join(source, 'samples', 'issue'), join(source, 'samples', 'issue12.dsk'), served]);
const issues = { 'shelf.zip': join(served, 'shelf.zip'), 'issue12.zip': join(served, 'issue12.zip') };

const server = await serve(served);
const browser = await launchBrowser(kind);
if (kind === 'chromium') {
  await browser.defaultBrowserContext().overridePermissions(server.url.replace(/\/$/, ''),
    ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
}

const newPage = (path) => openPage(browser, server.url + path, check);

const fragment = (page) => page.evaluate(() => location.hash.replace(/^#/, ''));
const note = (page) => page.evaluate(() => document.getElementById('address-note').textContent);

// Waits until the program has reached the address asked of it and waits for a key there.
async function reached(page) {
  await page.waitForFunction(() => window.vortlen.address().asked === null &&
      window.vortlen.address().shown !== null && /^waiting/.test(window.vortlen.status()),
  { timeout: 30000, polling: 'raf' });
  return settle(page);
}

// Whether the page shows what vortlen-shot shows for `keys` on `issue`.
async function showsShot(page, issue, keys) {
  const expected = shot(build, issues[issue], keys);
  const screen = await screenOf(page);
  const text = await page.evaluate(() => document.getElementById('screen-text').textContent);
  return Buffer.compare(screen, expected.bits) === 0 && text === expected.text;
}

// --- Every kind of address, reached by keys and opened again ---------------------------------
const kinds = [
  ['the shelf', 'shelf.zip', '', 'shelf=1'],
  ['the shelf\'s help', 'shelf.zip', 'h', 'shelf=1&help'],
  ['an issue on the shelf (its title)', 'shelf.zip', 's3\r', 'shelf=1&issue=club.zip/inner.zip'],
  ['an issue\'s index page', 'shelf.zip', 's2\r n', 'shelf=1&issue=1984/issue12&index=2'],
  ['an entry and its page', 'shelf.zip', 's2\r s3\r  ',
    'shelf=1&issue=1984/issue12&index=1&at=TIPS/DOC:41'],
  ['a picture', 'shelf.zip', 's2\r s6\r', 'shelf=1&issue=1984/issue12&index=1&picture=DESK/HR'],
  ['the results for a query and their page', 'shelf.zip', 'fbasic\rn',
    'shelf=1&find=basic&results=2'],
  ['the issues with lines', 'shelf.zip', 'ftells basic\ri',
    'shelf=1&find=tells%20basic&issues=1'],
  ['a hit', 'shelf.zip', 'fbasic\rs2\r', 'shelf=1&find=basic&results=1&hit=2&at=HELLO/TXT:1'],
  ['a hit\'s next page', 'shelf.zip', 'fbasic\rns22\r ',
    'shelf=1&find=basic&results=2&hit=22&at=TIPS/DOC:21'],
  ['the index page of an issue alone', 'issue12.zip', ' n', 'index=2'],
  ['an entry\'s page of an issue alone', 'issue12.zip', ' ns3\r ', 'index=2&at=TIPS/DOC:21'],
];
for (const [what, issue, keys, address] of kinds) {
  const walked = await newPage(`index.html?issue=${issue}`);
  await reached(walked);
  await typeKeys(walked, keys);
  await settle(walked);
  check(`${what}: the keys "${keys}" name it`, await fragment(walked) === address,
    await fragment(walked));
  await walked.close();

  const opened = await newPage(`index.html?issue=${issue}#${address}`);
  await reached(opened);
  check(`${what}: #${address} shows vortlen-shot's screen for "${keys}"`,
    await showsShot(opened, issue, keys));
  check(`${what}: #${address} stays`, await fragment(opened) === address, await fragment(opened));
  check(`${what}: no note`, await note(opened) === '', await note(opened));
  await opened.close();
}

// --- Back and Forward over a walk of screens --------------------------------------------------
{
  const page = await newPage('index.html?issue=shelf.zip');
  await reached(page);
  const walk = ['', 's2\r', ' ', 'n', 's3\r', ' ', 'q', 'q', 'fbasic\r', 's2\r'];
  const seen = [];
  let keys = '';
  for (const more of walk) {
    await typeKeys(page, more);
    await settle(page);
    keys += more;
    seen.push({ keys, address: await fragment(page) });
  }
  const walked = await page.evaluate(() => history.length);
  const travel = async (direction, index) => {
    await page.evaluate((d) => (d < 0 ? history.back() : history.forward()), direction);
    await page.waitForFunction((want) => location.hash.replace(/^#/, '') === want,
      { timeout: 30000 }, seen[index].address);
    await reached(page);
    const { keys: wanted, address } = seen[index];
    check(`${direction < 0 ? 'Back' : 'Forward'} to #${address}: vortlen-shot's screen for "${wanted}"`,
      await showsShot(page, 'shelf.zip', wanted));
  };
  for (let i = seen.length - 2; i >= 0; --i) await travel(-1, i);
  for (let i = 1; i < seen.length; ++i) await travel(+1, i);
  // Keys after Back make a new step in place of the steps after it.
  for (let i = seen.length - 2; i >= 6; --i) await travel(-1, i);
  await typeKeys(page, 'p');
  await settle(page);
  check('keys after Back: a screen of its own', await fragment(page) ===
      'shelf=1&issue=1984/issue12&index=1', await fragment(page));
  check('keys after Back: the steps after it are gone',
    await page.evaluate(() => history.length) === walked - (seen.length - 1 - 6) + 1);
  await page.close();
}

// --- Addresses that name no screen here, or that cannot be read -------------------------------
const stale = [
  ['an issue no longer on the shelf', 'shelf.zip', 'shelf=1&issue=1984/issue99&index=1', '',
    'shelf=1', 'issue=1984/issue99'],
  ['an entry no longer in the issue', 'shelf.zip',
    'shelf=1&issue=1984/issue12&index=1&at=GONE/TXT:1', 's2\r ', 'shelf=1&issue=1984/issue12&index=1',
    'at=GONE/TXT:1'],
  ['a line past an article\'s end', 'issue12.zip', 'index=1&at=HELLO/TXT:900', ' ', 'index=1',
    'at=HELLO/TXT:900'],
  ['a result that is not there', 'shelf.zip', 'shelf=1&find=basic&results=1&hit=999', 'fbasic\r',
    'shelf=1&find=basic&results=1', 'hit=999'],
  ['an address that cannot be read', 'issue12.zip', 'index=2&at=TIPS', ' n', 'index=2',
    '"at=TIPS"'],
  ['a shelf\'s address for an issue alone', 'issue12.zip', 'shelf=3', ' ', 'index=1', 'shelf=3'],
];
for (const [what, issue, address, nearestKeys, nearestAddress, named] of stale) {
  const page = await newPage(`index.html?issue=${issue}#${address}`);
  await reached(page);
  check(`${what}: the nearest screen`, await showsShot(page, issue, nearestKeys));
  check(`${what}: the address is the nearest screen's`, await fragment(page) === nearestAddress,
    await fragment(page));
  const said = await note(page);
  check(`${what}: one line says so`, said.includes(named) && !said.includes('\n'), said);
  // The next screen has no such line.
  await typeKeys(page, nearestKeys === '' ? 'h' : 'n');
  await settle(page);
  check(`${what}: the line goes with the next screen`, await note(page) === '', await note(page));
  await page.close();
}

// --- Copy link -------------------------------------------------------------------------------
{
  const page = await newPage('index.html?issue=shelf.zip#shelf=1&issue=1984/issue12&index=2');
  await reached(page);
  await page.click('#copy-link');
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  check('Copy link copies the address of the screen shown',
    copied === `${server.url}index.html?issue=shelf.zip#shelf=1&issue=1984/issue12&index=2`, copied);
  await page.close();
}

await browser.close();
server.stop();
rmSync(work, { recursive: true, force: true });
console.log(`${kind}: ${passed} passed, ${failed} failed (addresses)`);
process.exit(failed === 0 ? 0 : 1);
