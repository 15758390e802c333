#!/bin/sh
# The examples of docs/messages.md, run: each block after the marker
# "<!-- example: messages -->" holds a "$ COMMAND" line, run by sh with
# diagrix on the PATH in a scratch directory, and the lines it must print
# (standard error and output together).
#   docs_messages_test.sh DIAGRIX PAGE
set -eu
diagrix=$1 page=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/common.sh"
. "$here/bridges/helpers.sh"
make_work_dir
mkdir "$work/bin" "$work/run"
ln -s "$diagrix" "$work/bin/diagrix"
# Each example into its own file: its command, then what it prints.
awk -v dir="$work" '
  /<!-- example: messages -->/ { want = 1; next }
  want && /^ *```/ { want = 0; inside = 1; n++; indent = index($0, "`") - 1; next }
  inside && /^ *```/ { inside = 0; next }
  inside { print substr($0, indent + 1) > (dir "/example." n) }
' "$page"
count=0
for example in "$work"/example.*; do
  [ -e "$example" ] || fail "no example in $page"
  command=$(sed -n '1s/^\$ //p' "$example")
  [ -n "$command" ] || fail "$example does not start with a \$ line"
  sed 1d "$example" > "$work/expected"
  (cd "$work/run" && PATH="$work/bin:$PATH" sh -c "$command" > "$work/got" 2>&1) || true
  diff "$work/expected" "$work/got" || fail "the example '$command' prints otherwise (< page, > got)"
  count=$((count + 1))
done
echo "all $count examples of $(basename "$page") print what the page shows"
