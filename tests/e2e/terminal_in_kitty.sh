# vortlen in kitty (software OpenGL under Xvfb), with kitty's graphics protocol: the screen drawn
# as pixels at 2 x 5, centred, equal pixel for pixel to vortlen-shot's on every screen of the
# tour, and the image deleted after the quit key.
set -u
source "$(dirname "$0")/lib/real_terminal.bash"

require_tools kitty
start_xvfb
write_inner_command --display pixels
export LIBGL_ALWAYS_SOFTWARE=1
# DejaVu Sans Mono at 11 points gives cells of 9 x 18: 166 x 63 of them in 1500 x 1150, the
# cells from the top left corner.
start_terminal kitty --config NONE -o font_family='DejaVu Sans Mono' -o font_size=11 \
    -o initial_window_width=1500 -o initial_window_height=1150 -o remember_window_size=no \
    -o placement_strategy=top-left -o window_padding_width=0 -o enable_audio_bell=no
expect_picture_scale 2 5
pixel_tour
echo "PASS"
