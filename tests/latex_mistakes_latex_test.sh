#!/bin/sh
# Shows with pdflatex that diagrix's warnings about LaTeX mistakes in node
# text are right. Each case of the table below is a Box with a few text
# lines. diagrix converts it as a picture, as TikZ and as SVG, with and
# without --unit and with --fit: always with exit status 0 and exactly the
# warnings (line:column:character) the case expects. Then LaTeX sets its
# picture, and its TikZ picture, and shows what the line does:
#   clean    the corrected forms and the near misses compile with a clean log
#   error RE a warned line stops LaTeX with an error matching RE (each such
#            case in a document of its own, so that no error is another's)
#   same TEX a warned line compiles but is set other than it reads: the
#            node's \shortstack comes out exactly as large as TEX does
# Exits 77 (skipped) without pdflatex, unless CI is true.
#   latex_mistakes_latex_test.sh DIAGRIX
set -eu
diagrix=$1

. "$(dirname "$0")/lib/common.sh"
need_tool pdflatex
make_work_dir

# name | warnings (- for none) | check | TxtPos words (- for none) | text lines, " // " between
cat >"$work/cases" <<'EOF'
pct | 2:18:% | same \shortstack[c]{Roll out to 100now} | - | Roll out to 100% of users // now
pct_after_break | 2:4:\\ 2:6:% | same \shortstack[c]{a\\c} | - | a\\%b // c
pct_fixed | - | clean | - | Roll out to 100\% of users // now
amp | 2:7:& | error Extra alignment tab has been changed to \\cr | - | Tom & Jerry
amp_group | 2:8:& | error Extra alignment tab has been changed to \\cr | - | {Tom & Jerry}
amp_math | 2:6:& | error Extra alignment tab has been changed to \\cr | - | $a & b$
amp_fixed | - | clean | - | Tom \& Jerry, \textbf{Tom \& Jerry}, $a \& b$
amp_alignments | - | clean | - | \begin{tabular}{cc}a&b\\c&d\end{tabular} $\begin{array}{cc}1&2\\3&4\end{array}$
amp_in_tabular | - | clean | [c] [c] \begin{tabular}{ll} \end{tabular} | Tom & Jerry
hash | 2:9:# | error You can't use .macro parameter character #. in restricted horizontal mode | - | issue #5
hash_math | 2:5:# | error You can't use .macro parameter character #. in math mode | - | $x#$
hash_fixed | - | clean | - | issue \#5, $x\#$
amp_string | 2:12:& | error Extra alignment tab has been changed to \\cr | - | a \string& b
hash_defined | - | clean | - | \def\twice#1{#1#1}\twice{ab} \string# \string$ \string_ \string^
sub | 2:7:_ | error Missing \$ inserted | - | file_name
sup | 2:4:^ | error Missing \$ inserted | - | x^2
sub_text_in_math | 2:11:_ | error Missing \$ inserted | - | $\mbox{a_b}$
sub_display | 2:6:_ | error Missing \$ inserted | - | \[x_1\]
scripts_fixed | - | clean | - | file\_name, x\^{}2, $x^2$, $a_1$, \(a_1\), \ensuremath{b_2}, $\mbox{$c_3$} d_4$
scripts_in_names | - | clean | - | \label{fig_1}\label{eq^2}named
scripts_in_math_prefix | - | clean | [c] [c] $ $ | x_i + y_i // \sum_k a_k
dollar | 2:14:$ | error Missing \$ inserted | - | charge the $5 fee
dollar_third | 2:13:$ | error Missing \$ inserted | - | $x$ costs $5
dollar_fixed | - | clean | - | charge the \$5 fee; $x$ costs \$5
close | 2:4:} | error Extra \}, or forgotten | - | a}b
open | 2:10:{ | error File ended while scanning use of|Missing \} inserted | - | \textbf{a // b
braces_fixed | - | clean | - | \textbf{a}{b}{} \{ \} // {}
rowbreak | 2:8:\\ | same \shortstack[c]{first\\second} | - | first\\second
rowbreak_fixed | - | clean | - | first // second
rowbreak_in_boxes | - | clean | - | \parbox{1cm}{a\\b} \shortstack{c\\d} \begin{minipage}{1cm}e\\f\end{minipage}
backslash | 2:6:\ | same \shortstack[c]{abc\\\ defghijk} | - | abc\ // defghijk
backslash_fixed | - | clean | - | abc\textbackslash{} // defghijk
control_space | - | clean | - | abc\  // defghijk
EOF

# Writes the description of case $1 (TxtPos words $2, text lines $3).
describe() {
  {
    [ "$2" = - ] || printf 'TxtPos %s\n' "$2"
    echo "Box 10 3"
    printf '%s\n' "$3" | awk '{ n = split($0, line, / \/\/ /); for (i = 1; i <= n; i++) print "  " line[i] }'
  } >"$work/$1.flow"
}

# Prints the warnings about LaTeX mistakes in file $1 as line:column:character,
# one after the other.
warned() {
  sed -n "s/^diagrix warning : line \([0-9]*\), column \([0-9]*\): '\([^']*\)'.*/\1:\2:\3/p" "$1" |
    tr '\n' ' ' | sed 's/ $//'
}

failures=0
fail() {
  printf 'FAIL: %s\n' "$*"; failures=$((failures + 1))
}

names=""
while IFS= read -r row; do
  name=${row%% | *}; row=${row#* | }
  warnings=${row%% | *}; row=${row#* | }
  check=${row%% | *}; row=${row#* | }
  txtpos=${row%% | *}; lines=${row#* | }
  names="$names $name"
  describe "$name" "$txtpos" "$lines"
  [ "$warnings" = - ] && warnings=""
  printf '%s\n' "$check" >"$work/$name.check"
  for run in "picture" "tikz" "svg" "picture --unit=1cm" "tikz --fit" "svg --fit --unit=5mm"; do
    # shellcheck disable=SC2086
    set -- -T $run
    status=0
    "$diagrix" -f "$@" "$work/$name.flow" "$work/out" 2>"$work/$name.err" || status=$?
    [ "$status" -eq 0 ] || fail "$name: diagrix -T $run exited with $status"
    got=$(warned "$work/$name.err")
    [ "$got" = "$warnings" ] || fail "$name: diagrix -T $run warned '$got', not '$warnings':
$(cat "$work/$name.err")"
  done
  "$diagrix" "$work/$name.flow" "$work/$name.tex" 2>/dev/null
  "$diagrix" -T tikz "$work/$name.flow" "$work/$name.tikz.tex" 2>/dev/null
done <"$work/cases"

# Measures every \shortstack as it is set, in the log.
measure='\makeatletter
\let\dgx@shortstack\shortstack
\renewcommand\shortstack[2][c]{\sbox\z@{\dgx@shortstack[#1]{#2}}%
  \typeout{DGX STACK \the\wd\z@\space\the\ht\z@\space\the\dp\z@}\usebox\z@}
\makeatother'

# Writes document $1.tex for the cases of check kind $2 in format $3 (picture
# or tikz), each after a line in the log that names it; with kind "same", the
# reference after each case is measured too.
document() {
  doc=$1 kind=$2 format=$3
  suffix="" package=""
  [ "$format" = tikz ] && suffix=.tikz package='\usepackage{tikz}'
  {
    printf '%s\n' '\documentclass{article}' "$package" '\pagestyle{empty}'
    [ "$kind" = same ] && printf '%s\n' "$measure"
    printf '%s\n' '\begin{document}' '\setlength{\unitlength}{8mm}'
    for name in $4; do
      printf '\\typeout{DGX CASE %s}\n\\noindent\\input{%s%s}\\par\n' "$name" "$name" "$suffix"
      if [ "$kind" = same ]; then
        reference=$(sed 's/^same //' "$work/$name.check")
        printf '\\typeout{DGX REFERENCE %s}\n\\setbox0\\hbox{%s}\n' "$name" "$reference"
      fi
    done
    printf '%s\n' '\typeout{DGX CASE end}' '\end{document}'
  } >"$work/$doc.tex"
}

cases_of() {
  for name in $names; do
    case $(cat "$work/$name.check") in "$1"*) printf '%s ' "$name" ;; esac
  done
}

# All documents at once: clean and same cases together, each error case alone.
docs=""
for format in picture tikz; do
  document "clean_$format" clean "$format" "$(cases_of clean)"
  document "same_$format" same "$format" "$(cases_of same)"
  docs="$docs clean_$format same_$format"
  for name in $(cases_of error); do
    document "error_${name}_$format" error "$format" "$name"
    docs="$docs error_${name}_$format"
  done
done
# The clean documents run twice, so that their labels are settled.
for doc in $docs; do
  (
    cd "$work"
    case $doc in clean_*) pdflatex -interaction=nonstopmode "$doc.tex" >/dev/null 2>&1 || true ;; esac
    pdflatex -interaction=nonstopmode "$doc.tex" >/dev/null 2>&1 || true
  ) &
done
wait

# Prints the log lines of document $1 that report a problem, each after the
# name of the case it came in.
problems_in() {
  awk -v re="$latex_log_problems" '
    /^DGX CASE / { name = $3; next }
    $0 ~ re { print name ": " $0 }' "$work/$1.log"
}

for format in picture tikz; do
  [ -f "$work/clean_$format.log" ] || { fail "clean_$format: no log"; continue; }
  problems=$(problems_in "clean_$format")
  [ -z "$problems" ] || fail "clean cases in $format mode:
$problems"
  for name in $(cases_of clean); do
    grep -q "^DGX CASE $name\$" "$work/clean_$format.log" || fail "$name: not set in $format mode"
  done

  problems=$(problems_in "same_$format")
  [ -z "$problems" ] || fail "cases set otherwise in $format mode:
$problems"
  for name in $(cases_of same); do
    set -- $(awk -v name="$name" '
      $0 == "DGX CASE " name { at = "case"; next }
      $0 == "DGX REFERENCE " name { at = "reference"; next }
      /^DGX (CASE|REFERENCE) / { at = "" }
      /^DGX STACK / && at != "" { print $3 "," $4 "," $5; at = "" }' "$work/same_$format.log")
    if [ $# -ne 2 ] || [ "$1" != "$2" ]; then
      fail "$name: in $format mode the stack is '${1:-}', not as $(cat "$work/$name.check") ('${2:-}')"
    else
      printf '%s: in %s mode set as %s (%s)\n' "$name" "$format" "$(sed 's/^same //' "$work/$name.check")" "$1"
    fi
  done

  for name in $(cases_of error); do
    re=$(sed 's/^error //' "$work/$name.check")
    log="$work/error_${name}_$format.log"
    if grep -E "^! ($re)" "$log" >/dev/null 2>&1; then
      printf '%s: in %s mode %s\n' "$name" "$format" "$(grep -E "^! ($re)" "$log" | head -n 1)"
    else
      fail "$name: in $format mode no error matching '$re':
$(grep '^!' "$log" 2>/dev/null | head -n 5 || echo 'no error at all')"
    fi
  done
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"; exit 1
fi
echo "every warned line fails or is set otherwise; the corrected forms and near misses compile clean"
