// The opening of an issue: a folder, a ZIP or a disk image, by the start page's pickers, by drag
// and drop, by ?issue=URL, or given by the test interface. Nothing is sent anywhere: the files
// are read here and handed to the program in memory.
import {
  isRunning, limits, loadProgram, startProgram,
} from './program.js';
import { addressedIssue, fetchServedIssue } from './issue_request.js';
import { showEnding, showReader, showStart, showStartMessage } from './views.js';
import { looksLikeLha, looksLikeZip, readZipMembers } from './zip_reader.js';

const $ = (id) => document.getElementById(id);

// The name of the one file being opened (a ZIP or a disk image), for the messages about it.
let openedName = '';

function run(issue) {
  showReader();
  return startProgram(issue, (ending) => showEnding(ending, openedName));
}

const inMiB = (bytes) => `${bytes / (1024 * 1024)} MiB`;

// The files of a folder, within the bounds of an archive's members.
function checkMemberSizes(files) {
  const { memberBytes, archiveBytes } = limits();
  let total = 0;
  for (const { name, size } of files) {
    if (size > memberBytes) throw new Error(`vortlen: ${name} is larger than ${inMiB(memberBytes)}`);
    total += size;
  }
  if (total > archiveBytes) {
    throw new Error(`vortlen: the files together are larger than ${inMiB(archiveBytes)}`);
  }
}

// One file: a ZIP or LHA archive or a disk image, by its content. `name` is the file's, for messages.
async function openSingle(bytes, name) {
  openedName = name;
  const named = (message) => (name ? `vortlen: ${name}: ${message}` : `vortlen: ${message}`);
  if (looksLikeZip(bytes)) {
    try {
      await readZipMembers(bytes);
    } catch (error) {
      throw new Error(named(error.message));
    }
    return run({ archive: true });
  }
  const { archiveBytes, imageBytes } = limits();
  if (looksLikeLha(bytes)) {
    if (bytes.length > archiveBytes) {
      throw new Error(named(`an LHA archive larger than ${inMiB(archiveBytes)}`));
    }
  } else if (bytes.length > imageBytes) {
    throw new Error(named('not a ZIP or LHA archive, and too large for a disk image ' +
        `(over ${inMiB(imageBytes)})`));
  }
  // A disk image or an LHA archive: the program tells them apart.
  return run({ image: bytes });
}

// The test interface's opening: a Uint8Array is one file (an archive or a disk image), an object
// the files of a folder by their paths.
export async function open(files) {
  if (isRunning()) throw new Error('an issue is open already');
  await loadProgram();
  if (files instanceof Uint8Array) return openSingle(files, '');
  openedName = '';
  const members = Object.entries(files).map(([name, bytes]) => ({ name, bytes }));
  checkMemberSizes(members.map((m) => ({ name: m.name, size: m.bytes.length })));
  return run({ members });
}

// Opening from the start page: errors are shown there.
async function openFromPage(opening) {
  try {
    showStartMessage('Opening…');
    await opening();
  } catch (error) {
    showStart(String(error.message || error).startsWith('vortlen: ')
      ? error.message : `vortlen: ${error.message || error}`);
  }
}

async function bytesOf(file) { return new Uint8Array(await file.arrayBuffer()); }

async function openSingleFile(file) {
  await loadProgram();
  return openSingle(await bytesOf(file), file.name);
}

async function openFileList(list) {
  openedName = '';
  await loadProgram();
  checkMemberSizes(list.map(({ name, file }) => ({ name, size: file.size })));
  const members = [];
  for (const { name, file } of list) members.push({ name, bytes: await bytesOf(file) });
  return run({ members });
}

// A path within the folder picked or dropped, without the folder's own name: the places of a
// shelf are spelled from the folder, as the program spells them.
const withinFolder = (path) => path.slice(path.indexOf('/') + 1);

$('pick-folder').addEventListener('change', (event) => {
  const list = [...event.target.files].map((file) => ({
    name: file.webkitRelativePath ? withinFolder(file.webkitRelativePath) : file.name, file }));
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
        await walkFolder(entry, entries.length === 1 ? '' : `${entry.name}/`, list);
      } else {
        list.push({ name: entry.name, file: await entryFile(entry) });
      }
    }
    return openFileList(list);
  });
});

// --- An issue served beside the page: ?issue=URL, and the sample issue --------------------

async function openServed(given, responding = fetchServedIssue(given)) {
  const [response] = await Promise.all([responding, loadProgram()]);
  if (!response.ok) {
    throw new Error(`cannot fetch ${given}: ${response.status} ${response.statusText}`);
  }
  return openSingle(new Uint8Array(await response.arrayBuffer()), given);
}

if (addressedIssue) {
  openFromPage(() => openServed(addressedIssue.given, addressedIssue.response));
}

// The sample issue, copied beside the page by the build.
const kSampleIssue = 'issue12.zip';
$('sample').addEventListener('click', (event) => {
  event.currentTarget.blur();
  openFromPage(() => openServed(kSampleIssue));
});
