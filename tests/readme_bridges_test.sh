#!/bin/sh
# The README's complete LaTeX document and Markdown file, copied out of the
# README as a reader would, compile with the real diagrix: the document with
# pdflatex -shell-escape, the Markdown file through pandoc to PDF.
#   readme_bridges_test.sh README DIAGRIX PACKAGE_DIR FILTER
set -eu
readme=$1 diagrix=$2 package_dir=$3 filter=$4
. "$(dirname "$0")/lib/common.sh"
. "$(dirname "$0")/bridges/helpers.sh"

need_tool pdflatex pdftotext pandoc
need_tex_file pict2e.sty

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$diagrix" "$work/bin/diagrix"
export PATH="$work/bin:$PATH" TEXINPUTS="$package_dir:" max_print_line=10000

# Prints the fenced block that follows the marker comment $1 in the README.
example() {
  awk -v marker="<!-- README example: $1 -->" '
    $0 == marker { found = 1; next }
    found && fence == "" { fence = $0; sub(/[^`].*$/, "", fence); next }
    found && $0 == fence { exit }
    found { print }' "$readme"
}

cd "$work"
example diagrix.sty > order.tex
example diagrix.lua > order.md
[ -s order.tex ] && [ -s order.md ] || fail "the README examples were not found"

pdflatex -shell-escape -interaction=nonstopmode order.tex >/dev/null 2>&1 || { cat order.log; fail "pdflatex failed"; }
expect_clean_log order.log
pdftotext order.pdf - | grep -q "In stock?" || fail "the chart is not in the document's PDF"
pdftotext order.pdf - | grep -q "Handling an order" || fail "the caption is not in the document's PDF"

pandoc --lua-filter "$filter" order.md -o order.pdf 2>"$work/stderr" || { cat "$work/stderr"; fail "pandoc failed"; }
[ ! -s "$work/stderr" ] || { cat "$work/stderr"; fail "the filter reported messages"; }
pdftotext order.pdf - | grep -q "In stock?" || fail "the chart is not in the Markdown file's PDF"
pdftotext order.pdf - | grep -q "Handling an order" || fail "the caption is not in the Markdown file's PDF"
echo "the README's document and Markdown file compile"
