#!/usr/bin/env bash
# Runs a test program on one suite (the arguments are the command) and passes its status on,
# except that a suite whose every test was skipped, and none failed, ends with 77: skipped.
output=$("$@" 2>&1)
status=$?
printf '%s\n' "$output"
if [ "$status" -eq 0 ] && grep -q '^\[  PASSED  \] 0 tests' <<<"$output" &&
    grep -q '^\[  SKIPPED \]' <<<"$output"; then
    exit 77
fi
exit "$status"
