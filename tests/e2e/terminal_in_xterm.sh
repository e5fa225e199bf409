# vortlen in xterm with sixel graphics (-ti vt340, its image size cap raised to 1920 x 1200):
# the screen drawn as pixels at 2 x 5, centred above the last row, equal pixel for pixel to vortlen-shot's on every
# screen of the tour, and gone after the quit key.
set -u
source "$(dirname "$0")/lib/real_terminal.bash"

require_tools xterm
start_xvfb
write_inner_command --display pixels
# 216 x 78 cells of 6 x 13 pixels: 1296 x 1014, with no border around them.
start_terminal xterm -ti vt340 -xrm 'XTerm*maxGraphicSize: 1920x1200' -b 0 -fn 6x13 \
    -geometry 216x78 -e
expect_picture_scale 2 5 but-the-last-row
pixel_tour
echo "PASS"
