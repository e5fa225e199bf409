#!/usr/bin/env bash
# Says why tests were skipped in the last CTest run of a build directory: CTest itself names a
# skipped test but never shows its output. Read from CTest's log of that run, the output of
# every test: a GoogleTest test that skipped ("<file>:<line>: Skipped", its reason, then
# "[  SKIPPED ] <test>"), whether or not the rest of its suite ran, and a script's "SKIP: <reason>".
#   skip_reasons.sh <build directory>
log=$1/Testing/Temporary/LastTest.log
[ -f "$log" ] || exit 0
reasons=$(awk '
    /^[0-9]+\/[0-9]+ Test: / { test = $3; reason = ""; in_skip = 0; next }
    /^[^ ]+:[0-9]+: Skipped$/ { in_skip = 1; reason = ""; next }
    in_skip && /^\[  SKIPPED \] / {
        sub(/^\[  SKIPPED \] /, ""); sub(/ \([0-9]+ ms\)$/, "")
        print "  " $0 ": " (reason == "" ? "(no reason given)" : reason)
        in_skip = 0; next
    }
    in_skip && /^$/ { next }
    in_skip { reason = reason (reason == "" ? "" : " ") $0; next }
    /^SKIP: / { sub(/^SKIP: /, ""); print "  " test ": " $0 }
' "$log" | sort -u)
[ -z "$reasons" ] || printf 'Skipped, and why:\n%s\n' "$reasons"
