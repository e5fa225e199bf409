# A private X display for an end-to-end test, and signals sent only to the test's own children.
# Sourced by window_session.bash and real_terminal.bash; `fail` comes from them.

# True while process $1 is still a child of this shell. A process that has ended and been reaped
# leaves its number free, and on a busy machine another process soon has it: signal only our own.
is_ours() {
    [ -n "$1" ] && [ "$(ps -o ppid= -p "$1" 2>/dev/null | tr -d ' ')" = "$$" ]
}

# Sends signal $1 to process $2 if it is still a child of this shell.
signal_ours() {
    is_ours "$2" && kill "-$1" "$2" 2>/dev/null
}

# Starts Xvfb on a free display number (it writes the number to fd 3), with $WORK holding its
# files, and sets XVFB_PID and DISPLAY. It must not reset when its last client leaves, as it
# otherwise does: a test that starts a client again would meet a server in the middle of
# starting over, and the client would find no display.
start_private_xvfb() {
    Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -noreset 3>"$WORK/display" \
        >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local i
    for ((i = 0; i < 200; i++)); do
        [ -s "$WORK/display" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
        sleep 0.05
    done
    [ -s "$WORK/display" ] || fail "Xvfb gave no display number"
    export DISPLAY=":$(tr -d '\n' <"$WORK/display")"
    unset WAYLAND_DISPLAY
}
