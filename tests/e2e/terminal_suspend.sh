#!/usr/bin/env bash
# Stopped as a job (SIGTSTP) and brought back with fg: the shell has the terminal back while
# vortlen is stopped, and on its return the screen is drawn whole again and the keys go on.
set -u
source "$(dirname "$0")/lib/terminal_session.sh"

issue=$WORK/issue
make_issue "$issue"
start_shell

# A command line of its own, so that the shell waits at its prompt while vortlen is stopped.
run_in_pane "cd '$issue' && '$VORTLEN' 2>'$WORK/err'"
wait_for_screen "the title screen" '' "$issue"
press x
wait_for_screen "the first index page" 'x' "$issue"
pid=$(vortlen_pid) || fail "vortlen is not running in the pane"
kill -TSTP "$pid"
wait_for_text 'Stopped'
[ "$(tm display -p -t "$PANE" '#{alternate_on}')" = 0 ] ||
    fail "the alternate screen is still on while vortlen is stopped"
[ "$(tm display -p -t "$PANE" '#{cursor_flag}')" = 1 ] ||
    fail "the cursor is still hidden while vortlen is stopped"

run_in_pane fg
wait_for_screen "the first index page after fg" 'x' "$issue"
press n
wait_for_screen "the second index page" 'xn' "$issue"
press q
run_in_pane 'echo "status $?"'
wait_for_text 'status 0'
[ ! -s "$WORK/err" ] || fail "standard error: $(cat "$WORK/err")"
echo "PASS"
