#!/usr/bin/env bash
# Stopped as a job (SIGTSTP) and brought back with fg: the shell has the terminal back while
# vortlen is stopped, and on its return the screen is drawn whole again and the keys go on.
set -u
source "$(dirname "$0")/lib/terminal_session.sh"

issue=$WORK/issue
make_issue "$issue"
start_shell

# While vortlen is stopped the shell has the terminal as it was: no alternate screen, the cursor
# shown, the shell's own settings.
expect_given_back() {
    [ "$(tm display -p -t "$PANE" '#{alternate_on}')" = 0 ] ||
        fail "the alternate screen is still on while vortlen is stopped $1"
    [ "$(tm display -p -t "$PANE" '#{cursor_flag}')" = 1 ] ||
        fail "the cursor is still hidden while vortlen is stopped $1"
}

# Waits until the shell has said "Stopped" once more than the COUNT times the pane showed before:
# an earlier job's line stays on the normal screen, and must not be taken for this stop.
wait_for_another_stop() {
    local count=$1 i
    for ((i = 0; i < WAIT_TENTHS; i++)); do
        (($(capture | grep -c 'Stopped') > count)) && return 0
        sleep 0.1
    done
    echo "--- pane:"; capture
    fail "vortlen was not stopped"
}

# Q, and the wait until vortlen has ended: a command typed before then would reach vortlen, or
# be dropped with its input when it gives the terminal back, instead of reaching the shell.
quit_and_wait() {
    local pid i
    pid=$(vortlen_pid) || fail "vortlen is not running in the pane"
    press q
    for ((i = 0; i < WAIT_TENTHS; i++)); do
        [ -e "/proc/$pid" ] && [ "$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null)" != Z ] ||
            return 0
        sleep 0.1
    done
    fail "vortlen did not end after Q"
}

# A command line of its own, so that the shell waits at its prompt while vortlen is stopped.
run_in_pane "cd '$issue' && '$VORTLEN' 2>'$WORK/err'"
wait_for_screen "the title screen" '' "$issue"
press x
wait_for_screen "the first index page" 'x' "$issue"
pid=$(vortlen_pid) || fail "vortlen is not running in the pane"
kill -TSTP "$pid"
wait_for_text 'Stopped'
expect_given_back "after SIGTSTP"

run_in_pane fg
wait_for_screen "the first index page after fg" 'x' "$issue"
press n
wait_for_screen "the second index page" 'xn' "$issue"

# Ctrl-Z, the terminal's suspend character, stops it the same way: no key of the reader's.
stops=$(capture | grep -c 'Stopped')
press C-z
wait_for_another_stop "$stops"
expect_given_back "after Ctrl-Z"
run_in_pane fg
wait_for_screen "the second index page after Ctrl-Z and fg" 'xn' "$issue"
press p
wait_for_screen "the first index page after Ctrl-Z" 'xnp' "$issue"
quit_and_wait
run_in_pane 'echo "status $?"'
wait_for_text 'status 0'
[ ! -s "$WORK/err" ] || fail "standard error: $(cat "$WORK/err")"

# The suspend character is the one the terminal has: with another, Ctrl-Z is a key again (at
# the article's end, it goes back to the index as any key does) and the other one stops it.
run_in_pane "clear; stty susp ^Y; cd '$issue' && '$VORTLEN' 2>'$WORK/err'"
wait_for_screen "the title screen" '' "$issue"
press x s 1 Enter
wait_for_screen "the article" 'xs1\r' "$issue"
press C-z
wait_for_screen "the index after Ctrl-Z as a key" 'xs1\r\x1a' "$issue"
press C-y
wait_for_text 'Stopped'
expect_given_back "after the terminal's own suspend character"
run_in_pane fg
wait_for_screen "the index after fg" 'xs1\r\x1a' "$issue"
quit_and_wait
run_in_pane 'echo "status $?"; stty susp ^Z'
wait_for_text 'status 0'
[ ! -s "$WORK/err" ] || fail "standard error: $(cat "$WORK/err")"

# Started with SIGTSTP ignored, where no stop can come, the suspend character does nothing, as
# the terminal's own would: no stop, and no key either (the article stays).
run_in_pane "clear; (trap '' TSTP; cd '$issue' && exec '$VORTLEN' 2>'$WORK/err'); echo \"ended \$?\""
wait_for_screen "the title screen" '' "$issue"
press x s 1 Enter
wait_for_screen "the article" 'xs1\r' "$issue"
pid=$(vortlen_pid) || fail "vortlen is not running in the pane"
before=$(bytes_read "$pid")
press C-z
wait_for_bytes_read "$pid" "$before" 1
press Space
wait_for_screen "the index after a key, the suspend character left out" 'xs1\r ' "$issue"
[ "$(awk '{ print $3 }' "/proc/$pid/stat")" != T ] || fail "vortlen stopped with SIGTSTP ignored"
press q
wait_for_text 'ended 0'
[ ! -s "$WORK/err" ] || fail "standard error: $(cat "$WORK/err")"
echo "PASS"
