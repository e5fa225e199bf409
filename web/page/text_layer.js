// The text of the screen over the canvas: 80 x 25 cells, each character in a box of its cell's
// size laid exactly over its glyphs, the characters transparent. Selecting with the mouse and
// copying gives the screen's text as the program reads it (block graphics as sextants, a blank
// in reverse video as a blank); the canvas below stays the one picture. Screen readers are given
// the same text by the aria-live text beside it, so this layer is hidden from them.
import { canvas } from './screen_canvas.js';

const kColumns = 80;
const kRows = 25;

export const layer = document.getElementById('screen-layer');
let shownText = null;

// The layer's box: the canvas's, as layout.js has placed it.
export function placeTextLayer() {
  for (const side of ['left', 'top', 'width', 'height']) layer.style[side] = canvas.style[side];
  const width = parseFloat(canvas.style.width) / kColumns;
  const height = parseFloat(canvas.style.height) / kRows;
  layer.style.setProperty('--cell-width', `${width}px`);
  layer.style.setProperty('--cell-height', `${height}px`);
}

// While the program draws, the text shown may be a screen behind: the layer is hidden from the
// first changed row until the program waits for a key with the screen's text given.
export function hideTextLayer() { if (!layer.hidden) layer.hidden = true; }
export function revealTextLayer() { if (layer.hidden) layer.hidden = false; }

// The layer as shown: for each row the boxes of its characters, the characters in them, and the
// line feed that ends it.
let rowBoxes = [];
let rowCharacters = [];
let rowEnds = [];

function box(character) {
  const cell = document.createElement('span');
  cell.textContent = character;
  return cell;
}

// The layer made anew for `rows`.
function buildLayer(rows) {
  const content = document.createDocumentFragment();
  rowBoxes = [];
  rowCharacters = [];
  rowEnds = [];
  for (const row of rows) {
    const characters = [...row];
    const boxes = characters.map(box);
    content.append(...boxes);
    const end = document.createTextNode('\n');
    content.append(end);
    rowBoxes.push(boxes);
    rowCharacters.push(characters);
    rowEnds.push(end);
  }
  // An empty box after the last line feed, which a selection would otherwise leave out.
  content.append(document.createElement('span'));
  layer.replaceChildren(content);
}

// The boxes of row `r` given the characters of `row`: only the characters that changed are
// written (a screen after another differs in a few of its 2,000 cells, mostly).
function updateRow(r, row) {
  const characters = [...row];
  const boxes = rowBoxes[r];
  const shown = rowCharacters[r];
  const common = Math.min(characters.length, boxes.length);
  for (let i = 0; i < common; ++i) {
    if (shown[i] !== characters[i]) boxes[i].textContent = characters[i];
  }
  if (characters.length > boxes.length) {
    const added = characters.slice(boxes.length).map(box);
    rowEnds[r].before(...added);
    boxes.push(...added);
  } else {
    for (const extra of boxes.splice(characters.length)) extra.remove();
  }
  rowCharacters[r] = characters;
}

// The rows of `text` (one a line, each ended by a line feed), one box a character, each row
// ended by its line feed, so that a selection's text is the screen's own.
export function showTextLayer(text) {
  if (text === shownText) return;
  shownText = text;
  const rows = text.split('\n').slice(0, kRows);
  if (rows.length !== rowBoxes.length) {
    buildLayer(rows);
    return;
  }
  rows.forEach((row, r) => updateRow(r, row));
}
