// What the web test and the web benchmark share: a static server for a folder (Python's
// http.server on a free port of 127.0.0.1), Debian's Chromium (over the DevTools protocol) or
// Firefox ESR (over WebDriver BiDi) headless, driven by puppeteer-core, keys typed on the
// page's keyboard in vortlen-shot's --keys notation, and the screen as the page shows it.
import { spawn, spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';

const require = createRequire(import.meta.url);
const puppeteer = require('puppeteer-core');

export const kChromium = '/usr/bin/chromium';
export const kFirefox = '/usr/bin/firefox-esr';
export const kScreenBytes = 16000;

// Serves `folder` (on `port`, or a free one); resolves to { url, port, stop } once the server
// listens.
export function serve(folder, port = 0) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1',
      '--directory', folder, String(port)], { stdio: ['ignore', 'pipe', 'pipe'] });
    // However the script ends, the server ends with it.
    process.on('exit', () => server.kill());
    let said = '';
    const timer = setTimeout(() => reject(new Error('the server did not start')), 10000);
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const port = /port (\d+)/.exec(said);
      if (port) {
        clearTimeout(timer);
        resolve({
          url: `http://127.0.0.1:${port[1]}/`,
          port: Number(port[1]),
          stop: () => server.kill(),
        });
      }
    });
    server.stderr.on('data', () => {});  // one line a request
    server.on('exit', (code) => reject(new Error(`the server ended (${code})`)));
  });
}

// `kind` is 'chromium' or 'firefox'.
export async function launchBrowser(kind = 'chromium') {
  if (kind === 'firefox') {
    return puppeteer.launch({ browser: 'firefox', executablePath: kFirefox, headless: true,
      defaultViewport: null, protocolTimeout: 60000,
      extraPrefsFirefox: {
        // The clipboard is read by the test without the user's paste prompt.
        'dom.events.testing.asyncClipboard': true,
        'dom.events.asyncClipboard.readText': true,
        // No content process is started ahead of need, which the memory measures would count.
        'dom.ipc.processPrelaunch.enabled': false,
      } });
  }
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--autoplay-policy=user-gesture-required',
    `--user-data-dir=${mkdtempSync(join(tmpdir(), 'vortlen-chromium-'))}`];
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: kChromium, headless: true, args,
    defaultViewport: null, protocolTimeout: 60000 });
}

// --- The browser's memory, from Linux's /proc: every process of the browser's tree -----------

// The browser's process and all its descendants.
function processTree(rootPid) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue;  // ended meanwhile
    }
    const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(entry));
  }
  const tree = [rootPid];
  for (let i = 0; i < tree.length; ++i) tree.push(...(children.get(tree[i]) ?? []));
  return tree;
}

function statusKib(pid, field) {
  try {
    const line = readFileSync(`/proc/${pid}/status`, 'utf8').split('\n')
      .find((l) => l.startsWith(`${field}:`));
    return line ? Number(line.split(/\s+/)[1]) : 0;
  } catch {
    return 0;
  }
}

// Starts a measure of the browser's memory: its resident size now, and every process's peak
// reset to what it holds now. `rise()` is then the sum of the processes' peaks since, less the
// size at the start, in MiB: never less than the rise of the whole, since processes peak apart.
export function memoryRise(browser) {
  const root = browser.process().pid;
  const before = processTree(root).reduce((sum, pid) => sum + statusKib(pid, 'VmRSS'), 0);
  for (const pid of processTree(root)) {
    try {
      writeFileSync(`/proc/${pid}/clear_refs`, '5');
    } catch {
      // ended meanwhile
    }
  }
  return {
    rise: () => (processTree(root).reduce((sum, pid) => sum + statusKib(pid, 'VmHWM'), 0) -
        before) / 1024,
  };
}

// The page keys of vortlen-shot's notation: \r \e \b \t \\, \sHH for the cursor and function
// keys, \xHH for the control codes of Ctrl with a letter; any other character as itself.
const kScanKeys = {
  0x47: 'Home', 0x48: 'ArrowUp', 0x49: 'PageUp', 0x4b: 'ArrowLeft', 0x4d: 'ArrowRight',
  0x4f: 'End', 0x50: 'ArrowDown', 0x51: 'PageDown', 0x52: 'Insert', 0x53: 'Delete',
};
const kAltLetters = 'qwertyuiop    asdfghjkl     zxcvbnm';  // scan codes 16.. of the letters

// A new tab of `browser` at `url`, `height` pixels tall, in which a script error on the page is
// a failed check.
export async function openPage(browser, url, check, height = 800) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height });
  page.on('pageerror', (error) => check(`no script error on ${url}`, false, error.message));
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

