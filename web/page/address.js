// The address of the screen shown, in the page's own address: its fragment (#shelf=2&find=...),
// beside ?issue=. The program names each screen it waits on (addressShown); a new screen is a
// new history entry, so that Back shows the screen before and Forward the one after; an address
// the page comes to by Back, Forward or an edit goes to the program (onAddressWanted), which
// opens it afresh by the keys that lead there and names the screen reached. "Copy link" copies
// the address of the screen shown. The program's side: web_main.cpp, reader/address_drive.h.

const $ = (id) => document.getElementById(id);

let shown = null;     // the address the program named last; null while no reader runs
let asked = null;     // an address handed to the program, not yet reached
let wanted = () => {};

// The fragment of the page's address, without its "#".
function fragment() { return location.hash.replace(/^#/, ''); }

function urlWith(address) {
  return `${location.pathname}${location.search}${address ? `#${address}` : ''}`;
}

// What the program opens first: the address the page was opened with.
export function startAddress() {
  shown = null;
  asked = fragment();
  return asked;
}

// `handler(address)` opens an address in the running program.
export function onAddressWanted(handler) { wanted = handler; }

// The program shows the screen of `address`; `note`, where not empty, says that the address
// asked for named no screen here and this is the nearest.
export function addressShown(address, note) {
  const reached = asked !== null;
  asked = null;
  if (address !== fragment()) {
    // A screen reached by the reader's keys is a step in the history; one reached by opening an
    // address takes the place of the address asked for. A browser that holds back changes of
    // its address that come too fast (pages turned with a key held down) throws: the screen
    // is still shown, only its address lags, and the program this is called from runs on.
    try {
      if (reached || shown === null) {
        history.replaceState(null, '', urlWith(address));
      } else {
        history.pushState(null, '', urlWith(address));
      }
    } catch {
      // The next screen's address is tried afresh.
    }
  }
  shown = address;
  $('address-note').textContent = note;
}

// The reader has ended: the page's address names no screen any more.
export function addressEnded() {
  shown = null;
  asked = null;
  $('address-note').textContent = '';
  if (fragment()) history.replaceState(null, '', urlWith(''));
}

// Back, Forward, or an address edited by hand: the program opens it.
function followAddress() {
  if (shown === null) return;
  const address = fragment();
  if (address === shown || address === asked) return;
  asked = address;
  wanted(address);
}
window.addEventListener('popstate', followAddress);
window.addEventListener('hashchange', followAddress);

// The address the program named last and the one asked of it (null: none), for the tests.
export function addressState() { return { shown, asked }; }
