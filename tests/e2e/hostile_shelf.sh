#!/usr/bin/env bash
# A shelf a hostile party filled, from the command line: a ZIP of a few kilobytes that expands to
# 17 GiB three archives deep, and an index naming a sparse file of 2 GiB, each beside a good
# issue, and a ZIP of one disk image of zero bytes. Each is named and passed over, the good issue
# listed and searched, the status says so.
# Called as: bash hostile_shelf.sh BUILD_DIR SOURCE_DIR
set -u

build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
vortlen="$build_dir/vortlen"
[ -x "$vortlen" ] || { echo "SKIP: no vortlen in $build_dir (built without hosts)"; exit 77; }
command -v python3 >/dev/null || { echo "SKIP: no python3 to make the bomb with"; exit 77; }
sample="$source_dir/samples/issue"
good="V O R T L E N * Issue 12 * Spring 1984"
unset DISPLAY WAYLAND_DISPLAY

RUN_SECONDS=60
source "$(dirname "$0")/lib/command_session.sh"

# 16 archives of 16 archives of 4 members of 17 MiB of zeros: 17 GiB, made here in memory.
python3 "$source_dir/tests/e2e/lib/make_bomb.py" "$work/bomb.zip"

# --- The bomb beside a good issue ---------------------------------------------------------------
mkdir -p "$work/bombed"
cp -r "$sample" "$work/bombed/good"
cp "$work/bomb.zip" "$work/bombed/bomb.zip"
run --list "$work/bombed"
[ "$status" -eq 1 ] || fail "bomb: --list status $status, not 1"
[ "$out" = "good	$good" ] || fail "bomb: --list listed: $out"
[ "$err" = "vortlen: bomb.zip: expands beyond 256 MiB" ] || fail "bomb: --list said: $err"
run --search swap "$work/bombed"
[ "$status" -eq 2 ] || fail "bomb: --search status $status, not 2"
# A search names its places by the path given.
case "$out" in "$work/bombed/good:"*) ;; *) fail "bomb: --search found: $(head -n 1 "$work/out")" ;; esac
[ "$err" = "vortlen: $work/bombed/bomb.zip: expands beyond 256 MiB" ] ||
    fail "bomb: --search said: $err"

# --- An index naming a sparse file of 2 GiB beside a good issue --------------------------------
mkdir -p "$work/sparse"
cp -r "$sample" "$work/sparse/good"
cp -r "$sample" "$work/sparse/large"
printf 'ANOTHER\r' >>"$work/sparse/large/INDEX.DOC"
truncate -s 2G "$work/sparse/large/NEWS.TXT"
run --list "$work/sparse"
[ "$status" -eq 1 ] || fail "sparse: --list status $status, not 1"
[ "$err" = "vortlen: large: larger than 64 MiB: NEWS.TXT" ] || fail "sparse: --list said: $err"
run --search swap "$work/sparse"
[ "$status" -eq 2 ] || fail "sparse: --search status $status, not 2"
[ "$err" = "vortlen: $work/sparse/large: larger than 64 MiB: NEWS.TXT" ] ||
    fail "sparse: --search said: $err"

# --- A ZIP of one disk image of nothing but zero bytes, beside a good issue: one line that says so
mkdir -p "$work/blank"
cp -r "$sample" "$work/blank/good"
python3 -c 'import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as archive:
    archive.writestr("BLANK.DSK", bytes(800000))' "$work/blank/zeros.zip"
run --list "$work/blank"
[ "$status" -eq 1 ] || fail "blank: --list status $status, not 1"
[ "$out" = "good	$good" ] || fail "blank: --list listed: $out"
[ "$err" = "vortlen: zeros.zip: zero-filled: all 800000 bytes are 0, no disk image" ] ||
    fail "blank: --list said: $err"

# --- One ZIP given alone of more entries than one archive may hold: refused, whether its entries
# are folders or empty files, or both ---------------------------------------------------------
for kind in folders files both; do
    python3 -c 'import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as archive:
    for k in range(66000):
        folder = sys.argv[2] == "folders" or (sys.argv[2] == "both" and k % 2 == 0)
        archive.writestr("D%d/" % k if folder else "E%d" % k, b"")' "$work/$kind.zip" "$kind"
    run --list "$work/$kind.zip"
    [ "$status" -eq 1 ] && [ "$err" = "vortlen: $work/$kind.zip: expands beyond 65535 members" ] ||
        fail "$kind: --list ZIP: status $status: $err"
done

# --- A PATH longer than the kernel takes whole: a shelf, an issue, a DIR to extract into ------
deep="$work/deep"
mkdir -p "$deep"
(
    cd "$deep" || exit 1
    for level in a b c d e f g h i j k l m n o p q r s t; do
        name=$(printf "$level%.0s" $(seq 250))
        mkdir "$name" && cd "$name" || exit 1
    done
    mkdir shelf && cp -r "$sample" shelf/good
) || fail "long: the folders could not be made"
long="$deep"
for level in a b c d e f g h i j k l m n o p q r s t; do long="$long/$(printf "$level%.0s" $(seq 250))"; done
long="$long/shelf"
run --list "$long"
[ "$status" -eq 0 ] && [ "$out" = "good	$good" ] || fail "long: --list SHELF: status $status: $out $err"
run --list "$long/good"
[ "$status" -eq 0 ] && [ -n "$out" ] || fail "long: --list ISSUE: status $status: $err"
run --search swap "$long"
case "$status:$out" in "0:$long/good:"*) ;; *) fail "long: --search: status $status: $err" ;; esac
run --list "$long/good"
listed=$out
run --extract "$long/good" "$long/made/copy"
[ "$status" -eq 0 ] || fail "long: --extract into a long DIR: status $status: $err"
run --list "$long/made/copy"
[ "$status" -eq 0 ] && [ "$out" = "$listed" ] || fail "long: the copy lists: $out $err"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "every bomb and every large file named, the good issues read beside them"
