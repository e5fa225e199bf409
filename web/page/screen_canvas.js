// The reader's screen on the page's canvas: the 640 x 200 bitmap the program presents, one bit
// a pixel, drawn row by changed row; the copy last drawn is kept for the test interface.
const kWidthPx = 640;
const kHeightPx = 200;
const kScreenBytes = kWidthPx * kHeightPx / 8;
const kLit = 0xffffffff;
const kDark = 0xff000000;

export const canvas = document.getElementById('screen');
const context = canvas.getContext('2d', { alpha: false });
const image = context.createImageData(kWidthPx, kHeightPx);
const pixels = new Uint32Array(image.data.buffer);
const screen = new Uint8Array(kScreenBytes);

// The eight pixels of every byte value, so that a byte is drawn with eight plain stores.
const kPixelsOfByte = new Uint32Array(256 * 8);
for (let byte = 0; byte < 256; ++byte) {
  for (let bit = 0; bit < 8; ++bit) {
    kPixelsOfByte[byte * 8 + bit] = (byte << bit) & 0x80 ? kLit : kDark;
  }
}

// The rows the program sends are the ones that changed (all of them at first): only they are
// drawn and put on the canvas.
export function drawScreen(rows, firstRow) {
  const rowBytes = kWidthPx / 8;
  const first = firstRow;
  const end = firstRow + rows.length / rowBytes;
  if (first === end) return;
  screen.set(rows, first * rowBytes);
  let p = first * kWidthPx;
  for (let i = first * rowBytes; i < end * rowBytes; ++i, p += 8) {
    const o = screen[i] * 8;
    pixels[p] = kPixelsOfByte[o];
    pixels[p + 1] = kPixelsOfByte[o + 1];
    pixels[p + 2] = kPixelsOfByte[o + 2];
    pixels[p + 3] = kPixelsOfByte[o + 3];
    pixels[p + 4] = kPixelsOfByte[o + 4];
    pixels[p + 5] = kPixelsOfByte[o + 5];
    pixels[p + 6] = kPixelsOfByte[o + 6];
    pixels[p + 7] = kPixelsOfByte[o + 7];
  }
  context.putImageData(image, 0, 0, 0, first, kWidthPx, end - first);
}

// A copy of the screen as last drawn, packed as the program's bitmap is.
export function shownScreen() { return screen.slice(); }

export const screenSize = { width: kWidthPx, height: kHeightPx };
