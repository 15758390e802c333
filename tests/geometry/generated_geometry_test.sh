#!/bin/sh
# Runs the cross-format geometry comparison (geometry_test.sh) on COUNT
# generated descriptions; a chart that draws nothing is passed over, since
# there would be no line to compare. Every failure names the seed that
# generates its description. Exits 77 (skipped) as geometry_test.sh does.
#   generated_geometry_test.sh DIAGRIX COMPARE GENERATOR FORMAT COUNT
set -eu
diagrix=$1 compare=$2 generate=$3 format=$4 count=$5
here=$(dirname "$0")
. "$here/../lib/common.sh"
make_work_dir

failed=0 compared=0
: >"$work/distances"
i=1
while [ "$i" -le "$count" ]; do
  "$generate" "$i" >"$work/d$i.flow"
  "$diagrix" "$work/d$i.flow" "$work/p$i.tex" 2>/dev/null || [ $? -eq 2 ]
  if grep -q '^\\put(' "$work/p$i.tex"; then
    status=0
    sh "$here/geometry_test.sh" "$diagrix" "$compare" "$format" "$work/d$i.flow" \
      >"$work/out" 2>&1 || status=$?
    if [ "$status" -eq 77 ]; then cat "$work/out"; exit 77; fi
    if [ "$status" -ne 0 ]; then
      echo "description $i ($(basename "$generate") $i):"; cat "$work/out"; failed=1
    fi
    sed -n 's/.* max \([0-9.]*\) px .*/\1/p' "$work/out" >>"$work/distances"
    compared=$((compared + 1))
  fi
  i=$((i + 1))
done
[ "$failed" -eq 0 ] || exit 1
echo "the lines of $compared generated charts agree, at most $(sort -n "$work/distances" | tail -n 1) px apart"
