#!/usr/bin/env bash
# What vortlen writes about names, and what it says when its output is lost: every name and
# path, from the command line or from a shelf, written by the one escape rule on standard error
# and in output lines (no byte outside printable ASCII, none of the controls that set a
# terminal's title or clear its screen); a failed write of standard output named, status 2;
# --extract onto a file system that fills up.
# Called as: bash messages_and_output.sh BUILD_DIR SOURCE_DIR
set -u

build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
vortlen="$build_dir/vortlen"
shot="$build_dir/vortlen-shot"
make_zip="$build_dir/make_zip"
[ -x "$vortlen" ] || { echo "SKIP: no vortlen in $build_dir (built without hosts)"; exit 77; }
[ -x "$make_zip" ] || { echo "SKIP: the archive tools are not built"; exit 77; }
sample="$source_dir/samples/issue"
unset DISPLAY WAYLAND_DISPLAY

RUN_SECONDS=20
source "$(dirname "$0")/lib/command_session.sh"

# True when the file holds only printable ASCII, tabs and line ends.
plain() { ! LC_ALL=C grep -q '[^[:print:]	]' "$1"; }
one_line() { [ "$(printf '%s\n' "$1" | wc -l)" -eq 1 ] && [ -n "$1" ]; }

# --- Hostile names: a table of the controls a name may carry -----------------------------------
# Each: the bytes, and how every message and output line writes them.
csi=$'\xc2\x9b2J'              # CSI (clear the screen) as a C1 control in UTF-8
osc=$'\xc2\x9d0;owned\xc2\x9c' # OSC ... ST (set the title) in UTF-8
c0=$'\e]0;owned\a'             # the same in C0 controls
raw=$'\x9b2J'                  # a lone C1 byte
back='A\B'                     # a backslash: written \x5C, so that \xNN reads back one way
names=("$csi" "$osc" "$c0" "$raw" "$back")
shown=('\xC2\x9B2J' '\xC2\x9D0;owned\xC2\x9C' '\x1B]0;owned\x07' '\x9B2J' 'A\x5CB')

shelf="$work/shelf"
mkdir -p "$shelf"
for k in "${!names[@]}"; do
    name=${names[$k]}
    expect=${shown[$k]}
    cp -r "$sample" "$shelf/issue$k$name"
    # A line of its own in INDEX.DOC, so that no issue is a copy of another.
    printf 'ISSUE %d\r' "$k" >>"$shelf/issue$k$name/INDEX.DOC"
    printf 'PK\003\004 no archive %d' "$k" >"$shelf/bad$k$name.zip"
    missing="$work/missing$name"
    # The PATH argument, in every command and in vortlen-shot.
    for args in "$missing" "--list $missing" "--search swap $missing" "--extract $missing $work/x"; do
        # shellcheck disable=SC2086
        run $args
        [ "$status" -ne 0 ] || fail "'$args': status 0"
        plain "$work/err" && [ "$err" = "vortlen: $work/missing$expect: no such file or directory" ] ||
            fail "PATH $expect in '$(cat -v <<<"${args%% *}")': $(cat -v "$work/err")"
    done
    "$shot" --dir "$missing" --text - >/dev/null 2>"$work/err"
    plain "$work/err" && grep -qF "vortlen-shot: $work/missing$expect: " "$work/err" ||
        fail "PATH $expect in vortlen-shot: $(cat -v "$work/err")"
    # The directory --extract writes into.
    target="$work/into$name"
    mkdir -p "$target"
    cp "$sample/NEWS.TXT" "$target/"
    run --extract "$sample" "$target"
    [ "$status" -eq 1 ] && plain "$work/err" &&
        [ "$err" = "vortlen: $work/into$expect/NEWS.TXT: already exists; nothing was overwritten" ] ||
        fail "DIR $expect in --extract: $(cat -v "$work/err")"
    # A member of an archive named so, refused.
    # (A backslash in a member's name is a DOS archive's folder mark.)
    "$make_zip" --folder "$name/.." "$work/member$k.zip" "$sample"
    run --list "$work/member$k.zip"
    [ "$status" -eq 1 ] && plain "$work/err" &&
        [[ "$err" == "vortlen: $work/member$k.zip: member ${expect/\\x5C//}/../"*": name leads outside the archive" ]] ||
        fail "a member named $expect: $(cat -v "$work/err")"
done
run --list "$shelf"
[ "$status" -eq 1 ] || fail "--list of the hostile shelf: status $status"
plain "$work/out" && plain "$work/err" || fail "--list of the hostile shelf: $(cat -v "$work/out" "$work/err")"
for k in "${!names[@]}"; do
    grep -qF "issue$k${shown[$k]}	" <<<"$out" || fail "--list: issue$k${shown[$k]} not listed: $out"
    grep -qF "vortlen: bad$k${shown[$k]}.zip: " <<<"$err" || fail "--list: bad$k${shown[$k]}.zip: $err"
