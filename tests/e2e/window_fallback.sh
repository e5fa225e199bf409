#!/usr/bin/env bash
# Where no window can be opened, vortlen runs in the terminal instead, quietly: with neither
# DISPLAY nor WAYLAND_DISPLAY, and with a DISPLAY that no X server answers (a dead SSH forward).
set -uo pipefail
BUILD=$(cd "$1" && pwd)

command -v tmux >/dev/null || { echo "SKIP: tmux is not installed (scripts/install-deps installs it)"; exit 77; }
[ -x "$BUILD/vortlen" ] || { echo "FAIL: $BUILD/vortlen has not been built"; exit 1; }
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vortlen-fallback.XXXXXX")
SOCKET=""
cleanup() {
    [ -n "$SOCKET" ] && tmux -S "$SOCKET" kill-server >/dev/null 2>&1
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

mkdir -p "$WORK/issue"
printf 'A test issue\rNEWS/TXT    The news\r' >"$WORK/issue/INDEX.DOC"
printf 'The news.\r' >"$WORK/issue/NEWS.TXT"

pane() { tmux -S "$SOCKET" capture-pane -p 2>/dev/null; }
pane_shows() { pane | grep -qF "$1"; }
wait_for_pane() {
    local i
    for i in $(seq 100); do
        pane_shows "$1" && return 0
        sleep 0.05
    done
    fail "$2: the pane never showed '$1': $(pane)"
}

# $1 names the case; the rest is the environment vortlen runs with.
expect_terminal() {
    local name=$1
    shift
    rm -f "$WORK/status"
    [ -n "$SOCKET" ] && tmux -S "$SOCKET" kill-server >/dev/null 2>&1
    SOCKET=$WORK/tmux-${#name}-$RANDOM.socket  # a server of its own for each case
    tmux -S "$SOCKET" new-session -d -x 80 -y 24 \
        "cd '$WORK/issue' && env $* LC_ALL=C.UTF-8 '$BUILD/vortlen' 2>'$WORK/stderr'; echo \$? >'$WORK/status'; sleep 60"
    wait_for_pane "Press a key to continue." "$name"
    tmux -S "$SOCKET" send-keys ' '
    wait_for_pane "<S>elect file" "$name"
    tmux -S "$SOCKET" send-keys q
    local i
    for i in $(seq 100); do
        [ -s "$WORK/status" ] && break
        sleep 0.05
    done
    [ "$(cat "$WORK/status" 2>/dev/null)" = "0" ] || fail "$name: status '$(cat "$WORK/status" 2>/dev/null)'"
    [ -s "$WORK/stderr" ] && fail "$name: standard error: $(cat "$WORK/stderr")"
    return 0
}

expect_terminal "no display" -u DISPLAY -u WAYLAND_DISPLAY
expect_terminal "empty display variables" DISPLAY= WAYLAND_DISPLAY=
expect_terminal "an X display nobody serves" -u WAYLAND_DISPLAY DISPLAY=:64999
expect_terminal "a Wayland display nobody serves" -u DISPLAY WAYLAND_DISPLAY=vortlen-none-$$
echo "PASS: the terminal where no window can be opened"
