#!/usr/bin/env bash
# Compiles a file that includes one header, with exactly the include directories of one library,
# and checks the outcome: "fails" wants the header not found, "builds" wants a clean compile.
#   include_probe.sh <c++ compiler> fails|builds <header> <include directory>...
set -u
compiler=$1 outcome=$2 header=$3
shift 3
flags=()
for dir in "$@"; do
    case $dir in /*) ;; *) dir=$PWD/$dir ;; esac  # the compiler runs elsewhere
    flags+=("-I$dir")
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#include "%s"\n' "$header" >"$work/probe.cpp"
if (cd "$work" && "$compiler" -std=c++20 -fsyntax-only "${flags[@]}" probe.cpp) 2>"$work/errors"; then
    [ "$outcome" = builds ] && exit 0
    echo "FAIL: $header compiled with these include directories: $*"
    exit 1
fi
if [ "$outcome" = builds ]; then
    echo "FAIL: $header did not compile:"
    cat "$work/errors"
    exit 1
fi
# Only "not found" counts: any other error would prove nothing about the layers.
if grep -qE "$header(: No such file or directory|' file not found)" "$work/errors"; then
    exit 0
fi
echo "FAIL: $header failed to compile for another reason:"
cat "$work/errors"
exit 1
