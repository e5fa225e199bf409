// The web page measured in headless Chromium:
//   - the first frame (the title screen of ?issue=issue12.zip) after navigation, median of 5
//     runs with min and max, against the load of an empty page in the same run: target at most
//     40 ms above it;
//   - the page's processor time while the reader waits for a key: target under 1 %;
//   - everything the page loads (the issue aside), gzip'ed: target at most 120 KB (the module
//     and its script printed apart from the page's own files);
//   - a search over a shelf of 1,000 issues (a ZIP served beside the page), from its Enter to
//     the results shown: the longest time between two frames of the page, target at most 50 ms;
//     and Q typed once its first page shows, saying "Searching...": the time from the key to the
//     shelf waiting for the next, target at most 50 ms;
//   - a folder of a good issue beside a ZIP that expands to 17 GiB three archives deep, from its
//     opening to the shelf, which names the bomb: the longest time between two frames of the
//     page, target at most 100 ms;
//   - a 1000-record picture with its polls, from its Enter to the wait after the drawing: the
//     program's own time (the time it handed the thread to the browser for its frames taken
//     out) against the native benchmark of the same work (BM_ShowPicture/128000, which draws
//     no frames), both repeated in one run: target at most 1.3x. The whole time is printed
//     beside it, and the program's time for the first, cold drawing.
// Exits 1 when a target is missed.
//   node web_bench.mjs BENCH_DIR SOURCE_DIR SITE_DIR
import { spawnSync } from 'node:child_process';
import {
  cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launchBrowser, serve, settle, typeKeys } from '../tests/web/web_session.mjs';

const [benchDir, source, site] = process.argv.slice(2);
const kRuns = 5;
// The picture is quick and the browser shares the machine: more runs for a steady median.
const kPictureRuns = 9;
const work = mkdtempSync(join(tmpdir(), 'vortlen-web-bench-'));
const served = join(work, 'site');
cpSync(site, served, { recursive: true });
cpSync(join(source, 'samples', 'issue12.zip'), join(served, 'issue12.zip'));
writeFileSync(join(served, 'empty.html'), '<!doctype html><title>empty</title>');

// A shelf of 1,000 issues in one ZIP: the sample issue again and again, each with a title of
// its own, so that no two are copies.
spawnSync('python3', ['-c', `
import os, sys, zipfile
issue, out = sys.argv[1], sys.argv[2]
files = {name: open(os.path.join(issue, name), 'rb').read() for name in sorted(os.listdir(issue))}
with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
    for n in range(1000):
        for name, data in files.items():
            if name == 'INDEX.DOC':
                data = ('Issue %d of the measured shelf\\r' % (n + 1)).encode() + data
            z.writestr('shelf/issue%04d/%s' % (n + 1, name), data)
`, join(source, 'samples', 'issue'), join(served, 'shelf1000.zip')], { stdio: 'inherit' });

const server = await serve(served);
const browser = await launchBrowser();
const sorted = (values) => [...values].sort((a, b) => a - b);
const median = (values) => sorted(values)[Math.floor(values.length / 2)];
const fixed = (value) => value.toFixed(1);
// The longest time between two of the times `frames` (ascending).
const longestGap = (frames) => frames.slice(1).reduce(
  (longest, time, i) => Math.max(longest, time - frames[i]), 0);
let missed = false;
const verdict = (met) => {
  if (!met) missed = true;
  return met ? 'met' : 'MISSED';
};

// Each run in a browser context of its own: nothing cached from the run before.
async function inFreshPage(body) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1920, height: 1080 });
  try {
    return await body(page);
  } finally {
    await context.close();
  }
}

