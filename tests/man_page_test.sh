#!/bin/sh
# The man page renders with every groff warning on and without a message
# (groff exits 0 even when it warns); its NAME line names the three formats
# and it has a SEE ALSO section; and its Makefile example, copied from the
# page as the terminal shows it, works: make converts a description with
# it and deletes the chart of a description with an error. Exits 77
# (skipped) without groff or make, unless CI is true.
#   man_page_test.sh PAGE DIAGRIX
set -eu
page=$1 diagrix=$2
. "$(dirname "$0")/lib/common.sh"
need_tool groff make
make_work_dir

fail() { echo "$1"; exit 1; }

messages=$(groff -man -ww -z "$page" 2>&1)
[ -z "$messages" ] || fail "$messages"

# The page as man shows it, without bold and underline.
groff -man -Tutf8 -P-cbou "$page" 2>/dev/null >"$work/page.txt"

sed -n '/^NAME$/,/^$/p' "$work/page.txt" | sed -n '/^NAME$/!p' | tr -s ' \n' '  ' >"$work/name"
for format in 'LaTeX picture' 'TikZ' 'SVG'; do
  grep -q "$format" "$work/name" || fail "the NAME line does not name $format: $(cat "$work/name")"
done
grep -qx 'SEE ALSO' "$work/page.txt" || fail "the page has no SEE ALSO section"

# The lines of the Makefile example, from the blank line after "In a
# Makefile" to the paragraph after it, indentation and all.
awk '/In a Makefile/ { found = 1; next }
  found && !started && /^$/ { started = 1; next }
  started && /^       [^ ]/ { exit }
  started { print }' "$work/page.txt" >"$work/Makefile"
grep -q 'diagrix' "$work/Makefile" || fail "the Makefile example was not found"

mkdir "$work/bin"
ln -s "$diagrix" "$work/bin/diagrix"
printf 'Box\n  Start\nChoice yes no . .\n  ok?\n' >"$work/start.flow"
(cd "$work" && PATH="$work/bin:$PATH" make start.tex) >"$work/out" 2>&1 ||
  { cat "$work/Makefile" "$work/out"; fail "the copied Makefile rule does not work"; }
"$diagrix" "$work/start.flow" | cmp -s - "$work/start.tex" || fail "make wrote another picture"

printf 'Box\n  Start\nBxo\n' >"$work/broken.flow"
if (cd "$work" && PATH="$work/bin:$PATH" make broken.tex) >"$work/out" 2>&1; then
  fail "make succeeded on a description with an error"
fi
[ ! -e "$work/broken.tex" ] || fail "the chart of a description with an error was kept"
echo "man page renders without warnings; its Makefile example works as copied"
