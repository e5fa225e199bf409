#!/usr/bin/env bash
# vortlen-shot as other tools drive it: usage errors, --help, screenshots of a small issue written
# from the caller's directory, the exit statuses, and an issue directory left exactly as it was.
# Called as: bash shot_cli.sh BUILD_DIR SOURCE_DIR
set -u

build_dir=$(cd "$1" && pwd)
shot="$build_dir/vortlen-shot"
[ -x "$shot" ] || { echo "no vortlen-shot in $build_dir"; exit 1; }

work=$(mktemp -d /tmp/vortlen-shot-e2e-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Runs vortlen-shot with the given arguments from $caller; leaves $status, $out and $err.
caller="$work/caller"
mkdir -p "$caller"
run() {
    (cd "$caller" && "$shot" "$@" >"$work/out" 2>"$work/err")
    status=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}

# --- The issue: two index lines, an article, a picture entry whose file is missing ----------
issue="$work/issue"
mkdir -p "$issue"
printf 'A small test issue\r\nNEWS/TXT    The news of the month\r\nMAP/HR      A picture nobody drew\r\n' \
    >"$issue/INDEX.DOC"
printf 'First line\r\nSecond line\r\n\x1a' >"$issue/NEWS.TXT"
listing_before=$(ls -lA --time-style=full-iso "$issue")

# --- Usage errors: a message on standard error, nothing on standard output, status 2 --------
usage_cases=(
    "--bogus"
    "-x"
    "--dir"
    "--keys"
    "--pbm"
    "--png"
    "--text"
    "stray"
    "--keys \\q"
    "--keys \\x00"
    "--keys \\x4"
    "--keys \\xZZ"
    "--keys \\s1"
    "--keys a\\"
)
for case in "${usage_cases[@]}"; do
    # shellcheck disable=SC2086  # each case is a list of words
    run $case
    [ "$status" -eq 2 ] || fail "'$case': status $status, not 2"
    [ -z "$out" ] || fail "'$case': wrote to standard output"
    case "$err" in
        vortlen-shot:*usage:\ vortlen-shot*) ;;
        *) fail "'$case': standard error was: $err" ;;
    esac
done

run --dir "$work/no-such-issue"
[ "$status" -eq 2 ] || fail "missing --dir: status $status, not 2"
[ -n "$err" ] || fail "missing --dir: no message"

run --dir "$issue" --text "$work/no-such-folder/shot.txt"
[ "$status" -eq 2 ] || fail "unwritable --text: status $status, not 2"
case "$err" in
    "vortlen-shot: cannot write $work/no-such-folder/shot.txt: "*) ;;
    *) fail "unwritable --text: standard error was: $err" ;;
esac

# --- --help ---------------------------------------------------------------------------------
run --help
[ "$status" -eq 0 ] || fail "--help: status $status"
[ -z "$err" ] || fail "--help: wrote to standard error"
case "$out" in
    "usage: vortlen-shot [--dir ISSUE] [--keys KEYS] [--pbm FILE] [--png FILE] [--text FILE]"*) ;;
    *) fail "--help printed: $out" ;;
esac

# --- A screenshot of the index page, as text on standard output ----------------------------
run --dir "$issue" --keys ' ' --text -
[ "$status" -eq 0 ] || fail "index: status $status"
[ -z "$err" ] || fail "index: standard error was: $err"
expected_index=$(
    printf '%s\n' "     A small test issue" "  1) NEWS/TXT    The news of the month" \
        "  2) MAP/HR      A picture nobody drew"
    for _ in $(seq 4 22); do echo; done
    printf '%s\n' "    <N>ext page  <P>revious page  <Q>uit  <S>elect file"
)
[ "$out" = "$expected_index" ] || fail "index text differs: $out"
[ "$(wc -l <"$work/out")" -eq 25 ] || fail "index text has $(wc -l <"$work/out") lines, not 25"

