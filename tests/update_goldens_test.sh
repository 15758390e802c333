#!/bin/sh
# tools/update-goldens on a copy of the source tree whose goldens a changed
# description made stale: --check names each stale golden and fails without
# writing; the update rewrites exactly those, lists them with a diffstat,
# and a second run finds no changes. A missing executable is a failure that
# writes nothing. Text goldens only (the renders need TeX).
#   update_goldens_test.sh DIAGRIX SOURCE_DIR
set -eu
diagrix=$1 source=$2

. "$(dirname "$0")/lib/common.sh"
make_work_dir

fail() { echo "$1"; exit 1; }

tree=$work/tree
mkdir -p "$tree/docs/gallery" "$tree/tests/data"
cp -R "$source/tools" "$source/examples" "$source/README.md" "$tree/"
cp -R "$source/docs/fit" "$source/docs/tutorial" "$source/docs/styles" "$tree/docs/"
cp "$source"/docs/*.md "$tree/docs/"
cp "$source"/docs/gallery/*.svg "$tree/docs/gallery/"
cp -R "$source/tests/data/fit" "$tree/tests/data/"
update="$tree/tools/update-goldens"

"$update" --only text "$diagrix" >"$work/out" || fail "the copied tree is not up to date: $(cat "$work/out")"
grep -qx 'no changes (.*)' "$work/out" || fail "an up-to-date tree reported: $(cat "$work/out")"

# One example's text, the --fit description and a tutorial step change.
sed 's/^  done$/  finished/' "$source/examples/overview.flow" >"$tree/examples/overview.flow"
sed 's/Enter the loan terms/Enter the terms/' "$source/docs/fit/loan.flow" >"$tree/docs/fit/loan.flow"
sed 's/Heat the water/Boil the water/' "$source/docs/tutorial/step4.flow" >"$tree/docs/tutorial/step4.flow"
stale="examples/overview.tex examples/overview.tikz.tex examples/overview.svg docs/gallery/overview.svg
tests/data/fit/loan.fit.tex docs/fit/fit_before.messages docs/examples.md docs/checks.md README.md"
(cd "$tree" && find . -type f -exec cksum {} + | sort) >"$work/before"

status=0
"$update" --check --only text "$diagrix" >"$work/out" || status=$?
[ "$status" -eq 1 ] || fail "--check with stale goldens exited with $status"
grep '^differs: ' "$work/out" | sed 's/^differs: //' | sort >"$work/named"
printf '%s\n' $stale | sort >"$work/expected"
cmp -s "$work/named" "$work/expected" || {
  diff "$work/expected" "$work/named"; fail "--check did not name exactly the stale goldens"; }
grep -q '^+  finished$' "$work/out" || fail "--check did not show the gallery's new description line"
(cd "$tree" && find . -type f -exec cksum {} + | sort) >"$work/after"
cmp -s "$work/before" "$work/after" || fail "--check wrote into the tree"

"$update" --only text "$diagrix" >"$work/out" || fail "the update failed: $(cat "$work/out")"
for golden in $stale; do
  grep -q "^ $golden | [1-9]" "$work/out" || fail "the update did not list $golden: $(cat "$work/out")"
done
grep -q '^ 9 of [0-9]* files changed' "$work/out" || fail "the update's summary: $(cat "$work/out")"
cmp -s "$tree/examples/overview.svg" "$tree/docs/gallery/overview.svg" ||
  fail "the gallery's SVG is not the example's"
grep -qx '  finished' "$tree/docs/examples.md" || fail "the gallery shows the old description"
grep -qx '  Enter the terms' "$tree/docs/checks.md" || fail "the --fit page shows the old description"
[ "$(grep -cx '  Boil the water' "$tree/README.md")" -eq 2 ] ||
  fail "the README does not show the tutorial's new description above and in its last step"
"$update" --only text "$diagrix" | grep -qx 'no changes (.*)' || fail "a second update found changes"

(cd "$tree" && find . -type f -exec cksum {} + | sort) >"$work/before"
status=0
"$update" "$work/missing/diagrix" >"$work/out" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "a missing executable exited with 0"
grep -q 'no executable at' "$work/out" || fail "a missing executable: $(cat "$work/out")"
(cd "$tree" && find . -type f -exec cksum {} + | sort) >"$work/after"
cmp -s "$work/before" "$work/after" || fail "a missing executable wrote into the tree"
echo "stale goldens named, rewritten and listed; a missing executable writes nothing"
