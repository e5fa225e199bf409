// The keyboard: a keydown on the page is the reader's key (as the program translates it), unless
// the focus is on a control below the screen, where keys are the control's and Esc comes back.
import { deliverKey, isRunning, kNoKey, loadedProgram } from './program.js';
import { wakeAudio } from './tones.js';

function modifiersOf(event) {
  return (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.shiftKey ? 4 : 0) |
      (event.metaKey ? 8 : 0);
}

function keyOf(event) {
  const program = loadedProgram();
  const key = event.key || '';
  const code = event.code || '';
  const keyBytes = program.lengthBytesUTF8(key) + 1;
  const codeBytes = program.lengthBytesUTF8(code) + 1;
  const keyPtr = program._malloc(keyBytes);
  const codePtr = program._malloc(codeBytes);
  program.stringToUTF8(key, keyPtr, keyBytes);
  program.stringToUTF8(code, codePtr, codeBytes);
  const value = program._vortlen_key_of_event(keyPtr, codePtr, modifiersOf(event));
  program._free(keyPtr);
  program._free(codePtr);
  return value;
}

function onControl(target) {
  return target instanceof Element && target.closest('button, input, a, textarea') !== null;
}

window.addEventListener('keydown', (event) => {
  wakeAudio();
  if (!isRunning()) return;
  if (event.isComposing) return;
  if (onControl(event.target)) {
    // Esc on a control below the screen goes back to the reader.
    if (event.key === 'Escape' && !event.shiftKey && !event.ctrlKey && !event.altKey) {
      event.target.blur();
      event.preventDefault();
    }
    return;
  }
  const value = keyOf(event);
  if (value === kNoKey) return;
  event.preventDefault();
  deliverKey(value);
});
