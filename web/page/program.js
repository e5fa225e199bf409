// The bridge to the program. The program runs in a worker of the page (program_worker.js), so
// that the page answers at every moment however long the program works: this thread only draws
// the rows of the screen the worker sends, shows the screen's text, plays the tones and posts the
// keys. The module (vortlen.js and its WebAssembly) is compiled once and started on both sides:
// here it only answers what the page must know at once (the key of a keydown, the crisp scale,
// the bounds, whether a file is a ZIP), the worker's runs the reader on the issue.
import createVortlen from './vortlen.js';
import { addressEnded, addressShown, onAddressWanted, startAddress } from './address.js';
import { drawScreen } from './screen_canvas.js';
import { hideTextLayer, revealTextLayer, showTextLayer } from './text_layer.js';
import { audioRunning, onAudioChange, playTone } from './tones.js';

export const kNoKey = -1;
// The key of the page that asks the program for another address (the one given before it).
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
// The time the program has handed its thread back in runs of polls, as the worker last said.
let yieldedMs = 0;
// The keys posted to the worker: the program waits for a key only once it has taken them all.
let keysSent = 0;
// The test interface's holds of the worker's yields: how many the worker has come to, and
// whether it is at one now.
let holds = 0;
let held = false;

const compiled = fetch(new URL('vortlen.wasm', import.meta.url), { credentials: 'same-origin' })
  .then((response) => (response.headers.get('Content-Type') === 'application/wasm'
    ? WebAssembly.compileStreaming(response)
    : response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes))));

const modulePromise = createVortlen({
  print: () => {},
  printErr: () => {},
  instantiateWasm(imports, receive) {
    compiled.then((module) => WebAssembly.instantiate(module, imports)
      .then((instance) => receive(instance, module)));
    return {};
  },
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

// --- The worker -------------------------------------------------------------------------------

let worker = null;
// The answers to 'read-zip' still to come, in order.
const zipReadings = [];

function ended(exitStatus, lines, closed = false) {
  status = `ended ${exitStatus}`;
  addressEnded();
  onFirstFrame = null;
  held = false;
  const done = onEnded;
  onEnded = null;
  if (done) done({ exitStatus, closed, reportLines: lines });
}

function presented(rows, firstRow) {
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
}

function showText(text) {
  screenText = text;
  document.getElementById('screen-text').textContent = text;
  showTextLayer(text);
}

function fromWorker(data) {
  switch (data.kind) {
    case 'present':
      presented(data.rows, data.firstRow);
      break;
    case 'text':
      showText(data.text);
      break;
    case 'address':
      addressShown(data.address, data.note);
      break;
    case 'waiting':
      yieldedMs = data.yieldedMs;
      // A key posted meanwhile is the program's already: it is not waiting.
      if (data.received === keysSent && isRunning()) {
        status = 'waiting';
        revealTextLayer();
        performance.mark('vortlen-waiting');
      }
      break;
    case 'tone':
      playTone();
      break;
    case 'held':
      ++holds;
      held = true;
      break;
    case 'zip-read':
      zipReadings.shift()(data.refusal);
      break;
    case 'ended':
      ended(data.exitStatus, data.reportLines);
      break;
    case 'failed':
      // The program could not start: an archive waiting to be read is refused with its words.
      while (zipReadings.length > 0) zipReadings.shift()(data.message);
      reportLines.push(`vortlen: ${data.message}`);
      if (isRunning()) ended(1, reportLines);
      break;
    default:
      break;
  }
}

// A worker of the program's own, its module started from the one compiled here.
function startWorker() {
  const started = new Worker(new URL('program_worker.js', import.meta.url), { type: 'module' });
  started.onmessage = ({ data }) => { if (worker === started) fromWorker(data); };
  started.onerror = (event) => {
    if (worker !== started) return;
    event.preventDefault();
    fromWorker({ kind: 'failed', message: event.message || 'the program stopped' });
  };
  keysSent = 0;
  compiled.then((module) => started.postMessage({ kind: 'load', module }));
  started.postMessage({ kind: 'audio', running: audioRunning() });
  worker = started;
}
startWorker();
onAudioChange((running) => worker.postMessage({ kind: 'audio', running }));

// A key for the program, encoded as encode_key() does.
export function deliverKey(value) {
  ++keysSent;
  if (status === 'waiting') status = 'running';
  worker.postMessage({ kind: 'key', value });
}

// The address the program opens at its next start, or at once after kAddressWanted.
function setAddress(address) { worker.postMessage({ kind: 'address', address }); }

onAddressWanted((address) => {
  if (!isRunning()) return;
  setAddress(address);
  deliverKey(kAddressWanted);
});

// Ends a running reader, whatever it is doing, by ending its worker (a new one takes its place);
// false when none is running.
export function closeReader() {
  if (!isRunning()) return false;
  worker.terminate();
  startWorker();
  ended(0, reportLines, true);
  return true;
}

// --- The test interface's holds: each yield of the program waits until it is released --------

export function holdYields(on) {
  worker.postMessage({ kind: 'hold', on });
  if (!on) held = false;
}
export function heldYields() { return { holds, held }; }
export function releaseYield() {
  held = false;
  worker.postMessage({ kind: 'release' });
}

// --- The program's bounds ---------------------------------------------------------------------

// The bounds on what an issue may hold, as the program keeps them.
export function limits() {
  return {
    memberBytes: program._vortlen_max_member_bytes(),
    archiveBytes: program._vortlen_max_archive_bytes(),
    imageBytes: program._vortlen_max_image_bytes(),
  };
}

// Reads the ZIP archive `bytes` (handed over, no longer the caller's) into the program's worker,
// for a run of its files: resolves to the program's words of refusal, or null.
export function readArchive(bytes) {
  const whole = bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength;
  return new Promise((resolve) => {
    zipReadings.push(resolve);
    worker.postMessage({ kind: 'read-zip', bytes }, whole ? [bytes.buffer] : []);
  });
}

// Starts the program on `members` ([{ name, bytes }]), on the files of the ZIP archive it read
// last (`archive`, readArchive), or on a disk image (`image`): resolves once the first screen is
// there (or the program has ended), and runs on afterwards. When the program ends, `whenEnded`
// is given { exitStatus, closed, reportLines }.
export function startProgram({ members, archive, image }, whenEnded) {
  reportLines = [];
  status = 'running';
  onEnded = (ending) => {
    reportLines = ending.reportLines;
    whenEnded(ending);
  };
  setAddress(startAddress());
  const started = new Promise((resolve) => { onFirstFrame = resolve; });
  const ending = new Promise((resolve) => {
    const then = onEnded;
    onEnded = (outcome) => {
      then(outcome);
      resolve();
    };
  });
  worker.postMessage({ kind: 'run', members, archive: Boolean(archive), image });
  return Promise.race([started, ending]);
}
