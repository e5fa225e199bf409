#!/usr/bin/env bash
# Closing the window ends the program as the quit key does: status 0, nothing on standard
# error, at the title screen and at the index.
set -uo pipefail
BUILD=$1
SOURCE=$2
. "$SOURCE/tests/e2e/lib/window_session.bash"

window_require_tools
window_start_xvfb
window_build_probe
window_make_issue "$WORK/issue"

window_start_vortlen "$WORK/issue"
window_expect_screen title "$WORK/issue" ''
"$WORK/x11_probe" close "$WINDOW_ID" || fail "cannot ask the window to close"
window_expect_exit 0
[ -s "$WORK/vortlen.err" ] && fail "closing wrote to standard error: $(cat "$WORK/vortlen.err")"

window_start_vortlen "$WORK/issue"
xdotool key space
window_expect_screen index "$WORK/issue" ' '
"$WORK/x11_probe" close "$WINDOW_ID" || fail "cannot ask the window to close"
window_expect_exit 0
[ -s "$WORK/vortlen.err" ] && fail "closing wrote to standard error: $(cat "$WORK/vortlen.err")"
echo "PASS: window close"
