# A fatal error in a tmux pane: the terminal is given back, then the report's line goes to
# standard error and the exit status is 1 — the same line vortlen-shot reports.
set -u
source "$(dirname "$0")/lib/terminal_session.sh"

start_shell
check_fatal() {
    local what=$1 dir=$2 keys=$3
    start_vortlen "$dir"
    wait_for_screen "the title screen" '' "$dir"
    press "$keys"
    expect_ended_and_restored 1
    "$SHOT" --dir "$dir" --keys "$keys" >/dev/null 2>"$WORK/shot.err"
    grep -qE '^Error [0-9]+ at pgm-ctr: [0-9]+ \(' "$WORK/err" ||
        fail "$what: no report line on standard error: $(cat "$WORK/err")"
    cmp -s "$WORK/err" "$WORK/shot.err" ||
        fail "$what: reported \"$(cat "$WORK/err")\", vortlen-shot \"$(cat "$WORK/shot.err")\""
    run_in_pane clear
}

mkdir -p "$WORK/no-index"
# The index is loaded after the title screen's key.
check_fatal "a missing index" "$WORK/no-index" x
grep -q '^Error 53 at pgm-ctr: ' "$WORK/err" || fail "a missing index is not error 53"

mkdir -p "$WORK/empty-index"
: >"$WORK/empty-index/INDEX.DOC"
check_fatal "an empty index" "$WORK/empty-index" x
grep -q '^Error 62 at pgm-ctr: ' "$WORK/err" || fail "an empty index is not error 62"

# A terminal that cannot move the cursor is refused as an unknown one is, before anything is drawn.
for type in dumb no-such-terminal; do
    rm -f "$WORK/status"
    run_in_pane "clear; cd '$WORK/no-index' && echo BEFORE-VORTLEN && TERM=$type '$VORTLEN' 2>'$WORK/err'; echo \$? >'$WORK/status'"
    wait_for_file "$WORK/status"
    [ "$(cat "$WORK/status")" = 1 ] || fail "TERM=$type: exit status $(cat "$WORK/status"), not 1"
    grep -qx "vortlen: the terminal type \"$type\" is not known or cannot move the cursor.*" \
        "$WORK/err" || fail "TERM=$type: reported \"$(cat "$WORK/err")\""
    capture | grep -A1 BEFORE-VORTLEN | tail -n 1 | grep -qx 'e2e\$' ||
        { capture; fail "TERM=$type: the terminal shows more than the prompt after the refusal"; }
done
echo "PASS"