const emptyMs = [];
const firstFrameMs = [];
let loadedBytes = 0;
let loadedFiles = 0;
// The module's share of them (vortlen.wasm, vortlen.js) apart from the page's own files.
const moduleBytes = { 'vortlen.wasm': 0, 'vortlen.js': 0 };
for (let run = 0; run < kRuns; ++run) {
  emptyMs.push(await inFreshPage(async (page) => {
    await page.goto(`${server.url}empty.html`, { waitUntil: 'load' });
    return page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd);
  }));
  firstFrameMs.push(await inFreshPage(async (page) => {
    const bodies = [];
    page.on('response', (response) => {
      // The issue itself is the reader's data, not the page.
      const path = new URL(response.url()).pathname;
      if (!path.endsWith('.zip')) {
        const name = path.split('/').pop();
        bodies.push(response.buffer().then((body) => ({ name, body }), () => null));
      }
    });
    await page.goto(`${server.url}index.html?issue=issue12.zip`, { waitUntil: 'load' });
    await page.waitForFunction(
      () => performance.getEntriesByName('vortlen-first-frame').length > 0, { timeout: 20000 });
    const ms = await page.evaluate(
      () => performance.getEntriesByName('vortlen-first-frame')[0].startTime);
    if (run === 0) {
      // The icon and anything else the page asks for after its first frame count too.
      await page.waitForNetworkIdle({ idleTime: 300, timeout: 10000 });
      const loaded = (await Promise.all(bodies)).filter((body) => body !== null);
      loadedFiles = loaded.length;
      for (const { name, body } of loaded) {
        const size = gzipSync(body, { level: 9 }).length;
        loadedBytes += size;
        if (name in moduleBytes) moduleBytes[name] += size;
      }
    }
    return ms;
  }));
}

// Waiting for a key at the title screen: the page's processor time over 2 seconds.
const idlePercent = [];
for (let run = 0; run < kRuns; ++run) {
  idlePercent.push(await inFreshPage(async (page) => {
    await page.goto(`${server.url}index.html?issue=issue12.zip`, { waitUntil: 'load' });
    await settle(page);
    const before = await page.metrics();
    await new Promise((resolve) => setTimeout(resolve, 2000));
    const after = await page.metrics();
    const busy = (after.TaskDuration - before.TaskDuration) / (after.Timestamp - before.Timestamp);
    return busy * 100;
  }));
}

