"""The shelf the web test opens in the page and in vortlen-shot: issues in folders, in a ZIP
among the shelf's files, in a ZIP inside that ZIP, on a disk image (a copy of an issue in a
folder), beside a hidden folder and a file that is no issue; and the same shelf as one ZIP.
    python3 make_shelf.py ISSUE_DIR DISK_IMAGE OUT_DIR
makes OUT_DIR/shelf/ and OUT_DIR/shelf.zip.
"""
import io
import os
import shutil
import sys
import zipfile


def issue_files(issue, number):
    """The sample issue's files, its title saying `number` in place of 12."""
    files = {}
    for name in sorted(os.listdir(issue)):
        with open(os.path.join(issue, name), 'rb') as f:
            files[name] = f.read()
    if number != 12:
        files['INDEX.DOC'] = files['INDEX.DOC'].replace(b'Issue 12', b'Issue %-2d' % number, 1)
    return files


def zip_of(files):
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
        for name, data in files.items():
            z.writestr(zipfile.ZipInfo(name, (1987, 6, 1, 12, 0, 0)), data,
                       zipfile.ZIP_DEFLATED)
    return out.getvalue()


def in_folder(folder, files):
    return {f'{folder}/{name}': data for name, data in files.items()}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def main():
    issue, image, out = sys.argv[1:4]
    shelf = os.path.join(out, 'shelf')
    shutil.rmtree(shelf, ignore_errors=True)
    files = {}
    files.update(in_folder('1984/issue12', issue_files(issue, 12)))
    files.update(in_folder('1984/issue2', issue_files(issue, 2)))
    files.update(in_folder('.hidden/issue99', issue_files(issue, 99)))
    club = {}
    club.update(in_folder('issue7', issue_files(issue, 7)))
    club.update(in_folder('issue8', issue_files(issue, 8)))
    club['inner.zip'] = zip_of(issue_files(issue, 9))
    club['README.TXT'] = b'The club\'s issues\r'
    files['club.zip'] = zip_of(club)
    if os.path.exists(image):
        with open(image, 'rb') as f:
            files['issue12.dsk'] = f.read()
    files['notes.txt'] = b'Not an issue\r'
    for name, data in files.items():
        write(os.path.join(shelf, name), data)
    write(os.path.join(out, 'shelf.zip'), zip_of(files))


main()
