// The test interface, window.vortlen: the tests and the benchmark open issues through it and
// read the screen and the reader's state.
import { addressState } from './address.js';
import { filesKept } from './offline.js';
import { open } from './open_files.js';
import {
  heldYields, holdYields, loadedProgram, readerStatus, releaseYield, yieldedTime,
} from './program.js';
import { shownScreen } from './screen_canvas.js';

// The text of the screen as the canvas shows it now, read by the program's rules.
function shownScreenText() {
  const program = loadedProgram();
  const bits = shownScreen();
  const pointer = program._malloc(bits.length);
  try {
    program.HEAPU8.set(bits, pointer);
    return program.UTF8ToString(program._vortlen_screen_text(pointer));
  } finally {
    program._free(pointer);
  }
}

window.vortlen = {
  open,
  screen: shownScreen,
  text: shownScreenText,
  status: readerStatus,
  yieldedMs: yieldedTime,
  // The address the program named last and the one asked of it, not yet reached.
  address: addressState,
  // The program's yields (where it takes the keys posted to it while it works) held, each until
  // released: hold(true), then held() is { holds: how many so far, held: at one now }.
  hold: holdYields,
  held: heldYields,
  release: releaseYield,
  // Resolves to true once the site's files are kept for a visit without a network.
  filesKept: () => filesKept,
};
