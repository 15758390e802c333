#!/bin/sh
# Measures every line of the calibration corpus with pdflatex (each line as
# a one-row \shortstack, at 10, 11 and 12pt) and with diagrix's measurer,
# and fails when a width, height or depth differs by more than 2% of TeX's
# figure (5% for a line with math; figures under 1pt compare as 1pt).
# Prints the worst relative error per class. Exits 77 (skipped) without
# pdflatex, unless CI is true.
#   measure_calibration_test.sh MEASURE_LINES CORPUS
set -eu
measure=$1 corpus=$2

. "$(dirname "$0")/lib/common.sh"
need_tool pdflatex
make_work_dir

for size in 10 11 12; do
  {
    printf '\\documentclass[%spt]{article}\n' "$size"
    printf '\\newlength\\MW\\newlength\\MH\\newlength\\MD\\newwrite\\out\n'
    printf '\\begin{document}\n\\immediate\\openout\\out=figures.txt\n'
    while IFS= read -r line; do
      for what in width height depth; do
        printf '\\setto%s{\\M%s}{\\shortstack{\n%s\n}}\n' "$what" \
          "$(echo "$what" | cut -c1 | tr a-z A-Z)" "$line"
      done
      printf '\\immediate\\write\\out{\\the\\MW\\space\\the\\MH\\space\\the\\MD}\n'
    done < "$corpus"
    printf '\\immediate\\closeout\\out\n\\end{document}\n'
  } > "$work/doc$size.tex"
  if ! run_pdflatex "$work" "doc$size.tex"; then
    echo "pdflatex failed at ${size}pt"; grep -A3 '^!' "$work/doc$size.log" | head -20; exit 1
  fi
  sed 's/pt//g' "$work/figures.txt" > "$work/tex$size.txt"
  "$measure" "$size" < "$corpus" > "$work/ours$size.txt"
  paste -d '\t' "$work/tex$size.txt" "$work/ours$size.txt" > "$work/pair$size.txt"
  paste -d '\t' "$work/pair$size.txt" "$corpus" | sed "s/^/$size\t/" >> "$work/all.txt"
done

awk -F '\t' '
function rel(ours, tex) {
  d = ours - tex; if (d < 0) d = -d
  base = tex < 0 ? -tex : tex; if (base < 1) base = 1
  return d / base
}
{
  split($2, t, " "); split($3, o, " ")
  plain = $4; gsub(/\\\$/, "", plain)
  math = index(plain, "$") > 0
  class = math ? "math" : "text"
  limit = math ? 0.05 : 0.02
  n[class]++
  split("width height depth", names, " ")
  for (k = 1; k <= 3; k++) {
    e = rel(o[k], t[k])
    key = class " " names[k]
    if (e > worst[key]) { worst[key] = e; where[key] = $1 "pt: " $4 }
    if (e > limit) {
      printf "%spt %s off by %.2f%% (TeX %s, diagrix %s): %s\n", $1, names[k], 100 * e, t[k], o[k], $4
      bad++
    }
  }
}
END {
  for (key in worst) printf "worst %s: %.3f%% (%s)\n", key, 100 * worst[key], where[key]
  printf "%d text and %d math line measures compared\n", n["text"], n["math"]
  exit bad > 0
}' "$work/all.txt"
