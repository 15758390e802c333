#!/bin/sh
# Converts COUNT generated descriptions and compiles their pictures with
# pdflatex and pict2e, many pictures to a document and one to a page. Fails when diagrix fails, when a line or
# vector leaves its declared picture by more than 0.25 units, when pdflatex
# stops, or when its log reports an error, a warning, an over- or underfull
# box or a missing character. Every failure names the description (by the
# seed that generates it) and shows it. Exits 77 (skipped) without
# pdflatex, unless CI is true.
#   generated_latex_test.sh DIAGRIX GENERATOR BOUNDS COUNT
set -eu
diagrix=$1 generate=$2 bounds=$3 count=$4
per_document=60

. "$(dirname "$0")/lib/common.sh"
need_tool pdflatex
make_work_dir
failed=0

# Shows description $1 and its picture after a failure.
show() {
  echo "--- description $1 (diagrix_latex_description $1):"
  cat "$work/d$1.flow"
  echo "--- its picture:"
  cat "$work/p$1.tex"
}

i=1
while [ "$i" -le "$count" ]; do
  "$generate" "$i" >"$work/d$i.flow"
  # Status 2 (a ToTag on an empty stack, say) still writes the picture.
  status=0
  "$diagrix" "$work/d$i.flow" "$work/p$i.tex" 2>"$work/d$i.err" || status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 2 ]; then
    echo "description $i: diagrix failed with status $status"; cat "$work/d$i.err"; failed=1
  fi
  i=$((i + 1))
done
[ "$failed" -eq 0 ] || exit 1

pictures=$(i=1; while [ "$i" -le "$count" ]; do echo "$work/p$i.tex"; i=$((i + 1)); done)
# shellcheck disable=SC2086
"$bounds" 0.25 $pictures >"$work/bounds" || failed=1
cat "$work/bounds"
for d in $(sed -n 's|^.*/p\([0-9]*\)\.tex:.*|\1|p' "$work/bounds" | sort -un); do show "$d"; done

# Writes doc.tex with the pictures of descriptions $1 to $2, each scaled to
# fit the text block at most 8 mm a unit; a log line "diagrix-description N"
# comes before picture N.
write_document() {
  {
    printf '%s\n' '\documentclass{article}' '\usepackage{pict2e}' '\pagestyle{empty}' \
      '\begin{document}'
    i=$1
    while [ "$i" -le "$2" ]; do
      read -r w h <<EOF2
$(picture_size "$work/p$i.tex")
EOF2
      printf '\\typeout{diagrix-description %s}\n' "$i"
      printf '\\setlength{\\unitlength}{%spt}\n\\noindent\\input{p%s}\n\\newpage\n' \
        "$(fit_unit "$w" "$h")" "$i"
      i=$((i + 1))
    done
    printf '%s\n' '\end{document}'
  } >"$work/doc.tex"
}

# Compiles the pictures of descriptions $1 to $2; after a description that
# stops pdflatex, the rest are compiled in a new document.
compile_range() {
  write_document "$1" "$2"
  status=0
  run_pdflatex "$work" doc.tex || status=$?
  reports=$(awk -v problems="$latex_log_problems" '/^diagrix-description / { d = $2 }
                 /Fatal error occurred/ { next }
                 $0 ~ problems { print d ": " $0 }' "$work/doc.log")
  if [ -n "$reports" ]; then
    failed=1
    printf '%s\n' "$reports" | sed 's/^/description /'
    for d in $(printf '%s\n' "$reports" | cut -d: -f1 | sort -un); do show "$d"; done
  fi
  if [ "$status" -ne 0 ]; then
    failed=1
    stopped=$(awk '/^diagrix-description / { d = $2 } END { print d }' "$work/doc.log")
    echo "pdflatex exited with $status in description ${stopped:-none}"
    if [ -z "$stopped" ]; then tail -20 "$work/doc.log"; return 0; fi
    [ -n "$reports" ] || { tail -20 "$work/doc.log"; show "$stopped"; }
    if [ "$stopped" -lt "$2" ]; then compile_range $((stopped + 1)) "$2"; fi
  fi
  return 0
}

from=1
while [ "$from" -le "$count" ]; do
  to=$((from + per_document - 1))
  [ "$to" -gt "$count" ] && to=$count
  compile_range "$from" "$to"
  from=$((to + 1))
done

if [ "$failed" -ne 0 ]; then exit 1; fi
echo "compiled $count generated descriptions with pict2e"
