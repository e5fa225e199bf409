#!/usr/bin/env bash
# A fatal error in the window: the report is shown, the window closes, the program ends with
# status 1 and writes the report line to standard error, exactly as vortlen-shot does.
set -uo pipefail
BUILD=$1
SOURCE=$2
. "$SOURCE/tests/e2e/lib/window_session.bash"

window_require_tools
window_start_xvfb
mkdir -p "$WORK/empty"  # no INDEX.DOC: error 53 after the title screen
"$BUILD/vortlen-shot" --dir "$WORK/empty" --keys ' ' >/dev/null 2>"$WORK/expected.err"
expected=$(cat "$WORK/expected.err")
case "$expected" in
    "Error 53 at pgm-ctr: "*"(file not found: INDEX.DOC)") ;;
    *) fail "vortlen-shot's report is unexpected: '$expected'" ;;
esac

window_start_vortlen "$WORK/empty"
window_expect_screen title "$WORK/empty" ''
xdotool key space
window_expect_exit 1
[ "$(cat "$WORK/vortlen.err")" = "$expected" ] ||
    fail "standard error is '$(cat "$WORK/vortlen.err")', not '$expected'"
[ -z "$(xdotool search --name '^VORTLEN$' 2>/dev/null)" ] || fail "the window is still there"
echo "PASS: window fatal error"
