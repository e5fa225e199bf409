// A ZIP archive in the browser, read by the program itself: its records (end record, directory,
// local headers) and its members' data, stored or deflated, by the program's one ZIP reader, the
// one the program reads every ZIP's records with, so that the page takes the archives the
// program takes and refuses the others in the same words. The script only hands the program's
// worker the archive's bytes (Module.heldArchive there), which the program reads piece by piece
// into its own memory; the members are held there, and nothing of them here. (The browser's
// DecompressionStream is not used: Firefox keeps some 25 KiB of every stream until it collects
// them, and 20,000 small members came to 500 MiB.)
import { loadedProgram, readArchive } from './program.js';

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

// Reads the archive's files into the program, for vortlen_run_members; `bytes` are handed over.
// Rejects with an Error in the program's words when the program refuses the archive.
export async function readZipMembers(bytes) {
  const refusal = await readArchive(bytes);
  if (refusal !== null) throw new Error(refusal);
}
