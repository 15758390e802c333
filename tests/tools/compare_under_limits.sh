#!/bin/sh
# Compares two builds of the executable where files cannot grow past a size
# (ulimit -f): for each format and each limit, the exit status, standard
# error and what was left at the output's name must be the same.
# usage: compare_under_limits.sh GENERATE OLD NEW
#   GENERATE: build/diagrix_generate (a block chart of 16,000 commands with
#   warnings in every block is converted with --unit=10pt)
set -u
gen=$1 old=$2 new=$3
# The runs happen in directories of their own.
case $old in /*) ;; *) old=$PWD/$old ;; esac
case $new in /*) ;; *) new=$PWD/$new ;; esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$gen" block 16000 >"$work/chart.flow" || { echo "the generator failed"; exit 2; }
runs=0 differ=0
for format in picture tikz svg; do
  for kb in 1 2 5 10 50 100 500 1000 1024 1100 1500 2000 2048 2100 2500 3000 4000 5000 8000 12000 17000; do
    for side in old new; do
      exe=$old; [ "$side" = new ] && exe=$new
      mkdir -p "$work/$side" && rm -f "$work/$side/out"
      (cd "$work/$side" && ulimit -f "$kb" && trap '' XFSZ &&
        exec "$exe" -T "$format" --unit=10pt ../chart.flow out) 2>"$work/$side.err"
      echo $? >"$work/$side.status"
      if [ -e "$work/$side/out" ]; then md5sum <"$work/$side/out"; else echo none; fi >"$work/$side.left"
    done
    runs=$((runs + 1))
    for what in err status left; do
      if ! cmp -s "$work/old.$what" "$work/new.$what"; then
        echo "$format at $kb KB: $what differs"
        differ=$((differ + 1))
        break
      fi
    done
  done
done
[ "$differ" -eq 0 ] || exit 1
echo "all $runs runs agree"
