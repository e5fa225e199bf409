#!/usr/bin/env bash
# A resized window shows the picture at the largest crisp size that fits, centred on black.
set -uo pipefail
BUILD=$1
SOURCE=$2
. "$SOURCE/tests/e2e/lib/window_session.bash"

window_require_tools
window_start_xvfb
window_make_issue "$WORK/issue"
window_start_vortlen "$WORK/issue"
window_expect_screen title "$WORK/issue" ''

# Each case: the window's new size, the scale that fits it.
expect_resized() {
    local width=$1 height=$2 sx=$3 sy=$4 name="resized_${1}x${2}"
    xdotool windowsize "$WINDOW_ID" "$width" "$height"
    local want="$WORK/$name.want.png"
    window_expected_image "$WORK/issue" ' ' "$want" "$width" "$height" "$sx" "$sy"
    window_wait_for_image "$name" "$want" ||
        fail "$width x $height: not the picture at $sx x $sy centred ($DIFFERING pixels differ)"
}

xdotool key space  # the index page, drawn again at every size
window_expect_screen index "$WORK/issue" ' '
expect_resized 1500 1100 2 5  # 2 x 5 with 110 and 50 pixels of black on each side
expect_resized 1000 700 1 3   # too small for 2 x 5: 1 x 3, 640 x 600
expect_resized 1920 1200 2 5
expect_resized 700 300 1 1    # not even 1 x 2: pixel for pixel

xdotool key q
window_expect_exit 0
echo "PASS: window resize"
