#!/usr/bin/env bash
# A signal that ends vortlen --extract while it writes a file (SIGTERM, SIGINT, SIGHUP) leaves
# DIR holding whole files only: none cut short under its name, no temporary file. The program is
# stopped while a file in DIR is open for writing, and given the signal then.
# Called as: bash extract_signals.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
vortlen=$build/vortlen
[ -x "$vortlen" ] || { echo "SKIP: vortlen was built without hosts"; exit 77; }
[ -d /proc/self/fd ] || { echo "SKIP: no /proc to see the program's open files"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vortlen-extract-signals-XXXXXX")
stopped=""
trap '[ -n "$stopped" ] && kill -KILL "$stopped" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

issue=$work/issue
mkdir "$issue"
printf 'A small file.\r\n' >"$issue/A.TXT"
for name in B1.DAT B2.DAT B3.DAT B4.DAT; do
    head -c $((24 * 1024 * 1024)) /dev/urandom >"$issue/$name"
done

# True when the program `pid` has a file in directory `out` open.
writing_into() {
    local pid=$1 out=$2 fd
    for fd in /proc/"$pid"/fd/*; do
        case $(readlink "$fd" 2>/dev/null) in "$out"/*) return 0 ;; esac
    done
    return 1
}

# Starts an extract into `out`, and sends `signal` once the program is stopped with a file in
# `out` open. Leaves $status; 1 when the extract ended before it could be caught.
extract_and_signal() {
    local signal=$1 out=$2 pid tries
    env --default-signal=TERM,INT,HUP "$vortlen" --extract "$issue" "$out" 2>"$work/err" &
    pid=$!
    for ((tries = 0; tries < 20000; tries++)); do
        kill -0 "$pid" 2>/dev/null || break
        writing_into "$pid" "$out" || continue
        kill -STOP "$pid"
        stopped=$pid
        if writing_into "$pid" "$out"; then
            kill -"$signal" "$pid"
            kill -CONT "$pid"
            wait "$pid"
            status=$?
            stopped=""
            return 0
        fi
        kill -CONT "$pid"
        stopped=""
    done
    wait "$pid"
    return 1
}

for signal in TERM INT HUP; do
    caught=no
    for attempt in 1 2 3; do
        out=$work/out-$signal-$attempt
        if extract_and_signal "$signal" "$out"; then
            caught=yes
            break
        fi
    done
    [ "$caught" = yes ] || { fail "SIG$signal: the extract ended before a file could be caught"; continue; }
    expected=$((128 + $(kill -l "$signal")))
    [ "$status" -eq "$expected" ] || fail "SIG$signal: status $status, not $expected"
    for entry in "$out"/* "$out"/.[!.]*; do
        [ -e "$entry" ] || [ -L "$entry" ] || continue
        name=$(basename "$entry")
        if [ -f "$issue/$name" ]; then
            cmp -s "$issue/$name" "$entry" || fail "SIG$signal: $name is not whole"
        else
            fail "SIG$signal: $name left in DIR"
        fi
    done
done

[ "$failures" -eq 0 ] || exit 1
echo "a signal during --extract leaves whole files only"
