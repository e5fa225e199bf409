#!/usr/bin/env bash
# Where no window can be opened, vortlen runs in the terminal instead, quietly: with neither
# DISPLAY nor WAYLAND_DISPLAY, and with a DISPLAY that no X server answers (a dead SSH forward).
# Where the terminal cannot be had either, or the window module is missing, it says why.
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

# $1 names the case, $2 is the program, $3 a pattern of what it must write to standard error
# (often nothing); the rest is the environment vortlen runs with.
expect_terminal() {
    local name=$1 program=$2 expected_err=$3
    shift 3
    rm -f "$WORK/status"
    [ -n "$SOCKET" ] && tmux -S "$SOCKET" kill-server >/dev/null 2>&1
    SOCKET=$WORK/tmux-${#name}-$RANDOM.socket  # a server of its own for each case
    tmux -S "$SOCKET" new-session -d -x 80 -y 24 \
        "cd '$WORK/issue' && env $* LC_ALL=C.UTF-8 '$program' 2>'$WORK/stderr'; echo \$? >'$WORK/status'; sleep 60"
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
    # shellcheck disable=SC2254 # a pattern
    case "$(cat "$WORK/stderr")" in
        $expected_err) ;;
        *) fail "$name: standard error is '$(cat "$WORK/stderr")', not '$expected_err'" ;;
    esac
}

vortlen=$BUILD/vortlen
expect_terminal "no display" "$vortlen" "" -u DISPLAY -u WAYLAND_DISPLAY
expect_terminal "empty display variables" "$vortlen" "" DISPLAY= WAYLAND_DISPLAY=
expect_terminal "an X display nobody serves" "$vortlen" "" -u WAYLAND_DISPLAY DISPLAY=:64999
expect_terminal "a Wayland display nobody serves" "$vortlen" "" -u DISPLAY \
    WAYLAND_DISPLAY=vortlen-none-$$

# Without its window module (a broken installation), vortlen says so before the terminal takes
# over; a module that does not load is named with the loader's reason.
mkdir -p "$WORK/bin"
cp "$vortlen" "$WORK/bin/vortlen"
expect_terminal "no window module" "$WORK/bin/vortlen" \
    "vortlen: the window module vortlen-window.so is neither beside the program nor in ../lib/vortlen" \
    -u WAYLAND_DISPLAY DISPLAY=:64999
echo "not a module" >"$WORK/bin/vortlen-window.so"
expect_terminal "a broken window module" "$WORK/bin/vortlen" \
    "vortlen: cannot load the window module ($WORK/bin/vortlen-window.so: ?*)" \
    -u WAYLAND_DISPLAY DISPLAY=:64999

# No window and no terminal either: the one line says why of both.
cd "$WORK/issue" || fail "cannot enter the issue"
env -u DISPLAY -u WAYLAND_DISPLAY "$vortlen" </dev/null >/dev/null 2>"$WORK/no-terminal.err"
no_terminal=$(sed 's/^vortlen: //' "$WORK/no-terminal.err")
[ -n "$no_terminal" ] || fail "no reason given for the missing terminal"
env -u WAYLAND_DISPLAY DISPLAY=:64999 "$vortlen" </dev/null >/dev/null 2>"$WORK/neither.err"
status=$?
[ "$status" -eq 1 ] || fail "neither window nor terminal: status $status, not 1"
[ "$(wc -l <"$WORK/neither.err")" -eq 1 ] || fail "more than one line: $(cat "$WORK/neither.err")"
case "$(cat "$WORK/neither.err")" in
    "vortlen: cannot open a window on :64999 ("?*"); $no_terminal") ;;
    *) fail "neither window nor terminal: '$(cat "$WORK/neither.err")'" ;;
esac
cd / || exit 1
echo "PASS: the terminal where no window can be opened"
