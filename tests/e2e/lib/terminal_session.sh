# Sourced by the terminal tests (tests/e2e/terminal_*.sh, called as `bash script BUILD_DIR
# SOURCE_DIR`): a private tmux server with one pane of 80 x SCREEN_ROWS (24 unless the test sets
# it before start_shell) running a plain shell, fixture issues
# in a temporary directory, and waits that poll the pane with a time limit instead of sleeping.

BUILD_DIR=$(cd "${1:?usage: $0 BUILD_DIR SOURCE_DIR}" && pwd)
VORTLEN=$BUILD_DIR/vortlen
SHOT=$BUILD_DIR/vortlen-shot

if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIP: tmux is not installed (scripts/install-deps installs it)"
    exit 77
fi
for program in "$VORTLEN" "$SHOT"; do
    [ -x "$program" ] || { echo "FAIL: $program has not been built"; exit 1; }
done

export LC_ALL=C.UTF-8
# Where a graphical display is at hand, vortlen opens a window: these tests are about the terminal.
unset DISPLAY WAYLAND_DISPLAY
WORK=$(mktemp -d)
SOCKET=vortlen-$$-$(basename "$0" .sh)
PANE=e2e
WAIT_TENTHS=50  # every wait gives up after 5 seconds
SCREEN_ROWS=${SCREEN_ROWS:-24}

