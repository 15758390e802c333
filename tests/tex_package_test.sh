#!/bin/sh
# The LaTeX package with real TeX engines and the real diagrix, in a
# directory whose name holds a space.
#   tex_package_test.sh CASE DIAGRIX PACKAGE_DIR FIXTURES [ENGINE]
# CASE is one of convert, output-directory, restricted, no-shell-escape,
# errors, message-lines, options, tikz, verbatim, quoting, pipe-name,
# comment-end; ENGINE is
# pdflatex (the default), lualatex or xelatex.
set -eu
case_name=$1 diagrix=$2 package_dir=$3 fixtures=$4 engine=${5:-pdflatex}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/common.sh"
. "$here/bridges/helpers.sh"

need_tool "$engine" pdftotext
need_tex_file pict2e.sty

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/my documents"
ln -s "$diagrix" "$work/bin/diagrix"
export PATH="$work/bin:$PATH"
# The package from the source tree; whole lines in the log.
export TEXINPUTS="$package_dir:"
export max_print_line=10000
unset shell_escape_commands
cp -R "$fixtures"/. "$work/my documents/"
cd "$work/my documents"

# Compiles $1 (a .tex file) with the engine and further options; the exit
# status goes to $status.
compile() {
  doc=$1
  shift
  status=0
  "$engine" -interaction=nonstopmode "$@" "$doc" >/dev/null 2>&1 || status=$?
}

# Fails unless the last compile succeeded.
expect_compiled() {
  [ "$status" -eq 0 ] || { cat "$1"; fail "$engine exited with $status"; }
}

# Number of diagrix runs the log $1 records.
conversions() {
  count_lines "$1" '^runsystem\(diagrix '
}

# Fails unless the PDF $1 shows each of the other arguments as text.
expect_text() {
  pdf=$1
  shift
  pdftotext "$pdf" "$work/text"
  for text in "$@"; do
    grep -q -F -e "$text" "$work/text" || { cat "$work/text"; fail "'$text' not in $pdf"; }
  done
}

# The pictures and logs of the three charts of charts.tex.
chart_files() {
  prefix=${1:-}
  for n in 1 2 3; do echo "${prefix}charts-diagrix-$n.tex ${prefix}charts-diagrix-$n.log"; done
}

case $case_name in

convert)
  # Two charts in the document and one .flow file: converted on the first
  # run, not again on the second, and again only where something changed.
  need_diagrix log
  compile charts.tex -shell-escape
  expect_compiled charts.log
  expect_clean_log charts.log
  [ "$(conversions charts.log)" -eq 3 ] || fail "the first run did not convert the three charts"
  for n in 1 2 3; do expect_line "charts-diagrix-$n.tex" '^\\begin\{picture\}'; done
  expect_text charts.pdf Start Ready? Finish "Clean up" "Fetch page" Saved
  pdftotext -f 1 -l 1 charts.pdf "$work/page1"
  grep -q Ready? "$work/page1" && grep -q Finish "$work/page1" || fail "the two charts are not on page 1"

  mtimes $(chart_files) > "$work/before"
  sleep 1
  compile charts.tex -shell-escape
  expect_compiled charts.log
  expect_clean_log charts.log
  [ "$(conversions charts.log)" -eq 0 ] || fail "the second run converted again"
  mtimes $(chart_files) | diff "$work/before" - || fail "the second run rewrote the files above"
  expect_text charts.pdf Start Finish Saved

  # A new unit for chart 2 and a new text in chart 1: those two only.
  sed -i 's/\[unit=6mm\]/[unit=7mm]/; s/  Start/  Begin/' charts.tex
  compile charts.tex -shell-escape
  expect_compiled charts.log
  [ "$(conversions charts.log)" -eq 2 ] || fail "a change did not convert exactly the two changed charts"
  # Its own messages off the terminal: the package reports them with
  # document lines.
  expect_line charts.log '^runsystem\(diagrix --unit=19\.91692pt .*charts-diagrix-2\.flow 2>/dev/null\)'
  grep -e "charts-diagrix-3.tex\$" "$work/before" > "$work/third"
  mtimes charts-diagrix-3.tex | diff "$work/third" - || fail "the unchanged chart 3 was converted"
  expect_text charts.pdf Begin Finish Saved

  # A failed run's log as a diagrix without the log's header line wrote it:
  # that chart is converted again, and its new log has the header line.
  printf 'exit 1\n' > charts-diagrix-3.log
  compile charts.tex -shell-escape
  expect_compiled charts.log
  expect_clean_log charts.log
  [ "$(conversions charts.log)" -eq 1 ] || fail "the older log's chart was not converted again"
  expect_line charts-diagrix-3.log '^# diagrix log '
  echo "$engine: converted 3 charts, then none, then the 2 changed ones, then the older log's"
  ;;

