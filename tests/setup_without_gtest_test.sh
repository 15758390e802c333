#!/bin/sh
# The README's first set-up command, copied out of the README, builds the
# converter and converts the bundled example in a fresh copy of the source
# on a machine without GoogleTest: a private mount namespace hides its
# headers and CMake files under empty file systems. The example comes out
# as its golden picture, and CMake says in one line that the tests are left
# out. Skipped (77) where the kernel or the container allows no user and
# mount namespaces, even when CI is true: that is the machine's limit, not
# a fault; a missing unshare, cmake or compiler fails when CI is true.
#   setup_without_gtest_test.sh SOURCE_DIR
set -eu
source_dir=$1
. "$(dirname "$0")/lib/common.sh"
need_tool unshare cmake
make_work_dir

fail() { echo "$1"; exit 1; }

if ! unshare -rm sh -c 'mount -t tmpfs none "$1"' sh "$work" 2>/dev/null; then
  echo "no user and mount namespaces here: skipped"
  exit 77
fi

# The command: the shell block after the README's marker naming this test.
awk '/^<!-- example: not run: SetUp.FirstCommandWorksWithoutGoogleTest / { found = 1; next }
  found && /^```/ && !inside { inside = 1; next }
  inside && /^```/ { exit }
  inside { print }' "$source_dir/README.md" >"$work/command.sh"
grep -q 'examples/overview.flow' "$work/command.sh" || fail "the README's first command was not found"

# A fresh copy: in a git checkout the files git knows and the new ones it
# does not ignore, else the tree without its build directories.
mkdir "$work/copy"
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
    xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
    tar --null -T - -cf -) | tar -C "$work/copy" -xf -
else
  (cd "$source_dir" && tar --exclude='./build*' -cf - .) | tar -C "$work/copy" -xf -
fi

# Every place CMake finds GoogleTest in, hidden.
hidden=""
for dir in /usr/include/gtest /usr/include/gmock /usr/local/include/gtest /usr/local/include/gmock \
    /usr/lib/*/cmake/GTest /usr/lib/cmake/GTest /usr/local/lib/cmake/GTest /usr/local/lib/*/cmake/GTest; do
  [ -d "$dir" ] && hidden="$hidden $dir"
done

# nproc takes its figure from OMP_NUM_THREADS: the shared test machine
# builds with two jobs.
status=0
OMP_NUM_THREADS=2 unshare -rm sh -c '
  work=$1; shift
  for dir; do mount -t tmpfs none "$dir"; done
  [ ! -e /usr/include/gtest/gtest.h ] || { echo "GoogleTest is still visible"; exit 1; }
  cd "$work/copy"
  sh "$work/command.sh" >"$work/stdout" 2>"$work/stderr" || exit
  cmake -S . -B build >"$work/configure" 2>&1
' sh "$work" $hidden || status=$?

[ "$status" -eq 0 ] || { cat "$work/stderr" "$work/configure" 2>/dev/null; fail "the command exited with $status"; }
cmp -s "$work/stdout" "$source_dir/examples/overview.tex" ||
  { head -n 5 "$work/stdout"; fail "the command did not print the example's picture"; }
grep -q 'GoogleTest not found: the tests are left out' "$work/configure" ||
  { cat "$work/configure"; fail "CMake did not say that the tests are left out"; }
[ ! -e "$work/copy/build/tests" ] || fail "the tests were configured without GoogleTest"
echo "the README's first command converts the example without GoogleTest"
