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

command -v python3 >/dev/null || { echo "SKIP: no python3 to watch the program's open files"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vortlen-extract-signals-XXXXXX")
trap 'rm -rf "$work"' EXIT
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

# Starts an extract into `out`, and sends `signal` once the program is stopped with a file in
# `out` open. Leaves $status; 1 when the extract ended before it could be caught. The watching is
# done by one Python process, which looks at the program's open files thousands of times while a
# file is written: a shell loop starting readlink for every descriptor could miss a whole file
# on a busy machine.
extract_and_signal() {
    local signal=$1 out=$2 outcome
    outcome=$(python3 - "$signal" "$out" "$work/err" "$vortlen" "$issue" <<'PY'
import os, signal, subprocess, sys
name, out, err, vortlen, issue = sys.argv[1:]
def writing_into(pid):
    try:
        for fd in os.listdir(f"/proc/{pid}/fd"):
            try:
                if os.readlink(f"/proc/{pid}/fd/{fd}").startswith(out + "/"):
                    return True
            except OSError:
                pass
    except OSError:
        pass
    return False
with open(err, "w") as err_file:
    program = subprocess.Popen(
        ["env", "--default-signal=TERM,INT,HUP", vortlen, "--extract", issue, out],
        stderr=err_file, restore_signals=True)
    while program.poll() is None:
        if not writing_into(program.pid):
            continue
        os.kill(program.pid, signal.SIGSTOP)
        if writing_into(program.pid):
            os.kill(program.pid, getattr(signal, "SIG" + name))
            os.kill(program.pid, signal.SIGCONT)
            status = program.wait()
            # As the shell counts it: 128 and the signal's number for a program a signal ended.
            print(128 - status if status < 0 else status)
            sys.exit(0)
        os.kill(program.pid, signal.SIGCONT)
    print("missed")
PY
    )
    [ "$outcome" != missed ] || return 1
    status=$outcome
    return 0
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
