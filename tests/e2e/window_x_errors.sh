#!/usr/bin/env bash
# An X error about the window that comes in after the window host has closed (an answer to a
# request sent just before the window went, read while the video shuts down) ends nothing:
# the probe lives on to its normal end, with nothing on standard error.
set -uo pipefail
BUILD=$1
SOURCE=$2
. "$SOURCE/tests/e2e/lib/window_session.bash"

window_require_tools
[ -x "$BUILD/window_error_probe" ] || fail "$BUILD/window_error_probe has not been built"
window_start_xvfb
"$BUILD/window_error_probe" >"$WORK/probe.out" 2>"$WORK/probe.err"
status=$?
[ "$status" -eq 0 ] || fail "the probe ended with status $status: $(cat "$WORK/probe.err")"
[ -s "$WORK/probe.err" ] && fail "standard error: $(cat "$WORK/probe.err")"
echo "PASS: window X errors after the end"