export async function typeKeys(page, keys) {
  for (let i = 0; i < keys.length; ++i) {
    const c = keys[i];
    if (c !== '\\') {
      await page.keyboard.press(c);
      continue;
    }
    const escape = keys[++i];
    const named = { r: 'Enter', e: 'Escape', b: 'Backspace', t: 'Tab', '\\': '\\' }[escape];
    if (named) {
      await page.keyboard.press(named);
      continue;
    }
    const value = parseInt(keys.substr(i + 1, 2), 16);
    i += 2;
    if (escape === 's' && kScanKeys[value]) {
      await page.keyboard.press(kScanKeys[value]);
    } else if (escape === 's' && value >= 16 && kAltLetters[value - 16]?.trim()) {
      await page.keyboard.down('Alt');
      await page.keyboard.press(kAltLetters[value - 16]);
      await page.keyboard.up('Alt');
    } else if (escape === 'x' && value >= 1 && value <= 26) {
      await page.keyboard.down('Control');
      await page.keyboard.press(String.fromCharCode(96 + value));
      await page.keyboard.up('Control');
    } else {
      throw new Error(`no page key for \\${escape}${keys.substr(i - 1, 2)}`);
    }
  }
}

// Waits until the reader waits for a key or has ended; returns the status.
export async function settle(page, timeoutMs = 20000) {
  await page.waitForFunction(() => /^(waiting|ended)/.test(window.vortlen.status()),
    { timeout: timeoutMs, polling: 'raf' });
  return page.evaluate(() => window.vortlen.status());
}

// Opens the files beneath `folder` in the page as a folder picked (window.vortlen.open, the
// files by their paths within it).
export async function openFolder(page, folder) {
  const files = {};
  const walk = (prefix) => {
    for (const entry of readdirSync(join(folder, prefix), { withFileTypes: true })) {
      const path = prefix + entry.name;
      if (entry.isDirectory()) walk(`${path}/`);
      else files[path] = [...readFileSync(join(folder, path))];
    }
  };
  walk('');
  await page.evaluate((given) => {
    const asBytes = {};
    for (const [name, bytes] of Object.entries(given)) asBytes[name] = new Uint8Array(bytes);
    return window.vortlen.open(asBytes);
  }, files);
}

export async function screenOf(page) {
  return Buffer.from(await page.evaluate(() => Array.from(window.vortlen.screen())));
}

// The canvas's own pixels, packed as the bitmap is (lit = bright).
export async function canvasBits(page) {
  return Buffer.from(await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const bits = new Array(rgba.length / 32).fill(0);
    for (let p = 0; p < rgba.length / 4; ++p) {
      if (rgba[4 * p] > 127) bits[p >> 3] |= 0x80 >> (p & 7);
    }
    return bits;
  }));
}

// The bitmap of vortlen-shot for `keys` on `issue` (its --pbm without the header), and its
// --text.
// The exit status of vortlen-shot and its report line come along: { bits, text, status, report }.
export function shot(build, issue, keys) {
  const run = (format) => {
    const result = spawnSync(join(build, 'vortlen-shot'),
      ['--dir', issue, '--keys', keys, format, '-'], { stdio: ['ignore', 'pipe', 'pipe'] });
    if (result.status !== 0 && result.status !== 1) {
      throw new Error(`vortlen-shot failed: ${result.stderr}`);
    }
    return result;
  };
  const pbm = run('--pbm');
  const text = run('--text');
  return { bits: pbm.stdout.subarray(pbm.stdout.length - kScreenBytes),
    text: text.stdout.toString('utf8'), status: pbm.status,
    report: pbm.stderr.toString('utf8').trim() };
}

// A PNG screenshot as rows of grey levels (the first channel), for Chromium's 8-bit RGB(A)
// PNGs without interlace.
export function decodePng(png) {
  const width = png.readUInt32BE(16);
  const height = png.readUInt32BE(20);
  const colourType = png[25];
  const channels = { 2: 3, 6: 4, 0: 1, 4: 2 }[colourType];
  if (png[24] !== 8 || png[28] !== 0 || !channels) throw new Error('an unexpected PNG');
  const chunks = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    if (type === 'IDAT') chunks.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(chunks));
  const stride = width * channels;
  const out = new Uint8Array(width * height);
  let previous = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const line = new Uint8Array(stride);
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? line[x - channels] : 0;
      const up = previous[x];
      const upLeft = x >= channels ? previous[x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      line[x] = (row[x] + predicted) & 0xff;
    }
    for (let x = 0; x < width; ++x) out[y * width + x] = line[x * channels];
    previous = line;
  }
  return { width, height, grey: out };
}

// --- A test's checks ---------------------------------------------------------------------------

// The checks of a test named `name`: `check(what, ok, detail)` counts one, saying what failed;
// a step that throws ends the test, counted as one more failure; `finish()` says the counts and
// ends the process with the status they give.
export function checks(name) {
  let passed = 0;
  let failed = 0;
  const counts = (more) => `${name}: ${passed} passed, ${failed + more} failed`;
  for (const event of ['uncaughtException', 'unhandledRejection']) {
    process.on(event, (error) => {
      console.log(`FAIL: the test stopped: ${error?.stack ?? error}`);
      console.log(counts(1));
      process.exit(1);
    });
  }
  return {
    check(what, ok, detail = '') {
      if (ok) {
        ++passed;
      } else {
        ++failed;
        console.log(`FAIL: ${what}${detail ? `: ${detail}` : ''}`);
      }
    },
    finish() {
      console.log(counts(0));
      process.exit(failed === 0 ? 0 : 1);
    },
  };
}
