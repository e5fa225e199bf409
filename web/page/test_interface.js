// The test interface, window.vortlen: the tests and the benchmark open issues through it and
// read the screen and the reader's state.
import { open } from './open_files.js';
import { readerStatus, yieldedTime } from './program.js';
import { shownScreen } from './screen_canvas.js';

window.vortlen = {
  open,
  screen: shownScreen,
  status: readerStatus,
  yieldedMs: yieldedTime,
};
