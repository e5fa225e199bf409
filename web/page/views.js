// The page's two views: the start page (with its message) and the reader (the screen with its
// controls below: "Copy text", "Copy link", "Open another issue", the line of a fatal report and
// the line about an address that named no screen here).
import { fitScreen } from './layout.js';
import { closeReader, shownText } from './program.js';

const $ = (id) => document.getElementById(id);

export function showStart(message) {
  $('reader').hidden = true;
  $('start').hidden = false;
  $('start-message').textContent = message || '';
}

export function showStartMessage(message) { $('start-message').textContent = message; }

export function showReader() {
  $('start').hidden = true;
  $('reader').hidden = false;
  $('report').textContent = '';
  fitScreen();
}

// What the page shows once the reader has ended (as program.js reports it). `openedName` is the
// one file that was opened (a ZIP or a disk image), for the messages about it, or ''.
export function showEnding({ exitStatus, closed, reportLines }, openedName) {
  if (closed) {
    showStart('');
  } else if (exitStatus === 0) {
    // Q at a shelf: the reports of the issues that ended in a fatal error and the files that
    // could not be read, as the program writes them when it ends.
    showStart(reportLines.join('\n'));
  } else if (exitStatus === 1 && !reportLines.some((l) => l.startsWith('vortlen: '))) {
    // A fatal error: the screen with its report stays, and the report's line below it.
    $('report').textContent = reportLines.join('\n');
  } else {
    const named = (line) => (openedName && line.startsWith('vortlen: ')
      ? `vortlen: ${openedName}: ${line.slice(9)}` : line);
    showStart(reportLines.map(named).join('\n'));
  }
}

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
  copyText(shownText());
  event.currentTarget.blur();
});

// The page's address names the screen shown (address.js).
$('copy-link').addEventListener('click', (event) => {
  copyText(location.href);
  event.currentTarget.blur();
});

$('back').addEventListener('click', (event) => {
  event.currentTarget.blur();
  if (!closeReader()) showStart('');
});
