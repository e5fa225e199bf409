# Sourced by the tests that run vortlen inside a real terminal program (tests/e2e/
# terminal_in_*.sh, called as `bash script BUILD_DIR SOURCE_DIR`): a private Xvfb, the terminal
# program on it running vortlen on the sample issue, keys typed with xdotool, and screenshots
# of the terminal's window compared with vortlen-shot. Every wait polls for its condition.
# KEEP_WORK=1 keeps the temporary directory for a look.

BUILD_DIR=$(cd "${1:?usage: $0 BUILD_DIR SOURCE_DIR}" && pwd)
SOURCE_DIR=$(cd "${2:?usage: $0 BUILD_DIR SOURCE_DIR}" && pwd)
source "$SOURCE_DIR/tests/e2e/lib/private_xvfb.bash"
VORTLEN=$BUILD_DIR/vortlen
SHOT=$BUILD_DIR/vortlen-shot
ISSUE=$SOURCE_DIR/samples/issue
WORK=""
XVFB_PID=""
TERMINAL_PID=""
WINDOW_ID=""
TMUX_SOCKET=""
WAIT_SECONDS=${WAIT_SECONDS:-60}  # a slow terminal under load gets a minute for each screen

fail() {
    echo "FAIL: $*"
    exit 1
}

# Skips (status 77) where the terminal program or the X tools are not installed.
require_tools() {
    local tool
    for tool in "$@" Xvfb xdotool import convert compare xwininfo; do
        command -v "$tool" >/dev/null ||
            { echo "SKIP: $tool is not installed (scripts/install-deps installs it)"; exit 77; }
    done
    for program in "$VORTLEN" "$SHOT"; do
        [ -x "$program" ] || fail "$program has not been built"
    done
}

cleanup() {
    [ -n "$WORK" ] && touch "$WORK/done"
    [ -n "$TMUX_SOCKET" ] && tmux -L "$TMUX_SOCKET" kill-server >/dev/null 2>&1
    local pid
    for pid in "$TERMINAL_PID" "$XVFB_PID"; do
        signal_ours TERM "$pid" && wait "$pid" 2>/dev/null
    done
    [ -n "$WORK" ] && [ -z "${KEEP_WORK:-}" ] && rm -rf "$WORK"
}

# A display of its own, large enough for a terminal holding the picture at 2 x 5.
start_xvfb() {
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/vortlen-terminal.XXXXXX")
    trap cleanup EXIT
    start_private_xvfb
    unset TMUX
    export HOME=$WORK LC_ALL=C.UTF-8
}

# The command the terminal runs: vortlen with the arguments given, in the sample issue, its
# status and standard error kept; the terminal stays open until the test is done with it.
write_inner_command() {
    cat >"$WORK/inner.sh" <<INNER
stty size >"$WORK/size.tmp" && mv "$WORK/size.tmp" "$WORK/size"
if [ -n "\${TMUX:-}" ]; then while [ ! -e "$WORK/go" ]; do sleep 0.05; done; fi
cd "$ISSUE" && DISPLAY= "$VORTLEN" $* 2>"$WORK/err"
echo \$? >"$WORK/status"
while [ ! -e "$WORK/done" ]; do sleep 0.1; done
INNER
}

# Has the terminal run the command inside a tmux of its own, which passes graphics through.
run_inside_tmux() {
    TMUX_SOCKET=vortlen-$$-$(basename "$0" .sh)
    printf 'set -g allow-passthrough on\nset -s escape-time 0\n' >"$WORK/tmux.conf"
    printf 'exec tmux -L %s -f %s new-session "sh %s"\n' "$TMUX_SOCKET" "$WORK/tmux.conf" \
        "$WORK/inner.sh" >"$WORK/outer.sh"
}

# Lets vortlen start inside tmux once tmux has had the terminal's answers to its own questions
# (the last of them names the terminal), which it would otherwise take for its own.
wait_for_tmux_settled() {
    local deadline=$((SECONDS + WAIT_SECONDS))
    while ((SECONDS < deadline)); do
        if [ -n "$(tmux -L "$TMUX_SOCKET" display -p '#{client_termtype}' 2>/dev/null)" ]; then
            touch "$WORK/go"
            return 0
        fi
        sleep 0.1
    done
    fail "tmux never learnt what the terminal is"
}

