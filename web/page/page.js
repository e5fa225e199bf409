// The page around the reader. Each part is a module of its own:
//   program.js        the bridge to the program (the module and the page's side of the host)
//   address.js        the address of the screen shown, in the page's fragment; Back and Forward
//   screen_canvas.js  the screen on the canvas;  tones.js  the bell
//   layout.js         the screen's crisp scale;  keys.js   the keyboard
//   views.js          the start page and the reader's controls
//   open_files.js     the opening of a folder, a ZIP or a disk image;  zip_reader.js  ZIPs
//   issue_request.js  ?issue=URL, fetched from the page's own site only, as early as can be
//   test_interface.js window.vortlen, for the tests and the benchmark
//   offline.js        the service worker that keeps the site's files, for a page without a network
import './keys.js';
import './layout.js';
import './offline.js';
import './open_files.js';
import './test_interface.js';
