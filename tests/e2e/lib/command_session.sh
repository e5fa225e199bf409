# What the tests of vortlen's commands share: a work directory removed at the end, fail (counted
# in $failures) and run (vortlen given arguments, never longer than $RUN_SECONDS, default 10;
# leaves $status, $out and $err). Sourced once $vortlen names the program.
work=$(mktemp -d /tmp/vortlen-commands-e2e-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
run() {
    timeout "${RUN_SECONDS:-10}" "$vortlen" "$@" >"$work/out" 2>"$work/err" </dev/null
    status=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}
