#!/usr/bin/env bash
# The reader as a web page, in headless Chromium and then in headless Firefox ESR
# (tests/web/web_test.mjs): every screen of the sample issue, a fatal error and issues opened
# from a ZIP or a disk image, bit for bit as vortlen-shot shows them; hostile archives refused
# as the program refuses them, within the memory bound; (tests/web/address_test.mjs) the
# address of every kind of screen opened again, Back and Forward, stale addresses; and
# (tests/web/shelf_test.mjs) the shelf as the program reads it: LHA archives, ZIP shelves with
# members that cannot be read; (tests/web/worker_test.mjs) the program in the page's worker
# taking keys during a search. The page is brought up to date first (make web: a few seconds
# when nothing changed). Skipped only where emscripten, a browser or Node.js is not installed.
set -uo pipefail
BUILD=$1
SOURCE=$2
WEB=${VORTLEN_WEB_DIR:-$SOURCE/build-web}

for tool in emcc chromium firefox-esr node; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/install-deps browser)"
        exit 77
    fi
done
if ! make --no-print-directory -C "$SOURCE" web WEB="$WEB" >"$BUILD/web_page.make.log" 2>&1; then
    tail -20 "$BUILD/web_page.make.log"
    echo "FAIL: make web"
    exit 1
fi
status=0
for browser in chromium firefox; do
    node "$SOURCE/tests/web/web_test.mjs" "$BUILD" "$SOURCE" "$WEB/site" "$browser" || status=1
    node "$SOURCE/tests/web/address_test.mjs" "$BUILD" "$SOURCE" "$WEB/site" "$browser" || status=1
    node "$SOURCE/tests/web/shelf_test.mjs" "$BUILD" "$SOURCE" "$WEB/site" "$browser" || status=1
    node "$SOURCE/tests/web/worker_test.mjs" "$BUILD" "$SOURCE" "$WEB/site" "$browser" || status=1
done
exit $status
