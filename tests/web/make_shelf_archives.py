"""The archives of the shelf test (shelf_test.mjs), opened both in the page and by the program:
LHA archives alone, in a folder and inside a ZIP, and ZIP shelves with a member that cannot be
read (a bomb that says it is 100 bytes, a CRC that does not match) inside an issue or beside
the issues, against archives that are read whole and refused as a whole.
    python3 make_shelf_archives.py ISSUE_DIR OUT_DIR
makes OUT_DIR/shelf-archives/ (the archives) and OUT_DIR/lha-folder/ (a folder shelf).
"""
import os
import shutil
import subprocess
import sys
import tempfile

from make_archives import MIB, member, zeros_member, zip_of


def issue_members(issue, prefix):
    return [member((prefix + name).encode(), open(os.path.join(issue, name), 'rb').read())
            for name in sorted(os.listdir(issue))]


def lha_of(issue, level, options=''):
    """The issue's files as an LHA archive made by jlha, with headers of `level`."""
    with tempfile.TemporaryDirectory() as folder:
        names = sorted(os.listdir(issue))
        for name in names:
            shutil.copy(os.path.join(issue, name), folder)
        subprocess.run(['jlha', 'c%d%sq' % (level, options), 'ISSUE.LZH'] + names, cwd=folder,
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return open(os.path.join(folder, 'ISSUE.LZH'), 'rb').read()


def main():
    issue, out = sys.argv[1], sys.argv[2]
    archives = os.path.join(out, 'shelf-archives')
    os.makedirs(archives, exist_ok=True)
    lh5 = lha_of(issue, 1)
    lh7 = lha_of(issue, 2, 'o7')
    cut = lh5[:len(lh5) // 2]
    good = issue_members(issue, 'a/') + issue_members(issue, 'b/')
    damaged = issue_members(issue, 'c/')
    damaged[0] = dict(damaged[0], crc=damaged[0]['crc'] ^ 1)
    zips = {
        # LHA archives inside a ZIP: an issue each, one of them damaged.
        'lha_in_zip.zip': issue_members(issue, 'a/') + issue_members(issue, 'd/') + [
            member(b'b.lzh', lh5), member(b'c/ISSUE.LZH', lh7), member(b'cut.lzh', cut)],
        # A shelf the program holds for the run: a member that cannot be read is the problem of
        # the issue it lies in, or its own, and the shelf goes on.
        'bomb_beside_issues.zip': good + [zeros_member(b'c/BIG.TXT', 1024 * MIB, 100)],
        'bomb_in_an_issue.zip': good + issue_members(issue, 'c/') + [
            zeros_member(b'c/ZEROS.TXT', 1024 * MIB, 100)],
        'crc_in_an_issue.zip': good + damaged,
        # Read whole, and refused as a whole: one issue with a bomb, members over the bound of
        # one archive together, a member over the bound of one.
        'bomb_in_the_one_issue.zip': issue_members(issue, '') + [
            zeros_member(b'ZEROS.TXT', 1024 * MIB, 100)],
        'over_in_all_beside_issues.zip': good + [
            zeros_member(b'junk/%c.TXT' % c, 60 * MIB, 60 * MIB) for c in b'ABCDE'],
        'too_large_beside_issues.zip': good + [zeros_member(b'junk/HUGE.TXT', 65 * MIB, 65 * MIB)],
    }
    # Data of a method neither the program nor the page reads: refused by both in one set of
    # words (shrinking, imploding, deflating (64), WavPack).
    for method in [1, 6, 9, 97]:
        zips['method_%d.zip' % method] = [dict(m, method=method, packed=m['packed'])
                                          for m in issue_members(issue, '')]
    for name, members in zips.items():
        with open(os.path.join(archives, name), 'wb') as f:
            f.write(zip_of(members))
    for name, data in [('issue.lzh', lh5), ('cut.lzh', cut)]:
        with open(os.path.join(archives, name), 'wb') as f:
            f.write(data)
    folder = os.path.join(out, 'lha-folder')
    shutil.copytree(issue, os.path.join(folder, 'a'), dirs_exist_ok=True)
    for name, data in [('b.lzh', lh5), ('c.lzh', lh7), ('cut.lzh', cut)]:
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)


main()
