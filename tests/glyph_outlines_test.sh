#!/bin/sh
# The committed glyph outlines of --svg-text=paths are what their script
# makes from the installed Latin Modern fonts: the script writes them into
# a scratch directory, and both files must be byte for byte the committed
# ones. Exits 77 (skipped) when fontTools or the fonts are missing, unless
# CI is true.
#   glyph_outlines_test.sh SOURCE_DIR
set -eu
source_dir=$1

. "$(dirname "$0")/lib/common.sh"
/usr/bin/python3 -c "import fontTools" >/dev/null 2>&1 || missing "fontTools for /usr/bin/python3"
[ -f /usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf ] ||
  missing "the Latin Modern fonts (fonts-lmodern)"
make_work_dir

cd "$source_dir"
/usr/bin/python3 tools/generate_glyph_outlines.py "$work"
status=0
for f in glyph_outlines.h glyph_outlines.cc; do
  if ! cmp -s "$work/$f" "src/writers/svg/$f"; then
    echo "src/writers/svg/$f is not what tools/generate_glyph_outlines.py makes:"
    diff "src/writers/svg/$f" "$work/$f" | head -n 20
    status=1
  fi
done
exit "$status"
