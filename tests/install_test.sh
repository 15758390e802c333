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
"$prefix/bin/diagrix" "$example" "$prefix/out.tex"
cmp "$prefix/out.tex" "$expected"
echo "installed binary converts $(basename "$example")"
