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

. "$(dirname "$0")/lib/common.sh"
need_tool pdflatex
make_work_dir

# Compiles picture $1 in the chosen mode, scaled to fit the text block at
# most 8 mm a unit with every oval's smaller side within plain LaTeX's 40pt;
# prints what went wrong and fails, or succeeds silently.
compile() {
  cp "$1" "$work/picture.tex"
  read -r w h <<EOF2
$(picture_size "$work/picture.tex")
EOF2
  unit=$(fit_unit "$w" "$h" "$(largest_oval_side "$work/picture.tex")")
  package=""
  [ "$mode" = pict2e ] && package='\usepackage{pict2e}'
  printf '%s\n' '\documentclass{article}' "$package" '\pagestyle{empty}' '\begin{document}' \
    "\\setlength{\\unitlength}{${unit}pt}" '\noindent\input{picture}' '\end{document}' \
    >"$work/doc.tex"
  status=0
  run_pdflatex "$work" doc.tex || status=$?
  problems=$(grep -E "$latex_log_problems" "$work/doc.log" || true)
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