output-directory)
  # -output-directory with the package option outputdir: every file
  # written and read under build/out, nothing beside the document.
  need_diagrix log
  mkdir -p build/out
  sed -i 's/\\usepackage{diagrix}/\\usepackage[outputdir=build\/out]{diagrix}/' charts.tex
  compile charts.tex -shell-escape -output-directory=build/out
  expect_compiled build/out/charts.log
  expect_clean_log build/out/charts.log
  for f in $(chart_files build/out/) build/out/charts-diagrix-1.flow; do
    [ -s "$f" ] || fail "$f is missing"
  done
  ls charts-diagrix-* 2>/dev/null && fail "files were written beside the document"
  expect_text build/out/charts.pdf Start Finish Saved
  mtimes $(chart_files build/out/) > "$work/before"
  sleep 1
  compile charts.tex -shell-escape -output-directory=build/out
  expect_compiled build/out/charts.log
  expect_clean_log build/out/charts.log
  [ "$(conversions build/out/charts.log)" -eq 0 ] || fail "the second run converted again"
  mtimes $(chart_files build/out/) | diff "$work/before" - || fail "the second run rewrote the files above"
  echo "converted into build/out, and nothing on the second run"
  ;;

restricted)
  # Restricted shell escape: converts when shell_escape_commands names
  # diagrix; says so when it does not.
  need_diagrix log
  shell_escape_commands=diagrix compile charts.tex -shell-restricted
  expect_compiled charts.log
  expect_clean_log charts.log
  [ "$(count_lines charts.log '^runsystem\(diagrix .*executed safely \(allowed\)')" -eq 3 ] ||
    fail "restricted mode did not run diagrix three times"
  expect_text charts.pdf Start Finish Saved

  rm -f charts-diagrix-* charts.aux
  shell_escape_commands=kpsewhich compile charts.tex -shell-restricted
  expect_compiled charts.log
  [ "$(count_lines charts.log 'Package diagrix Warning')" -eq 1 ] || fail "not one warning"
  [ "$(count_lines charts.log 'chart [123] on input line [0-9]+: restricted shell escape does not list diagrix in shell_escape_commands')" -eq 3 ] ||
    fail "no line naming shell_escape_commands for each chart"
  expect_text charts.pdf "not converted yet"
  echo "restricted mode converts when allowed and names shell_escape_commands when not"
  ;;

no-shell-escape)
  # Without shell escape: a placeholder for each chart and one warning,
  # which names one script holding every command (TeX wraps a warning's
  # long lines, a script's not); after running it, the pictures.
  need_diagrix log
  # With TeX's usual 79 columns, as an author sees it.
  max_print_line=79 compile charts.tex -no-shell-escape
  expect_compiled charts.log
  [ "$(count_lines charts.log '^Package diagrix Warning')" -eq 1 ] || fail "not one warning"
  [ "$(count_lines charts.log '^\(diagrix\) +chart [123] on input line [0-9]+: shell escape is off$')" -eq 3 ] ||
    fail "the warning does not say for each chart that shell escape is off"
  expect_line charts.log '^\(diagrix\) +sh charts-diagrix\.sh$'
  expect_text charts.pdf "diagrix chart 1" "diagrix chart 2" "diagrix chart 3" "not converted yet"
  [ "$(count_lines charts-diagrix.sh '^diagrix ')" -eq 3 ] || { cat charts-diagrix.sh; fail "the script does not hold three commands"; }
  expect_line charts-diagrix.sh "^diagrix --unit=[0-9.]+pt --log=charts-diagrix-3\.log -o charts-diagrix-3\.tex -- 'flows/retry loop\.flow'$"
  cat charts-diagrix.sh
  sh charts-diagrix.sh
  compile charts.tex -no-shell-escape
  expect_compiled charts.log
  expect_clean_log charts.log
  expect_text charts.pdf Start Finish Saved
  pdftotext charts.pdf - | grep -q "not converted" && fail "a placeholder is still shown"
  echo "placeholders and three commands; after running them, the charts"
  ;;

