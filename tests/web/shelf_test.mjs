// The shelf in the page as in the program, in headless Chromium and Firefox ESR: LHA archives
// alone, in a folder and inside a ZIP are read, and their issues open; ZIP shelves with a member
// that cannot be read (a bomb, a CRC that does not match) are shelves with that member's place
// named, as the program holds them, and archives read whole are refused as the program refuses
// them. Each screen is vortlen-shot's for the same path and keys; each refusal and each line
// the page shows when the shelf ends is what `vortlen --list` writes on standard error.
//   node shelf_test.mjs BUILD_DIR SOURCE_DIR SITE_DIR [chromium|firefox]
import { execFileSync, spawnSync } from 'node:child_process';
import {
  cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import {
  checks, launchBrowser, openPage, screenOf, serve, settle, shot, typeKeys,
} from './web_session.mjs';

const [build, source, site] = process.argv.slice(2, 5).map((path) => resolve(path));
const kind = process.argv[5] ?? 'chromium';
const work = mkdtempSync(join(tmpdir(), 'vortlen-shelf-test-'));
const { check, finish } = checks(`${kind} shelf`);

const served = join(work, 'site');
cpSync(site, served, { recursive: true });
execFileSync('python3', [join(source, 'tests', 'web', 'make_shelf_archives.py'),
  join(source, 'samples', 'issue'), work]);
const archives = join(work, 'shelf-archives');
for (const name of readdirSync(archives)) cpSync(join(archives, name), join(served, name));
const server = await serve(served);
const browser = await launchBrowser(kind);

// What `vortlen --list` makes of `name`, in the folder served: whether it lists anything (an
// issue's files or a shelf's issues), and its standard error.
function listed(name) {
  const run = spawnSync(join(build, 'vortlen'), ['--list', name], { cwd: served });
  return { lists: run.stdout.length > 0, report: run.stderr.toString('utf8').trim() };
}

const newPage = (path) => openPage(browser, server.url + path, check);

// Opens `files` ({ path: [bytes] }) in the page as the files of a folder.
function openFiles(page, files) {
  return page.evaluate((given) => {
    const asBytes = {};
    for (const [name, bytes] of Object.entries(given)) asBytes[name] = new Uint8Array(bytes);
    return window.vortlen.open(asBytes);
  }, files);
}

const startMessage = (page) => page.evaluate(
  () => document.getElementById('start-message').textContent);

// The page's screen after `keys` (typed now) against vortlen-shot's for all the keys so far.
async function expectScreen(page, what, path, allKeys, keys) {
  await typeKeys(page, keys);
  const expected = shot(build, path, allKeys);
  const status = await settle(page);
  const same = Buffer.compare(await screenOf(page), expected.bits) === 0;
  check(`${what} (keys "${allKeys}")`, same, same ? '' : `the screen differs from vortlen-shot:\n${
    expected.text}`);
  return { status, text: expected.text };
}

// --- Archives served beside the page, against the program's listing of the same --------------
for (const name of readdirSync(archives).sort()) {
  const path = join(served, name);
  const program = listed(name);
  const page = await newPage(`index.html?issue=${name}`);
  // The program runs in the page's worker: what it made of the archive is known once it waits
  // or has ended.
  await page.waitForFunction(() => /^(waiting|ended)/.test(window.vortlen.status()) ||
      !['', 'Opening…'].includes(document.getElementById('start-message').textContent),
  { timeout: 60000, polling: 50 });
  if (!program.lists) {
    const shown = await startMessage(page);
    check(`${name} is refused in the page as by the program`,
      program.report !== '' && shown === program.report, `"${shown}" against "${program.report}"`);
    await page.close();
    continue;
  }
  const first = await expectScreen(page, `${name}: the first screen`, path, '', '');
  if (first.text.includes('on the shelf')) {
    let keys = '';
    if (program.report !== '') {
      await expectScreen(page, `${name}: E, the files that could not be read`, path, 'e', 'e');
      keys = 'eq';
      await typeKeys(page, 'q');
    }
    await expectScreen(page, `${name}: the shelf's first issue`, path, `${keys}s1\r`, 's1\r');
    await expectScreen(page, `${name}: its index`, path, `${keys}s1\r `, ' ');
    await typeKeys(page, 'qq');
    const ending = await settle(page);
    const shown = await startMessage(page);
    check(`${name}: Q ends the shelf with status 0`, ending === 'ended 0', ending);
    check(`${name}: the page names the files that could not be read as the program does`,
      shown === program.report, `"${shown}" against "${program.report}"`);
  } else {
    await expectScreen(page, `${name}: the index`, path, ' ', ' ');
  }
  await page.close();
}

// --- A folder holding LHA archives: a shelf, its LHA issues opened ----------------------------
{
  const folder = join(work, 'lha-folder');
  const files = {};
  const walk = (prefix) => {
    for (const entry of readdirSync(join(folder, prefix), { withFileTypes: true })) {
      if (entry.isDirectory()) {
        walk(`${prefix}${entry.name}/`);
      } else {
        files[prefix + entry.name] = [...readFileSync(join(folder, prefix + entry.name))];
      }
    }
  };
  walk('');
  const page = await newPage('index.html');
  await openFiles(page, files);
  const first = await expectScreen(page, 'a folder of LHA archives: the shelf', folder, '', '');
  check('a folder of LHA archives: its issues and the damaged archive counted',
    first.text.includes('1 file could not be read'), first.text);
  await expectScreen(page, 'a folder of LHA archives: E', folder, 'e', 'e');
  await expectScreen(page, 'a folder of LHA archives: an LHA issue', folder, 'eqs1\r ', 'qs1\r ');
  await page.close();
}

// --- A fatal error inside a shelf: its report on the screen, the shelf back after a key, and
// its line, explanation and all, on the page once the shelf ends, as the program writes it ----
{
  const folder = join(work, 'fatal-shelf');
  const files = {};
  for (const name of readdirSync(join(source, 'samples', 'issue'))) {
    const bytes = [...readFileSync(join(source, 'samples', 'issue', name))];
    files[`b/${name}`] = bytes;
    files[`c/${name}`] = bytes;
  }
  files['a/INDEX.DOC'] = [...Buffer.from('A broken issue\r\nNOPE/TXT    Missing\r\n')];
  for (const [name, bytes] of Object.entries(files)) {
    mkdirSync(join(folder, dirname(name)), { recursive: true });
    writeFileSync(join(folder, name), Buffer.from(bytes));
  }
  const page = await newPage('index.html');
  await openFiles(page, files);
  await expectScreen(page, 'a fatal error inside a shelf: the shelf', folder, '', '');
  const report = await expectScreen(page, 'a fatal error inside a shelf: its report', folder,
    's1\r s1\r', 's1\r s1\r');
  check('a fatal error inside a shelf: its report is on the screen',
    /Error 53 +at pgm-ctr:/.test(report.text), report.text);
  await expectScreen(page, 'a fatal error inside a shelf: the shelf after a key', folder,
    's1\r s1\r ', ' ');
  await typeKeys(page, 'q');
  const ending = await settle(page);
  const shown = await startMessage(page);
  const line = shot(build, folder, 's1\r s1\r q').report;
  check('a fatal error inside a shelf: Q ends the shelf with status 0', ending === 'ended 0', ending);
  check('a fatal error inside a shelf: its line and explanation on the page, as the program writes',
    line.includes('(file not found: NOPE.TXT)') && shown === line, `"${shown}" against "${line}"`);
  await page.close();
}

await browser.close();
server.stop();
rmSync(work, { recursive: true, force: true });
finish();
