// The program's own thread: the module runs here, in the page's worker, so that the page never
// waits for it (a search of a thousand issues, an archive that expands without end). This script
// is the worker's side of the web host (Module.page): the rows of the screen that changed, the
// screen's text and the tones go to the page as messages; the page's keys come as messages and
// wait here until the program looks for them, which it does whenever it hands the thread back
// (a wait for a key, a frame's yield, a look outside during a search).
//
// From the page (program.js): { kind: 'load', module } first, the module compiled once for both
// sides; then 'read-zip' { bytes }, 'address' { address } (the screen to open: at the next run,
// or at once after the key that asks for it), 'run' { members | archive | image },
// 'key' { value }, 'audio' { running }, and for the test interface 'hold' { on } and 'release'.
// To the page: 'loaded', 'zip-read' { refusal }, 'present' { rows, firstRow }, 'text' { text },
// 'address' { address, note } (the screen shown),
// 'waiting' { received, yieldedMs }, 'tone', 'held', 'ended' { exitStatus, reportLines }, and
// 'failed' { message } when the module could not start.
import createVortlen from './vortlen.js';

const kNoKey = -1;
const kToneSeconds = 0.25;

const post = (message, transfer = []) => self.postMessage(message, transfer);

const keys = [];
let received = 0;
let keyWaiter = null;
// The time the program has handed the thread back in runs of polls, for the benchmark.
let yieldedMs = 0;
let reportLines = [];

// The yields: a message to this worker itself lets the page's messages in before it comes back.
// For the test interface they may be held, each until the page releases it, so that a test
// knows the program is between two looks at its keys.
const channel = new MessageChannel();
let yieldDone = null;
channel.port1.onmessage = () => {
  const done = yieldDone;
  yieldDone = null;
  done();
};
let holding = false;
let heldYield = null;

// The tones are played by the page; the queue is kept here by this worker's clock, so that the
// program learns at once how many are queued. They are heard once the page's audio runs.
let audioRunning = false;
let toneQueueEnd = 0;
const seconds = () => performance.now() / 1000;

const hostPage = {
  present(rows, firstRow) {
    if (rows.length === 0) return;
    const copy = rows.slice();
    post({ kind: 'present', rows: copy, firstRow }, [copy.buffer]);
  },
  takeKey() { return keys.length > 0 ? keys.shift() : kNoKey; },
  nextKey() {
    if (keys.length > 0) return Promise.resolve(keys.shift());
    post({ kind: 'waiting', received, yieldedMs });
    return new Promise((resolve) => { keyWaiter = resolve; });
  },
  yieldToPage() {
    const start = performance.now();
    return new Promise((resolve) => {
      const done = () => {
        yieldedMs += performance.now() - start;
        resolve();
      };
      if (holding) {
        heldYield = done;
        post({ kind: 'held' });
      } else {
        yieldDone = done;
        channel.port2.postMessage(0);
      }
    });
  },
  queuedTones() {
    if (!audioRunning) return 0;
    return Math.ceil(Math.max(0, toneQueueEnd - seconds()) / kToneSeconds - 1e-6);
  },
  playTone() {
    if (!audioRunning) return;
    toneQueueEnd = Math.max(seconds(), toneQueueEnd) + kToneSeconds;
    post({ kind: 'tone' });
  },
  tonesLeftMs() {
    if (!audioRunning) return 0;
    return Math.ceil(Math.max(0, toneQueueEnd - seconds()) * 1000);
  },
  showText(text) { post({ kind: 'text', text }); },
  showAddress(address, note) { post({ kind: 'address', address, note }); },
};

let program = null;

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

// Reads the ZIP archive's files into the program, by its one ZIP reader, for a run of its
// members; the refusal's words, or null.
function readZip(bytes) {
  program.heldArchive = bytes;
  try {
    const refusal = program._vortlen_read_zip(bytes.length);
    return refusal === 0 ? null : program.UTF8ToString(refusal);
  } finally {
    program.heldArchive = null;
  }
}

// Runs the program on the files of a folder (`members`: [{ name, bytes }]), on the ZIP archive
// read last (`archive`) or on a disk image (`image`); resolves to its exit status.
function runProgram({ members, archive, image }) {
  if (archive) return program.ccall('vortlen_run_members', 'number', [], [], { async: true });
  if (image) {
    return program.ccall('vortlen_run_image', 'number', ['number', 'number'],
      [copyToProgram(image), image.length], { async: true });
  }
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
  return program.ccall('vortlen_run_files', 'number', ['number', 'number', 'number', 'number'],
    [table, table + 4 * count, table + 8 * count, count], { async: true })
    .finally(() => program._free(table));
}

function deliverKey(value) {
  ++received;
  if (keyWaiter) {
    const resolve = keyWaiter;
    keyWaiter = null;
    resolve(value);
  } else {
    keys.push(value);
  }
}

async function load(module) {
  try {
    program = await createVortlen({
      page: hostPage,
      print: () => {},
      printErr: (line) => { reportLines.push(line); },
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
        return {};
      },
    });
    post({ kind: 'loaded' });
    const waited = waitingForModule;
    waitingForModule = null;
    waited.forEach(take);
  } catch (error) {
    post({ kind: 'failed', message: String(error) });
  }
}

// What the page sends before the module has started waits for it.
let waitingForModule = [];

function take(data) {
  switch (data.kind) {
    case 'read-zip':
      post({ kind: 'zip-read', refusal: readZip(data.bytes) });
      break;
    case 'run':
      reportLines = [];
      runProgram(data).then(
        (exitStatus) => post({ kind: 'ended', exitStatus, reportLines }),
        (error) => post({ kind: 'ended', exitStatus: 1,
          reportLines: [...reportLines, `vortlen: ${error}`] }));
      break;
    case 'key':
      deliverKey(data.value);
      break;
    case 'address': {
      const pointer = copyStringToProgram(data.address);
      program._vortlen_open_address(pointer);
      program._free(pointer);
      break;
    }
    case 'audio':
      audioRunning = data.running;
      break;
    case 'hold':
      holding = data.on;
      if (!holding && heldYield) {
        const done = heldYield;
        heldYield = null;
        done();
      }
      break;
    case 'release':
      if (heldYield) {
        const done = heldYield;
        heldYield = null;
        done();
      }
      break;
    default:
      break;
  }
}

self.onmessage = ({ data }) => {
  if (data.kind === 'load') {
    load(data.module);
  } else if (waitingForModule) {
    waitingForModule.push(data);
  } else {
    take(data);
  }
};
