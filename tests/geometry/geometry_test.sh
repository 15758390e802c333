#!/bin/sh
# Renders the picture of one description (with pict2e) and the same chart in
# another format at the same unit and page size, and compares their lines
# with diagrix_geometry_compare. With a second description, the candidate
# is drawn from that one instead, and the lines must differ: the check's
# proof that it notices a fault. Exits 77 (skipped) without pdflatex or
# pdftoppm, unless CI is true.
#   geometry_test.sh DIAGRIX COMPARE FORMAT REFERENCE.flow [OTHER.flow]
set -eu
diagrix=$1 compare=$2 format=$3 reference=$4 other=${5:-}
here=$(dirname "$0")
resolution=150

for tool in pdflatex pdftoppm; do
  if ! command -v $tool >/dev/null 2>&1; then
    if [ "${CI:-}" = true ]; then
      echo "$tool is missing but CI is true"; exit 1
    fi
    echo "$tool is not installed: skipped"; exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Writes the chart of a description in a format; status 2 (description
# errors) still writes it.
convert() {
  "$diagrix" -T "$1" "$2" "$3" 2>/dev/null || [ $? -eq 2 ]
}
convert picture "$reference" "$work/picture.tex"
sh "$here/render_latex_page.sh" "$work/picture.tex" picture $resolution "$work/picture.pgm"
convert "$format" "${other:-$reference}" "$work/candidate.tex"
case $format in
  tikz) sh "$here/render_latex_page.sh" "$work/candidate.tex" tikz $resolution "$work/candidate.pgm" ;;
  *) echo "no renderer for $format"; exit 2 ;;
esac

status=0
"$compare" --chart "$reference" --resolution $resolution --mask inexact-diamonds \
  "$work/picture.pgm" "$work/candidate.pgm" || status=$?
if [ -z "$other" ]; then
  exit $status
fi
if [ $status -eq 1 ]; then
  echo "the lines of $(basename "$other") differ, as they should"; exit 0
fi
echo "expected the lines of $(basename "$other") to differ (status $status)"; exit 1
