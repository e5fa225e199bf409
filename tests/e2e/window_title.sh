#!/usr/bin/env bash
# The window's title names where the reader is: VORTLEN at the shelf, then the issue's place, then
# the entry shown, and VORTLEN again back at the shelf; a result opened from the results and P
# on its page to the hit before it, pixel for pixel as vortlen-shot shows S with that number; an
# issue opened alone from its own folder, named by the folder's name.
set -uo pipefail
BUILD=$1
SOURCE=$2
. "$SOURCE/tests/e2e/lib/window_session.bash"

window_require_tools
window_start_xvfb
shelf=$WORK/shelf
window_make_issue "$shelf/1984/issue10"
window_make_issue "$shelf/1985/issue1"
window_start_vortlen "$shelf"

# Waits until the window's title is $1.
expect_title() {
    local i title=""
    for i in $(seq 100); do
        title=$(xdotool getwindowname "$WINDOW_ID" 2>/dev/null)
        [ "$title" = "$1" ] && return 0
        sleep 0.05
    done
    fail "the title is \"$title\", not \"$1\""
}

expect_title "VORTLEN"
xdotool type s1
xdotool key Return
expect_title "VORTLEN - 1984/issue10"
xdotool key x
xdotool type s1
xdotool key Return
expect_title "VORTLEN - 1984/issue10 - ARTICLE/TXT"
xdotool key q
expect_title "VORTLEN - 1984/issue10"
xdotool key q
expect_title "VORTLEN"

# Results 1 and 2: the index's line naming the article, the article's first line.
xdotool type fgraphics
xdotool key Return
xdotool type s2
xdotool key Return
window_expect_screen hit_page "$shelf" 'fgraphics\rs2\r'
expect_title "VORTLEN - 1984/issue10 - ARTICLE/TXT"
xdotool key p
window_expect_screen previous_hit "$shelf" 'fgraphics\rs1\r'
expect_title "VORTLEN - 1984/issue10"
xdotool key q
window_expect_screen results "$shelf" 'fgraphics\r'
expect_title "VORTLEN"
xdotool key q q
window_expect_exit 0

# An issue opened alone from its own folder, no path given, is named by the folder's name.
window_start_vortlen "$shelf/1985/issue1"
expect_title "VORTLEN - issue1"
xdotool key x
xdotool key q
window_expect_exit 0
echo "PASS"
