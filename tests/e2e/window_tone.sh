#!/usr/bin/env bash
# The tone of code 7, written by SDL's disk audio driver instead of a sound card: an article
# that rings once gives one quarter second of 800 Hz, and the program waits for it to end.
set -uo pipefail
BUILD=$1
SOURCE=$2
. "$SOURCE/tests/e2e/lib/window_session.bash"

window_require_tools
window_start_xvfb
window_make_issue "$WORK/issue"
printf 'Three:\x07\x07\x07 in a row\r' >"$WORK/issue/BELLS.TXT"
printf 'BELLS/TXT   Three bells\r' >>"$WORK/issue/INDEX.DOC"

window_start_vortlen "$WORK/issue" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/tones.raw"
xdotool key space
window_expect_screen index "$WORK/issue" ' '
xdotool type s3
xdotool key Return
window_expect_screen bell "$WORK/issue" ' s3\r'
sleep 0.5  # a stretch of silence between the tones
xdotool key space
xdotool type s4
xdotool key Return
window_expect_screen bells "$WORK/issue" ' s3\r s4\r'
xdotool key space q  # the program ends only once the tones have played
window_expect_exit 0
[ -s "$WORK/vortlen.err" ] && fail "standard error: $(cat "$WORK/vortlen.err")"
[ -s "$WORK/tones.raw" ] || fail "no samples were written"

# The window's sound is 48 kHz, mono, 16 bits. Each run of samples that are not silent is one
# stretch of tone: its length and the number of its sign changes give duration and frequency.
rate_hz=48000
od -An -v -t d2 -w2 "$WORK/tones.raw" | awk -v rate="$rate_hz" '
    function finish() {
        if (length_samples > 0) {
            printf "%.4f %.1f\n", length_samples / rate, (changes + 1) / 2 / (length_samples / rate)
        }
        length_samples = 0; changes = 0
    }
    {
        sample = $1 + 0
        if (sample == 0) { finish(); next }
        if (length_samples > 0 && (sample > 0) != (previous > 0)) changes++
        previous = sample; length_samples++
    }
    END { finish() }' >"$WORK/stretches"

# One tone, then three back to back: 0.25 s and 0.75 s, each at about 800 Hz.
expected_seconds=(0.25 0.75)
mapfile -t stretches <"$WORK/stretches"
[ "${#stretches[@]}" -eq 2 ] ||
    fail "expected 2 stretches of tone, found ${#stretches[@]}: ${stretches[*]}"
for i in 0 1; do
    read -r seconds hertz <<<"${stretches[$i]}"
    awk -v s="$seconds" -v want="${expected_seconds[$i]}" -v f="$hertz" \
        'BEGIN { exit !(s > want - 0.005 && s < want + 0.005 && f > 790 && f < 810) }' ||
        fail "stretch $((i + 1)) lasts ${seconds}s at ${hertz} Hz, not ${expected_seconds[$i]}s at 800 Hz"
done
echo "PASS: window tone (${stretches[*]})"
