#!/bin/sh
# Shows that a description's old picture was wrong and its new one is right:
# OLD.tex, what an earlier diagrix wrote for DESCRIPTION.flow, must fail in
# pdflatex (a non-zero exit or a log line reporting an error, a warning, an
# over- or underfull box or a missing character) or draw a line that leaves
# its picture; the picture diagrix writes now must compile with a clean log
# and keep every line inside. Both in plain picture mode or with pict2e.
# Exits 77 (skipped) without pdflatex, unless CI is true.
#   old_output_latex_test.sh DIAGRIX BOUNDS DESCRIPTION.flow OLD.tex plain|pict2e
set -eu
diagrix=$1 bounds=$2 flow=$3 old=$4 mode=$5

if ! command -v pdflatex >/dev/null 2>&1; then
  if [ "${CI:-}" = true ]; then
    echo "pdflatex is missing but CI is true"; exit 1
  fi
  echo "pdflatex is not installed: skipped"; exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Compiles picture $1 in the chosen mode, scaled to fit the text block at
# most 8 mm a unit with every oval's smaller side within plain LaTeX's 40pt;
# prints what went wrong and fails, or succeeds silently.
compile() {
  cp "$1" "$work/picture.tex"
  read -r w h <<EOF2
$(sed -n '1s/^\\begin{picture}(\([^,]*\),\([^)]*\)).*/\1 \2/p' "$work/picture.tex")
EOF2
  oval=$(sed -n 's/.*\\oval(\([^,]*\),\([^)]*\)).*/\1 \2/p' "$work/picture.tex" |
    awk 'BEGIN {m = 0} {s = ($1 < $2 ? $1 : $2); if (s > m) m = s} END {print m}')
  unit=$(awk -v w="${w:-0}" -v h="${h:-0}" -v o="$oval" 'BEGIN {
    u = 22.76
    if (w > 0 && 0.95 * 345 / w < u) u = 0.95 * 345 / w
    if (h > 0 && 0.9 * 550 / h < u) u = 0.9 * 550 / h
    if (o > 0 && 38 / o < u) u = 38 / o
    printf "%.3f", u }')
  package=""
  [ "$mode" = pict2e ] && package='\usepackage{pict2e}'
  printf '%s\n' '\documentclass{article}' "$package" '\pagestyle{empty}' '\begin{document}' \
    "\\setlength{\\unitlength}{${unit}pt}" '\noindent\input{picture}' '\end{document}' \
    >"$work/doc.tex"
  status=0
  (cd "$work" && pdflatex -halt-on-error -interaction=nonstopmode doc.tex >/dev/null 2>&1) ||
    status=$?
  problems=$(grep -E '^!|Warning|Overfull|Underfull|Missing character' "$work/doc.log" || true)
  if [ "$status" -ne 0 ] || [ -n "$problems" ]; then
    printf 'pdflatex exited with %s:\n%s\n' "$status" "$problems"
    return 1
  fi
  "$bounds" 0.25 "$work/picture.tex" >"$work/bounds" || { cat "$work/bounds"; return 1; }
}

name=$(basename "$flow" .flow)
if compile "$old" >"$work/old.report"; then
  echo "the old picture of $name compiles cleanly and stays inside in $mode mode:"
  cat "$old"; exit 1
fi
echo "old picture of $name, as expected:"
cat "$work/old.report"

"$diagrix" "$flow" "$work/new.tex"
if ! compile "$work/new.tex"; then
  echo "the new picture of $name fails in $mode mode:"
  cat "$work/new.tex"; exit 1
fi
echo "new picture of $name compiles cleanly in $mode mode"