// The picture: 128,000 bytes that light about half the pixels, as the native benchmark's.
const pictureMs = [];
const programMs = [];
const picture = new Uint8Array(128000);
let noise = 0x9e3779b9;
for (let i = 0; i < picture.length; ++i) {
  noise = (Math.imul(noise, 1664525) + 1013904223) >>> 0;
  picture[i] = noise >>> 24;
}
// One page draws it once cold (its code not yet optimised by the browser), then kPictureRuns times
// as the native benchmark repeats its work.
let coldMs = 0;
await inFreshPage(async (page) => {
  await page.goto(`${server.url}index.html`, { waitUntil: 'load' });
  await page.evaluate((bytes) => window.vortlen.open({
    'INDEX.DOC': new TextEncoder().encode('A measured issue\rPICTURE/HR  1000 records\r'),
    'PICTURE.HR': new Uint8Array(bytes),
  }), [...picture]);
  await settle(page);
  await typeKeys(page, ' ');
  for (let run = 0; run <= kPictureRuns; ++run) {
    await typeKeys(page, 's1');
    await settle(page);
    await page.evaluate(() => {
      window.addEventListener('keydown', () => {
        performance.mark('bench-enter');
        window.benchYielded = window.vortlen.yieldedMs();
      }, { capture: true, once: true });
    });
    await typeKeys(page, '\\r');
    await settle(page);
    const [wall, yielded] = await page.evaluate(() => {
      const waits = performance.getEntriesByName('vortlen-waiting');
      const enter = performance.getEntriesByName('bench-enter');
      const result = [waits[waits.length - 1].startTime - enter[0].startTime,
        window.vortlen.yieldedMs() - window.benchYielded];
      performance.clearMarks();
      return result;
    });
    if (run === 0) {
      coldMs = wall - yielded;
    } else {
      pictureMs.push(wall);
      programMs.push(wall - yielded);
    }
    await typeKeys(page, ' ');
    await settle(page);
  }
});
// The search over the 1,000 issues: every frame the page draws from the Enter that starts it
// until the results wait for a key; the longest time between two of them (the Enter counted as
// the first).
let searchGapMs = 0;
let searchMs = 0;
await inFreshPage(async (page) => {
  await page.goto(`${server.url}index.html?issue=shelf1000.zip`, { waitUntil: 'load' });
  await settle(page, 120000);
  await typeKeys(page, 'fthe');
  await settle(page);
  await page.evaluate(() => {
    window.benchFrames = [];
    window.addEventListener('keydown', () => {
      window.benchFrames.push(performance.now());
      // The time each frame's callback runs (a frame's own time stamp may be that of its start,
      // before a long task that held it up).
      const frame = () => {
        window.benchFrames.push(performance.now());
        if (window.vortlen.status() !== 'waiting') requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    }, { capture: true, once: true });
  });
  await typeKeys(page, '\\r');
  await settle(page, 120000);
  const shown = await page.evaluate(() => document.getElementById('screen-text').textContent);
  if (!shown.includes('in 1000 issues for "the"')) {
    throw new Error(`the search of 1,000 issues did not show its results: ${shown}`);
  }
  const frames = await page.evaluate(() => window.benchFrames);
  searchGapMs = longestGap(frames);
  searchMs = frames[frames.length - 1] - frames[0];
});
// Q once the first page of the search shows while the search goes on: from its keydown to the
// shelf waiting for a key.
let searchQuitMs = 0;
await inFreshPage(async (page) => {
  await page.goto(`${server.url}index.html?issue=shelf1000.zip`, { waitUntil: 'load' });
  await settle(page, 120000);
  await typeKeys(page, 'fthe');
  await settle(page);
  await typeKeys(page, '\\r');
  await page.waitForFunction(() => window.vortlen.text().includes('Searching...'),
    { timeout: 120000, polling: 'raf' });
  await page.evaluate(() => {
    window.addEventListener('keydown', () => performance.mark('bench-quit'),
      { capture: true, once: true });
  });
  await typeKeys(page, 'q');
  await settle(page);
  const [shelfShown, quitMs] = await page.evaluate(() => {
    const waits = performance.getEntriesByName('vortlen-waiting');
    return [window.vortlen.text().includes('1000 issues on the shelf'),
      waits[waits.length - 1].startTime - performance.getEntriesByName('bench-quit')[0].startTime];
  });
  if (!shelfShown) throw new Error('Q during the search did not bring the shelf back');
  searchQuitMs = quitMs;
});

// The bomb beside a good issue, opened as a folder: every frame the page draws from the opening
// until the shelf waits for a key.
const bombPath = join(work, 'bomb.zip');
spawnSync('python3', [join(source, 'tests', 'e2e', 'lib', 'make_bomb.py'), bombPath],
  { stdio: 'inherit' });
const bombFiles = { 'bomb.zip': [...readFileSync(bombPath)] };
for (const name of readdirSync(join(source, 'samples', 'issue'))) {
  bombFiles[`good/${name}`] = [...readFileSync(join(source, 'samples', 'issue', name))];
}
let bombGapMs = 0;
let bombMs = 0;
await inFreshPage(async (page) => {
  await page.goto(`${server.url}index.html`, { waitUntil: 'load' });
  const frames = await page.evaluate(async (given) => {
    const files = {};
    for (const [name, bytes] of Object.entries(given)) files[name] = new Uint8Array(bytes);
    const seen = [performance.now()];
    let opened = false;
    const frame = () => {
      seen.push(performance.now());
      if (!opened || window.vortlen.status() !== 'waiting') requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    await window.vortlen.open(files);
    opened = true;
    await new Promise((resolve) => {
      const waited = () => (window.vortlen.status() === 'waiting' ? resolve()
        : requestAnimationFrame(waited));
      waited();
    });
    return seen;
  }, bombFiles);
  const shown = await page.evaluate(() => window.vortlen.text());
  if (!shown.includes('1 issue on the shelf, page 1 of 1, 1 file could not be read')) {
    throw new Error(`the good issue beside the bomb was not shown with the bomb counted: ${shown}`);
  }
  bombGapMs = longestGap(frames);
  bombMs = frames[frames.length - 1] - frames[0];
});
await browser.close();
server.stop();

const nativeOut = join(work, 'native.json');
const native = spawnSync(join(benchDir, 'vortlen_bench'),
  ['--benchmark_filter=^BM_ShowPicture/128000$', `--benchmark_out=${nativeOut}`,
    '--benchmark_out_format=json'], { encoding: 'utf8' });
if (native.status !== 0) throw new Error(`vortlen_bench failed: ${native.stderr}`);
// The median of the repetitions where the benchmark repeats itself, else its one run.
const nativeRuns = JSON.parse(readFileSync(nativeOut, 'utf8')).benchmarks;
const nativeRun = nativeRuns.find((b) => b.aggregate_name === 'median') ?? nativeRuns[0];
const nativeMs = nativeRun.real_time / { ns: 1e6, us: 1e3, ms: 1 }[nativeRun.time_unit];
rmSync(work, { recursive: true, force: true });

const aboveMs = median(firstFrameMs) - median(emptyMs);
const kb = loadedBytes / 1024;
const ratio = median(programMs) / nativeMs;
console.log(`web_bench (${kRuns} runs each, headless Chromium, 1920 x 1080):`);
console.log(`  first frame         ${fixed(median(firstFrameMs))} ms after navigation (min ` +
  `${fixed(sorted(firstFrameMs)[0])}, max ${fixed(sorted(firstFrameMs)[kRuns - 1])}); empty page ` +
  `${fixed(median(emptyMs))} ms (min ${fixed(sorted(emptyMs)[0])}, max ` +
  `${fixed(sorted(emptyMs)[kRuns - 1])})`);
console.log(`    above the empty page ${fixed(aboveMs)} ms        target <= 40 ms: ` +
  `${verdict(aboveMs <= 40)}`);
console.log(`  waiting for a key   ${median(idlePercent).toFixed(2)} % of the page's thread ` +
  'over 2 s ' +
  `(median; largest ${sorted(idlePercent)[kRuns - 1].toFixed(2)})   target < 1 %: ` +
  `${verdict(sorted(idlePercent)[kRuns - 1] < 1)}`);
const pageKb = (loadedBytes - moduleBytes['vortlen.wasm'] - moduleBytes['vortlen.js']) / 1024;
console.log(`  page size           ${fixed(kb)} KB gzip in ${loadedFiles} files (the module ` +
  `${fixed(moduleBytes['vortlen.wasm'] / 1024)} KB, its script ` +
  `${fixed(moduleBytes['vortlen.js'] / 1024)} KB, the page's own files ${fixed(pageKb)} KB)      ` +
  `target <= 120 KB: ${verdict(kb <= 120)}`);
console.log(`  search of 1,000 issues ${fixed(searchMs)} ms from its Enter to the results; the ` +
  `longest time between two frames ${fixed(searchGapMs)} ms   target <= 50 ms: ` +
  `${verdict(searchGapMs <= 50)}`);
console.log(`    Q once its first page shows ${fixed(searchQuitMs)} ms from the key to the ` +
  `shelf   target <= 50 ms: ${verdict(searchQuitMs <= 50)}`);
console.log(`  a ZIP bomb beside a good issue ${fixed(bombMs)} ms from the opening to the shelf, ` +
  `the bomb named; the longest time between two frames ${fixed(bombGapMs)} ms   ` +
  `target <= 100 ms: ${verdict(bombGapMs <= 100)}`);
console.log(`  1000-record picture ${fixed(median(pictureMs))} ms from its Enter to the wait ` +
  '(min ' +
  `${fixed(sorted(pictureMs)[0])}, max ${fixed(sorted(pictureMs)[kPictureRuns - 1])}; ` +
  `${kPictureRuns} runs), the frames drawn`);
console.log(`    of which the program ${fixed(median(programMs))} ms (min ` +
  `${fixed(sorted(programMs)[0])}, max ${fixed(sorted(programMs)[kPictureRuns - 1])}; the first, ` +
  `cold, ${fixed(coldMs)} ms), the rest the browser's frames; native ${fixed(nativeMs)} ms`);
console.log(`    the program against native ${ratio.toFixed(2)}x      target <= 1.3x: ` +
  `${verdict(ratio <= 1.3)}`);
process.exit(missed ? 1 : 0);
