// The reader in a web page, in headless Chromium: for the sample issue's title, both index
// pages, every page of every article, the picture, a wrong number and a fatal error, the page's
// screen (window.vortlen.screen()), the canvas's pixels and the text for screen readers are
// vortlen-shot's --pbm and --text for the same keys, typed on the page's keyboard; the canvas
// is drawn at the window's crisp scale; an issue opens from a folder, a ZIP (of the issue's
// folder, or of a disk image) and a disk image, picked, dropped or served beside the page;
// damaged and unsafe archives are refused with a message; a folder or a ZIP of several issues
// opens the shelf, whose issues and search are vortlen-shot's too; the text layer over the
// canvas, selected whole or with the mouse, is --text's, cell over cell; after one visit the
// page and the sample open with the server gone, and a new build is served on the visit after
// it; the page can be installed (Chromium); the bell sounds, "Copy
// text" copies, the focus can leave the screen and come back.
//   node web_test.mjs BUILD_DIR SOURCE_DIR SITE_DIR [chromium|firefox]
// Firefox is driven over WebDriver BiDi, which has no drag and drop of files and gives a file
// input no folder: the drop zone and the folder picker are tested in Chromium only. Headless
// Firefox here has no sound output, where its AudioContext never starts: the bell is heard in
// Chromium only.
import { execFileSync, spawnSync } from 'node:child_process';
import {
  cpSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, utimesSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import {
  canvasBits, checks, decodePng, launchBrowser, memoryRise, screenOf, serve, settle, shot,
  typeKeys,
} from './web_session.mjs';

const [build, source, site] = process.argv.slice(2, 5).map((path) => resolve(path));
const kind = process.argv[5] ?? 'chromium';
const issue = join(source, 'samples', 'issue');
const work = mkdtempSync(join(tmpdir(), 'vortlen-web-test-'));
const { check, finish } = checks(kind);

// The folder served: the site, with the issues the tests open by ?issue= beside it.
const served = join(work, 'site');
cpSync(site, served, { recursive: true });
for (const sample of ['issue12.zip', 'issue12.dsk']) {
  const path = join(source, 'samples', sample);
  if (existsSync(path)) cpSync(path, join(served, sample));
}
execFileSync('python3', ['-c', `
import sys, zipfile, os
issue, out = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(os.path.join(out, 'made.zip'), 'w', zipfile.ZIP_DEFLATED) as z:
    for name in sorted(os.listdir(issue)):
        z.write(os.path.join(issue, name), 'issue12/' + name)
dsk = os.path.join(os.path.dirname(issue), 'issue12.dsk')
if os.path.exists(dsk):
    with zipfile.ZipFile(os.path.join(out, 'image.zip'), 'w', zipfile.ZIP_DEFLATED) as z:
        z.write(dsk, 'issue12.dsk')
with zipfile.ZipFile(os.path.join(out, 'escape.zip'), 'w') as z:
    z.writestr('../INDEX.DOC', 'Outside\\r')
data = bytearray(open(os.path.join(out, 'made.zip'), 'rb').read())
with zipfile.ZipFile(os.path.join(out, 'stored.zip'), 'w', zipfile.ZIP_STORED) as z:
    z.writestr('INDEX.DOC', 'A damaged archive\\r')
damaged = bytearray(open(os.path.join(out, 'stored.zip'), 'rb').read())
damaged[damaged.index(b'damaged archive')] ^= 0x20
open(os.path.join(out, 'damaged.zip'), 'wb').write(damaged)
`, issue, served]);
execFileSync('python3', [join(source, 'tests', 'web', 'make_archives.py'), issue, served]);
execFileSync('python3', [join(source, 'tests', 'web', 'make_shelf.py'), issue,
  join(source, 'samples', 'issue12.dsk'), served]);

const server = await serve(served);
const browser = await launchBrowser(kind);
if (kind === 'chromium') {
  await browser.defaultBrowserContext().overridePermissions(server.url.replace(/\/$/, ''),
    ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
}

function bitsEqual(a, b) { return Buffer.compare(Buffer.from(a), Buffer.from(b)) === 0; }

// A new page at `path` of the site (null: none yet), watching for failed requests and script
// errors.
async function newPage(path, width = 1920, height = 1080) {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  // Every tone the page starts, as its oscillator's options.
  await page.evaluateOnNewDocument(() => {
    window.testTones = [];
    const Oscillator = window.OscillatorNode;
    window.OscillatorNode = class extends Oscillator {
      constructor(context, options) {
        super(context, options);
        window.testTones.push(options);
      }
    };
  });
  page.on('pageerror', (error) => check(`no script error on ${path}`, false, error.message));
  // The page keeps to its own content security policy: nothing it does is refused.
  page.on('console', (message) => {
    if (/Content.Security.Policy/i.test(message.text())) {
      check(`no content security policy violation on ${path}`, false, message.text());
    }
  });
  page.on('requestfailed', (request) => check(`request ${request.url()}`, false,
    request.failure()?.errorText));
  page.on('response', (response) => {
    if (response.status() >= 400) check(`request ${response.url()}`, false, response.status());
  });
  if (path !== null) await page.goto(server.url + path, { waitUntil: 'load' });
  return page;
}

// The text of the layer over the canvas, all of it selected as a user would select it.
function layerSelection(page) {
  return page.evaluate(() => {
    const layer = document.getElementById('screen-layer');
    const range = document.createRange();
    range.selectNodeContents(layer);
    const selection = getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
    const text = layer.hidden ? null : selection.toString();
    selection.removeAllRanges();
    return text;
  });
}

// The text layer lies over the canvas cell for cell, and a selection made with the mouse from
// the first cell of `fromRow` to the cell `toColumn` of `toRow` (from 1) copies the screen's text.
async function expectLayerOverCells(page, what, expectedText, fromRow, toRow, toColumn) {
  const { box, misplaced } = await page.evaluate(() => {
    const canvasBox = document.getElementById('screen').getBoundingClientRect();
    const width = canvasBox.width / 80;
    const height = canvasBox.height / 25;
    let row = 0;
    let column = 0;
    let wrong = 0;
    for (const node of document.getElementById('screen-layer').childNodes) {
      if (node.nodeType === Node.TEXT_NODE) {
        row += node.textContent.length;
        column = 0;
        continue;
      }
      const r = node.getBoundingClientRect();
      const far = (a, b) => Math.abs(a - b) > 0.01;
      if (row < 25 && (far(r.x, canvasBox.x + column * width) ||
          far(r.y, canvasBox.y + row * height) || far(r.width, width) || far(r.height, height))) {
        ++wrong;
      }
      ++column;
    }
    return { box: { x: canvasBox.x, y: canvasBox.y, width, height }, misplaced: wrong };
  });
  check(`${what}: every character of the text layer lies over its cell`, misplaced === 0,
    `${misplaced} misplaced`);
  await page.mouse.move(box.x + 0.2 * box.width, box.y + (fromRow - 0.5) * box.height);
  await page.mouse.down();
  await page.mouse.move(box.x + (toColumn - 0.2) * box.width, box.y + (toRow - 0.5) * box.height,
    { steps: 4 });
  await page.mouse.up();
  const selected = await page.evaluate(() => {
    const text = getSelection().toString();
    getSelection().removeAllRanges();
    return text;
  });
  const lines = expectedText.split('\n');
  const wanted = [...lines.slice(fromRow - 1, toRow - 1), lines[toRow - 1].slice(0, toColumn)]
    .join('\n');
  check(`${what}: rows ${fromRow} to ${toRow} selected with the mouse are the screen's text`,
    selected === wanted, `${JSON.stringify(selected)} against ${JSON.stringify(wanted)}`);
}

// The screen the page shows after `keys`, against vortlen-shot's for all the keys so far.
async function expectScreen(page, what, issueDir, allKeys) {
  const expected = shot(build, issueDir, allKeys);
  const status = await settle(page);
  const screen = await screenOf(page);
  const canvas = await canvasBits(page);
  const text = await page.evaluate(() => document.getElementById('screen-text').textContent);
  const wrong = [];
  if (!bitsEqual(screen, expected.bits)) wrong.push('screen()');
  if (!bitsEqual(canvas, expected.bits)) wrong.push('the canvas');
  if (/^waiting/.test(status) && text !== expected.text) wrong.push('the screen text');
  if (/^waiting/.test(status) && await layerSelection(page) !== expected.text) {
    wrong.push('the text layer selected whole');
  }
  check(`${what} (keys "${allKeys}")`, wrong.length === 0,
    wrong.length ? `${wrong.join(', ')} differ from vortlen-shot` : '');
  return { status, expected };
}

// The picture at the scale the canvas is drawn at, from a screenshot of the page.
async function expectDrawnAt(page, what, scaleX, scaleY, ratio = 1) {
  // A new viewport's resize event comes before the next frame's animation callbacks.
  await page.evaluate(() => new Promise((resolve) => {
    requestAnimationFrame(() => requestAnimationFrame(resolve));
  }));
  const box = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  const sizeOk = box.width * ratio === 640 * scaleX && box.height * ratio === 200 * scaleY &&
      Number.isInteger(box.x * ratio) && Number.isInteger(box.y * ratio);
  check(`${what}: drawn at ${scaleX} x ${scaleY}`, sizeOk, JSON.stringify(box));
  if (!sizeOk) return;
  // The whole view, cut here in device pixels: a browser may round a clip of half CSS pixels.
  const png = decodePng(Buffer.from(await page.screenshot({ type: 'png' })));
  const left = box.x * ratio;
  const top = box.y * ratio;
  const bits = await screenOf(page);
  let mismatches = 0;
  for (let y = 0; y < 200 * scaleY; ++y) {
    for (let x = 0; x < 640 * scaleX; ++x) {
      const sx = Math.floor(x / scaleX);
      const sy = Math.floor(y / scaleY);
      const lit = (bits[sy * 80 + (sx >> 3)] >> (7 - (sx & 7))) & 1;
      if ((png.grey[(top + y) * png.width + left + x] > 127 ? 1 : 0) !== lit) ++mismatches;
    }
  }
  check(`${what}: the screenshot at ${scaleX} x ${scaleY} is the bitmap`, mismatches === 0,
    `${mismatches} pixels differ`);
}

function issueFiles(prefix) {
  const files = {};
  for (const name of readdirSync(issue)) {
    files[prefix + name] = [...readFileSync(join(issue, name))];
  }
  return files;
}

async function openFiles(page, files) {
  await page.evaluate((given) => {
    const asBytes = {};
    for (const [name, bytes] of Object.entries(given)) asBytes[name] = new Uint8Array(bytes);
    return window.vortlen.open(asBytes);
  }, files);
}

// --- The sample issue, screen by screen --------------------------------------------------
{
  const page = await newPage('index.html');
  await openFiles(page, issueFiles(''));
  let keys = '';
  const step = async (what, more) => {
    await typeKeys(page, more);
    keys += more;
    return expectScreen(page, what, issue, keys);
  };
  await step('the title screen', '');
  await expectDrawnAt(page, 'the title screen at 1920 x 1080', 2, 5);
  const index = await step('the first index page', ' ');
  await expectLayerOverCells(page, 'the first index page', index.expected.text, 11, 13, 12);
  await step('the second index page', 'n');
  await step('the first index page again', 'p');
  for (const entry of [1, 2, 3, 4, 5, 7, 8, 9, 10]) {
    if (entry === 10) await step('the second index page', 'n');
    let shown = await step(`article ${entry}, page 1`, `s${entry}\r`);
    for (let page_ = 2; page_ <= 12; ++page_) {
      shown = await step(`article ${entry}, page ${page_}`, ' ');
      if (shown.expected.text.includes('<N>ext page')) break;
    }
    check(`article ${entry} goes back to the index`, shown.expected.text.includes('<N>ext page'));
    if (entry === 5 && kind === 'chromium') {
      const tones = await page.evaluate(() => window.testTones);
      check('the bell of article 5 is one 800 Hz square tone', tones.length === 1 &&
          tones[0].frequency === 800 && tones[0].type === 'square', JSON.stringify(tones));
    }
    if (entry === 10) await step('the first index page', 'p');
  }
  await step('the picture', 's6\r');
  await expectDrawnAt(page, 'the picture at 1920 x 1080', 2, 5);
  await page.setViewport({ width: 1000, height: 700 });
  await expectDrawnAt(page, 'the picture at 1000 x 700', 1, 3);
  // Two screen pixels to a CSS pixel: the scale is chosen in screen pixels.
  await page.setViewport({ width: 960, height: 540, deviceScaleFactor: 2 });
  await expectDrawnAt(page, 'the picture at 960 x 540, 2 pixels a CSS pixel', 2, 5, 2);
  await page.setViewport({ width: 1920, height: 1080 });
  // Q stops the drawing or, once the picture is complete, goes back: the index either way.
  await step('the index after the picture', 'q');
  // Alt+S is a key without a character: not S, but any other key, which shows the last
  // selection, the picture, again.
  await step('Alt+S shows the picture again', '\\s1f');
  await step('the index after the picture again', 'q');
  const copied = await step('the index before copying', '');
  await page.click('#copy');
  const clipboard = await page.evaluate(() => navigator.clipboard.readText());
  check('"Copy text" copies the text of the screen', clipboard === copied.expected.text,
    JSON.stringify(clipboard.slice(0, 80)));
  // Shift+Tab takes the focus to the controls below the screen, where keys are theirs; Esc
  // gives it back to the reader.
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  const focused = await page.evaluate(() => document.activeElement.tagName);
  await page.keyboard.press('n');
  await page.keyboard.press('Escape');
  const refocused = await page.evaluate(() => document.activeElement === document.body);
  check('Shift+Tab reaches a control, Esc comes back', focused === 'BUTTON' && refocused,
    `${focused}, ${refocused}`);
  await step('keys on a control are not the reader\'s', '');
  await step('a wrong number', 's99\r');
  check('the first index page is the one shown after the title', index.expected.text.length > 0);
  await typeKeys(page, 'q');
  const status = await settle(page);
  check('Q ends the reader with status 0', status === 'ended 0', status);
  check('the start page is back after Q',
    await page.evaluate(() => !document.getElementById('start').hidden));
  await page.close();
}

// --- A fatal error: the report stays on the page ------------------------------------------
{
  const page = await newPage('index.html');
  await openFiles(page, { 'README.TXT': [...Buffer.from('No index here\r')] });
  const noIndex = join(work, 'no-index');
  mkdirSync(noIndex);
  writeFileSync(join(noIndex, 'README.TXT'), 'No index here\r');
  await typeKeys(page, ' ');
  const { status, expected } = await expectScreen(page, 'the fatal report', noIndex, ' ');
  check('a fatal error ends with status 1', status === 'ended 1' && expected.status === 1, status);
  const report = expected.report;
  const shown = await page.evaluate(() => ({
    report: document.getElementById('report').textContent,
    reader: !document.getElementById('reader').hidden,
  }));
  check('the report line is on the page', report !== '' && shown.report === report,
    `"${shown.report}" against "${report}"`);
  check('the screen stays after a fatal error', shown.reader);
  await page.click('#back');
  check('"Open another issue" goes back to the start page',
    await page.evaluate(() => !document.getElementById('start').hidden));
  // The same page reads the next issue; "Open another issue" ends a reader that is waiting.
  await openFiles(page, issueFiles(''));
  await expectScreen(page, 'the next issue: the title screen', issue, '');
  await page.click('#back');
  const closed = await settle(page);
  check('"Open another issue" ends a running reader', closed === 'ended 0' &&
      await page.evaluate(() => !document.getElementById('start').hidden), closed);
  await page.close();
}

// Drops the file or folder at `path` on the start page's drop zone.
async function dropOn(page, path) {
  const box = await (await page.$('#drop')).boundingBox();
  const session = await page.createCDPSession();
  const at = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  const data = { items: [], files: [path], dragOperationsMask: 1 };
  for (const type of ['dragEnter', 'dragOver', 'drop']) {
    await session.send('Input.dispatchDragEvent', { type, ...at, data });
  }
  await session.detach();
}

// Opens `path` from the start page, by the file input `input`, or else dropped on the drop zone.
async function pickOrDrop(page, input, path) {
  if (input) {
    await (await page.$(input)).uploadFile(path);
  } else {
    await dropOn(page, path);
  }
  await page.waitForFunction(() => window.vortlen.status() !== 'idle', { timeout: 20000 });
}

// --- The start page's picker and drop zone ----------------------------------------------------
for (const [what, input, path] of [
  ['a folder picked', '#pick-folder', issue],
  ['a folder dropped', null, issue],
  ['a disk image picked', '#pick-file', join(source, 'samples', 'issue12.dsk')],
  ['a disk image dropped', null, join(source, 'samples', 'issue12.dsk')],
  ['a ZIP dropped', null, join(source, 'samples', 'issue12.zip')]]) {
  const bidiCannot = !input || input === '#pick-folder';
  if (!existsSync(path) || (bidiCannot && kind !== 'chromium')) continue;
  const page = await newPage('index.html');
  await pickOrDrop(page, input, path);
  await expectScreen(page, `${what}: the title screen`, issue, '');
  await typeKeys(page, ' ');
  await expectScreen(page, `${what}: the first index page`, issue, ' ');
  await page.close();
}

// --- Issues served beside the page ----------------------------------------------------------
for (const name of ['made.zip', 'issue12.zip', 'issue12.dsk', 'image.zip']) {
  if (!existsSync(join(served, name))) continue;
  const page = await newPage(`index.html?issue=${name}`);
  await page.waitForFunction(() => window.vortlen.status() !== 'idle', { timeout: 20000 });
  await expectScreen(page, `${name}: the title screen`, issue, '');
  await typeKeys(page, ' ');
  await expectScreen(page, `${name}: the first index page`, issue, ' ');
  await page.close();
}

// --- A shelf: a folder or a ZIP of several issues, its issues and its search ----------------
// The shelf's screens, an issue opened from it and left by Q, a search and one of its results,
// as vortlen-shot shows them for the same folder or ZIP.
const shelfFolder = join(served, 'shelf');
const shelfZip = join(served, 'shelf.zip');

// The files beneath `folder` by their paths within it, as the test interface takes them.
function filesBeneath(folder, prefix = '', files = {}) {
  for (const entry of readdirSync(join(folder, prefix), { withFileTypes: true })) {
    const path = prefix + entry.name;
    if (entry.isDirectory()) {
      filesBeneath(folder, `${path}/`, files);
    } else {
      files[path] = [...readFileSync(join(folder, path))];
    }
  }
  return files;
}

async function expectShelf(page, what, shelf, whole) {
  let keys = '';
  const step = async (name, more) => {
    await typeKeys(page, more);
    keys += more;
    return expectScreen(page, `${what}: ${name}`, shelf, keys);
  };
  const first = await step('the shelf\'s first page', '');
  check(`${what}: the shelf lists its five issues`,
    first.expected.text.includes('5 issues on the shelf, page 1 of 1'), first.expected.text);
  await step('issue 3, in a ZIP inside a ZIP, from its title screen', 's3\r');
  await step('issue 3\'s index', ' ');
  await step('Q at the index goes back to the shelf', 'q');
  if (!whole) return;
  const found = await step('the results of a search', 'fbasic\r');
  check(`${what}: the search finds lines in every issue`,
    found.expected.text.includes('lines in 5 issues for "basic"'), found.expected.text);
  await step('a result opened, its hits in reverse video', 's2\r');
  await step('Q goes back to the results', 'q');
  await step('Q at the results goes back to the shelf', 'q');
  // A hit of two words: the blank between them is a blank in reverse video, in every text.
  const twoWords = await step('the results for two words', 'f\\b\\b\\b\\b\\btells basic\r');
  check(`${what}: a blank inside a hit reads as a blank`,
    twoWords.expected.text.includes('Line 30 tells BASIC where'), twoWords.expected.text);
  await step('the article of a hit of two words', 's1\r');
  await step('Q goes back to the results', 'q');
  await step('Q at the results goes back to the shelf', 'q');
  await typeKeys(page, 'q');
  const status = await settle(page);
  check(`${what}: Q at the shelf ends with status 0`, status === 'ended 0', status);
}

{
  const page = await newPage('index.html');
  await openFiles(page, filesBeneath(shelfFolder));
  await expectShelf(page, 'a folder of several issues', shelfFolder, true);
  await page.close();
}
// A shelf with a file that cannot be read and an issue that ends in a fatal error: row 22 counts
// the file and E shows it, as vortlen-shot shows them; the issue's fatal report shows and the
// shelf comes back; once Q ends the shelf, the start page names both, as the program does on
// standard error.
{
  const troubled = join(work, 'troubled');
  cpSync(issue, join(troubled, 'good'), { recursive: true });
  mkdirSync(join(troubled, 'broken'), { recursive: true });
  writeFileSync(join(troubled, 'broken', 'INDEX.DOC'), 'A broken issue\r\nNOPE/TXT    Missing\r\n');
  writeFileSync(join(troubled, 'bad.zip'), 'PK\x03\x04 no archive at all');
  const page = await newPage('index.html');
  await openFiles(page, filesBeneath(troubled));
  const first = await expectScreen(page, 'a shelf with an unreadable file: the shelf', troubled, '');
  check('a shelf with an unreadable file: row 22 counts it',
    first.expected.text.includes('2 issues on the shelf, page 1 of 1, 1 file could not be read'),
    first.expected.text);
  await typeKeys(page, 'e');
  const problems = await expectScreen(page, 'a shelf with an unreadable file: E', troubled, 'e');
  check('E shows the file and why', problems.expected.text.includes('bad.zip'), problems.expected.text);
  await typeKeys(page, 'qs1\r s1\r');
  await settle(page);
  await typeKeys(page, ' q');
  const ending = await settle(page);
  check('a shelf with an unreadable file: Q ends it with status 0', ending === 'ended 0', ending);
  const shown = await page.evaluate(() => document.getElementById('start-message').textContent);
  const listed = spawnSync(join(build, 'vortlen'), ['--list', troubled]).stderr.toString().trim();
  check('the start page names the unreadable file as the program does',
    listed !== '' && shown.includes(listed), `"${shown}" against "${listed}"`);
  check('the start page shows the fatal report of the issue inside the shelf',
    shown.includes('broken: Error 53 at pgm-ctr: ') && shown.includes('(file not found: NOPE.TXT)'),
    shown);
  await page.close();
}
// A folder that holds one issue's folder is a shelf of one issue, as the program walks it; a ZIP
// of the same is that one issue.
{
  const oneInside = join(work, 'one-inside');
  cpSync(issue, join(oneInside, 'issue12'), { recursive: true });
  const page = await newPage('index.html');
  await openFiles(page, issueFiles('issue12/'));
  const shown = await expectScreen(page, 'a folder holding one issue\'s folder: the shelf',
    oneInside, '');
  check('a folder holding one issue\'s folder: a shelf of 1 issue',
    shown.expected.text.includes('1 issue on the shelf'), shown.expected.text);
  await typeKeys(page, 's1\r');
  await expectScreen(page, 'a folder holding one issue\'s folder: its issue', oneInside, 's1\r');
  await page.close();
}
{
  const page = await newPage('index.html?issue=shelf.zip');
  await page.waitForFunction(() => window.vortlen.status() !== 'idle', { timeout: 20000 });
  await expectShelf(page, '?issue= of a ZIP of several issues', shelfZip, true);
  await page.close();
}
if (kind === 'chromium') {
  for (const [what, input, path] of [
    ['a shelf folder picked', '#pick-folder', shelfFolder],
    ['a shelf folder dropped', null, shelfFolder],
    ['a shelf ZIP dropped', null, shelfZip]]) {
    const page = await newPage('index.html');
    await pickOrDrop(page, input, path);
    await expectShelf(page, what, path, false);
    await page.close();
  }
}

for (const [name, message] of [
  ['damaged.zip', 'vortlen: damaged.zip: member INDEX.DOC: cannot be read: damaged: its CRC does not match'],
  ['escape.zip', 'vortlen: escape.zip: member ../INDEX.DOC: name leads outside the archive'],
  ['favicon.svg', 'vortlen: favicon.svg: not a ZIP or LHA archive or a TRS-80 disk image'],
  ['missing.zip', 'cannot fetch missing.zip: 404']]) {
  const page = await browser.newPage();
  await page.goto(`${server.url}index.html?issue=${name}`, { waitUntil: 'load' });
  await page.waitForFunction(() => {
    const text = document.getElementById('start-message').textContent;
    return text !== '' && text !== 'Opening…';
  }, { timeout: 20000 });
  const shown = await page.evaluate(() => document.getElementById('start-message').textContent);
  check(`${name} is refused on the start page`, shown.includes(message), shown);
  await page.close();
}

// The start page's message once the page has opened an issue or refused it (the program, in
// the page's worker, then waits for a key or has ended).
async function outcomeOf(page) {
  await page.waitForFunction(() => /^(waiting|ended)/.test(window.vortlen.status()) ||
      !['', 'Opening…'].includes(document.getElementById('start-message').textContent),
  { timeout: 60000, polling: 50 });
  return page.evaluate(() => document.getElementById('start-message').textContent);
}

// The program's verdict on an archive served beside the page: { opens, report }.
function programVerdict(name) {
  const run = spawnSync(join(build, 'vortlen'), ['--list', name], { cwd: served });
  return { opens: run.status === 0, report: run.stderr.toString('utf8').trim() };
}

// --- One set of member rules: the page's verdict on each archive is the program's ----------
// The peak of the browser's memory while it opens the archive is measured too: it may rise no
// more than 512 MiB, however many members there are and whatever they say of their sizes.
for (const name of [
  'name_dos_parent.zip', 'name_dos_parent_inside.zip', 'name_drive.zip', 'name_share.zip',
  'name_parent_folder.zip', 'name_not_utf8.zip', 'name_marked_utf8_but_not.zip',
  'lie_localname.zip', 'lie_localname_inside.zip', 'entries_65535.zip', 'many_members.zip',
  'lie_size.zip', 'lie_size_at_the_bound.zip', 'over_the_bound_in_all.zip',
  'spanned_pk78.zip', 'spanned_pk00.zip', 'lie_directory_packed_size.zip',
  'lie_directory_size.zip', 'lie_directory_crc.zip', 'lie_local_size.zip',
  'lie_one_member_twice.zip', 'zip64_members.zip']) {
  const verdict = programVerdict(name);
  const page = await newPage(null);
  const memory = memoryRise(browser);
  await page.goto(`${server.url}index.html?issue=${name}`, { waitUntil: 'load' });
  const shown = await outcomeOf(page);
  const riseMiB = memory.rise();
  console.log(`${name}: the browser's memory rose ${riseMiB.toFixed(0)} MiB at most`);
  check(`${name}: the browser's memory rises no more than 512 MiB`, riseMiB <= 512,
    `${riseMiB.toFixed(0)} MiB`);
  if (verdict.opens) {
    await expectScreen(page, `${name} opens in the page as in the program: the title screen`,
      issue, '');
  } else {
    check(`${name} is refused in the page as in the program`,
      verdict.report !== '' && shown === verdict.report, `"${shown}" against "${verdict.report}"`);
  }
  await page.close();
}

// --- ?issue= of another site: refused before any request leaves the page's own ------------
for (const [given, opens] of [
  ['http://other-host.invalid/issue12.zip', false],
  ['//other-host.invalid/issue12.zip', false],
  ['https://other-host.invalid/issue12.zip', false],
  ['data:application/zip;base64,UEsFBgAAAAAAAAAAAAAAAAAAAAAAAA==', false],
  ['blob:http://other-host.invalid/0', false],
  [`${server.url}issue12.zip`, true],
  ['/issue12.zip', true]]) {
  const page = await browser.newPage();
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  await page.goto(`${server.url}index.html?issue=${encodeURIComponent(given)}`,
    { waitUntil: 'load' });
  const shown = await outcomeOf(page);
  const elsewhere = requests.filter((url) => !url.startsWith(server.url));
  check(`?issue=${given}: no request leaves the page's own site`, elsewhere.length === 0,
    elsewhere.join(' '));
  if (opens) {
    await expectScreen(page, `?issue=${given}: the title screen`, issue, '');
  } else {
    check(`?issue=${given} is refused in one line saying why`, shown.startsWith('vortlen: ') &&
        !shown.includes('\n') && shown.includes('own site'), shown);
  }
  await page.close();
}

// --- The content security policy is in force: an inline script is refused -----------------
{
  const page = await browser.newPage();
  await page.goto(`${server.url}index.html`, { waitUntil: 'load' });
  const ran = await page.evaluate(() => new Promise((resolve) => {
    document.addEventListener('securitypolicyviolation', () => resolve(window.testInline === 1));
    const script = document.createElement('script');
    script.textContent = 'window.testInline = 1;';
    document.head.append(script);
  }));
  check('the page\'s content security policy refuses an inline script', ran === false);
  await page.close();
}

// --- The sample issue in one click ----------------------------------------------------------
{
  const page = await newPage('index.html');
  await page.click('#sample');
  await expectScreen(page, 'the sample issue, one click from the start page', issue, '');
  await typeKeys(page, ' ');
  await expectScreen(page, 'the sample issue: the first index page', issue, ' ');
  await page.close();
}

// --- A narrow window: the screen whole and crisp --------------------------------------------
// Whole device pixels where 640 of them fit across (a phone of two device pixels a CSS pixel);
// narrower still, the 4 : 3 screen as wide as fits, every pixel of the screenshot black or
// white (nearest pixels, never smoothed).
for (const [width, height, ratio, expected] of [
  [375, 667, 2, { scaleX: 1, scaleY: 3 }],
  [375, 667, 1, { width: 375, height: 281 }],
  [500, 400, 1, { width: 490, height: 367 }]]) {
  const what = `a ${width} x ${height} window, ${ratio} device pixels a CSS pixel`;
  const page = await newPage('index.html', width, height);
  await page.setViewport({ width, height, deviceScaleFactor: ratio });
  await openFiles(page, issueFiles(''));
  await expectScreen(page, `${what}: the title screen`, issue, '');
  if (expected.scaleX) {
    await expectDrawnAt(page, what, expected.scaleX, expected.scaleY, ratio);
  } else {
    const box = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height,
        rendering: getComputedStyle(document.getElementById('screen')).imageRendering };
    });
    check(`${what}: the screen whole, ${expected.width} x ${expected.height}, pixelated`,
      box.width === expected.width && box.height === expected.height && box.x >= 0 &&
      box.y >= 0 && box.x + box.width <= width && box.rendering === 'pixelated',
      JSON.stringify(box));
    const png = decodePng(Buffer.from(await page.screenshot({ type: 'png', clip: box })));
    const grey = png.grey.filter((level) => level > 16 && level < 240).length;
    check(`${what}: every pixel black or white`, grey === 0, `${grey} grey pixels`);
  }
  await page.close();
}

