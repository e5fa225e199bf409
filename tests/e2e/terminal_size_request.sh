# The request for a larger terminal stands alone on a cleared screen, whatever was drawn before
# it: shrunk under the sample issue's index (whose rows reach across the screen) or its number
# question, the pane shows the request and nothing else; grown back, the screen is whole again.
set -u
source "$(dirname "$0")/lib/terminal_session.sh"

sample=$2/samples/issue
expect_request_alone() {
    local expected=$1 actual i
    for ((i = 0; i < WAIT_TENTHS; i++)); do
        actual=$(capture | sed '/^$/d')
        [ "$actual" = "$expected" ] && return 0
        sleep 0.1
    done
    diff <(echo "$expected") <(echo "$actual")
    fail "the pane shows more than the request for a larger terminal"
}

start_shell
start_vortlen "$sample"
wait_for_screen "the title screen" '' "$sample"
press x
wait_for_screen "the index" 'x' "$sample"
tm resize-window -t "$PANE" -x 40 -y 12
expect_request_alone "vortlen needs a terminal of at least
80 x 24.
This one is 40 x 12: please make it
larger."
tm resize-window -t "$PANE" -x 80 -y 24
wait_for_screen "the index again" 'x' "$sample"
press s
wait_for_screen "the number question" 'xs' "$sample"
tm resize-window -t "$PANE" -x 60 -y 20
expect_request_alone "vortlen needs a terminal of at least 80 x 24.
This one is 60 x 20: please make it larger."
tm resize-window -t "$PANE" -x 80 -y 24
wait_for_screen "the number question again" 'xs' "$sample"
press 6 Enter
wait_for_screen "the picture" 'xs6\r' "$sample"
press C-c
expect_ended_and_restored 130
echo "PASS"
