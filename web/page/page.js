// The page around the reader: the start page (a folder, a ZIP or a disk image, by picker, by
// drag and drop or by ?issue=URL), the screen on a canvas, the keyboard, the tones, the text of
// the screen for screen readers, and the test interface window.vortlen. Nothing is sent
// anywhere: the files are read here and handed to the program in memory.
import createVortlen from './vortlen.js';
import { looksLikeZip, readZipMembers } from './zip_reader.js';

const kWidthPx = 640;
const kHeightPx = 200;
const kScreenBytes = kWidthPx * kHeightPx / 8;
const kMaxMemberBytes = 64 * 1024 * 1024;
const kMaxTotalBytes = 256 * 1024 * 1024;
const kMaxImageBytes = 16 * 1024 * 1024;
const kNoKey = -1;
const kClosing = -2;
const kLit = 0xffffffff;
const kDark = 0xff000000;
const kToneSeconds = 0.25;
const kToneHz = 800;
const kToneGain = 0.25;

const $ = (id) => document.getElementById(id);
const canvas = $('screen');
const context = canvas.getContext('2d', { alpha: false });
const image = context.createImageData(kWidthPx, kHeightPx);
const pixels = new Uint32Array(image.data.buffer);
const screen = new Uint8Array(kScreenBytes);

let status = 'idle';
let screenText = '';
let reportLines = [];
let firstFrameMarked = false;
let onFirstFrame = null;
// The time the program has handed the thread back to the page in runs of polls (the browser
// draws its frames then), for the benchmark.
let yieldedMs = 0;

// --- The program's side of the page (the web host calls these) -------------------------------

const keys = [];
let keyWaiter = null;
let closing = false;
let audio = null;
let toneQueueEnd = 0;

const channel = new MessageChannel();
let yieldDone = null;
channel.port1.onmessage = () => {
  const done = yieldDone;
  yieldDone = null;
  done();
};

// The eight pixels of every byte value, so that a byte is drawn with eight plain stores.
const kPixelsOfByte = new Uint32Array(256 * 8);
for (let byte = 0; byte < 256; ++byte) {
  for (let bit = 0; bit < 8; ++bit) {
    kPixelsOfByte[byte * 8 + bit] = (byte << bit) & 0x80 ? kLit : kDark;
  }
}

// The rows the program sends are the ones that changed (all of them at first): only they are
// drawn and put on the canvas.
function drawRows(rows, firstRow) {
  const rowBytes = kWidthPx / 8;
  const first = firstRow;
  const end = firstRow + rows.length / rowBytes;
  if (first === end) return;
  screen.set(rows, first * rowBytes);
  let p = first * kWidthPx;
  for (let i = first * rowBytes; i < end * rowBytes; ++i, p += 8) {
    const o = screen[i] * 8;
    pixels[p] = kPixelsOfByte[o];
    pixels[p + 1] = kPixelsOfByte[o + 1];
    pixels[p + 2] = kPixelsOfByte[o + 2];
    pixels[p + 3] = kPixelsOfByte[o + 3];
    pixels[p + 4] = kPixelsOfByte[o + 4];
    pixels[p + 5] = kPixelsOfByte[o + 5];
    pixels[p + 6] = kPixelsOfByte[o + 6];
    pixels[p + 7] = kPixelsOfByte[o + 7];
  }
  context.putImageData(image, 0, 0, 0, first, kWidthPx, end - first);
}

function audioRunning() { return audio !== null && audio.state === 'running'; }