errors)
  # diagrix's messages as package messages: exit status 2 gives a warning
  # with the line of the document or of the .flow file, exit status 1 an
  # error; a picture file that diagrix did not write is neither replaced
  # nor input.
  need_diagrix log
  printf 'my notes\n' > errors-diagrix-3.tex
  cp errors-diagrix-3.tex "$work/notes"
  for run in 1 2; do
    compile errors.tex -shell-escape
    [ "$status" -ne 0 ] || fail "run $run: an error did not stop the exit status 0"
    expect_line errors.log "^Package diagrix Warning: Chart 1 has errors; drawn as far as diagrix could:$"
    expect_line errors.log "^\(diagrix\) +diagrix error : can't interpret line 7 of errors\.tex$"
    expect_line errors.log "^Package diagrix Warning: Chart 2 has errors"
    expect_line errors.log "^\(diagrix\) +diagrix error : can't interpret line 3 of flows/broken\.flow$"
    expect_line errors.log "^! Package diagrix Error: diagrix failed on chart 3:$"
    expect_line errors.log "^\(diagrix\) +diagrix error : errors-diagrix-3\.tex was not written by diagrix; not replaced \(use --force\)\.?$"
    [ "$(count_lines errors.log '^!')" -eq 1 ] || fail "run $run: other errors than the package's"
    [ "$(count_lines errors.log 'Warning')" -eq 2 ] || fail "run $run: other warnings than the two charts'"
    cmp errors-diagrix-3.tex "$work/notes" || fail "the author's file was replaced"
    expect_text errors.pdf Start "diagrix chart 3"
    pdftotext errors.pdf - | grep -q "my notes" && fail "the author's file was input"
    if [ "$run" = 2 ]; then
      [ "$(conversions errors.log)" -eq 1 ] || fail "run 2 did not retry only the failed chart"
    fi
  done
  # The terminal shows the document's lines only: diagrix's own messages,
  # which count in the chart, stay in its log.
  rm -f errors-diagrix-1.tex errors.aux
  "$engine" -interaction=nonstopmode -shell-escape errors.tex > "$work/terminal" 2>&1 || true
  grep -q "can't interpret line 7 of errors\.tex" "$work/terminal" || { cat "$work/terminal"; fail "the terminal lacks the document's line"; }
  if grep "can't interpret line [0-9]*$" "$work/terminal"; then fail "the terminal shows a chart's line"; fi
  # Restricted mode cannot keep diagrix's messages off the terminal: the
  # package's name both lines.
  rm -f errors-diagrix-1.tex errors.aux
  shell_escape_commands=diagrix compile errors.tex -shell-restricted
  expect_line errors.log "^\(diagrix\) +diagrix error : can't interpret line 7 of errors\.tex \(chart line 3\)$"
  echo "messages with document and file lines, on each run; the failed chart retried"
  ;;

message-lines)
  # Every line number in diagrix's messages becomes a document line: in
  # "line N:" warnings, in the context line "  N | TEXT", twice in one
  # message. The messages come from a stand-in that writes them as the
  # real diagrix words them, with a real picture.
  rm "$work/bin/diagrix"
  cat > "$work/bin/diagrix" <<EOF2
#!/bin/sh
while [ \$# -gt 0 ]; do
  case \$1 in --log=*) log=\${1#--log=} ;; -o) shift; out=\$1 ;; esac
  shift
done
printf 'Box\n' | "$diagrix" > "\$out"
printf '%s\n' "diagrix warning : line 2: 'x' is not a number from 0 to 1000000; Right only turns" \
  "diagrix error : can't interpret line 4" "  4 | Rigth 2" "  did you mean 'Right'?" \
  "diagrix warning : line 3: this Box overlaps the Box of line 1" "exit 2" > "\$log"
exit 2
EOF2
  chmod +x "$work/bin/diagrix"
  printf '%s\n' '\documentclass{article}' '\usepackage{diagrix}' '\begin{document}' 'Text.' '' \
    '\begin{diagrix}' 'Box' 'Right x' 'Box' 'Rigth 2' '\end{diagrix}' '\end{document}' > lines.tex
  compile lines.tex -shell-escape
  expect_compiled lines.log
  sed -n '/^Package diagrix Warning/,/on input line/p' lines.log > "$work/got"
  cat > "$work/expected" <<'EOF2'
Package diagrix Warning: Chart 1 has errors; drawn as far as diagrix could:
(diagrix)                diagrix warning : line 8 of lines.tex: 'x' is not a number from 0 to 1000000; Right only turns
(diagrix)                diagrix error : can't interpret line 10 of lines.tex
(diagrix)                  10 | Rigth 2
(diagrix)                  did you mean 'Right'?
(diagrix)                diagrix warning : line 9 of lines.tex: this Box overlaps the Box of line 7 of lines.tex
(diagrix)                 on input line 11.
EOF2
  diff "$work/expected" "$work/got" || fail "the messages differ as shown (< expected, > got)"
  echo "line numbers of every message form mapped to the document"
  ;;

options)
  # unit in em and bp, passed on in pt and set as \unitlength; fit passed
  # on; format=tikz without TikZ and an unknown format are errors.
  need_diagrix log
  cat > units.tex <<'EOF2'
