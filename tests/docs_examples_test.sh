#!/bin/sh
# Every code example of the documentation (README.md and docs/*.md), taken
# out of the page as a reader would copy it, does what the page says:
# - a description (a block opened by ```flow) converts in every format with
#   exit status 0 and no error, and all of them, as pictures, compile in one
#   pict2e document with a clean log;
# - a Makefile rule (```make) makes a chart's picture from its description
#   and, for a description with an error, deletes the broken chart;
# - a block after <!-- example: FILE --> is saved as FILE, and one after
#   <!-- example: FILE; then: COMMAND --> saved and COMMAND run; a shell
#   block after <!-- example: run --> is run; all of a page's in order, in a
#   directory of its own holding the examples' descriptions (also under
#   examples/) and pandoc/, with diagrix on the PATH and the LaTeX package
#   on TeX's; each must exit 0, and every LaTeX log they leave must be
#   clean;
# - a description after <!-- example: status N --> (one with errors, say)
#   exits with status N in every format;
# - every other block with an info string says why it is not run
#   (<!-- example: not run: REASON -->), so none is left out unnoticed.
# Blocks without an info string, and text, console and output blocks, show
# output (messages, logs, tables).
#   docs_examples_test.sh SOURCE_DIR DIAGRIX
set -eu
source_dir=$1 diagrix=$2
. "$(dirname "$0")/lib/common.sh"

need_tool pdflatex pandoc make
make_work_dir

fail() { echo "$1"; exit 1; }

mkdir "$work/bin"
ln -s "$diagrix" "$work/bin/diagrix"
export PATH="$work/bin:$PATH" TEXINPUTS="$source_dir/tex:" max_print_line=10000

# Writes each fenced block of page $1 to $2/block-N and prints one line for
# it: "N<TAB>INFO<TAB>MARKER<TAB>LINE", INFO its info string (or "-"),
# MARKER the text of an example comment standing just before it, indented
# as a block in a list may be (or "-").
blocks() {
  awk -v dir="$2" '
    BEGIN { n = 0; marker = "-"; OFS = "\t" }
    !inside && /^ *<!-- example: .* -->$/ {
      marker = $0; sub(/^ *<!-- example: /, "", marker); sub(/ -->$/, "", marker); next }
    !inside && /^ *```/ {
      inside = 1; n++; fence = $0; sub(/[^ `].*$/, "", fence)
      info = $0; sub(/^ *`+/, "", info); if (info == "") info = "-"
      indent = fence; sub(/`+$/, "", indent)
      print n, info, marker, NR
      file = dir "/block-" n; printf "" > file
      marker = "-"; next }
    inside && $0 == fence { inside = 0; close(file); next }
    inside { line = $0; if (indent != "" && index(line, indent) == 1) line = substr(line, length(indent) + 1)
             print line > file; next }
    !inside && $0 !~ /^[[:space:]]*$/ && $0 !~ /^<\/?(table|tr|td|th)/ { marker = "-" }' "$1"
}