const hostPage = {
  present(rows, firstRow) {
    drawRows(rows, firstRow);
    if (!firstFrameMarked) {
      firstFrameMarked = true;
      performance.mark('vortlen-first-frame');
    }
    if (onFirstFrame) {
      const started = onFirstFrame;
      onFirstFrame = null;
      started();
    }
  },
  takeKey() {
    if (closing) return kClosing;
    return keys.length > 0 ? keys.shift() : kNoKey;
  },
  nextKey() {
    if (closing) return Promise.resolve(kClosing);
    if (keys.length > 0) return Promise.resolve(keys.shift());
    status = 'waiting';
    performance.mark('vortlen-waiting');
    return new Promise((resolve) => { keyWaiter = resolve; });
  },
  yieldToPage() {
    const start = performance.now();
    return new Promise((resolve) => {
      yieldDone = () => {
        yieldedMs += performance.now() - start;
        resolve();
      };
      channel.port2.postMessage(0);
    });
  },
  // Tones are heard only once the browser lets the page play sound (after the first key).
  queuedTones() {
    if (!audioRunning()) return 0;
    return Math.ceil(Math.max(0, toneQueueEnd - audio.currentTime) / kToneSeconds - 1e-6);
  },
  playTone() {
    if (!audioRunning()) return;
    const start = Math.max(audio.currentTime, toneQueueEnd);
    const oscillator = new OscillatorNode(audio, { type: 'square', frequency: kToneHz });
    const gain = new GainNode(audio, { gain: kToneGain });
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start(start);
    oscillator.stop(start + kToneSeconds);
    toneQueueEnd = start + kToneSeconds;
  },
  tonesLeftMs() {
    if (!audioRunning()) return 0;
    return Math.ceil(Math.max(0, toneQueueEnd - audio.currentTime) * 1000);
  },
  showText(text) {
    screenText = text;
    $('screen-text').textContent = text;
  },
};

function deliverKey(value) {
  if (keyWaiter) {
    const resolve = keyWaiter;
    keyWaiter = null;
    status = 'running';
    resolve(value);
  } else {
    keys.push(value);
  }
}

const modulePromise = createVortlen({
  page: hostPage,
  print: () => {},
  printErr: (line) => { reportLines.push(line); },
});
let program = null;
// The name of the one file being opened (a ZIP or a disk image), for the messages about it.
let openedName = '';

// --- Layout: the crisp scale of the window's rule, centred on black -------------------------

function fitScreen() {
  if (!program) return;
  const area = $('screen-area');
  const ratio = window.devicePixelRatio || 1;
  const width = Math.floor(area.clientWidth * ratio);
  const height = Math.floor(area.clientHeight * ratio);
  const scale = program._vortlen_scale(width, height);
  const drawnWidth = kWidthPx * (scale >> 8);
  const drawnHeight = kHeightPx * (scale & 0xff);
  canvas.style.width = `${drawnWidth / ratio}px`;
  canvas.style.height = `${drawnHeight / ratio}px`;
  canvas.style.left = `${Math.floor((width - drawnWidth) / 2) / ratio}px`;
  canvas.style.top = `${Math.floor((height - drawnHeight) / 2) / ratio}px`;
}
window.addEventListener('resize', fitScreen);

// --- Keys --------------------------------------------------------------------------------

function modifiersOf(event) {
  return (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.shiftKey ? 4 : 0) |
      (event.metaKey ? 8 : 0);
}

function keyOf(event) {
  const key = event.key || '';
  const code = event.code || '';
  const keyBytes = program.lengthBytesUTF8(key) + 1;
  const codeBytes = program.lengthBytesUTF8(code) + 1;
  const keyPtr = program._malloc(keyBytes);
  const codePtr = program._malloc(codeBytes);
  program.stringToUTF8(key, keyPtr, keyBytes);
  program.stringToUTF8(code, codePtr, codeBytes);
  const value = program._vortlen_key_of_event(keyPtr, codePtr, modifiersOf(event));
  program._free(keyPtr);
  program._free(codePtr);
  return value;
}

function onControl(target) {
  return target instanceof Element && target.closest('button, input, a, textarea') !== null;
}

window.addEventListener('keydown', (event) => {
  if (!audio) {
    audio = new AudioContext();
  } else if (audio.state === 'suspended') {
    audio.resume();
  }
  if (status !== 'running' && status !== 'waiting') return;
  if (event.isComposing) return;
  if (onControl(event.target)) {
    // Esc on a control below the screen goes back to the reader.
    if (event.key === 'Escape' && !event.shiftKey && !event.ctrlKey && !event.altKey) {
      event.target.blur();
      event.preventDefault();
    }
    return;
  }
  const value = keyOf(event);
  if (value === kNoKey) return;
  event.preventDefault();
  deliverKey(value);
});

// --- Running an issue -----------------------------------------------------------------------

