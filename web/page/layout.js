// The layout of the screen: the crisp scale of the window's rule (chosen by the program for the
// area's device pixels), centred on black.
import { loadedProgram } from './program.js';
import { canvas, screenSize } from './screen_canvas.js';

export function fitScreen() {
  const program = loadedProgram();
  if (!program) return;
  const area = document.getElementById('screen-area');
  const ratio = window.devicePixelRatio || 1;
  const width = Math.floor(area.clientWidth * ratio);
  const height = Math.floor(area.clientHeight * ratio);
  const scale = program._vortlen_scale(width, height);
  const drawnWidth = screenSize.width * (scale >> 8);
  const drawnHeight = screenSize.height * (scale & 0xff);
  canvas.style.width = `${drawnWidth / ratio}px`;
  canvas.style.height = `${drawnHeight / ratio}px`;
  canvas.style.left = `${Math.floor((width - drawnWidth) / 2) / ratio}px`;
  canvas.style.top = `${Math.floor((height - drawnHeight) / 2) / ratio}px`;
}

window.addEventListener('resize', fitScreen);
