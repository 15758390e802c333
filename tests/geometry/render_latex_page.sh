#!/bin/sh
# Renders one chart that diagrix wrote as LaTeX (a picture or a TikZ
# picture) to a grey PGM image: a page of the chart's own size plus a
# margin of 2.5 units on every side (where Choice labels may stand), at
# \unitlength=8mm.
#   render_latex_page.sh CHART.tex picture|tikz RESOLUTION OUT.pgm
set -eu
chart=$1 kind=$2 resolution=$3 out=$4
. "$(dirname "$0")/../lib/common.sh"

# The extent: the picture's opening line, or the TikZ bounding box line.
case $kind in
  picture) size=$(picture_size "$chart")
           package='\usepackage{pict2e}' ;;
  tikz) size=$(tikz_size "$chart")
        package='\usepackage{tikz}' ;;
  *) echo "unknown kind $kind"; exit 2 ;;
esac
[ -n "$size" ] || { echo "no extent in $chart"; exit 1; }
set -- $size
w=$1 h=$2

make_work_dir
cp "$chart" "$work/chart.tex"
# The chart's top edge stands at the top margin (no \topskip), even for a
# chart lower than a line of text.
cat > "$work/page.tex" <<TEX
\documentclass{article}
$package
\pagestyle{empty}
\setlength{\unitlength}{8mm}
\paperwidth=\dimexpr $w\unitlength+5\unitlength\relax
\paperheight=\dimexpr $h\unitlength+5\unitlength\relax
\pdfpagewidth=\paperwidth \pdfpageheight=\paperheight
\hoffset=-1in \voffset=-1in
\oddsidemargin=2.5\unitlength \topmargin=2.5\unitlength
\headheight=0pt \headsep=0pt \footskip=0pt
\textwidth=\dimexpr $w\unitlength+1pt\relax \textheight=\dimexpr $h\unitlength+1pt\relax
\parindent=0pt \topskip=0pt
\begin{document}
\input{chart}
\end{document}
TEX
if ! run_pdflatex "$work" page.tex; then
  echo "pdflatex failed on $chart"; cat "$work/page.log"; exit 1
fi
pdftoppm -gray -r "$resolution" -singlefile "$work/page.pdf" "$work/page"
mv "$work/page.pgm" "$out"
