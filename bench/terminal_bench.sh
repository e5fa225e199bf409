#!/usr/bin/env bash
# The interactive program measured over a pseudo-terminal of 80 x 24 (no tmux): the bytes it
# writes for the title screen, an index page and a page flip, each beside the UTF-8 size of the
# text shown; the time from the start to the complete title screen; the time from the key to the
# complete screen of a 1000-record picture; the processor time over 2 seconds of waiting for a
# key; the peak memory. Called by `make bench` as `bash bench/terminal_bench.sh BUILD_DIR`.
set -euo pipefail

BUILD_DIR=$(cd "${1:?usage: terminal_bench.sh BUILD_DIR}" && pwd)
probe=$BUILD_DIR/pty_probe
vortlen=$BUILD_DIR/vortlen
shot=$BUILD_DIR/vortlen-shot
for program in "$probe" "$vortlen" "$shot"; do
    [ -x "$program" ] || { echo "terminal_bench: $program has not been built" >&2; exit 1; }
done
RUNS=5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
issue=$work/issue
mkdir -p "$issue"

# An issue like a real one: a heading, entries and comment lines of 50 to 70 characters, two pages.
{
    printf 'The issue of the month, with its articles and pictures\r\n'
    printf -- '------------------------------------------------------\r\n'
    printf 'NEWS/TXT    News from the clubs, the shops and the readers\r\n'
    printf 'PIC/HR      A picture of 1000 records, drawn byte by byte\r\n'
    for ((i = 5; i <= 40; i++)); do
        if ((i % 3 == 0)); then
            printf 'ART%02d/TXT   Article %d: programs to type in, with notes on each\r\n' "$i" "$i"
        else
            printf '            line %d of the description, continuing the one above it\r\n' "$i"
        fi
    done
} >"$issue/INDEX.DOC"
printf 'The news.\r\n' >"$issue/NEWS.TXT"
# 1600 rows of 80 bytes (1000 records of 128): rows of eight different bytes, changing row by row.
seed=12345
for ((row = 0; row < 1600; row++)); do
    pattern=
    for ((k = 0; k < 8; k++)); do
        seed=$(((seed * 1103515245 + 12345) & 0x7FFFFFFF))
        pattern+=$(printf '\\x%02x' $(((seed >> 16) & 255)))
    done
    printf '%b' "$pattern$pattern$pattern$pattern$pattern$pattern$pattern$pattern$pattern$pattern"
done >"$issue/PIC.HR"

text_bytes() { "$shot" --dir "$issue" --keys "$1" --text - | wc -c; }
title_text=$(text_bytes '')
index_text=$(text_bytes 'x')
flip_text=$(text_bytes 'xn')

field() {  # field STEP NAME: the value of NAME= on the line of STEP
    awk -v step="$1" -v name="$2" '$1 == step { for (i = 2; i <= NF; i++) { split($i, kv, "="); if (kv[1] == name) print kv[2] } }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

steps=(start= index=x flip=n back=p question=s2 'picture=\r')
"$probe" --dir "$issue" --program "$vortlen" "${steps[@]}" idle=2000 memory 'end=xq' >"$work/run1"
for ((run = 2; run <= RUNS; run++)); do
    "$probe" --dir "$issue" --program "$vortlen" "${steps[@]}" 'end=xq' >"$work/run$run"
done
grep -q '^end status=0$' "$work/run1" || { cat "$work/run1"; echo "terminal_bench: the program did not end with status 0" >&2; exit 1; }

times_ms() { for ((run = 1; run <= RUNS; run++)); do field "$1" ms <"$work/run$run"; done | median; }
title_bytes=$(field start bytes <"$work/run1")
index_bytes=$(field index bytes <"$work/run1")
flip_bytes=$(field flip bytes <"$work/run1")
picture_bytes=$(field picture bytes <"$work/run1")
title_ms=$(times_ms start)
picture_ms=$(times_ms picture)
idle_percent=$(field idle percent <"$work/run1")
idle_cpu_ms=$(field idle cpu_ms <"$work/run1")
hwm_kb=$(field memory vmhwm_kb <"$work/run1")

verdict() { if awk -v v="$1" -v t="$2" 'BEGIN { exit !(v <= t) }'; then echo "met"; else echo "MISSED"; fi; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
flip_ratio=$(ratio "$flip_bytes" "$flip_text")
hwm_mb=$(awk -v kb="$hwm_kb" 'BEGIN { printf "%.1f", kb / 1024 }')

echo
echo "terminal host over a pseudo-terminal (80 x 24, TERM=xterm-256color; times: median of $RUNS runs)"
printf '  %-28s %7s bytes  text %5s bytes  %5sx\n' "title screen" "$title_bytes" "$title_text" "$(ratio "$title_bytes" "$title_text")"
printf '  %-28s %7s bytes  text %5s bytes  %5sx\n' "index page" "$index_bytes" "$index_text" "$(ratio "$index_bytes" "$index_text")"
printf '  %-28s %7s bytes  text %5s bytes  %5sx  (target 1.2x: %s)\n' "flip to the next index page" "$flip_bytes" "$flip_text" "$flip_ratio" "$(verdict "$flip_ratio" 1.2)"
printf '  %-28s %7s bytes\n' "picture, 1000 records" "$picture_bytes"
printf '  %-28s %7s ms     (target 20 ms: %s)\n' "start to complete title" "$title_ms" "$(verdict "$title_ms" 20)"
printf '  %-28s %7s ms     (target 50 ms: %s)\n' "key to complete picture" "$picture_ms" "$(verdict "$picture_ms" 50)"
printf '  %-28s %7s %%      (%s ms of processor time in 2 s; target 1 %%: %s)\n' "idle, waiting for a key" "$idle_percent" "$idle_cpu_ms" "$(verdict "$idle_percent" 1)"
printf '  %-28s %7s MB     (target 8 MB: %s)\n' "peak memory (VmHWM)" "$hwm_mb" "$(verdict "$hwm_mb" 8)"
