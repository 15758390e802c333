#!/bin/sh
# Renders the picture of one description (with pict2e) and the same chart in
# another format at the same unit and page size, and compares their lines
# with diagrix_geometry_compare. TikZ sets its text with the picture's own
# commands, so text is compared too; SVG shows it in another font, so for
# SVG both renders leave their text out. With a second description, the
# candidate is drawn from that one instead, and the lines must differ: the
# check's proof that it notices a fault. Exits 77 (skipped) when a tool is
# missing, unless CI is true.
#   geometry_test.sh DIAGRIX COMPARE FORMAT REFERENCE.flow [OTHER.flow]
set -eu
diagrix=$1 compare=$2 format=$3 reference=$4 other=${5:-}
here=$(dirname "$0")
. "$here/../lib/common.sh"
# The pages: 8 mm a unit at 150 dpi, the extent and 2.5 units around it
# (the margin an SVG's viewBox has).
unit_mm=8 resolution=150

tools="pdflatex pdftoppm"
[ "$format" = svg ] && tools="$tools rsvg-convert pngtopnm"
# shellcheck disable=SC2086
need_tool $tools

work=$(mktemp -d)
# KEEP=DIR keeps the renders and an overlay of both (overlay.ppm) in DIR
# for a look.
trap '[ -n "${KEEP:-}" ] && cp -r "$work/." "$KEEP"; rm -rf "$work"' EXIT
# Writes the chart of a description in a format; status 2 (description
# errors) still writes it.
convert() {
  unit=""
  [ "$1" = svg ] && unit=--unit=${unit_mm}mm
  "$diagrix" -T "$1" $unit "$2" "$3" 2>/dev/null || [ $? -eq 2 ]
}
convert picture "$reference" "$work/picture.tex"
convert "$format" "${other:-$reference}" "$work/candidate"
case $format in
  tikz)
    sh "$here/render_latex_page.sh" "$work/candidate" tikz $resolution "$work/candidate.pgm" ;;
  svg)
    # The picture's statements alone (no node text lines, no labels), and
    # the SVG without its text elements.
    grep -E '^(\\begin\{picture\}|\\end\{picture\}|%|\}\}\}$|\\put\()' "$work/picture.tex" |
      grep -v -F '\makebox(0,0)[' >"$work/lines.tex"
    mv "$work/lines.tex" "$work/picture.tex"
    sed -e '/^<g class="t"/,/^<\/g>$/d' -e '/^<text /d' "$work/candidate" >"$work/candidate.svg"
    rsvg-convert --background-color=white -d $resolution -p $resolution \
      "$work/candidate.svg" -o "$work/candidate.png"
    pngtopnm -mix -background=white "$work/candidate.png" >"$work/candidate.pgm" 2>/dev/null ;;
  *) echo "no renderer for $format"; exit 2 ;;
esac
sh "$here/render_latex_page.sh" "$work/picture.tex" picture $resolution "$work/picture.pgm"

status=0
"$compare" --chart "$reference" --resolution $resolution --unit-mm $unit_mm \
  --mask inexact-diamonds --overlay "$work/overlay.ppm" \
  "$work/picture.pgm" "$work/candidate.pgm" || status=$?
if [ -z "$other" ]; then
  exit $status
fi
if [ $status -eq 1 ]; then
  echo "the lines of $(basename "$other") differ, as they should"; exit 0
fi
echo "expected the lines of $(basename "$other") to differ (status $status)"; exit 1