function showStart(message) {
  $('reader').hidden = true;
  $('start').hidden = false;
  $('start-message').textContent = message || '';
}

function showReader() {
  $('start').hidden = true;
  $('reader').hidden = false;
  $('report').textContent = '';
  fitScreen();
}

function copyToProgram(bytes) {
  const pointer = program._malloc(Math.max(1, bytes.length));
  program.HEAPU8.set(bytes, pointer);
  return pointer;
}

function copyStringToProgram(text) {
  const size = program.lengthBytesUTF8(text) + 1;
  const pointer = program._malloc(size);
  program.stringToUTF8(text, pointer, size);
  return pointer;
}

// Starts the program on `members` ([{ name, bytes }]) or on a disk image (`image`): resolves
// once the first screen is there (or the program has ended), and runs on afterwards.
function startProgram({ members, image: diskImage }) {
  closing = false;
  keys.length = 0;
  reportLines = [];
  status = 'running';
  showReader();
  // The first screen may come before the call below returns.
  const started = new Promise((resolve) => { onFirstFrame = resolve; });
  let run;
  if (diskImage) {
    const data = copyToProgram(diskImage);
    run = program.ccall('vortlen_run_image', 'number', ['number', 'number'],
        [data, diskImage.length], { async: true });
  } else {
    const count = members.length;
    const table = program._malloc(Math.max(1, 12 * count));
    const names = members.map((m) => copyStringToProgram(m.name));
    const data = members.map((m) => copyToProgram(m.bytes));
    const words = new Uint32Array(program.HEAPU8.buffer, table, 3 * count);
    for (let i = 0; i < count; ++i) {
      words[i] = names[i];
      words[count + i] = data[i];
      words[2 * count + i] = members[i].bytes.length;
    }
    run = program.ccall('vortlen_run_files', 'number', ['number', 'number', 'number', 'number'],
        [table, table + 4 * count, table + 8 * count, count], { async: true })
        .finally(() => program._free(table));
  }
  run.then(ended, (error) => {
    reportLines.push(`vortlen: ${error}`);
    ended(1);
  });
  return Promise.race([started, run.then(() => {}, () => {})]);
}

function ended(exitStatus) {
  status = `ended ${exitStatus}`;
  onFirstFrame = null;
  keyWaiter = null;
  if (closing || exitStatus === 0) {
    showStart('');
  } else if (exitStatus === 1 && !reportLines.some((l) => l.startsWith('vortlen: '))) {
    // A fatal error: the screen with its report stays, and the report's line below it.
    $('report').textContent = reportLines.join('\n');
  } else {
    const named = (line) => (openedName && line.startsWith('vortlen: ')
      ? `vortlen: ${openedName}: ${line.slice(9)}` : line);
    showStart(reportLines.map(named).join('\n'));
  }
}

function checkMemberSizes(files) {
  let total = 0;
  for (const { name, size } of files) {
    if (size > kMaxMemberBytes) throw new Error(`vortlen: ${name} is larger than 64 MiB`);
    total += size;
  }
  if (total > kMaxTotalBytes) {
    throw new Error('vortlen: the files together are larger than 256 MiB');
  }
}

// One file: a ZIP archive or a disk image, by its content. `name` is the file's, for messages.
async function openSingle(bytes, name) {
  openedName = name;
  const named = (message) => (name ? `vortlen: ${name}: ${message}` : `vortlen: ${message}`);
  if (looksLikeZip(bytes)) {
    let members;
    try {
      members = await readZipMembers(bytes, kMaxMemberBytes, kMaxTotalBytes);
    } catch (error) {
      throw new Error(named(error.message));
    }
    return startProgram({ members });
  }
  if (bytes.length > kMaxImageBytes) {
    throw new Error(named('not a ZIP archive, and too large for a disk image (over 16 MiB)'));
  }
  return startProgram({ image: bytes });
}

async function open(files) {
  if (status === 'running' || status === 'waiting') {
    throw new Error('an issue is open already');
  }
  program = program || await modulePromise;
  if (files instanceof Uint8Array) return openSingle(files, '');
  openedName = '';
  const members = Object.entries(files).map(([name, bytes]) => ({ name, bytes }));
  checkMemberSizes(members.map((m) => ({ name: m.name, size: m.bytes.length })));
  return startProgram({ members });
}