// --- Without a network: after one visit the page opens, and opens the sample, from what its
// service worker keeps; a new build replaces what is kept on the next visit --------------------
{
  // A site of its own origin, so that its service worker answers for this part alone.
  const offlineSite = join(work, 'offline-site');
  cpSync(site, offlineSite, { recursive: true });
  let own = await serve(offlineSite);
  const page = await browser.newPage();
  page.on('pageerror', (error) => check('no script error offline', false, error.message));
  await page.goto(`${own.url}index.html`, { waitUntil: 'load' });
  check('after one visit the site\'s files are kept',
    await page.evaluate(() => window.vortlen.filesKept()) === true);
  if (kind === 'chromium') {
    const session = await page.createCDPSession();
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    check('the page can be installed as an app', installabilityErrors.length === 0,
      JSON.stringify(installabilityErrors));
    await session.detach();
  }
  own.stop();
  // The server gone, the page is loaded again and opens the sample issue.
  await page.reload({ waitUntil: 'load' });
  check('without a network the page opens', await page.evaluate(() =>
    !document.getElementById('start').hidden && typeof window.vortlen?.open === 'function'));
  await page.click('#sample');
  await expectScreen(page, 'without a network, the sample issue', issue, '');
  await typeKeys(page, ' ');
  await expectScreen(page, 'without a network, the sample issue\'s index', issue, ' ');
  // A new build: another page and another service worker, served where the old one was.
  const worker = join(offlineSite, 'service_worker.js');
  writeFileSync(worker, readFileSync(worker, 'utf8').replace(/const kBuild = '[^']*'/,
    'const kBuild = \'next-build\''));
  const html = join(offlineSite, 'index.html');
  writeFileSync(html, readFileSync(html, 'utf8').replace('<title>VORTLEN</title>',
    '<title>VORTLEN, the next build</title>'));
  // The server answers a browser that asks whether a file changed since it was fetched by the
  // file's time to the second: the new build's files are given a later one, as a build's are.
  const later = new Date(Date.now() + 60000);
  for (const changed of [worker, html]) utimesSync(changed, later, later);
  own = await serve(offlineSite, own.port);
  await page.goto(`${own.url}index.html`, { waitUntil: 'load' });
  // The page asks for the new build once it has loaded.
  const replaced = await page.waitForFunction(
    async () => (await caches.keys()).join() === 'vortlen-next-build',
    { timeout: 60000, polling: 250 }).then(() => '', () => page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    const state = (worker) => worker && `${worker.scriptURL} ${worker.state}`;
    return JSON.stringify({ kept: await caches.keys(), active: state(registration?.active),
      waiting: state(registration?.waiting), installing: state(registration?.installing) });
  }));
  check('a new build\'s files replace those kept', replaced === '', replaced);
  await page.reload({ waitUntil: 'load' });
  check('the next visit after a new build shows the new build\'s page',
    await page.title() === 'VORTLEN, the next build', await page.title());
  await page.close();
  own.stop();
}

await browser.close();
server.stop();
rmSync(work, { recursive: true, force: true });
finish();
