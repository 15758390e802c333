#!/bin/sh
# The decision chain and the text-heavy chart are meant to be drawn as
# written: every node holds its text at the default unit and no node
# overlaps another. A workload that drifts (a longer line, a smaller node)
# would put warnings into every benchmark run; this converts a few
# thousand commands of each in every format and fails on any message.
set -eu
diagrix=$1
generate=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for workload in decisions text; do
  "$generate" "$workload" 4000 >"$work/in.flow"
  for format in picture tikz svg; do
    code=0
    "$diagrix" -T "$format" --unit=8mm "$work/in.flow" >/dev/null 2>"$work/err" || code=$?
    if [ "$code" -ne 0 ] || [ -s "$work/err" ]; then
      echo "$workload in $format: exit $code"
      head -5 "$work/err"
      status=1
    fi
  done
done
[ "$status" -eq 0 ] && echo "both workloads convert without a message"
exit "$status"
