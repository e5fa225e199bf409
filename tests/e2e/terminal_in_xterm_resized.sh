# vortlen's sixel pixels in xterm when the terminal is resized and signalled: too small, the
# picture goes and keys are dropped; grown back, the screen is whole again at its place; SIGTERM
# ends the program with 143 and the picture erased.
set -u
source "$(dirname "$0")/lib/real_terminal.bash"

require_tools xterm
start_xvfb
write_inner_command --display pixels
start_terminal xterm -ti vt340 -xrm 'XTerm*maxGraphicSize: 1920x1200' -b 0 -fn 6x13 \
    -geometry 216x78 -e
expect_picture_scale 2 5 but-the-last-row
wait_for_picture "the title screen" ''
type_text ' '
pixel_resize_and_signal 1296 1014
echo "PASS"
