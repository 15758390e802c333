#!/bin/sh
# Compares two builds of the executable on COUNT random descriptions:
# standard output, standard error and exit status must all be the same.
# usage: compare_executables.sh GENERATOR OLD NEW [COUNT] [EXTRA OPTIONS...]
# Environment:
#   COMPARE_STDERR=no  compare standard output and exit status only (for a
#                      change that adds or rewords messages)
#   GENERATOR_ARGS=..  more arguments for the generator after the seed (for
#                      long descriptions: "6000 whole")
#   OLD_FILTER=CMD     a shell command the description passes through before
#                      the old build reads it (for a change that gives some
#                      lines a new meaning the old build can spell otherwise)
set -u
gen=$1 old=$2 new=$3 count=${4:-5000}
shift 3; [ $# -gt 0 ] && shift
compare_stderr=${COMPARE_STDERR:-yes}
old_filter=${OLD_FILTER:-cat}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
differ=0
i=1
while [ "$i" -le "$count" ]; do
  # shellcheck disable=SC2086
  if ! "$gen" "$i" ${GENERATOR_ARGS:-} >"$work/in"; then
    echo "the generator failed on seed $i"
    exit 2
  fi
  sh -c "$old_filter" <"$work/in" >"$work/old.in"
  "$old" "$@" "$work/old.in" >"$work/old.out" 2>"$work/old.err"; echo $? >>"$work/old.out"
  "$new" "$@" "$work/in" >"$work/new.out" 2>"$work/new.err"; echo $? >>"$work/new.out"
  if ! cmp -s "$work/old.out" "$work/new.out" ||
     { [ "$compare_stderr" != no ] && ! cmp -s "$work/old.err" "$work/new.err"; }; then
    echo "seed $i differs"
    differ=$((differ + 1))
    [ "$differ" -ge 5 ] && break
  fi
  i=$((i + 1))
done
if [ "$differ" -ne 0 ]; then exit 1; fi
echo "all $count descriptions agree"
