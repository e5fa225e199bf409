# Ctrl-C and SIGTERM while a search of a large shelf is under way, in a tmux pane: the program
# ends with their status and the terminal given back, without waiting for the search to end.
# The program runs on one processor, so that its search of a common word outlasts by far the
# keys and the signal sent once its first page says it is still searching.
set -u
source "$(dirname "$0")/lib/terminal_session.sh"

MAKE_SHELF=$BUILD_DIR/make_shelf
[ -x "$MAKE_SHELF" ] || fail "$MAKE_SHELF has not been built"
command -v taskset >/dev/null 2>&1 || { echo "SKIP: taskset is not installed"; exit 77; }

shelf=$WORK/shelf
"$MAKE_SHELF" 3000 "$shelf" >/dev/null || fail "make_shelf could not write the shelf"
start_shell
# The pane's shell, and so every program it starts, on one processor.
taskset -p -c 0 "$(tm display -p -t "$PANE" '#{pane_pid}')" >/dev/null ||
    fail "the pane's shell could not be kept to one processor"

# Starts the program on the shelf, searches for "swap" and waits until the first page of results
# shows while the search goes on. The waits are long: a loaded machine walks the shelf slowly.
search_under_way() {
    start_vortlen "$shelf"
    WAIT_TENTHS=600 wait_for_text '<F>ind text'
    press f s w a p Enter
    WAIT_TENTHS=600 wait_for_text 'Searching...'
}

search_under_way
press C-c
WAIT_TENTHS=600 expect_ended_and_restored 130

search_under_way
pid=$(vortlen_pid) || fail "vortlen is not running in the pane"
kill -TERM "$pid"
WAIT_TENTHS=600 expect_ended_and_restored 143
echo "PASS"
