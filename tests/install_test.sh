#!/bin/sh
# Installs into a temporary prefix and converts a description with the
# installed binary; the man page must be installed beside it.
set -eu
build_dir=$1 example=$2 expected=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/diagrix"
test -f "$prefix/share/man/man1/diagrix.1"
# The LaTeX package with its documentation, where its errors point.
test -f "$prefix/share/texmf/tex/latex/diagrix/diagrix.sty"
test -f "$prefix/share/texmf/doc/latex/diagrix/latex-package.md"
"$prefix/bin/diagrix" "$example" "$prefix/out.tex"
cmp "$prefix/out.tex" "$expected"
echo "installed binary converts $(basename "$example")"
