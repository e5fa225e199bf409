#!/usr/bin/env bash
# What `make install` puts in place, installed into a prefix of its own: the installed vortlen
# finds its window module there, and the manual pages render without a warning, name every
# option the programs' --help lists, and show --list's line about an unreadable file as the
# program writes it.
# Called as: bash installed_programs.sh BUILD_DIR SOURCE_DIR
set -u

build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
[ -x "$build_dir/vortlen" ] || { echo "SKIP: vortlen was built without hosts"; exit 77; }
command -v groff >/dev/null || { echo "SKIP: groff is not installed"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vortlen-install-e2e-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

cmake --install "$build_dir" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    { echo "FAIL: cmake --install: $(cat "$work/install.log")"; exit 1; }
bin=$work/prefix/bin
man1=$work/prefix/share/man/man1

# A display that does not exist: the window module is loaded from ../lib/vortlen and only then
# fails to open a window, which its line says.
DISPLAY=:65000 timeout 10 "$bin/vortlen" "$source_dir/samples/issue" </dev/null >/dev/null \
    2>"$work/err"
grep -q "cannot open a window on :65000" "$work/err" ||
    fail "the installed vortlen did not load its window module: $(cat "$work/err")"

# The page as a reader sees it: one long line a paragraph, no bold or underline.
render() { groff -man -Tutf8 -rLL=250n -P-cbou "$1" 2>/dev/null; }

for program in vortlen vortlen-shot; do
    page=$man1/$program.1
    [ -f "$page" ] || { fail "$page was not installed"; continue; }
    warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || fail "$program.1: $warnings"
    for option in $("$bin/$program" --help | grep -o -- '--[a-z]*' | sort -u); do
        render "$page" | grep -q -- "$option" || fail "$program.1 does not name $option"
    done
done

# --list names a file it cannot read whole as "vortlen: ISSUE: NAME: problem".
render "$man1/vortlen.1" | grep -qF '"vortlen: ISSUE: NAME: problem"' ||
    fail "vortlen.1 does not show --list's line about an unreadable file as it is written"

if ((failures > 0)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "PASS: the installed programs and their manual pages"
