// The members of a ZIP archive, read in the browser: stored and deflated members (the browser's
// own DecompressionStream inflates), each checked against its size and CRC-32. Folders and
// symbolic links are passed over; the names are given as the archive spells them, and the
// program itself refuses those that would leave the issue.

const kEndOfDirectory = 0x06054b50;
const kDirectoryEntry = 0x02014b50;
const kLocalHeader = 0x04034b50;
const kEndRecordBytes = 22;
const kMaxCommentBytes = 0xffff;
const kStored = 0;
const kDeflated = 8;

export function looksLikeZip(bytes) {
  return bytes.length >= 4 && bytes[0] === 0x50 && bytes[1] === 0x4b &&
      ((bytes[2] === 3 && bytes[3] === 4) || (bytes[2] === 5 && bytes[3] === 6));
}

const crcTable = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes) {
  let crc = 0xffffffff;
  for (let i = 0; i < bytes.length; ++i) crc = crcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

function findEndOfDirectory(view) {
  const last = view.byteLength - kEndRecordBytes;
  const first = Math.max(0, last - kMaxCommentBytes);
  for (let at = last; at >= first; --at) {
    if (view.getUint32(at, true) === kEndOfDirectory) return at;
  }
  throw new Error('not a ZIP archive (no central directory)');
}

async function inflate(data, size, name) {
  const stream = new Blob([data]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
  const reader = stream.getReader();
  const out = new Uint8Array(size);
  let at = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (at + value.length > size) {
        reader.cancel();
        throw new Error(`${name} expands beyond its stated size`);
      }
      out.set(value, at);
      at += value.length;
    }
  } catch (error) {
    if (error instanceof TypeError) throw new Error(`${name} is damaged (${error.message})`);
    throw error;
  }
  if (at !== size) throw new Error(`${name} is shorter than its stated size`);
  return out;
}

// [{ name, bytes }] in the archive's order. Throws an Error saying what is wrong (and naming
// the member) for a damaged archive, an encrypted member, an unknown compression, a member
// larger than `maxMemberBytes`, members larger than `maxTotalBytes` together, and ZIP64 archives.
export async function readZipMembers(bytes, maxMemberBytes, maxTotalBytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const end = findEndOfDirectory(view);
  const count = view.getUint16(end + 10, true);
  const directoryOffset = view.getUint32(end + 16, true);
  if (count === 0xffff || directoryOffset === 0xffffffff) {
    throw new Error('ZIP64 archives are not read');
  }
  const utf8 = new TextDecoder('utf-8');
  const pending = [];
  let total = 0;
  let at = directoryOffset;
  for (let i = 0; i < count; ++i) {
    if (at + 46 > view.byteLength || view.getUint32(at, true) !== kDirectoryEntry) {
      throw new Error('the ZIP archive\'s central directory is damaged');
    }
    const flags = view.getUint16(at + 8, true);
    const method = view.getUint16(at + 10, true);
    const crc = view.getUint32(at + 16, true);
    const packedSize = view.getUint32(at + 20, true);
    const size = view.getUint32(at + 24, true);
    const nameLength = view.getUint16(at + 28, true);
    const extraLength = view.getUint16(at + 30, true);
    const commentLength = view.getUint16(at + 32, true);
    const fileType = (view.getUint32(at + 38, true) >>> 28) & 0xf;
    const localOffset = view.getUint32(at + 42, true);
    if (at + 46 + nameLength > view.byteLength) {
      throw new Error('the ZIP archive\'s central directory is damaged');
    }
    const name = utf8.decode(bytes.subarray(at + 46, at + 46 + nameLength));
    at += 46 + nameLength + extraLength + commentLength;
    const isFolder = name.endsWith('/');
    const isLink = fileType === 0xa;
    if (isFolder || isLink) continue;
    if (flags & 1) throw new Error(`${name} is encrypted`);
    if (size === 0xffffffff || packedSize === 0xffffffff) {
      throw new Error('ZIP64 archives are not read');
    }
    if (size > maxMemberBytes) throw new Error(`${name} is larger than 64 MiB`);
    total += size;
    if (total > maxTotalBytes) throw new Error('the members together are larger than 256 MiB');
    if (localOffset + 30 > view.byteLength || view.getUint32(localOffset, true) !== kLocalHeader) {
      throw new Error(`${name}: the ZIP archive is damaged`);
    }
    const dataStart = localOffset + 30 + view.getUint16(localOffset + 26, true) +
        view.getUint16(localOffset + 28, true);
    if (dataStart + packedSize > view.byteLength) {
      throw new Error(`${name}: the ZIP archive is cut short`);
    }
    const packed = bytes.subarray(dataStart, dataStart + packedSize);
    if (method !== kStored && method !== kDeflated) {
      throw new Error(`${name} is compressed in a way not read here (method ${method})`);
    }
    if (method === kStored && packedSize !== size) {
      throw new Error(`${name}: the ZIP archive is damaged`);
    }
    pending.push({ name, method, packed, size, crc });
  }
  // The members are inflated side by side: each stream waits on the browser in turn.
  const members = await Promise.all(pending.map(async ({ name, method, packed, size, crc }) => {
    const data = method === kStored ? packed.slice() : await inflate(packed, size, name);
    if (crc32(data) !== crc) throw new Error(`${name} is damaged (CRC error)`);
    return { name, bytes: data };
  }));
  return members;
}