done
run --search swap "$shelf"
[ "$status" -eq 2 ] || fail "--search of the hostile shelf: status $status, not 2 (damaged files)"
plain "$work/out" && plain "$work/err" || fail "--search of the hostile shelf: $(cat -v "$work/out" "$work/err")"
for k in "${!names[@]}"; do
    grep -qF "issue$k${shown[$k]}:NEWS/TXT:" <<<"$out" || fail "--search: issue$k${shown[$k]}: $out"
done

# --- Standard output that cannot be written: named, status 2 -----------------------------------
# A short output is lost at the last flush; a long one on the way, with the flush then finding
# nothing left to write.
for args in "--list $sample" "--list $shelf" "--search the $sample" "--search the $shelf"; do
    # shellcheck disable=SC2086
    "$vortlen" $args >/dev/full 2>"$work/err" </dev/null
    status=$?
    err=$(grep 'standard output' "$work/err")
    [ "$status" -eq 2 ] && one_line "$err" && [[ "$err" == "vortlen: standard output: "* ]] ||
        fail "'$args' onto /dev/full: status $status: $(cat "$work/err")"
done
# vortlen-shot's screen, in the same words.
if [ -x "$build_dir/vortlen-shot" ]; then
    "$build_dir/vortlen-shot" --dir "$sample" --text - >/dev/full 2>"$work/err" </dev/null
    status=$?
    [ "$status" -eq 2 ] &&
        [ "$(cat "$work/err")" = "vortlen-shot: cannot write standard output: no space left on device" ] ||
        fail "vortlen-shot onto /dev/full: status $status: $(cat "$work/err")"
fi
[ "$(wc -c < <("$vortlen" --search the "$shelf" 2>/dev/null))" -gt 16384 ] ||
    fail "--search the: the output is too short to be lost on the way"

# --- A file system that fills up: --extract and a redirected output ---------------------------
# In a mount namespace of our own, where the machine allows one.
if unshare -rm true 2>/dev/null; then
    small="$work/small"
    mkdir -p "$small"
    unshare -rm bash -c '
        mount -t tmpfs -o size=4k none "$1" || exit 77
        "$2" --extract "$3" "$1/copy" 2>"$4/extract.err"; echo $? >"$4/extract.status"
        for file in "$1"/copy/*; do cmp -s "$file" "$3/${file##*/}" || echo "$file"; done >"$4/extract.torn"
        rm -rf "$1/copy"
        "$2" --search the "$3" >"$1/out" 2>"$4/search.err"; echo $? >"$4/search.status"
    ' unshare "$small" "$vortlen" "$sample" "$work"
    if [ -f "$work/extract.status" ]; then
        [ "$(cat "$work/extract.status")" -eq 1 ] &&
            grep -q ": no space left on device$" "$work/extract.err" ||
            fail "--extract onto a full file system: $(cat "$work/extract.status") $(cat "$work/extract.err")"
        # What was written is whole: each file named is the sample's.
        [ ! -s "$work/extract.torn" ] || fail "--extract left torn files: $(cat "$work/extract.torn")"
        [ "$(cat "$work/search.status")" -eq 2 ] &&
            [ "$(cat "$work/search.err")" = "vortlen: standard output: no space left on device" ] ||
            fail "--search onto a full file system: $(cat "$work/search.status") $(cat "$work/search.err")"
    else
        echo "SKIP: no tmpfs could be mounted here; /dev/full stands for a full disk"
    fi
else
    echo "SKIP: no mount namespace here; /dev/full stands for a full disk"
fi

# --- Folders that cannot be listed: each a problem in its place, the rest of the shelf read ------
# Permissions do not bind the superuser: as root the walk runs as nobody, where the machine can
# drop to it.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    if command -v setpriv >/dev/null && setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    else
        as_user=(none)
    fi
fi
if [ "${as_user[0]:-}" = none ]; then
    echo "SKIP: unreadable folders: running as root, and no way to run as another user here"
else
    locked="$work/locked"
    mkdir -p "$locked/shut" "$locked/unlisted" "$locked/open"
    cp -r "$sample" "$locked/open/issue"
    cp -r "$sample" "$locked/shut/issue"
    cp -r "$sample" "$locked/unlisted/issue"
    printf 'ANOTHER\r' >>"$locked/shut/issue/INDEX.DOC"
    printf 'A THIRD\r' >>"$locked/unlisted/issue/INDEX.DOC"
    chmod 755 "$work"
    chmod 000 "$locked/shut"
    chmod 444 "$locked/unlisted"  # listed, but what it holds cannot be looked at
    "${as_user[@]}" "$vortlen" --list "$locked" >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" -eq 1 ] || fail "unreadable folders: status $status, not 1"
    [ "$(cat "$work/out")" = "open/issue	V O R T L E N * Issue 12 * Spring 1984" ] ||
        fail "unreadable folders: the readable issue: $(cat "$work/out")"
    [ "$(cat "$work/err")" = "vortlen: shut: cannot be listed: permission denied
vortlen: unlisted/issue: cannot be listed: permission denied" ] ||
        fail "unreadable folders: $(cat "$work/err")"
    chmod 755 "$locked/shut" "$locked/unlisted"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "every name is escaped, every lost output named"