# A relative --dir and relative output files are taken from the caller's directory.
mkdir -p "$caller/shots"
cp -r "$issue" "$caller/issue-copy"
run --dir issue-copy --keys ' s1\r' --text shots/article.txt --pbm shots/article.pbm \
    --png shots/article.png
[ "$status" -eq 0 ] || fail "article: status $status ($err)"
head -n 3 "$caller/shots/article.txt" | cmp -s - <(printf 'First line\nSecond line\n\n') ||
    fail "article text: $(cat "$caller/shots/article.txt")"
[ "$(head -c 11 "$caller/shots/article.pbm")" = "$(printf 'P4\n640 200\n')" ] ||
    fail "article.pbm has no P4 header"
[ "$(wc -c <"$caller/shots/article.pbm")" -eq 16011 ] || fail "article.pbm is not 16,011 bytes"
[ "$(head -c 8 "$caller/shots/article.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] ||
    fail "article.png is no PNG"
[ "$(ls "$caller/issue-copy" | tr '\n' ' ')" = "INDEX.DOC NEWS.TXT " ] ||
    fail "the copied issue changed: $(ls "$caller/issue-copy")"

# Every output given is written, here the same screen twice to standard output.
run --dir "$issue" --text - --text -
[ "$(printf '%s\n' "$out" | grep -c 'Press a key to continue.')" -eq 2 ] ||
    fail "two --text - outputs did not both arrive"

# --- How the reader ended decides the status ------------------------------------------------
run --dir "$issue" --keys ' q' --text -
[ "$status" -eq 0 ] || fail "quit: status $status"
[ -z "$err" ] || fail "quit: standard error was: $err"

# A picture that does not exist: the cleared screen, a wait, nothing created.
run --dir "$issue" --keys ' s2\r' --text -
[ "$status" -eq 0 ] || fail "missing picture: status $status"
[ -z "$(printf '%s' "$out" | tr -d '\n')" ] || fail "missing picture: screen not blank: $out"

empty="$work/empty"
mkdir -p "$empty"
run --dir "$empty" --keys ' ' --text -
[ "$status" -eq 1 ] || fail "missing INDEX.DOC: status $status, not 1"
[[ "$err" =~ ^Error\ 53\ at\ pgm-ctr:\ [0-9]+\ \(file\ not\ found:\ INDEX\.DOC\)$ ]] ||
    fail "missing INDEX.DOC: standard error was: $err"
printf '%s\n' "$out" | grep -q '^Error 53  at pgm-ctr: [0-9]*$' ||
    fail "missing INDEX.DOC: the report is not on the screen: $out"
[ -z "$(ls -A "$empty")" ] || fail "files appeared in the empty issue: $(ls -A "$empty")"

# --- A shelf with a file that cannot be read: named on standard error once the run ends, in the
# words --list uses, after the program's name; the run's status is its own -------------------
shelf="$work/shelf"
mkdir -p "$shelf/good"
cp "$issue"/* "$shelf/good/"
printf 'PK\003\004 cut short' >"$shelf/bad.zip"
run --dir "$shelf" --keys 'Q' --text -
[ "$status" -eq 0 ] || fail "shelf with a damaged archive: status $status"
[ "$err" = "vortlen-shot: bad.zip: damaged ZIP archive: no central directory (cut short?)" ] ||
    fail "shelf with a damaged archive: standard error was: $err"
if [ -x "$build_dir/vortlen" ]; then
    listed=$("$build_dir/vortlen" --list "$shelf" 2>&1 >/dev/null)
    [ "${listed#vortlen: }" = "${err#vortlen-shot: }" ] ||
        fail "shelf with a damaged archive: --list said $listed, vortlen-shot $err"
fi

# --- Nothing was written into the issue by any of the runs ---------------------------------
listing_after=$(ls -lA --time-style=full-iso "$issue")
[ "$listing_before" = "$listing_after" ] ||
    fail "the issue directory changed:
$listing_before
---
$listing_after"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all vortlen-shot checks passed"