\documentclass{article}
\usepackage{diagrix}
\begin{document}
\sbox0{\diagrixinput[unit=1.5em]{flows/retry loop.flow}}
\typeout{EM=\the\dimexpr1.5em\relax:\the\wd0}
\sbox0{\diagrixinput[unit=10bp]{flows/retry loop.flow}}
\typeout{BP=\the\dimexpr10bp\relax:\the\wd0}
\end{document}
EOF2
  compile units.tex -shell-escape
  expect_compiled units.log
  expect_clean_log units.log
  width=$(picture_size units-diagrix-1.tex | cut -d' ' -f1)
  for probe in EM:1 BP:2; do
    name=${probe%:*} n=${probe#*:}
    line=$(sed -n "s/^$name=//p" units.log)
    unit=${line%%:*} box=${line#*:}
    expect_line units.log "^runsystem\\(diagrix --unit=$unit .*units-diagrix-$n\\.log"
    awk -v w="$width" -v u="${unit%pt}" -v b="${box%pt}" 'BEGIN { d = w * u - b; exit !(d < 0.01 && d > -0.01) }' ||
      fail "$name: the chart is ${box} wide, not $width units of $unit"
  done

  if sh -c '. "$0"; need_diagrix fit' "$here/bridges/helpers.sh" >/dev/null; then
    sed -i 's/unit=1.5em\]/unit=1.5em,fit]/' units.tex
    compile units.tex -shell-escape
    expect_compiled units.log
    expect_line units.log '^runsystem\(diagrix --unit=[0-9.]+pt --fit .*units-diagrix-1\.log'
    [ "$(conversions units.log)" -eq 1 ] || fail "fit did not convert the one chart again"
    # fit=true is fit; fit=false undoes a default of \diagrixset{fit}.
    sed -i -e 's/unit=1.5em,fit\]/unit=1.5em,fit=true]/' -e 's/^\\begin{document}$/\\begin{document}\\diagrixset{fit}/' \
      -e 's/unit=10bp\]/unit=10bp,fit=false]/' units.tex
    [ "$(grep -c -F -e 'fit=true]' -e 'fit=false]' -e '\diagrixset{fit}' units.tex)" -eq 3 ] || fail "units.tex was not edited"
    compile units.tex -shell-escape
    expect_compiled units.log
    [ "$(conversions units.log)" -eq 0 ] || fail "fit=true, fit=false and \\diagrixset{fit} converted again"
  else
    echo "diagrix --fit is not there yet: fit not checked"
  fi

  printf '%s\n' '\documentclass{article}' '\usepackage{diagrix}' '\begin{document}' \
    '\begin{diagrix}[format=tikz]' 'Box' '\end{diagrix}' \
    '\begin{diagrix}[format=svg]' 'Box' '\end{diagrix}' '\end{document}' > formats.tex
  compile formats.tex -shell-escape
  expect_line formats.log '^! Package diagrix Error: format=tikz needs TikZ'
  expect_line formats.log 'See the diagrix package documentation, latex-package\.md'
  expect_line formats.log "^! LaTeX Error: Key 'diagrix/format' accepts only a fixed set of choices"
  echo "units in em and bp, fit, and the format errors"
  ;;

tikz)
  # format=tikz with the package option tikz.
  need_diagrix log tikz
  need_tex_file tikz.sty
  sed -e 's/\\usepackage{diagrix}/\\usepackage[tikz]{diagrix}/' \
      -e 's/\\begin{diagrix}\[unit=6mm\]/\\begin{diagrix}[format=tikz,unit=6mm]/' \
      -e 's/\\diagrixinput\[unit=5mm\]/\\diagrixinput[format=tikz,unit=5mm]/' charts.tex > tikz.tex
  compile tikz.tex -shell-escape
  expect_compiled tikz.log
  expect_clean_log tikz.log
  expect_line tikz-diagrix-1.tex '^\\begin\{picture\}'
  expect_line tikz-diagrix-2.tex '^\\begin\{tikzpicture\}'
  expect_line tikz-diagrix-3.tex '^\\begin\{tikzpicture\}'
  expect_text tikz.pdf Start Finish Saved
  echo "TikZ charts beside a picture"
  ;;

verbatim)
  # The body reaches the .flow file byte for byte: TeX's special
  # characters, UTF-8, a tab (a blank in XeTeX, which cannot write one), a
  # comment line and an empty line; an empty body; a last line that ends
  # at \end{diagrix}, the rest of its line typeset.
  compile verbatim.tex -no-shell-escape
  expect_compiled verbatim.log
  for n in 1 2 3; do
    expected=verbatim-$n.expected
    if [ "$engine" = xelatex ]; then
      tr '\t' ' ' < "$expected" > "$work/expected"
      expected="$work/expected"
    fi
    cmp verbatim-diagrix-$n.flow "$expected" || { od -c verbatim-diagrix-$n.flow; fail "body $n was not written as it is"; }
  done
  expect_text verbatim.pdf "Empty:" after
  echo "$engine wrote the body as it is"
  ;;

