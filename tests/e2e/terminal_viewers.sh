# The viewers in a tmux pane of 80 x 25: an article whose TRS-80 block graphics show as sextants,
# and a picture that shows as braille down to its last eight pixel rows on row 25, each as
# vortlen-shot draws it for the same keys.
set -u
SCREEN_ROWS=25
source "$(dirname "$0")/lib/terminal_session.sh"

issue=$WORK/issue
make_issue "$issue"
start_shell
start_vortlen "$issue"
wait_for_screen "the title screen" '' "$issue"

press x s 1 Enter
wait_for_screen "the article with block graphics" 'xs1\r' "$issue"
capture | grep -qF '🬀🬁🬂🬃' || fail "the block graphics are not sextants"
capture | grep -qF 'Left ▌▌ right ▐▐ both ██' || fail "the half and full blocks are missing"

press x
wait_for_screen "the index after the article" 'xs1\rx' "$issue"
press s 2 Enter
wait_for_screen "the picture" 'xs1\rxs2\r' "$issue"
capture | head -n 1 | grep -qF '⢣⢣⢣⢣' || fail "the picture is not drawn in braille"
capture | sed -n 25p | grep -qF '⢣⢣⢣⢣' || fail "the picture's row 25 is not shown"

# Keys typed ahead would be taken by the polls of the drawing; pressed now, after it, a key
# brings back the index, the same screen vortlen-shot shows after the title's key.
press x
wait_for_screen "the index after the picture" 'x' "$issue"
# Any other key shows the last entry again, without a prompt.
press z
wait_for_screen "the picture again" 'xs2\r' "$issue"
press x q
expect_ended_and_restored 0
echo "PASS"
