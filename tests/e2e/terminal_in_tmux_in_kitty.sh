# vortlen inside tmux inside kitty: with allow-passthrough on, tmux passes kitty's answers and
# graphics through, and the screen is drawn as pixels at 2 x 5, centred in the pane above tmux's
# status line, equal pixel for pixel to vortlen-shot's on every screen of the tour, and the
# image deleted after the quit key.
set -u
source "$(dirname "$0")/lib/real_terminal.bash"

require_tools kitty tmux
start_xvfb
write_inner_command --display pixels
run_inside_tmux
export LIBGL_ALWAYS_SOFTWARE=1
start_terminal kitty --config NONE -o font_family='DejaVu Sans Mono' -o font_size=11 \
    -o initial_window_width=1500 -o initial_window_height=1150 -o remember_window_size=no \
    -o placement_strategy=top-left -o window_padding_width=0 -o enable_audio_bell=no
expect_picture_scale 2 5
pixel_tour
echo "PASS"
