#!/bin/sh
# cmake --install puts the LaTeX package and the pandoc filter under the
# prefix, where their pages (docs/latex-package.md, docs/pandoc-filter.md)
# say they are found: TeX through TEXMFHOME, pandoc through --lua-filter;
# both then draw a chart with the installed diagrix.
#   bridges_install_test.sh BUILD_DIR SOURCE_DIR
set -eu
build_dir=$1 source_dir=$2
. "$(dirname "$0")/lib/common.sh"
. "$(dirname "$0")/bridges/helpers.sh"

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
sty="$prefix/share/texmf/tex/latex/diagrix/diagrix.sty"
lua="$prefix/share/pandoc/filters/diagrix.lua"
cmp "$sty" "$source_dir/tex/diagrix.sty"
cmp "$lua" "$source_dir/pandoc/diagrix.lua"
# The package's documentation beside it, where its errors point.
cmp "$prefix/share/texmf/doc/latex/diagrix/latex-package.md" "$source_dir/docs/latex-package.md"
export PATH="$prefix/bin:$PATH" max_print_line=10000

need_tool pdflatex kpsewhich pandoc
[ "$(TEXMFHOME="$prefix/share/texmf" kpsewhich diagrix.sty)" = "$sty" ] || fail "TeX does not find the installed package"

cd "$prefix"
printf '%s\n' '\documentclass{article}' '\usepackage{diagrix}' '\begin{document}' \
  '\begin{diagrix}' 'Box' '  installed' '\end{diagrix}' '\end{document}' > doc.tex
TEXMFHOME="$prefix/share/texmf" pdflatex -shell-escape -interaction=nonstopmode doc.tex >/dev/null 2>&1 ||
  { cat doc.log; fail "pdflatex failed with the installed package"; }
expect_line doc.log '^runsystem\(diagrix .*\)\.\.\.executed\.$'
expect_line doc-diagrix-1.tex '^\\begin\{picture\}'

printf '```diagrix\nBox\n  installed\n```\n' > doc.md
pandoc --lua-filter "$lua" -t latex doc.md > doc.out.tex
expect_line doc.out.tex '^\\begin\{picture\}'
echo "package and filter installed and working under $prefix"
