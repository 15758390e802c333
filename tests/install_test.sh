#!/bin/sh
# Installs into a temporary prefix and converts a description with the
# installed binary; the man page must be installed beside it. Then builds
# a C program against the installed library, found through its pkg-config
# file, and converts the description through it too.
set -eu
build_dir=$1 example=$2 expected=$3 c_program=$4
# The compiler flags a program linking the library needs beyond pkg-config's
# (the sanitizer build's library wants its runtime in the program).
extra_cflags=${5:-}
. "$(dirname "$0")/lib/common.sh"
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

need_tool cc pkg-config
test -f "$prefix/include/diagrix.h"
pc_dir=$(dirname "$(find "$prefix" -name diagrix.pc)")
flags=$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs diagrix)
lib_dir=$(PKG_CONFIG_PATH=$pc_dir pkg-config --variable=libdir diagrix)
test -f "$lib_dir/libdiagrix.so"
# shellcheck disable=SC2086
cc -std=c11 -Wall -Wextra -Werror $extra_cflags -o "$prefix/c_convert" "$c_program" $flags
LD_LIBRARY_PATH=$lib_dir "$prefix/c_convert" "$example" >"$prefix/c_out.tex"
cmp "$prefix/c_out.tex" "$expected"
echo "a C program built with pkg-config's flags converts $(basename "$example") through libdiagrix"
