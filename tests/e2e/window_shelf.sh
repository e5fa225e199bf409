#!/usr/bin/env bash
# A shelf in a window under Xvfb, pixel for pixel vortlen-shot's bitmaps: the first page, a
# search's results, a result opened with its hit in reverse video and the way back, an issue's
# fatal report held until a key and then the shelf again, and the quit key ending with 0 and the
# report's line after the issue's place.
set -uo pipefail
BUILD=$1
SOURCE=$2
. "$SOURCE/tests/e2e/lib/window_session.bash"

window_require_tools
window_start_xvfb
shelf=$WORK/shelf
window_make_issue "$shelf/issue1"
window_make_issue "$shelf/issue2"
printf 'The second issue\rARTICLE/TXT A block of text\r' >"$shelf/issue2/INDEX.DOC"
printf 'Some text first.\rThen the \x95 block and more text.\r' >"$shelf/issue2/ARTICLE.TXT"
mkdir -p "$shelf/issue3"
printf 'A broken issue\rGONE/TXT    Not there\r' >"$shelf/issue3/INDEX.DOC"
window_start_vortlen "$shelf"

window_expect_screen shelf "$shelf" ''
keys='ftext'
xdotool type "$keys"
window_expect_screen find_what "$shelf" "$keys"
xdotool key Return
keys+='\r'
window_expect_screen results "$shelf" "$keys"
xdotool type s2
xdotool key Return
keys+='s2\r'
window_expect_screen article_with_hits "$shelf" "$keys"
xdotool key q
keys+='q'
window_expect_screen results_again "$shelf" "$keys"
xdotool key q
keys+='q'
window_expect_screen shelf_again "$shelf" "$keys"
xdotool type s3
xdotool key Return
keys+='s3\r'
window_expect_screen title "$shelf" "$keys"
xdotool type xs1
xdotool key Return
keys+='xs1\r'
window_expect_screen report "$shelf" "$keys"
xdotool key space
keys+=' '
window_expect_screen shelf_after_report "$shelf" "$keys"
xdotool key q
window_expect_exit 0
grep -qx 'issue3: Error 53 at pgm-ctr: 210 (.*)' "$WORK/vortlen.err" ||
    fail "standard error is not the broken issue's report line: $(cat "$WORK/vortlen.err")"
echo "PASS: a shelf in the window"
