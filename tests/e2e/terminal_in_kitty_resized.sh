# vortlen's pixels in kitty when the terminal is resized and signalled: too small, the picture
# goes and keys are dropped; grown back, the screen is whole again at its place; SIGTERM ends
# the program with 143 and the image deleted.
set -u
source "$(dirname "$0")/lib/real_terminal.bash"

require_tools kitty
start_xvfb
write_inner_command --display pixels
export LIBGL_ALWAYS_SOFTWARE=1
start_terminal kitty --config NONE -o font_family='DejaVu Sans Mono' -o font_size=11 \
    -o initial_window_width=1500 -o initial_window_height=1150 -o remember_window_size=no \
    -o placement_strategy=top-left -o window_padding_width=0 -o enable_audio_bell=no
expect_picture_scale 2 5
wait_for_picture "the title screen" ''
type_text ' '
pixel_resize_and_signal 1500 1150
echo "PASS"
