// The members of a ZIP archive, read in the browser: the archive's directory and local headers
// are read here, and each member is handed in turn to `members` (program.js's archiveMembers):
// the program's own rules for names and bounds, and the program's own reading of the data,
// stored or deflated, straight into its memory, counted as it comes out and stopped at the
// stated size and the bounds, its CRC-32 checked. So the page refuses what the program refuses,
// in the same words, and holds nothing of a member but in the program. (The browser's
// DecompressionStream is not used: Firefox keeps some 25 KiB of every stream until it collects
// them, and 20,000 small members came to 500 MiB.)

const kEndOfDirectory = 0x06054b50;
const kZip64Locator = 0x07064b50;
const kDirectoryEntry = 0x02014b50;
const kLocalHeader = 0x04034b50;
const kEndRecordBytes = 22;
const kZip64LocatorBytes = 20;
const kMaxCommentBytes = 0xffff;
const kDirectoryEntryBytes = 46;
const kLocalHeaderBytes = 30;
const kStored = 0;
const kEncrypted = 0x1;
const kUtf8Name = 0x800;
const kUnixLink = 0xa;
const kUnixFolder = 0x4;

export function looksLikeZip(bytes) {
  return bytes.length >= 4 && bytes[0] === 0x50 && bytes[1] === 0x4b &&
      ((bytes[2] === 3 && bytes[3] === 4) || (bytes[2] === 5 && bytes[3] === 6));
}

function findEndOfDirectory(view) {
  const last = view.byteLength - kEndRecordBytes;
  const first = Math.max(0, last - kMaxCommentBytes);
  for (let at = last; at >= first; --at) {
    if (view.getUint32(at, true) === kEndOfDirectory) return at;
  }
  throw new Error('not a ZIP archive (no central directory)');
}

// An archive of more than 65,535 entries, or of 4 GiB, says so in a ZIP64 record located just
// before the end record; 65,535 entries alone are no more than that many.
function isZip64(view, end) {
  return end >= kZip64LocatorBytes && view.getUint32(end - kZip64LocatorBytes, true) === kZip64Locator;
}

const kUtf8 = new TextDecoder('utf-8', { fatal: true });
function isUtf8(bytes) {
  try {
    kUtf8.decode(bytes);
    return true;
  } catch {
    return false;
  }
}

function damaged() { return new Error('the ZIP archive\'s central directory is damaged'); }

// The central directory's entries, as the archive states them.
function directoryEntries(bytes, view) {
  const end = findEndOfDirectory(view);
  if (isZip64(view, end)) throw new Error('ZIP64 archives are not read');
  const count = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  const entries = [];
  for (let i = 0; i < count; ++i) {
    if (at + kDirectoryEntryBytes > view.byteLength ||
        view.getUint32(at, true) !== kDirectoryEntry) {
      throw damaged();
    }
    const nameLength = view.getUint16(at + 28, true);
    if (at + kDirectoryEntryBytes + nameLength > view.byteLength) throw damaged();
    const madeByUnix = view.getUint8(at + 5) === 3;
    entries.push({
      flags: view.getUint16(at + 8, true),
      method: view.getUint16(at + 10, true),
      crc: view.getUint32(at + 16, true),
      packedSize: view.getUint32(at + 20, true),
      size: view.getUint32(at + 24, true),
      name: bytes.subarray(at + kDirectoryEntryBytes, at + kDirectoryEntryBytes + nameLength),
      unixType: madeByUnix ? (view.getUint32(at + 38, true) >>> 28) & 0xf : 0,
      localOffset: view.getUint32(at + 42, true),
    });
    at += kDirectoryEntryBytes + nameLength + view.getUint16(at + 30, true) +
        view.getUint16(at + 32, true);
  }
  return entries;
}

// The name in the local header at `offset`, or null where no local header is.
function localName(bytes, view, offset) {
  if (offset + kLocalHeaderBytes > view.byteLength ||
      view.getUint32(offset, true) !== kLocalHeader) {
    return null;
  }
  const length = view.getUint16(offset + 26, true);
  if (offset + kLocalHeaderBytes + length > view.byteLength) return null;
  return bytes.subarray(offset + kLocalHeaderBytes, offset + kLocalHeaderBytes + length);
}

function isFolder({ name, unixType }) {
  return name[name.length - 1] === 0x2f || unixType === kUnixFolder;
}

// One member that is a file: its bytes into `members`, which has begun it.
function readMember(bytes, view, entry, members) {
  const { flags, method, crc, packedSize, size, localOffset } = entry;
  if (flags & kEncrypted) throw members.refusal('encrypted, which the program does not read');
  if (size === 0xffffffff || packedSize === 0xffffffff) {
    throw new Error('ZIP64 archives are not read');
  }
  if (localName(bytes, view, localOffset) === null) {
    throw members.refusal('cannot be read: the ZIP archive is damaged');
  }
  const dataStart = localOffset + kLocalHeaderBytes + view.getUint16(localOffset + 26, true) +
      view.getUint16(localOffset + 28, true);
  if (dataStart + packedSize > view.byteLength) {
    throw members.refusal('cannot be read: the ZIP archive is cut short');
  }
  if (method === kStored && packedSize !== size) {
    throw members.refusal('cannot be read: the ZIP archive is damaged');
  }
  members.read(method, crc, bytes.subarray(dataStart, dataStart + packedSize));
}

// Hands the archive's regular files, in its order, to `members`. Throws an Error saying what is
// wrong (naming the member as the program does) for a damaged archive, a name that leads out or
// that the local header and the directory give otherwise, an encrypted member, an unknown
// compression, a member or members over the bounds, and ZIP64 archives. Folders and symbolic
// links are passed over once their names are checked.
export async function readZipMembers(bytes, members) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const entries = directoryEntries(bytes, view);
  // As the program does: every member's local name against the directory's, before any other.
  for (const entry of entries) {
    const local = localName(bytes, view, entry.localOffset);
    if (local !== null) members.checkLocalName(local, entry.name);
  }
  for (const entry of entries) {
    if ((entry.flags & kUtf8Name) && !isUtf8(entry.name)) {
      throw new Error('damaged ZIP archive: a member has no readable name');
    }
    const isFile = !isFolder(entry) && entry.unixType !== kUnixLink;
    members.begin(entry.name, entry.size, isFile);
    if (isFile) readMember(bytes, view, entry, members);
  }
}
