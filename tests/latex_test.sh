#!/bin/sh
# Converts one example and compiles it with pdflatex: its picture in plain
# picture mode or with pict2e, or its TikZ picture with nothing but the tikz
# package. Fails on a non-zero exit and on any log line that reports an
# error, a warning, an over- or underfull box or a missing character. Exits
# 77 (skipped) without pdflatex, unless CI is true.
#   latex_test.sh DIAGRIX EXAMPLE.flow plain|pict2e|tikz
set -eu
diagrix=$1 flow=$2 mode=$3

if ! command -v pdflatex >/dev/null 2>&1; then
  if [ "${CI:-}" = true ]; then
    echo "pdflatex is missing but CI is true"; exit 1
  fi
  echo "pdflatex is not installed: skipped"; exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$mode" = tikz ]; then
  "$diagrix" -T tikz "$flow" "$work/picture.tex"
  extent='3s/^\\useasboundingbox ([^)]*) rectangle ++(\([^,]*\),\([^)]*\));$/\1 \2/p'
else
  "$diagrix" "$flow" "$work/picture.tex"
  extent='1s/^\\begin{picture}(\([^,]*\),\([^)]*\)).*/\1 \2/p'
fi

# Scale the picture to fit the text block, at most 8 mm a unit, and keep
# every oval's smaller side within the 40pt that plain LaTeX's quarter
# circles reach.
read -r w h <<EOF2
$(sed -n "$extent" "$work/picture.tex")
EOF2
smallest_oval=$(sed -n 's/.*\\oval(\([^,]*\),\([^)]*\)).*/\1 \2/p' "$work/picture.tex" |
  awk 'BEGIN {m = 0} {s = ($1 < $2 ? $1 : $2); if (s > m) m = s} END {print m}')
unit=$(awk -v w="$w" -v h="$h" -v o="$smallest_oval" 'BEGIN {
  u = 22.76
  if (w > 0 && 0.95 * 345 / w < u) u = 0.95 * 345 / w
  if (h > 0 && 0.9 * 550 / h < u) u = 0.9 * 550 / h
  if (o > 0 && 38 / o < u) u = 38 / o
  printf "%.3f", u }')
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
(cd "$work" && pdflatex -halt-on-error -interaction=nonstopmode doc.tex >/dev/null 2>&1) || status=$?
if [ "$status" -ne 0 ]; then
  echo "pdflatex exited with $status"; cat "$work/doc.log"; exit 1
fi
if grep -n -E '^!|Warning|Overfull|Underfull|Missing character' "$work/doc.log"; then
  echo "pdflatex reported the lines above"; exit 1
fi
echo "compiled $(basename "$flow") in $mode mode at \\unitlength=${unit}pt"