quoting)
  # A file name with a quote, $(...) and backquotes: converted in full
  # shell escape with no command run but diagrix; refused in restricted
  # mode, which cannot pass a quote.
  need_diagrix log
  name="it's \$(touch PWNED) \`touch PWNED2\`"
  printf '%s\n' '\documentclass{article}' '\usepackage{diagrix}' '\begin{document}' \
    '\begin{diagrix}' 'Box' '  quoted' '\end{diagrix}' '\end{document}' > "$name.tex"
  compile "$name.tex" -shell-escape
  expect_compiled "$name.log"
  expect_clean_log "$name.log"
  expect_text "$name.pdf" quoted
  rm -f "$name-diagrix-1.tex" "$name.aux"
  shell_escape_commands=diagrix compile "$name.tex" -shell-restricted
  expect_compiled "$name.log"
  expect_line "$name.log" 'chart 1 on input line [0-9]+: restricted shell escape cannot pass a file name with a quote'
  [ -z "$(find "$work" -name 'PWNED*')" ] || fail "a command in the file name ran"
  echo "a hostile file name is passed as one argument"
  ;;

pipe-name)
  # A job name with a |: converted in full shell escape with nothing else
  # run; in restricted mode, which refuses every command with a |, the
  # warning blames the name, not the PATH, --log or outputdir.
  need_diagrix log
  name='chart|touch PWNED'
  printf '%s\n' '\documentclass{article}' '\usepackage{diagrix}' '\begin{document}' \
    '\begin{diagrix}' 'Box' '  piped' '\end{diagrix}' '\end{document}' > "$name.tex"
  compile "$name.tex" -shell-escape
  expect_compiled "$name.log"
  expect_clean_log "$name.log"
  expect_text "$name.pdf" piped
  rm -f "$name-diagrix-1.tex" "$name.aux"
  shell_escape_commands=diagrix,kpsewhich compile "$name.tex" -shell-restricted
  expect_compiled "$name.log"
  expect_line "$name.log" 'chart 1 on input line 7: restricted shell escape refuses the file name chart\|touch PWNED-diagrix-1\.log: TeX runs no command with a \| there; rename the document or the output directory$'
  expect_no_line "$name.log" 'not on the PATH'
  expect_text "$name.pdf" "not converted yet"
  [ -z "$(find "$work" -name 'PWNED*')" ] || fail "a command in the job name ran"
  echo "a job name with a | is blamed by name in restricted mode"
  ;;

comment-end)
  # The body ends at the first \end{diagrix}, a comment's too; the safe
  # form, \end {diagrix} in the comment, keeps the chart whole.
  need_diagrix log
  chart() {
    printf '%s\n' '\documentclass{article}' '\usepackage{diagrix}' '\begin{document}' \
      '\begin{diagrix}' 'Box' '  First' "$1" 'Box' '  Second' '\end{diagrix}' '\end{document}' > comment.tex
    rm -f comment.aux comment-diagrix-*
    compile comment.tex -shell-escape
  }
  chart '% was: \end {diagrix}, then more'
  expect_compiled comment.log
  expect_clean_log comment.log
  expect_text comment.pdf First Second
  expect_line comment-diagrix-1.flow '^% was: \\end \{diagrix\}, then more$'
  chart '% was: \end{diagrix}, then more'
  [ "$status" -ne 0 ] || fail "a comment's \\end{diagrix} did not end the environment"
  expect_line comment.log '^! LaTeX Error: \\begin\{document\} ended by \\end\{diagrix\}\.'
  echo "a comment's \\end{diagrix} ends the chart; \\end {diagrix} does not"
  ;;

*)
  fail "unknown case $case_name"
  ;;
esac
