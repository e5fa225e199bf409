# The interactive program in a tmux pane: the title screen, an index page, paging, the number
# question with its cursor and its editing keys, and the quit key giving the terminal back.
set -u
source "$(dirname "$0")/lib/terminal_session.sh"

issue=$WORK/issue
make_issue "$issue"
start_shell
start_vortlen "$issue"

wait_for_screen "the title screen" '' "$issue"
press x
wait_for_screen "the first index page" 'x' "$issue"
press n
wait_for_screen "the second index page" 'xn' "$issue"
press n
wait_for_screen "the second page again (it is the last)" 'xnn' "$issue"
press p
wait_for_screen "the first page again" 'xnnp' "$issue"

# The number question: the typed digit echoed, and the cursor cell after it lit.
press s 1
wait_for_screen "the number question with its cursor" 'xnnps1' "$issue"
capture | grep -qF 'Which file to read? 1█' || fail "no cursor after the typed digit"
press BSpace
wait_for_screen "the digit taken back by Backspace" 'xnnps1\b' "$issue"
press 2 3 Escape
wait_for_screen "the line wiped by a lone Esc" 'xnnps1\b23\e' "$issue"
# Enter on an empty answer names no entry: the index comes back.
press Enter
wait_for_screen "the index after an empty answer" 'xnnps1\b23\e\r' "$issue"

press q
expect_ended_and_restored 0
[ ! -s "$WORK/err" ] || fail "the quit key wrote to standard error: $(cat "$WORK/err")"
echo "PASS"