# Starts the terminal program (its command line as arguments, ending where the command to run
# goes) and waits for its window. Skips when the program cannot show a window at all.
start_terminal() {
    rm -f "$WORK/size" "$WORK/status"
    local command=$WORK/inner.sh
    [ -n "$TMUX_SOCKET" ] && command=$WORK/outer.sh
    "$@" sh "$command" >"$WORK/terminal.log" 2>&1 &
    TERMINAL_PID=$!
    local deadline=$((SECONDS + WAIT_SECONDS))
    while ((SECONDS < deadline)); do
        WINDOW_ID=$(xdotool search --pid "$TERMINAL_PID" 2>/dev/null | tail -1)
        [ -n "$WINDOW_ID" ] && [ -s "$WORK/size" ] && break
        if ! kill -0 "$TERMINAL_PID" 2>/dev/null; then
            echo "--- $1:"; cat "$WORK/terminal.log"
            echo "SKIP: $1 cannot run here"
            exit 77
        fi
        sleep 0.1
    done
    [ -n "$WINDOW_ID" ] && [ -s "$WORK/size" ] || fail "$1 showed no window running the command"
    [ -n "$TMUX_SOCKET" ] && wait_for_tmux_settled
    # Without a window manager the keyboard follows the pointer.
    xdotool mousemove --window "$WINDOW_ID" 20 20
    read -r ROWS COLUMNS <"$WORK/size"
    local width height
    read -r width height < <(xwininfo -id "$WINDOW_ID" |
        awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
    CELL_W=$((width / COLUMNS))
    CELL_H=$((height / ROWS))
}

# Where the picture must be at SCALE_X x SCALE_Y: centred in the terminal's cells, of all rows
# or (for sixel, which must not scroll) of all rows but the last, as the third argument says.
expect_picture_scale() {
    SCALE_X=$1
    SCALE_Y=$2
    local rows=$ROWS
    [ "${3:-}" = "but-the-last-row" ] && rows=$((ROWS - 1))
    PICTURE_W=$((640 * SCALE_X))
    PICTURE_H=$((200 * SCALE_Y))
    PICTURE_X=$(((COLUMNS * CELL_W - PICTURE_W) / 2))
    PICTURE_Y=$(((rows * CELL_H - PICTURE_H) / 2))
    ((PICTURE_X >= 0 && PICTURE_Y >= 0)) ||
        fail "a $COLUMNS x $ROWS terminal of $CELL_W x $CELL_H cells cannot hold $SCALE_X x $SCALE_Y"
}

type_text() { xdotool type --delay 30 "$1"; }
press_key() { xdotool key "$1"; }

# A screenshot of the terminal's window. import asks for a click when the window has gone, so
# a terminal that went away fails the test at once, and no screenshot may take over 10 s.
screenshot() {
    kill -0 "$TERMINAL_PID" 2>/dev/null ||
        fail "the terminal program went away: $(tail -5 "$WORK/terminal.log")"
    timeout 10 import -window "$WINDOW_ID" "$1" 2>/dev/null
}

# Waits until the picture area of the terminal equals, pixel for pixel, vortlen-shot's screen
# after KEYS at the scale expected.
wait_for_picture() {
    local what=$1 keys=$2 differ="" deadline=$((SECONDS + WAIT_SECONDS))
    "$SHOT" --dir "$ISSUE" --keys "$keys" --pbm "$WORK/expected.pbm" || fail "vortlen-shot failed"
    convert "$WORK/expected.pbm" -negate -sample "${PICTURE_W}x${PICTURE_H}!" "$WORK/expected.png"
    while ((SECONDS < deadline)); do
        [ -e "$WORK/status" ] && fail "vortlen ended (status $(cat "$WORK/status")): $(cat "$WORK/err")"
        if screenshot "$WORK/shot.png"; then
            convert "$WORK/shot.png" -crop "${PICTURE_W}x${PICTURE_H}+$PICTURE_X+$PICTURE_Y" \
                +repage -colorspace gray -threshold 50% "$WORK/area.png"
            differ=$(compare -metric AE "$WORK/area.png" "$WORK/expected.png" null: 2>&1)
            [ "$differ" = 0 ] && return 0
        fi
        sleep 0.1
    done
    fail "the terminal does not show $what: $differ pixels differ (KEEP_WORK=1 keeps the screenshots)"
}

# The pixels of the picture area (as much of it as the window holds) that are not the colour of
# most of it, and the pixels of that area.
odd_pixels() {
    screenshot "$WORK/shot.png" || fail "no screenshot"
    convert "$WORK/shot.png" -crop "${PICTURE_W}x${PICTURE_H}+$PICTURE_X+$PICTURE_Y" +repage \
        -colorspace gray -threshold 50% -format '%[fx:mean] %[fx:w * h]' info: |
        awk '{ m = $1 < 0.5 ? $1 : 1 - $1; printf "%d %d\n", m * $2 + 0.5, $2 }'
}

# Waits for vortlen to end with STATUS and nothing on standard error.
expect_ended() {
    local status=$1 deadline=$((SECONDS + WAIT_SECONDS))
    while ((SECONDS < deadline)); do
        [ -s "$WORK/status" ] && break
        sleep 0.1
    done
    [ -s "$WORK/status" ] || fail "vortlen did not end"
    [ "$(cat "$WORK/status")" = "$status" ] ||
        fail "vortlen ended with $(cat "$WORK/status"), not $status: $(cat "$WORK/err")"
    [ ! -s "$WORK/err" ] || fail "vortlen wrote to standard error: $(cat "$WORK/err")"
}

# Waits until the picture is gone from the terminal's screen, which then shows at most a line or
# two of text: under 1 % of the area in the other colour (the title screen has 3 %, an index
# page 13 %).
wait_for_picture_gone() {
    local odd="" area="" deadline=$((SECONDS + WAIT_SECONDS))
    while ((SECONDS < deadline)); do
        read -r odd area < <(odd_pixels)
        ((odd * 100 < area)) && return 0
        sleep 0.1
    done
    fail "the picture is still shown after the end ($odd pixels)"
}

# The tour every terminal makes in pixels: the title, an index page, a page flip and back, the
# number question with its cursor, the block-graphics article, the picture, and the quit key.
pixel_tour() {
    wait_for_picture "the title screen" ''
    type_text ' '
    wait_for_picture "the first index page" ' '
    type_text 'n'
    wait_for_picture "the second index page" ' n'
    type_text 'p'
    wait_for_picture "the first index page again" ' np'
    type_text 's4'
    wait_for_picture "the number question" ' nps4'
    press_key Return
    wait_for_picture "the block-graphics article" ' nps4\r'
    type_text 'q'
    wait_for_picture "the index after the article" ' nps4\rq'
    type_text 's6'
    press_key Return
    wait_for_picture "the picture" ' nps4\rqs6\r'
    # A key typed ahead would be taken by the picture's drawing: pressed after it, it brings back
    # the first index page, as after the title.
    type_text ' '
    wait_for_picture "the index after the picture" ' '
    type_text 'q'
    expect_ended 0
    wait_for_picture_gone
}

# The process id of vortlen, run by the command the terminal runs.
vortlen_pid() {
    local shell
    for shell in $(pgrep -f -- "$WORK/inner.sh"); do
        pgrep -P "$shell" -x vortlen && return 0
    done
    return 1
}

window_resize() { xdotool windowsize --sync "$WINDOW_ID" "$1" "$2" 2>/dev/null || xdotool windowsize "$WINDOW_ID" "$1" "$2"; }

# In pixels too, a terminal too small shows the request for a larger one, the picture gone and
# keys dropped; grown back, the screen comes back whole; SIGTERM ends the program, the picture
# deleted. Starts at the first index page, in a window of WIDTH x HEIGHT.
pixel_resize_and_signal() {
    local width=$1 height=$2 pid
    wait_for_picture "the first index page" ' '
    window_resize 600 300
    wait_for_picture_gone
    type_text 'n'
    window_resize "$width" "$height"
    wait_for_picture "the first index page after the terminal grew back" ' '
    pid=$(vortlen_pid) || fail "vortlen is not running in the terminal"
    kill -TERM "$pid"
    expect_ended 143
    wait_for_picture_gone
}

# Waits until the terminal's cells show vortlen-shot's screen after KEYS, each block character
# whole (no empty box or blank in its place), with the block style given.
wait_for_cells() {
    local what=$1 keys=$2 style=$3 result="" deadline=$((SECONDS + WAIT_SECONDS))
    "$SHOT" --dir "$ISSUE" --keys "$keys" --pbm "$WORK/expected.pbm" || fail "vortlen-shot failed"
    while ((SECONDS < deadline)); do
        [ -e "$WORK/status" ] && fail "vortlen ended (status $(cat "$WORK/status")): $(cat "$WORK/err")"
        if screenshot "$WORK/shot.png"; then
            convert "$WORK/shot.png" -colorspace gray -depth 8 "$WORK/shot.pgm"
            result=$("$BUILD_DIR/cell_coverage" "$WORK/expected.pbm" "$WORK/shot.pgm" \
                "$CELL_W" "$CELL_H" "$style") && return 0
        fi
        sleep 0.1
    done
    fail "the terminal does not show $what whole, with $style blocks: $result"
}

# The tour in cells: the title, the index (its banner lines are blocks), the block-graphics
# article and the picture.
cell_tour() {
    local style=$1
    wait_for_cells "the title screen" '' "$style"
    type_text ' '
    wait_for_cells "the first index page" ' ' "$style"
    type_text 's4'
    press_key Return
    wait_for_cells "the block-graphics article" ' s4\r' "$style"
    type_text 'q'
    wait_for_cells "the index after the article" ' s4\rq' "$style"
    type_text 's6'
    press_key Return
    wait_for_cells "the picture" ' s4\rqs6\r' "$style"
    type_text ' '
    wait_for_cells "the index after the picture" ' ' "$style"
    type_text 'q'
    expect_ended 0
}
