#!/bin/sh
# Converts one example and compiles it with pdflatex: its picture in plain
# picture mode or with pict2e, or its TikZ picture with nothing but the tikz
# package. Fails on a non-zero exit and on any log line that reports an
# error, a warning, an over- or underfull box or a missing character. Exits
# 77 (skipped) without pdflatex, unless CI is true.
#   latex_test.sh DIAGRIX EXAMPLE.flow plain|pict2e|tikz
set -eu
diagrix=$1 flow=$2 mode=$3

. "$(dirname "$0")/lib/common.sh"
need_tool pdflatex
make_work_dir
if [ "$mode" = tikz ]; then
  "$diagrix" -T tikz "$flow" "$work/picture.tex"
  size=$(tikz_size "$work/picture.tex")
else
  "$diagrix" "$flow" "$work/picture.tex"
  size=$(picture_size "$work/picture.tex")
fi

# Scale the picture to fit the text block, at most 8 mm a unit, and keep
# every oval's smaller side within the 40pt that plain LaTeX's quarter
# circles reach.
read -r w h <<EOF2
$size
EOF2
unit=$(fit_unit "$w" "$h" "$(largest_oval_side "$work/picture.tex")")
caption=$(basename "$flow" .flow | tr '_' ' ')

package=""
[ "$mode" = pict2e ] && package='\usepackage{pict2e}'
[ "$mode" = tikz ] && package='\usepackage{tikz}'
cat > "$work/doc.tex" <<EOF2
\documentclass{article}
$package
\begin{document}
\begin{figure}[htbp]
\setlength{\unitlength}{${unit}pt}
\noindent\input{picture}
\caption{$caption}
\end{figure}
\end{document}
EOF2

status=0
run_pdflatex "$work" doc.tex || status=$?
if [ "$status" -ne 0 ]; then
  echo "pdflatex exited with $status"; cat "$work/doc.log"; exit 1
fi
if grep -n -E "$latex_log_problems" "$work/doc.log"; then
  echo "pdflatex reported the lines above"; exit 1
fi
echo "compiled $(basename "$flow") in $mode mode at \\unitlength=${unit}pt"