flows=0
for page in "$source_dir/README.md" "$source_dir"/docs/*.md; do
  name=$(basename "$page" .md)
  dir="$work/pages/$name"
  mkdir -p "$dir/examples"
  cp "$source_dir"/examples/*.flow "$dir/examples/"
  cp "$source_dir"/examples/*.flow "$dir/"
  ln -s "$source_dir/pandoc" "$dir/pandoc"
  blocks "$page" "$dir" >"$work/manifest"
  while IFS="$(printf '\t')" read -r n info marker line; do
    block="$dir/block-$n"
    where="$page:$line"
    case $marker in
      -) ;;
      "not run: "*) continue ;;
      "status "*)
        [ "$info" = flow ] || fail "$where: only a description has an exit status"
        expected=${marker#status }
        for format in picture tikz svg; do
          status=0
          diagrix -T "$format" "$block" >/dev/null 2>"$work/messages" || status=$?
          [ "$status" -eq "$expected" ] ||
            { cat "$work/messages"; fail "$where: exited with $status as $format, not $expected"; }
        done
        echo "ran $where: exit status $expected"
        continue ;;
      run)
        [ "$info" = sh ] || fail "$where: only a shell block is run"
        (cd "$dir" && sh -e "$block" </dev/null) >"$work/out" 2>&1 ||
          { cat "$work/out"; fail "$where: the commands failed"; }
        echo "ran $where"
        continue ;;
      *)
        file=${marker%%; then: *}
        cp "$block" "$dir/$file"
        case $marker in
          *"; then: "*)
            (cd "$dir" && sh -e -c "${marker#*; then: }" </dev/null) >"$work/out" 2>&1 ||
              { cat "$work/out"; fail "$where: '${marker#*; then: }' failed"; }
            echo "ran $where: ${marker#*; then: }" ;;
        esac
        [ "$info" != flow ] || { flows=$((flows + 1)); cp "$block" "$work/flow-$flows.flow"; }
        continue ;;
    esac
    case $info in
      flow)
        flows=$((flows + 1))
        cp "$block" "$work/flow-$flows.flow"
        ;;
      make)
        mkdir "$dir/make-$n"
        cp "$block" "$dir/make-$n/Makefile"
        cp "$source_dir/examples/overview.flow" "$dir/make-$n/chart.flow"
        (cd "$dir/make-$n" && make chart.tex) >"$work/out" 2>&1 ||
          { cat "$work/out"; fail "$where: the rule did not make a picture"; }
        diagrix "$dir/make-$n/chart.flow" | cmp -s - "$dir/make-$n/chart.tex" ||
          fail "$where: the rule made another picture than diagrix writes"
        printf 'Box\n  one\nBxo\n  two\n' >"$dir/make-$n/broken.flow"
        if (cd "$dir/make-$n" && make broken.tex) >"$work/out" 2>&1; then
          fail "$where: make succeeded on a description with an error"
        fi
        [ ! -e "$dir/make-$n/broken.tex" ] || fail "$where: the broken chart was kept"
        echo "ran $where: make"
        ;;
      - | text | console | output) ;;
      *) fail "$where: a $info block that nothing runs (mark it <!-- example: not run: REASON -->)" ;;
    esac
  done <"$work/manifest"
  # What the page's documents gave LaTeX to do, it did without a complaint.
  for log in "$dir"/*.log; do
    [ -e "$log" ] && grep -q '^This is .*TeX' "$log" || continue
    if grep -E "$latex_log_problems" "$log"; then fail "$page: $(basename "$log") reports problems"; fi
  done
done

# Each description converts in every format, then all compile as pictures.
[ "$flows" -gt 0 ] || fail "no description was found"
printf '%s\n' '\documentclass{article}' '\usepackage{pict2e}' \
  '\setlength{\unitlength}{4mm}' '\begin{document}' >"$work/all.tex"
i=1
while [ "$i" -le "$flows" ]; do
  for format in picture tikz svg; do
    status=0
    diagrix -T "$format" "$work/flow-$i.flow" >"$work/out" 2>"$work/messages" || status=$?
    if [ "$status" -ne 0 ] || grep -q error "$work/messages"; then
      cat "$work/flow-$i.flow" "$work/messages"
      fail "description $i exited with $status as $format"
    fi
  done
  diagrix -o "$work/flow-$i.tex" "$work/flow-$i.flow" 2>/dev/null
  printf '\\noindent\\input{flow-%s}\\clearpage\n' "$i" >>"$work/all.tex"
  i=$((i + 1))
done
printf '%s\n' '\end{document}' >>"$work/all.tex"
run_pdflatex "$work" all.tex || { grep -A5 '^!' "$work/all.log"; fail "the descriptions do not compile"; }
if grep -E "$latex_log_problems" "$work/all.log"; then
  fail "the descriptions' pictures compile with problems"
fi
echo "every example of the documentation runs ($flows descriptions)"
