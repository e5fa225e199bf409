#!/usr/bin/env bash
# The web page's benchmark (bench/web_bench.mjs), run by `make bench` as
# `bash bench/web_bench.sh BENCH_DIR` once `make web` has built the page. Fails when a target is
# missed or a measurement cannot be made.
set -uo pipefail
BENCH=${1:?usage: web_bench.sh BENCH_DIR}
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
SITE=${VORTLEN_WEB_DIR:-$SOURCE/build-web}/site
for tool in chromium node; do
    command -v "$tool" >/dev/null || { echo "web_bench: skipped, $tool is not installed"; exit 0; }
done
[ -f "$SITE/index.html" ] || { echo "web_bench: no page in $SITE (make web)"; exit 1; }
exec node "$SOURCE/bench/web_bench.mjs" "$BENCH" "$SOURCE" "$SITE"
