// A ZIP archive in the browser, read by the program itself: its records (end record, directory,
// local headers) and its members' data, stored or deflated, by the program's one ZIP reader, the
// one the program reads every ZIP's records with, so that the page takes the archives the
// program takes and refuses the others in the same words. The script only lends the program the
// archive's bytes (Module.heldArchive), which it reads piece by piece into its own memory; the
// members are held there, and nothing of them here. (The browser's DecompressionStream is not
// used: Firefox keeps some 25 KiB of every stream until it collects them, and 20,000 small
// members came to 500 MiB.)
import { loadedProgram } from './program.js';

// Whether the first bytes of `bytes` pass the module's test `looksLike` (one of its
// vortlen_looks_like_* entry points).
function headPasses(bytes, looksLike) {
  const program = loadedProgram();
  const head = bytes.subarray(0, 512);
  const pointer = program._malloc(head.length);
  try {
    program.HEAPU8.set(head, pointer);
    return program[looksLike](pointer, head.length) !== 0;
  } finally {
    program._free(pointer);
  }
}

// Whether `bytes` start a ZIP archive, by the program's rules (a local header, the end record
// alone, or the marker of an archive split over disks and then not before a local header).
export function looksLikeZip(bytes) { return headPasses(bytes, '_vortlen_looks_like_zip'); }

// Whether `bytes` start an LHA archive, by the program's rules (a member's header).
export function looksLikeLha(bytes) { return headPasses(bytes, '_vortlen_looks_like_lha'); }

// Reads the archive's files into the program, for vortlen_run_members. Throws an Error in the
// program's words when the program refuses the archive.
export function readZipMembers(bytes) {
  const program = loadedProgram();
  program.heldArchive = bytes;
  try {
    const refusal = program._vortlen_read_zip(bytes.length);
    if (refusal !== 0) throw new Error(program.UTF8ToString(refusal));
  } finally {
    program.heldArchive = null;
  }
}
