# Resizing the tmux window under the running program: smaller than 80 x 24 gives the request for
# a larger terminal, and the screen comes back whole as soon as there is room; a larger window
# shows the screen in its top left corner.
set -u
source "$(dirname "$0")/lib/terminal_session.sh"

issue=$WORK/issue
make_issue "$issue"
start_shell
start_vortlen "$issue"
wait_for_screen "the title screen" '' "$issue"
press x
wait_for_screen "the first index page" 'x' "$issue"

tm resize-window -t "$PANE" -x 60 -y 20
wait_for_text '80 x 24'
wait_for_text '60 x 20'
# Keys typed while the request is shown are not acted on unseen: they are dropped, the quit key
# too, and the same page comes back.
pid=$(vortlen_pid) || fail "vortlen is not running in the pane"
before=$(bytes_read "$pid")
press n s 3 Enter q
wait_for_bytes_read "$pid" "$before" 5
tm resize-window -t "$PANE" -x 80 -y 24
wait_for_screen "the first page, drawn again at 80 x 24" 'x' "$issue"
press n
wait_for_screen "the second page" 'xn' "$issue"

tm resize-window -t "$PANE" -x 100 -y 30
expected=$(expected_screen 'xn' "$issue")
for ((i = 0; i < WAIT_TENTHS; i++)); do
    [ "$(capture | head -n 24)" = "$expected" ] && [ -z "$(capture | tail -n +25 | tr -d '\n')" ] && break
    sleep 0.1
done
((i < WAIT_TENTHS)) || { capture; fail "the screen is not in the top left of a 100 x 30 window"; }

tm resize-window -t "$PANE" -x 80 -y 24
wait_for_screen "the second page at 80 x 24 again" 'xn' "$issue"
press q
expect_ended_and_restored 0
echo "PASS"
