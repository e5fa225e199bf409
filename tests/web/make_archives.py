"""The ZIP archives the web test opens both in the page and in the program: names that lead out
or that a local header gives otherwise, a member that lies about its size, the directory and a
local header that disagree, an archive split over disks and then not, and archives of many
members. Written by hand (not by zipfile), so that a name is exactly the bytes given.
    python3 make_archives.py ISSUE_DIR OUT_DIR
"""
import os
import struct
import sys
import zipfile
import zlib

STORED = 0
DEFLATED = 8
UTF8_NAME = 0x800
MIB = 1024 * 1024


def member(name, data=b'x\r', method=DEFLATED, flags=0, local_name=None, stated_size=None):
    """A member: `name` in the directory (`local_name` in its local header when given)."""
    if method == DEFLATED:
        packer = zlib.compressobj(9, zlib.DEFLATED, -15)
        packed = packer.compress(data) + packer.flush()
    else:
        packed = data
    return {'name': name, 'local_name': local_name or name, 'packed': packed, 'method': method,
            'flags': flags, 'crc': zlib.crc32(data), 'size': len(data) if stated_size is None
            else stated_size}


def zeros_member(name, count, stated_size):
    """`count` zero bytes said to be `stated_size`, deflated a MiB at a time."""
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    chunk = bytes(MIB)
    packed = bytearray()
    crc = 0
    for _ in range(count // MIB):
        packed += packer.compress(chunk)
        crc = zlib.crc32(chunk, crc)
    packed += packer.flush()
    return {'name': name, 'local_name': name, 'packed': bytes(packed), 'method': DEFLATED,
            'flags': 0, 'crc': crc, 'size': stated_size}


def zip_of(members, marker=b''):
    """The archive; `marker` before its first local header (every offset counting it), and a
    member's 'directory' or 'local' fields, where given, written in that record alone."""
    out = bytearray(marker)
    directory = bytearray()
    for m in members:
        offset = m.get('offset', len(out))
        fields = {'crc': m['crc'], 'packed': len(m['packed']), 'size': m['size']}
        local = dict(fields, **m.get('local', {}))
        listed = dict(fields, **m.get('directory', {}))
        if 'offset' not in m:
            out += struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, m['flags'], m['method'], 0,
                               0x0e21, local['crc'], local['packed'], local['size'],
                               len(m['local_name']), 0)
            out += m['local_name'] + m['packed']
        directory += struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 20, 20, m['flags'],
                                 m['method'], 0, 0x0e21, listed['crc'], listed['packed'],
                                 listed['size'], len(m['name']), 0, 0, 0, 0, 0x20, offset)
        directory += m['name']
    start = len(out)
    out += directory
    count = len(members)
    out += struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, count, count, len(directory), start, 0)
    return bytes(out)


def issue_members(issue):
    return [member(name.encode(), open(os.path.join(issue, name), 'rb').read())
            for name in sorted(os.listdir(issue))]


def tiny_members(count, method):
    return [member(b'F%05d.TXT' % i, b'%d\r' % i, method) for i in range(count)]


def main():
    issue, out = sys.argv[1], sys.argv[2]
    sample = issue_members(issue)
    archives = {
        # Names: each refused by the program, or opened, and so by the page.
        'name_dos_parent.zip': [member(b'..\\EVIL.TXT')],
        'name_dos_parent_inside.zip': [member(b'x\\..\\..\\EVIL.TXT')],
        'name_drive.zip': [member(b'C:EVIL.TXT')],
        'name_share.zip': [member(b'\\\\server\\share\\x')],
        'name_parent_folder.zip': sample + [member(b'../', b'', STORED)],
        'name_not_utf8.zip': sample + [member(b'\x81BER.TXT')],
        'name_marked_utf8_but_not.zip': sample + [member(b'\x81BER.TXT', flags=UTF8_NAME)],
        'lie_localname.zip': [member(b'SUB/A/EVIL.TXT', local_name=b'../../EVIL.TXT')],
        'lie_localname_inside.zip': sample + [member(b'NEWS.DOC', local_name=b'NEWS.TXT')],
        # Exactly 65,535 entries, the most an archive without ZIP64 can list.
        'entries_65535.zip': sample + tiny_members(65535 - len(sample), STORED),
        # The sample issue and 20,000 tiny members, deflated.
        'many_members.zip': sample + tiny_members(20000, DEFLATED),
    }
    for name, members in archives.items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(zip_of(members))
    # An archive that was to be split over disks and then was not: the program opens it, and so
    # does the page, which once took it for a disk image.
    for name, marker in [('spanned_pk78.zip', b'PK\x07\x08'), ('spanned_pk00.zip', b'PK00')]:
        with open(os.path.join(out, name), 'wb') as f:
            f.write(zip_of(sample, marker))
    # The directory and a local header that lie against each other about a member's sizes or
    # CRC, and two entries of the directory naming one member's bytes: refused by both, in one
    # set of words.
    news = next(m for m in sample if m['name'] == b'NEWS.TXT')
    lies = {
        'lie_directory_packed_size.zip': {'directory': {'packed': len(news['packed']) + 7}},
        'lie_directory_size.zip': {'directory': {'size': news['size'] - 1}},
        'lie_directory_crc.zip': {'directory': {'crc': news['crc'] ^ 1}},
        'lie_local_size.zip': {'local': {'size': news['size'] + 1}},
    }
    for name, lie in lies.items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(zip_of([dict(m, **lie) if m is news else m for m in sample]))
    with open(os.path.join(out, 'lie_one_member_twice.zip'), 'wb') as f:
        f.write(zip_of(sample + [dict(sample[0], offset=0)]))
    # ZIP64 records, as a tool writes them that did not know the sizes before: read by both.
    with zipfile.ZipFile(os.path.join(out, 'zip64_members.zip'), 'w', zipfile.ZIP_DEFLATED) as z:
        for name in sorted(os.listdir(issue)):
            with z.open(name, 'w', force_zip64=True) as stream:
                stream.write(open(os.path.join(issue, name), 'rb').read())
    # 1 GiB of zeros said to be 1,000 bytes, or just 64 MiB, beside the sample issue; and five
    # members of 60 MiB, each within the bound, over it together.
    zeros = zeros_member(b'ZEROS.TXT', 1024 * MIB, 1000)
    lying = {
        'lie_size.zip': sample + [zeros],
        'lie_size_at_the_bound.zip': sample + [dict(zeros, size=64 * MIB)],
        'over_the_bound_in_all.zip': [zeros_member(b'%c.TXT' % c, 60 * MIB, 60 * MIB)
                                      for c in b'ABCDE'],
    }
    for name, members in lying.items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(zip_of(members))


if __name__ == '__main__':
    main()