tm() { tmux -L "$SOCKET" "$@"; }
cleanup() {
    tmux -L "$SOCKET" kill-server >/dev/null 2>&1
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

# Starts the pane: bash without start-up files, the prompt "e2e$ ", the locale given (UTF-8 unless
# told otherwise).
start_shell() {
    local locale=${1:-C.UTF-8}
    tm -f /dev/null new-session -d -x 80 -y "$SCREEN_ROWS" -s "$PANE" \
        -e "LC_ALL=$locale" -e "PS1=e2e\$ " -e "HOME=$WORK" -e "HISTFILE=" bash --norc --noprofile -i
    tm set -s escape-time 0
    wait_for_text 'e2e$'
}

# Types a command line into the pane's shell.
run_in_pane() {
    tm send-keys -t "$PANE" -l "$1"
    tm send-keys -t "$PANE" Enter
}

press() { tm send-keys -t "$PANE" "$@"; }

# The process id of vortlen running in the pane's shell.
vortlen_pid() {
    local shell_pid
    shell_pid=$(tm display -p -t "$PANE" '#{pane_pid}')
    pgrep -P "$shell_pid" -x vortlen
}

# The bytes vortlen has read so far, from files and the terminal alike.
bytes_read() { awk '$1 == "rchar:" { print $2 }' "/proc/$1/io"; }

# Waits until vortlen (process PID) has read COUNT more bytes than BEFORE: keys sent by tmux are
# then surely taken, and a resize that follows cannot overtake them.
wait_for_bytes_read() {
    local pid=$1 before=$2 count=$3 i
    for ((i = 0; i < WAIT_TENTHS; i++)); do
        (($(bytes_read "$pid") >= before + count)) && return 0
        sleep 0.1
    done
    fail "vortlen did not read the $count bytes typed"
}

# The pane (or the pane given) as text, trailing blanks removed.
capture() { tm capture-pane -p -t "${1:-$PANE}" | sed 's/ *$//'; }

# The rows of the reader's screen that the pane shows (24, or 25 in a taller pane) after KEYS,
# as vortlen-shot draws them in DIR.
expected_screen() {
    "$SHOT" --dir "$2" --keys "$1" --text - | head -n "$((SCREEN_ROWS > 24 ? 25 : 24))" |
        sed 's/ *$//'
}

# Waits until TEXT shows in the pane (or in the pane given).
wait_for_text() {
    local text=$1 target=${2:-$PANE} i
    for ((i = 0; i < WAIT_TENTHS; i++)); do
        capture "$target" | grep -qF -- "$text" && return 0
        sleep 0.1
    done
    echo "--- pane:"; capture "$target"
    fail "\"$text\" did not appear"
}

# Waits until the pane shows what vortlen-shot shows for the same keys.
wait_for_screen() {
    local what=$1 keys=$2 dir=$3 expected actual i
    expected=$(expected_screen "$keys" "$dir")
    for ((i = 0; i < WAIT_TENTHS; i++)); do
        actual=$(capture)
        [ "$actual" = "$expected" ] && return 0
        sleep 0.1
    done
    echo "--- expected ($what):"; echo "$expected"
    echo "--- pane:"; echo "$actual"
    diff <(echo "$expected") <(echo "$actual")
    fail "the pane does not show $what"
}

wait_for_file() {
    local file=$1 i
    for ((i = 0; i < WAIT_TENTHS; i++)); do
        [ -s "$file" ] && return 0
        sleep 0.1
    done
    echo "--- pane:"; capture
    fail "$file was not written"
}

# Runs vortlen in DIR from the pane's shell, with the OPTIONS given (words without blanks),
# keeping its standard error, exit status and the terminal settings before and after.
start_vortlen() {
    local dir=$1
    shift
    rm -f "$WORK/status" "$WORK/err"
    run_in_pane "cd '$dir' && stty -a >'$WORK/stty.before' && echo BEFORE-VORTLEN && '$VORTLEN' $* 2>'$WORK/err'; echo \$? >'$WORK/status'; stty -a >'$WORK/stty.after'"
}

# Checks that vortlen has ended with STATUS and given the terminal back as it found it: the
# shell's screen (the line printed before it started) with the prompt, the cursor shown, the
# alternate screen left, and the same terminal settings.
expect_ended_and_restored() {
    local status=$1
    wait_for_file "$WORK/status"
    wait_for_file "$WORK/stty.after"
    [ "$(cat "$WORK/status")" = "$status" ] || fail "exit status $(cat "$WORK/status"), not $status"
    wait_for_text 'BEFORE-VORTLEN'
    capture | grep -v '^$' | tail -n 1 | grep -qx 'e2e\$' || { capture; fail "the prompt is not back"; }
    [ "$(tm display -p -t "$PANE" '#{cursor_flag}')" = 1 ] || fail "the cursor is still hidden"
    [ "$(tm display -p -t "$PANE" '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
    # The window's size is the terminal's own, not a setting the program restores (and a resize
    # may still be on its way to the pseudo-terminal): it is left out of the comparison.
    local size='s/rows [0-9]*; columns [0-9]*;//'
    cmp -s <(sed "$size" "$WORK/stty.before") <(sed "$size" "$WORK/stty.after") ||
        { diff "$WORK/stty.before" "$WORK/stty.after"; fail "terminal settings not restored"; }
}

# A small issue: an index of 25 lines (two pages) naming an article with TRS-80 block graphics
# and a 16,000-byte picture.
make_issue() {
    local dir=$1 i
    mkdir -p "$dir"
    {
        printf 'Fixture issue for the terminal tests\r\n'
        printf '\r\n'
        printf 'ART/TXT     Block graphics inside the text\r\n'
        printf 'PIC/HR      A striped picture\r\n'
        printf 'NOTE/DOC    A note\r\n'
        for ((i = 6; i <= 25; i++)); do printf 'Index line %d\r\n' "$i"; done
    } >"$dir/INDEX.DOC"
    {
        printf 'An article with block graphics:\r\n'
        printf '\x80\x81\x82\x83\x84\x95\xaa\xbf\xbf\xa0\x90\x8c\r\n'
        printf 'Left \x95\x95 right \xaa\xaa both \xbf\xbf\r\n'
        printf 'Plain text after the art.\r\n'
    } >"$dir/ART.TXT"
    printf 'Just a note.\r\n' >"$dir/NOTE.DOC"
    # 200 rows of 80 bytes: text rows of diagonal strokes between text rows of a left-hand
    # stripe, so that the braille differs from row to row.
    local byte row value
    for ((i = 0; i < 200; i++)); do
        if (((i / 8) % 2 == 0)); then value=$((0x80 >> (i % 8))); else value=$((i % 2 ? 0 : 0xF0)); fi
        printf -v byte '\\x%02x' "$value"
        printf -v row '%80s' ''
        printf '%b' "${row// /$byte}"
    done >"$dir/PIC.HR"
    [ "$(wc -c <"$dir/PIC.HR")" -eq 16000 ] || fail "the fixture picture is not 16,000 bytes"
}
