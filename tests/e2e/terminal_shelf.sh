# A shelf in a tmux pane: its first page, an issue opened from it and its quit key coming back,
# a fatal error inside one issue that ends only that issue, a search whose result opens the
# article with the hit in reverse video, and the quit key ending with 0 and the report's line of
# the failed issue, after its place, on standard error.
set -u
source "$(dirname "$0")/lib/terminal_session.sh"

shelf=$WORK/shelf
make_issue "$shelf/issue10"
make_issue "$shelf/issue9"
printf 'Issue nine\r\nART/TXT     The swap meet\r\n' >"$shelf/issue9/INDEX.DOC"
printf 'Notes from the club.\r\nAt the swap meet we found a printer.\r\n' >"$shelf/issue9/ART.TXT"
mkdir -p "$shelf/broken"
printf 'A broken issue\r\nGONE/TXT    An article that is not there\r\n' >"$shelf/broken/INDEX.DOC"
printf 'not an issue\n' >"$shelf/readme.txt"
start_shell
start_vortlen "$shelf"

wait_for_screen "the shelf's first page" '' "$shelf"
capture | grep -qF '3 issues on the shelf, page 1 of 1' || fail "the status is not the shelf's"
# Issue 3 (broken, issue9, issue10 in order) from its title screen; its Q returns to the shelf.
press s 3 Enter
wait_for_screen "the title screen of the issue" 's3\r' "$shelf"
press x
wait_for_screen "the issue's index" 's3\rx' "$shelf"
press q
wait_for_screen "the shelf again after the issue's Q" 's3\rxq' "$shelf"

# The broken issue: its report, then after a key the shelf.
keys='s3\rxqs1\rxs1\r'
press s 1 Enter x s 1 Enter
wait_for_screen "the report of the broken issue" "$keys" "$shelf"
capture | grep -qE '^Error 53 +at pgm-ctr: 210' || fail "no report on the screen"
press x
keys+='x'
wait_for_screen "the shelf after the report" "$keys" "$shelf"

# A search: its results, a result opened at its line with the hit in reverse video, and back.
press f s w a p Space m e e t Enter
keys+='fswap meet\r'
wait_for_screen "the results" "$keys" "$shelf"
capture | grep -qF '2 lines in 1 issue for "swap meet", page 1 of 1' || fail "no results status"
press s 2 Enter
keys+='s2\r'
wait_for_screen "the article at the result" "$keys" "$shelf"
tm capture-pane -p -e -t "$PANE" | grep -F 'At the' | grep -q $'\e\\[7m' ||
    fail "the hit is not in reverse video"
press q
keys+='q'
wait_for_screen "the results again" "$keys" "$shelf"
press q
keys+='q'
wait_for_screen "the shelf after the results" "$keys" "$shelf"

press q
expect_ended_and_restored 0
# vortlen-shot stops at the shelf's last wait with status 0, the failed issue's line written.
"$SHOT" --dir "$shelf" --keys "$keys" >/dev/null 2>"$WORK/shot.err" ||
    fail "vortlen-shot ended with status $? at a wait of the shelf"
grep -qx 'broken: Error 53 at pgm-ctr: 210 (.*)' "$WORK/err" ||
    fail "standard error is not the broken issue's report line: $(cat "$WORK/err")"
cmp -s "$WORK/err" "$WORK/shot.err" ||
    fail "reported \"$(cat "$WORK/err")\", vortlen-shot \"$(cat "$WORK/shot.err")\""
echo "PASS"
