#!/usr/bin/env bash
# Writes the sample issue into OUT_DIR from the sources in tools/sample-issue/, with the tools
# built in BUILD_DIR (make_sample_text, make_picture). The committed samples/issue/ is its output;
# tests/e2e/sample_issue.sh checks that they still agree.
# Usage: tools/make_sample_issue.sh BUILD_DIR OUT_DIR
set -eu

build_dir=$1
out_dir=$2
sources=$(cd "$(dirname "$0")/sample-issue" && pwd)
mkdir -p "$out_dir"

# file name, source, line ends, whether a 1Ah byte ends the file. Both kinds of line end the
# TRS-80 editors wrote are here, and two files end without the 1Ah.
while read -r name source ends eof; do
    "$build_dir/make_sample_text" "$sources/$source" "$out_dir/$name" "$ends" "$eof"
done <<'LIST'
INDEX.DOC   index.src    crlf eof
HELLO.TXT   hello.src    crlf eof
NEWS.TXT    news.src     cr   eof
TIPS.DOC    tips.src     crlf eof
BLOCKS.TXT  blocks.src   cr   eof
BEEP.TXT    beep.src     crlf eof
REVIEW.DOC  review.src   cr   no-eof
LETTERS.TXT letters.src  crlf eof
ASMCORN.TXT asmcorn.src  cr   eof
NEXT.TXT    next.src     crlf no-eof
LIST

"$build_dir/make_picture" "$out_dir/DESK.HR"
