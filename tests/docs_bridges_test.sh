#!/bin/sh
# The complete LaTeX document of the package's page and the Markdown file of
# the filter's, copied out of the pages as a reader would, compile with the
# real diagrix: the document with pdflatex -shell-escape, the Markdown file
# through pandoc to PDF.
#   docs_bridges_test.sh DOCS_DIR DIAGRIX PACKAGE_DIR FILTER
set -eu
docs=$1 diagrix=$2 package_dir=$3 filter=$4
. "$(dirname "$0")/lib/common.sh"
. "$(dirname "$0")/bridges/helpers.sh"

need_tool pdflatex pdftotext pandoc
need_tex_file pict2e.sty

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$diagrix" "$work/bin/diagrix"
export PATH="$work/bin:$PATH" TEXINPUTS="$package_dir:" max_print_line=10000

# Prints the fenced block that follows the marker comment of file $2 in
# page $1.
example() {
  awk -v marker="<!-- example: $2 -->" '
    $0 == marker { found = 1; next }
    found && fence == "" { fence = $0; sub(/[^`].*$/, "", fence); next }
    found && $0 == fence { exit }
    found { print }' "$docs/$1"
}

cd "$work"
example latex-package.md order.tex > order.tex
example pandoc-filter.md order.md > order.md
[ -s order.tex ] && [ -s order.md ] || fail "the examples were not found"

pdflatex -shell-escape -interaction=nonstopmode order.tex >/dev/null 2>&1 || { cat order.log; fail "pdflatex failed"; }
expect_clean_log order.log
pdftotext order.pdf - | grep -q "In stock?" || fail "the chart is not in the document's PDF"
pdftotext order.pdf - | grep -q "Handling an order" || fail "the caption is not in the document's PDF"

pandoc --lua-filter "$filter" order.md -o order.pdf 2>"$work/stderr" || { cat "$work/stderr"; fail "pandoc failed"; }
[ ! -s "$work/stderr" ] || { cat "$work/stderr"; fail "the filter reported messages"; }
pdftotext order.pdf - | grep -q "In stock?" || fail "the chart is not in the Markdown file's PDF"
pdftotext order.pdf - | grep -q "Handling an order" || fail "the caption is not in the Markdown file's PDF"
echo "the package's document and the filter's Markdown file compile"
