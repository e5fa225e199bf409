# vortlen's cells in real terminals, where fonts decide what shows: kitty with DejaVu Sans Mono
# shows the sextants of the block graphics; xterm with its default font has no sextants, and
# with --blocks halfblock shows every block graphic as half blocks and quadrants. Each block
# character of each screen must show whole, never an empty box or a blank in its place (and the
# check sees the missing sextants of xterm's default font, so it can fail).
set -u
source "$(dirname "$0")/lib/real_terminal.bash"

require_tools kitty xterm
[ -x "$BUILD_DIR/cell_coverage" ] || fail "$BUILD_DIR/cell_coverage has not been built"
start_xvfb

write_inner_command --display text
LIBGL_ALWAYS_SOFTWARE=1 start_terminal kitty --config NONE -o font_family='DejaVu Sans Mono' \
    -o font_size=11 -o initial_window_width=720 -o initial_window_height=450 \
    -o remember_window_size=no -o placement_strategy=top-left -o window_padding_width=0 \
    -o enable_audio_bell=no
cell_tour sextant
touch "$WORK/done"
wait "$TERMINAL_PID"
rm -f "$WORK/done"

# xterm's default font, cells of 6 x 13 with no border around them.
write_inner_command --display text
start_terminal xterm -b 0 -geometry 80x25 -e
wait_for_cells "the first screen" '' sextant
type_text ' '
sleep_until_index=$((SECONDS + WAIT_SECONDS))
"$SHOT" --dir "$ISSUE" --keys ' ' --pbm "$WORK/index.pbm"
missing=""
while ((SECONDS < sleep_until_index)); do
    screenshot "$WORK/shot.png" && convert "$WORK/shot.png" -colorspace gray -depth 8 "$WORK/shot.pgm"
    missing=$("$BUILD_DIR/cell_coverage" "$WORK/index.pbm" "$WORK/shot.pgm" "$CELL_W" "$CELL_H" \
        sextant | tail -n 1)
    # The index's two banner lines are 60 sextants each, none of them in this font.
    [ "$missing" = 120 ] && break
    sleep 0.1
done
[ "$missing" = 120 ] || fail "the check does not see xterm's missing sextants ($missing cells)"
type_text 'q'
expect_ended 0
touch "$WORK/done"
wait "$TERMINAL_PID"
rm -f "$WORK/done"

write_inner_command --display text --blocks halfblock
start_terminal xterm -b 0 -geometry 80x25 -e
cell_tour halfblock
echo "PASS"
