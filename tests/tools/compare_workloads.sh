#!/bin/sh
# Compares two builds of the executable on the three benchmark workloads at
# COUNT commands (default a million), in every format and with a unit and
# --fit: output, standard error and exit status must be the same.
# usage: compare_workloads.sh GENERATE OLD NEW [COUNT]
set -u
gen=$1 old=$2 new=$3 count=${4:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
differ=0
for workload in block decisions text; do
  "$gen" "$workload" "$count" >"$work/in.flow" || { echo "the generator failed"; exit 2; }
  for options in "" "-T tikz" "-T svg" "--unit=10pt" "-T svg --unit=6mm --fit"; do
    # shellcheck disable=SC2086
    "$old" $options "$work/in.flow" "$work/old.out" 2>"$work/old.err"; echo $? >"$work/old.status"
    # shellcheck disable=SC2086
    "$new" $options "$work/in.flow" "$work/new.out" 2>"$work/new.err"; echo $? >"$work/new.status"
    if cmp -s "$work/old.out" "$work/new.out" && cmp -s "$work/old.err" "$work/new.err" &&
       cmp -s "$work/old.status" "$work/new.status"; then
      echo "$workload [$options]: the same, $(wc -c <"$work/new.out") bytes"
    else
      echo "$workload [$options]: DIFFERS"
      differ=$((differ + 1))
    fi
    rm -f "$work/old.out" "$work/new.out"
  done
done
[ "$differ" -eq 0 ]