// Opening from the start page: errors are shown there.
async function openFromPage(opening) {
  try {
    $('start-message').textContent = 'Opening…';
    await opening();
  } catch (error) {
    showStart(String(error.message || error).startsWith('vortlen: ')
      ? error.message : `vortlen: ${error.message || error}`);
  }
}

async function bytesOf(file) { return new Uint8Array(await file.arrayBuffer()); }

async function openSingleFile(file) {
  program = program || await modulePromise;
  return openSingle(await bytesOf(file), file.name);
}

async function openFileList(list) {
  openedName = '';
  checkMemberSizes(list.map(({ name, file }) => ({ name, size: file.size })));
  const members = [];
  for (const { name, file } of list) members.push({ name, bytes: await bytesOf(file) });
  program = program || await modulePromise;
  return startProgram({ members });
}

$('pick-folder').addEventListener('change', (event) => {
  const list = [...event.target.files].map((file) => ({
    name: file.webkitRelativePath || file.name, file }));
  event.target.value = '';
  openFromPage(() => openFileList(list));
});

$('pick-file').addEventListener('change', (event) => {
  const file = event.target.files[0];
  event.target.value = '';
  if (file) openFromPage(async () => openSingleFile(file));
});

function entryFile(entry) { return new Promise((resolve, reject) => entry.file(resolve, reject)); }

async function walkFolder(folder, prefix, out) {
  const reader = folder.createReader();
  for (;;) {
    const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
    if (batch.length === 0) return;
    for (const entry of batch) {
      if (entry.isDirectory) {
        await walkFolder(entry, `${prefix}${entry.name}/`, out);
      } else {
        out.push({ name: `${prefix}${entry.name}`, file: await entryFile(entry) });
      }
    }
  }
}

const drop = $('drop');
drop.addEventListener('dragover', (event) => {
  event.preventDefault();
  drop.classList.add('over');
});
drop.addEventListener('dragleave', () => drop.classList.remove('over'));
drop.addEventListener('drop', (event) => {
  event.preventDefault();
  drop.classList.remove('over');
  const entries = [...event.dataTransfer.items].map((item) => item.webkitGetAsEntry())
      .filter((entry) => entry !== null);
  openFromPage(async () => {
    if (entries.length === 1 && entries[0].isFile) {
      return openSingleFile(await entryFile(entries[0]));
    }
    const list = [];
    for (const entry of entries) {
      if (entry.isDirectory) {
        await walkFolder(entry, `${entry.name}/`, list);
      } else {
        list.push({ name: entry.name, file: await entryFile(entry) });
      }
    }
    return openFileList(list);
  });
});

// --- The controls below the screen ----------------------------------------------------------

async function copyText(text) {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    // Outside a secure context the clipboard interface is missing: copy through a selection.
    const area = document.createElement('textarea');
    area.value = text;
    document.body.append(area);
    area.select();
    document.execCommand('copy');
    area.remove();
  }
}

$('copy').addEventListener('click', (event) => {
  copyText(screenText);
  event.currentTarget.blur();
});

$('back').addEventListener('click', (event) => {
  event.currentTarget.blur();
  if (status === 'running' || status === 'waiting') {
    closing = true;
    if (keyWaiter) deliverKey(kClosing);
  } else {
    showStart('');
  }
});

// --- ?issue=URL: an issue served beside the page ---------------------------------------------

const issueUrl = new URLSearchParams(location.search).get('issue');
if (issueUrl) {
  openFromPage(async () => {
    const fetching = window.vortlenIssueFetch ?? fetch(new URL(issueUrl, location.href));
    const [response] = await Promise.all([fetching, modulePromise]);
    if (!response.ok) {
      throw new Error(`cannot fetch ${issueUrl}: ${response.status} ${response.statusText}`);
    }
    program = program || await modulePromise;
    return openSingle(new Uint8Array(await response.arrayBuffer()), issueUrl);
  });
}

// --- The test interface -----------------------------------------------------------------------

window.vortlen = {
  open,
  screen: () => screen.slice(),
  status: () => status,
  yieldedMs: () => yieldedMs,
};
