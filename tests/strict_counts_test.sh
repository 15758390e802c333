#!/bin/sh
# --strict counts every warning: on generated descriptions, in every
# format and with the text checks on, a run exits with status 2 under
# --strict exactly when it gives a warning line or has errors, and
# otherwise as without --strict; the chart and the messages stay the same.
#   strict_counts_test.sh DIAGRIX GENERATOR COUNT
set -eu
diagrix=$1 generator=$2 count=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/common.sh"
. "$here/bridges/helpers.sh"
make_work_dir
warned=0
i=1
while [ "$i" -le "$count" ]; do
  "$generator" "$i" > "$work/in"
  for options in "" "-T tikz" "-T svg" "--unit=6mm --fit"; do
    # shellcheck disable=SC2086
    plain=0; "$diagrix" $options "$work/in" > "$work/plain.out" 2> "$work/plain.err" || plain=$?
    # shellcheck disable=SC2086
    strict=0; "$diagrix" --strict $options "$work/in" > "$work/strict.out" 2> "$work/strict.err" || strict=$?
    cmp -s "$work/plain.out" "$work/strict.out" || fail "seed $i $options: --strict changed the chart"
    cmp -s "$work/plain.err" "$work/strict.err" || fail "seed $i $options: --strict changed the messages"
    expected=$plain
    if grep -q -E '^(diagrix|Diagrix) warning' "$work/plain.err"; then
      warned=$((warned + 1))
      [ "$plain" -eq 1 ] || expected=2
    fi
    [ "$strict" -eq "$expected" ] ||
      { cat "$work/plain.err"; fail "seed $i $options: --strict exited with $strict, not $expected"; }
  done
  i=$((i + 1))
done
[ "$warned" -gt 0 ] || fail "no run gave a warning: the check proves nothing"
echo "$count descriptions in four settings: --strict agrees with the warnings ($warned runs warned)"
