# A shelf in a tmux pane whose walk could not read a file, and one of whose issues is gone by the
# time it is searched: once the quit key has given the terminal back, standard error names the
# walk's file, then the file the search could not search, each once though searched twice, and
# the status is 0.
set -u
source "$(dirname "$0")/lib/terminal_session.sh"

shelf=$WORK/shelf
make_issue "$shelf/a-issue"
make_issue "$shelf/b-issue"
printf 'Another issue\r\n' >>"$shelf/b-issue/INDEX.DOC"
printf 'PK\003\004 cut short' >"$shelf/bad.zip"
start_shell
start_vortlen "$shelf"

wait_for_text '2 issues on the shelf, page 1 of 1, 1 file could not be read'
rm -rf "$shelf/b-issue"
# The second time the question holds the text searched last.
for typed in "g r a p h i c s" ""; do
    # shellcheck disable=SC2086  # the keys, a word each
    press f $typed Enter
    wait_for_text 'page 1 of 1, 1 file could not be searched'
    press q
    wait_for_text '2 issues on the shelf, page 1 of 1, 1 file could not be read'
done
press q
expect_ended_and_restored 0
expected="vortlen: bad.zip: damaged ZIP archive: no central directory (cut short?)
vortlen: b-issue: no such file or directory"
[ "$(cat "$WORK/err")" = "$expected" ] || fail "standard error was: $(cat "$WORK/err")"
echo "PASS"
