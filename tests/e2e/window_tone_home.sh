#!/usr/bin/env bash
# The window's first tone leaves the user's home and runtime directory as they were: where the
# desktop runs no PulseAudio server, its client library (which makes folders there even when no
# server answers) is not tried. Here no sound card and no sound server exist: the bell is
# skipped, silently.
set -uo pipefail
BUILD=$1
SOURCE=$2
. "$SOURCE/tests/e2e/lib/window_session.bash"

window_require_tools
window_start_xvfb
window_make_issue "$WORK/issue"

# $1 names the case; the rest is the environment vortlen runs with.
expect_nothing_written() {
    local name=$1
    shift
    rm -rf "$WORK/home" "$WORK/runtime"
    mkdir -p "$WORK/home" "$WORK/runtime"
    window_start_vortlen "$WORK/issue" -u SDL_AUDIODRIVER -u PULSE_SERVER "$@" HOME="$WORK/home"
    xdotool key space
    window_expect_screen "index ($name)" "$WORK/issue" ' '
    xdotool type s3
    xdotool key Return
    window_expect_screen "bell ($name)" "$WORK/issue" ' s3\r'
    xdotool key space q
    window_expect_exit 0
    [ -s "$WORK/vortlen.err" ] && fail "$name: standard error: $(cat "$WORK/vortlen.err")"
    local written
    written=$(find "$WORK/home" "$WORK/runtime" -mindepth 1)
    [ -z "$written" ] || fail "$name: the bell wrote $written"
}

expect_nothing_written "a runtime directory" XDG_RUNTIME_DIR="$WORK/runtime"
expect_nothing_written "no runtime directory" -u XDG_RUNTIME_DIR
echo "PASS: window tone writes nothing into the home"
