# The program in a tmux pane under a locale without UTF-8: the same screens with ASCII stand-ins
# (box drawing as + - |, blocks as #), and never a byte outside ASCII.
set -u
source "$(dirname "$0")/lib/terminal_session.sh"

# The stand-in of every character of a UTF-8 line, worked out here on its own as a check.
stand_ins() {
    local line out ch cp i
    while IFS= read -r line; do
        out=
        for ((i = 0; i < ${#line}; i++)); do
            ch=${line:i:1}
            printf -v cp '%d' "'$ch"
            if ((cp >= 0x20 && cp <= 0x7E)); then out+=$ch
            elif ((cp == 0x2500 || cp == 0x2550)); then out+=-
            elif ((cp == 0x2502 || cp == 0x2551)); then out+='|'
            elif ((cp >= 0x2500 && cp <= 0x257F)); then out+=+
            elif ((cp >= 0x2580 && cp <= 0x259F || cp >= 0x1FB00 && cp <= 0x1FB3B)); then out+='#'
            elif ((cp > 0x2800 && cp <= 0x28FF)); then out+='#'
            else out+='?'
            fi
        done
        printf '%s\n' "$out"
    done
}

wait_for_ascii_screen() {
    local what=$1 keys=$2 dir=$3 expected actual i
    expected=$(expected_screen "$keys" "$dir" | stand_ins)
    for ((i = 0; i < WAIT_TENTHS; i++)); do
        actual=$(capture)
        [ "$actual" = "$expected" ] && break
        sleep 0.1
    done
    [ "$actual" = "$expected" ] || { diff <(echo "$expected") <(echo "$actual"); fail "the pane does not show $what"; }
    if LC_ALL=C grep -q '[^ -~]' <<<"$actual"; then fail "$what shows bytes outside ASCII"; fi
}

issue=$WORK/issue
make_issue "$issue"
start_shell C
start_vortlen "$issue"
wait_for_ascii_screen "the title screen" '' "$issue"
capture | grep -qF '+-+  +-+ +-----+' || fail "the banner's boxes are not drawn with + and -"
press x s 1 Enter
wait_for_ascii_screen "the article with block graphics" 'xs1\r' "$issue"
capture | grep -qF 'Left ## right ## both ##' || fail "the blocks are not drawn as #"
press x s 2 Enter
wait_for_ascii_screen "the picture" 'xs2\r' "$issue"
press x q
expect_ended_and_restored 0

# With --blocks ascii under a UTF-8 locale every cell is ASCII too: the block graphics by their
# shape, the banner's double lines and the picture's shades among them.
[ -x "$BUILD_DIR/cell_text" ] || fail "$BUILD_DIR/cell_text has not been built"
wait_for_ascii_cells() {
    local what=$1 keys=$2 expected actual i
    expected=$("$SHOT" --dir "$SAMPLE" --keys "$keys" --pbm - | "$BUILD_DIR/cell_text" ascii |
        head -n 24)
    for ((i = 0; i < WAIT_TENTHS; i++)); do
        actual=$(capture)
        [ "$actual" = "$expected" ] && break
        sleep 0.1
    done
    [ "$actual" = "$expected" ] || { diff <(echo "$expected") <(echo "$actual"); fail "the pane does not show $what"; }
    if LC_ALL=C grep -q '[^ -~]' <<<"$actual"; then
        LC_ALL=C grep -n '[^ -~]' <<<"$actual"
        fail "$what in --blocks ascii shows characters outside ASCII"
    fi
}
SAMPLE=$2/samples/issue
run_in_pane "export LC_ALL=C.UTF-8"
start_vortlen "$SAMPLE" --display text --blocks ascii
wait_for_ascii_cells "the title screen" ''
press x
wait_for_ascii_cells "the index" 'x'
press s 4 Enter
wait_for_ascii_cells "the article with block graphics" 'xs4\r'
press q s 6 Enter
wait_for_ascii_cells "the picture" 'xs4\rqs6\r'
press C-c
expect_ended_and_restored 130
echo "PASS"
