#!/usr/bin/env bash
# The disk writers (image formats and DOS) are for the tools and tests alone: vortlen, its window
# module, vortlen-shot and the web page's module hold none of their code. The native programs are
# searched by symbol and by the writers' own messages, the web module (stripped of names) by the
# messages; make_disk_image, which links the writers, shows that both searches find them.
# Called as: bash programs_without_writers.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
source=$2
web=${VORTLEN_WEB_DIR:-$source/build-web}
command -v nm >/dev/null || { echo "SKIP: nm is not installed"; exit 77; }

symbols='vortlen::disk::(write_jv1|write_jv3|write_dmk|write_file_system|with_jv1_marks)\('
messages='DMK holds 64 sectors a track|JV1 holds one side only|JV3 holds at most 5,802 sectors|is no TRS-80 file name'
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
writer_symbols() { nm -C "$1" 2>/dev/null | grep -cE "$symbols"; }
writer_messages() { grep -caE "$messages" "$1"; }

[ -x "$build/make_disk_image" ] || { echo "SKIP: make_disk_image was not built"; exit 77; }
[ "$(writer_symbols "$build/make_disk_image")" -gt 0 ] ||
    fail "no writer symbol found in make_disk_image: the search is wrong"
[ "$(writer_messages "$build/make_disk_image")" -gt 0 ] ||
    fail "no writer message found in make_disk_image: the search is wrong"

checked=0
for program in vortlen vortlen-window.so vortlen-shot; do
    [ -f "$build/$program" ] || continue
    checked=$((checked + 1))
    found=$(writer_symbols "$build/$program")
    [ "$found" -eq 0 ] || fail "$program links $found writer symbols"
    found=$(writer_messages "$build/$program")
    [ "$found" -eq 0 ] || fail "$program holds writer messages"
done
[ "$checked" -gt 0 ] || fail "no program found in $build"

if [ -f "$web/site/vortlen.wasm" ]; then
    checked=$((checked + 1))
    [ "$(writer_messages "$web/site/vortlen.wasm")" -eq 0 ] ||
        fail "the web page's module holds writer messages"
else
    echo "note: $web/site/vortlen.wasm is not built (make web): the web page was not checked"
fi
[ "$failures" -eq 0 ] || exit 1
echo "ok: $checked programs link no writer"
