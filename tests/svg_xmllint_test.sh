#!/bin/sh
# Every example, every fuzz seed and regression, and COUNT generated
# descriptions converted to SVG must be well-formed for xmllint. Exits 77
# (skipped) without xmllint, unless CI is true.
#   svg_xmllint_test.sh CONVERT_FORMAT RANDOM_DESCRIPTION SOURCE_DIR COUNT
set -eu
convert=$1 generate=$2 source=$3 count=$4

. "$(dirname "$0")/lib/common.sh"
need_tool xmllint
make_work_dir
failed=0
# check NAME: the description in $work/in, converted, must parse.
check() {
  "$convert" svg <"$work/in" >"$work/out.svg" 2>/dev/null
  if ! xmllint --noout --nonet "$work/out.svg" 2>"$work/err"; then
    echo "not well-formed: $1"; head -5 "$work/err"
    failed=$((failed + 1))
  fi
}

checked=0
for f in "$source"/examples/*.flow "$source"/fuzz/seeds/* "$source"/fuzz/regressions/*; do
  [ -f "$f" ] || continue
  cp "$f" "$work/in"
  check "$f"
  checked=$((checked + 1))
done
i=1
while [ "$i" -le "$count" ]; do
  "$generate" "$i" >"$work/in"
  check "generated description, seed $i"
  checked=$((checked + 1))
  i=$((i + 1))
done
echo "$checked charts checked, $failed not well-formed"
[ "$failed" -eq 0 ]
