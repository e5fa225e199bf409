# vortlen's sixel pixels in xterm, started from an interactive shell with job control: Ctrl-Z
# gives the terminal back (the picture gone) and stops the program; fg brings the screen back
# whole, equal pixel for pixel to vortlen-shot's, and the keys go on.
set -u
source "$(dirname "$0")/lib/real_terminal.bash"

require_tools xterm
start_xvfb
# The terminal runs a shell of its own, in which the test types the command line.
cat >"$WORK/inner.sh" <<INNER
stty size >"$WORK/size.tmp" && mv "$WORK/size.tmp" "$WORK/size"
cd "$ISSUE" && PS1='e2e\$ ' exec bash --norc --noprofile -i
INNER
start_terminal xterm -ti vt340 -xrm 'XTerm*maxGraphicSize: 1920x1200' -b 0 -fn 6x13 \
    -geometry 216x78 -e
expect_picture_scale 2 5 but-the-last-row
# The status is asked for once vortlen has ended: after a stop, the shell would go on with the
# rest of a command line at once.
type_text "DISPLAY= '$VORTLEN' --display pixels 2>'$WORK/err'"
press_key Return
wait_for_picture "the title screen" ''
type_text ' '
wait_for_picture "the first index page" ' '

shell=$(pgrep -P "$TERMINAL_PID" -x bash) || fail "the terminal runs no shell"
pid=$(pgrep -P "$shell" -x vortlen) || fail "vortlen is not running in the terminal's shell"
press_key ctrl+z
wait_for_picture_gone
deadline=$((SECONDS + WAIT_SECONDS))
until [ "$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null)" = T ]; do
    ((SECONDS < deadline)) || fail "vortlen did not stop after Ctrl-Z"
    sleep 0.1
done
type_text 'fg'
press_key Return
wait_for_picture "the first index page after fg" ' '
type_text 'n'
wait_for_picture "the second index page" ' n'
type_text 'q'
wait_for_picture_gone
type_text "echo \$? >'$WORK/status'"
press_key Return
expect_ended 0
echo "PASS"
