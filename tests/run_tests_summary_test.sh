#!/bin/sh
# tools/run-tests: after ctest, each skipped test is listed with what it
# needs and the packages to install; ctest's exit status is kept. A stand-in
# ctest writes the log a real run would.
set -eu
root=$1
. "$root/tests/lib/common.sh"
make_work_dir
mkdir -p "$work/bin" "$work/build/Testing/Temporary"
cat >"$work/bin/ctest" <<'CTEST'
#!/bin/sh
cat >"$FAKE_LOG" <<'LOG'
1/3 Testing: Svg.WellFormedForXmllint
Output:
----------------------------------------------------------
xmllint is not installed: skipped
<end of output>
Test Passed.
2/3 Testing: Replacement.GivenAwayLink
Output:
----------------------------------------------------------
[ RUN      ] Replacement.GivenAwayLink
/src/tests/replacement_test.cc:263: Skipped
needs root to give a link away

[  SKIPPED ] Replacement.GivenAwayLink (0 ms)
<end of output>
Test Passed.
3/3 Testing: Pandoc.FilterToLatex
Output:
----------------------------------------------------------
pandoc is not installed: skipped
<end of output>
Test Passed.
LOG
exit "${FAKE_STATUS:-0}"
CTEST
chmod +x "$work/bin/ctest"
export FAKE_LOG="$work/build/Testing/Temporary/LastTest.log"
out=$(PATH="$work/bin:$PATH" "$root/tools/run-tests" "$work/build")
expected='== 3 tests were skipped; each needs:
  Svg.WellFormedForXmllint: xmllint (libxml2-utils)
  Replacement.GivenAwayLink: needs root to give a link away
  Pandoc.FilterToLatex: pandoc (pandoc)'
case $out in
  "$expected"*) ;;
  *) echo "unexpected summary:"; echo "$out"; exit 1 ;;
esac
echo "$out" | grep -q '^== to run them: apt-get install.* libxml2-utils' || { echo "$out"; exit 1; }
echo "$out" | grep -q '^== to run them: apt-get install.* pandoc' || { echo "$out"; exit 1; }
# ctest's failure is the script's.
status=0
FAKE_STATUS=8 PATH="$work/bin:$PATH" "$root/tools/run-tests" "$work/build" >/dev/null || status=$?
[ "$status" -eq 8 ] || { echo "status $status, not 8"; exit 1; }
# A run with nothing skipped says so.
printf '1/1 Testing: A.B\nOutput:\n-----\nfine\n<end of output>\n' >"$FAKE_LOG"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/ctest"
out=$(PATH="$work/bin:$PATH" "$root/tools/run-tests" "$work/build")
[ "$out" = "== no test was skipped" ] || { echo "$out"; exit 1; }
echo "summary lists every skipped test"
