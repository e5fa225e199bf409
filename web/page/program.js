// The bridge to the program: the module (vortlen.js and its WebAssembly), the page's side of
// the web host (Module.page: the screen, the keys, the pauses, the tones, the text of the
// screen), and the running of the reader on an issue held in memory.
import createVortlen from './vortlen.js';
import { addressEnded, addressShown, onAddressWanted, startAddress } from './address.js';
import { drawScreen } from './screen_canvas.js';
import { hideTextLayer, revealTextLayer, showTextLayer } from './text_layer.js';
import { playTone, queuedTones, tonesLeftMs } from './tones.js';

export const kNoKey = -1;
export const kClosing = -2;
const kAddressWanted = -3;

let status = 'idle';
let screenText = '';
let reportLines = [];
let firstFrameMarked = false;
let firstFrameDrawn = null;
// Resolves once the program has drawn its first frame.
export const firstFrameShown = new Promise((resolve) => { firstFrameDrawn = resolve; });
let onFirstFrame = null;
let onEnded = null;
// The time the program has handed the thread back to the page in runs of polls (the browser
// draws its frames then), for the benchmark.
let yieldedMs = 0;

const keys = [];
let keyWaiter = null;
let closing = false;

const channel = new MessageChannel();
let yieldDone = null;
channel.port1.onmessage = () => {
  const done = yieldDone;
  yieldDone = null;
  done();
};

const hostPage = {
  present(rows, firstRow) {
    if (rows.length > 0) hideTextLayer();
    drawScreen(rows, firstRow);
    if (!firstFrameMarked) {
      firstFrameMarked = true;
      performance.mark('vortlen-first-frame');
      firstFrameDrawn();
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
    revealTextLayer();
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
  queuedTones,
  playTone,
  tonesLeftMs,
  showText(text) {
    screenText = text;
    document.getElementById('screen-text').textContent = text;
    showTextLayer(text);
  },
  showAddress: addressShown,
};

const modulePromise = createVortlen({
  page: hostPage,
  print: () => {},
  printErr: (line) => { reportLines.push(line); },
});
let program = null;

// The module once it has loaded (it starts loading with the page).
export async function loadProgram() {
  program = program || await modulePromise;
  return program;
}

// The module, or null while it is still loading.
export function loadedProgram() { return program; }

export function readerStatus() { return status; }
export function isRunning() { return status === 'running' || status === 'waiting'; }
export function shownText() { return screenText; }
export function yieldedTime() { return yieldedMs; }

// A key for the program, encoded as encode_key() does.
export function deliverKey(value) {
  if (keyWaiter) {
    const resolve = keyWaiter;
    keyWaiter = null;
    status = 'running';
    resolve(value);
  } else {
    keys.push(value);
  }
}

// Asks a running reader to end; false when none is running.
export function closeReader() {
  if (!isRunning()) return false;
  closing = true;
  if (keyWaiter) deliverKey(kClosing);
  return true;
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

// --- The program's bounds -------------------------------------------------------------------

// The bounds on what an issue may hold, as the program keeps them.
export function limits() {
  return {
    memberBytes: program._vortlen_max_member_bytes(),
    archiveBytes: program._vortlen_max_archive_bytes(),
    imageBytes: program._vortlen_max_image_bytes(),
  };
}

// The address the program opens at its next start, or at once after kAddressWanted.
function setAddress(address) {
  const pointer = copyStringToProgram(address);
  program._vortlen_open_address(pointer);
  program._free(pointer);
}

onAddressWanted((address) => {
  if (!isRunning()) return;
  setAddress(address);
  deliverKey(kAddressWanted);
});

function ended(exitStatus) {
  status = `ended ${exitStatus}`;
  addressEnded();
  onFirstFrame = null;
  keyWaiter = null;
  const done = onEnded;
  onEnded = null;
  done({ exitStatus, closed: closing, reportLines });
}

// Starts the program on `members` ([{ name, bytes }]), on the files of the ZIP archive it read
// last (`archive`, zip_reader.js), or on a disk image (`image`): resolves once the first screen is
// there (or the program has ended), and runs on afterwards. When the program ends, `whenEnded`
// is given { exitStatus, closed, reportLines }.
export function startProgram({ members, archive, image: diskImage }, whenEnded) {
  closing = false;
  keys.length = 0;
  reportLines = [];
  status = 'running';
  onEnded = whenEnded;
  setAddress(startAddress());
  // The first screen may come before the call below returns.
  const started = new Promise((resolve) => { onFirstFrame = resolve; });
  let run;
  if (archive) {
    run = program.ccall('vortlen_run_members', 'number', [], [], { async: true });
  } else if (diskImage) {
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
