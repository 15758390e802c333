#!/bin/sh
# Draws one example as a LaTeX picture (compiled with pict2e) and as SVG at
# the same scale, both without their text, and checks that the lines,
# outlines and arrow heads of each lie on those of the other: at least 98%
# of the ink of each within 2 pixels of the other's. The page around the
# picture has the margin the SVG's viewBox adds, 2.5 units on every side.
# Exits 77 (skipped) when a tool is missing, unless CI is true.
#   svg_geometry_test.sh DIAGRIX INK_AGREEMENT EXAMPLE.flow
set -eu
diagrix=$1 ink=$2 flow=$3

. "$(dirname "$0")/lib/common.sh"
need_tool pdflatex pdftoppm rsvg-convert pngtopnm ppmtopgm

work=$(mktemp -d)
# KEEP=DIR keeps the renders in DIR for a look.
trap '[ -n "${KEEP:-}" ] && cp -r "$work" "$KEEP"; rm -rf "$work"' EXIT
unit_pt=22.76 margin=2.5 resolution=150

# The picture's statements alone: node text lines and labels are dropped.
"$diagrix" "$flow" "$work/full.tex"
grep -E '^(\\begin\{picture\}|\\end\{picture\}|%|\}\}\}$|\\put\()' "$work/full.tex" |
  grep -v -F '\makebox(0,0)[' >"$work/picture.tex"
render_picture_page "$work" "$unit_pt" "$margin" || exit 1
pdftoppm -gray -r "$resolution" -singlefile "$work/page.pdf" "$work/picture"
read -r pw ph <<EOF2
$(sed -n '2p' "$work/picture.pgm")
EOF2

# The SVG at the same unit, without its text elements.
"$diagrix" -T svg --unit="${unit_pt}pt" "$flow" "$work/full.svg"
sed -e '/^<g class="t"/,/^<\/g>$/d' -e '/^<text /d' "$work/full.svg" >"$work/chart.svg"
rsvg-convert --background-color=white -w "$pw" -h "$ph" "$work/chart.svg" -o "$work/chart.png"
png_to_pgm "$work/chart.png" >"$work/chart.pgm"

printf 'SVG against the picture: '
"$ink" "$work/picture.pgm" "$work/chart.pgm" 98
