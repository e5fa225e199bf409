# The other ends of the program in a tmux pane: Ctrl-C (the break key), SIGTERM and a terminal
# that goes away. Each gives the terminal back and ends with the shell's status for the signal.
set -u
source "$(dirname "$0")/lib/terminal_session.sh"

issue=$WORK/issue
make_issue "$issue"
start_shell

# Ctrl-C at the title screen, and again while the number question waits.
start_vortlen "$issue"
wait_for_screen "the title screen" '' "$issue"
press C-c
expect_ended_and_restored 130
[ ! -s "$WORK/err" ] || fail "Ctrl-C wrote to standard error: $(cat "$WORK/err")"

start_vortlen "$issue"
wait_for_screen "the title screen" '' "$issue"
press x s 1
wait_for_screen "the number question" 'xs1' "$issue"
press C-c
expect_ended_and_restored 130

# SIGTERM at the index.
start_vortlen "$issue"
wait_for_screen "the title screen" '' "$issue"
press x
wait_for_screen "the first index page" 'x' "$issue"
pid=$(vortlen_pid) || fail "vortlen is not running in the pane"
kill -TERM "$pid"
expect_ended_and_restored 143

# While printing waits for room among the queued bells: an article whose first line is 255 bells
# keeps the article viewer waiting for a minute, Ctrl-C and SIGTERM end it at once all the same.
bells=$WORK/bells
mkdir -p "$bells"
printf 'An issue that rings\r\n\r\nBELLS/TXT   Bells\r\n' >"$bells/INDEX.DOC"
{ head -c 255 /dev/zero | tr '\0' '\a'; printf '\r\nAfter the bells.\r\n'; } >"$bells/BELLS.TXT"
# tmux tells of each bell it sees by running this hook.
tm set-hook -g alert-bell "run-shell 'echo >>$WORK/rung'"
# Starts the article and waits until its bells ring (the first one rings as it is printed).
wait_for_bells() {
    start_vortlen "$bells"
    wait_for_screen "the title screen" '' "$bells"
    press x
    wait_for_screen "the index" 'x' "$bells"
    rm -f "$WORK/rung"
    press s 1 Enter
    wait_for_file "$WORK/rung"
}
wait_for_bells
press C-c
expect_ended_and_restored 130
wait_for_bells
pid=$(vortlen_pid) || fail "vortlen is not running in the pane"
kill -TERM "$pid"
expect_ended_and_restored 143

# The terminal goes away: a second window runs vortlen under a shell that outlives the hang-up,
# and the window is killed under it.
tm new-window -d -t "$PANE" -n gone \
    "trap '' HUP; cd '$issue' && '$VORTLEN' 2>'$WORK/gone.err'; echo \$? >'$WORK/gone.status'"
wait_for_text 'Press a key to continue.' "$PANE:gone"
tm kill-window -t "$PANE:gone"
wait_for_file "$WORK/gone.status"
[ "$(cat "$WORK/gone.status")" = 129 ] || fail "a closed terminal ended with $(cat "$WORK/gone.status"), not 129"
echo "PASS"
