#!/usr/bin/env bash
# A soak, not part of the suite: many runs of window_close.sh at once, each with an X server
# of its own, to show that closing the window never fails under load. It prints the count of
# failed runs and the messages of the first few, and fails if any run failed.
#   bash tests/e2e/soak/window_close_soak.sh BUILD SOURCE [RUNS (200)] [AT ONCE (14)]
set -uo pipefail
BUILD=$(cd "$1" && pwd)
SOURCE=$(cd "$2" && pwd)
RUNS=${3:-200}
AT_ONCE=${4:-14}

LOGS=$(mktemp -d "${TMPDIR:-/tmp}/vortlen-soak.XXXXXX")
trap 'rm -rf "$LOGS"' EXIT
export BUILD SOURCE LOGS
seq "$RUNS" | xargs -P "$AT_ONCE" -I{} bash -c \
    'bash "$SOURCE/tests/e2e/window_close.sh" "$BUILD" "$SOURCE" >"$LOGS/{}.log" 2>&1 ||
     echo "$?" >"$LOGS/{}.failed"'
skipped=$(grep -l '^SKIP' "$LOGS"/*.log 2>/dev/null | wc -l)
[ "$skipped" -eq "$RUNS" ] && { echo "SKIP: $(head -1 "$LOGS/1.log")"; exit 77; }
failed=$(find "$LOGS" -name '*.failed' | wc -l)
echo "window close soak: $failed of $RUNS runs failed ($AT_ONCE at once)"
for f in $(find "$LOGS" -name '*.failed' | head -5); do
    echo "--- run $(basename "$f" .failed):"
    grep -A5 FAIL "${f%.failed}.log"
done
[ "$failed" -eq 0 ]
