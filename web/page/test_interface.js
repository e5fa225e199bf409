// The test interface, window.vortlen: the tests and the benchmark open issues through it and
// read the screen and the reader's state.
import { addressState } from './address.js';
import { filesKept } from './offline.js';
import { open } from './open_files.js';
import { readerStatus, yieldedTime } from './program.js';
import { shownScreen } from './screen_canvas.js';

window.vortlen = {
  open,
  screen: shownScreen,
  status: readerStatus,
  yieldedMs: yieldedTime,
  // The address the program named last and the one asked of it, not yet reached.
  address: addressState,
  // Resolves to true once the site's files are kept for a visit without a network.
  filesKept: () => filesKept,
};
