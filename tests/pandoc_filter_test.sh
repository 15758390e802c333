#!/bin/sh
# The pandoc filter with the real pandoc, the real diagrix and, for HTML, a
# real browser.
#   pandoc_filter_test.sh CASE DIAGRIX FILTER FIXTURES
# CASE is one of latex, pdf, broken, strict, arguments, other, html, epub,
# caption, caption_pdf.
set -eu
case_name=$1 diagrix=$2 filter=$3 fixtures=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/common.sh"
. "$here/bridges/helpers.sh"

need_tool pandoc

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/docs"
ln -s "$diagrix" "$work/bin/diagrix"
export PATH="$work/bin:$PATH"
cp -R "$fixtures"/. "$work/docs/"
cd "$work/docs"

# Runs pandoc with the filter on $1 to format $2 and the further options,
# reading the input as $reader (markdown unless set); the messages go to
# $work/stderr, the exit status to $status.
convert() {
  input=$1 format=$2
  shift 2
  status=0
  pandoc --lua-filter "$filter" -f "${reader:-markdown}" -t "$format" "$@" "$input" 2>"$work/stderr" || status=$?
  [ "$status" -eq 0 ] || { cat "$work/stderr"; fail "pandoc exited with $status"; }
}

# Fails unless the messages are exactly the lines of $1.
expect_messages() {
  printf '%s' "$1" | diff - "$work/stderr" || fail "the messages differ as shown (- expected, + got)"
}

# Writes each <svg>...</svg> element of file $1 to $2.N.svg; prints N.
split_svgs() {
  awk -v prefix="$2" '
    /<svg[ >]/ { n++; file = prefix "." n ".svg"; inside = 1; sub(/^.*<svg/, "<svg") }
    inside { print > file }
    /<\/svg>/ { inside = 0 }
    END { print n + 0 }' "$1"
}

case $case_name in

latex)
  # Two charts become pictures, the captioned one in a figure with its
  # label; the preamble gains pict2e; the Python block stays code.
  convert charts.md latex -s -o charts.tex
  expect_messages ""
  [ "$(count_lines charts.tex '^\\begin\{picture\}')" -eq 2 ] || fail "not two pictures"
  expect_line charts.tex '^\\setlength\{\\unitlength\}\{6mm\}%$'
  expect_line charts.tex '^\\setlength\{\\unitlength\}\{8mm\}%$'
  expect_line charts.tex '^\\caption\{A \\emph\{small\} chart\}\\label\{fig:small\}$'
  [ "$(count_lines charts.tex '^\\begin\{figure\}')" -eq 1 ] || fail "not one figure"
  expect_line charts.tex '^\\usepackage\{pict2e\}$'
  expect_line charts.tex 'untouched'
  expect_no_line charts.tex '^\\NormalTok\{(Box|Oval)\}'
  echo "two pictures, one figure, pict2e, the other block kept"
  ;;

pdf)
  # Through LaTeX to PDF: both charts and the caption on the page.
  need_tool pdflatex pdftotext
  need_tex_file pict2e.sty
  convert charts.md pdf --pdf-engine=pdflatex -o charts.pdf
  expect_messages ""
  pdftotext charts.pdf charts.txt
  for text in Start Ready? Finish "Clean up" "Figure 1: A small chart" untouched; do
    grep -q -F -e "$text" charts.txt || { cat charts.txt; fail "'$text' is not in the PDF"; }
  done
  echo "PDF through pdflatex shows both charts and the caption"
  ;;

broken)
  # Exit status 2 keeps the chart and reports; a failure keeps the code
  # block and reports diagrix's message; bad attributes never reach a
  # command; each message names the block.
  convert broken.md latex -o broken.tex
  expect_messages "diagrix block 2: diagrix error : can't interpret line 3
diagrix block 2:   3 | Rigth 2
diagrix block 2:   did you mean 'Right'?
diagrix block 3: diagrix: unit length '99999cm' is longer than TeX's largest length
diagrix block 3: Try 'diagrix --help' for more information.
diagrix block 3: the code block is kept
diagrix block 4: unit '1mm; touch PWNED' is not a length in mm, cm, in or pt
diagrix block 4: the code block is kept
diagrix block 5: unknown format 'svg' (picture, tikz)
diagrix block 5: the code block is kept
diagrix block 7: diagrix: unit length '0.00001pt' is shorter than TeX's smallest length
diagrix block 7: Try 'diagrix --help' for more information.
diagrix block 7: the code block is kept
"
  [ "$(count_lines broken.tex '^\\begin\{picture\}')" -eq 3 ] || fail "not three pictures (blocks 1, 2 and 6)"
  expect_line broken.tex '^drawn$'
  expect_no_line broken.tex 'not drawn'
  for kept in "too large" "hostile unit" "not for LaTeX" "too small"; do
    expect_line broken.tex "^\\\\NormalTok\\{  $kept\\}"
  done
  expect_line broken.tex '^\\caption\{see \\\$\(touch PWNED\) and \\texttt\{touch\\ PWNED\} \\textbackslash input\\\{/etc/passwd\\\}\}$'
  [ -z "$(find "$work" -name 'PWNED*')" ] || fail "a command in an attribute ran"
  echo "broken charts reported by block number; hostile attributes inert"
  ;;

strict)
  # -M diagrix-strict=true, a YAML diagrix-strict: true or a block's
  # strict=true: a chart whose description has errors stops pandoc with
  # exit status 1 and its messages, nothing written; strict=false lets a
  # block pass; without any, pandoc goes on (the case broken).
  printf '%s\n' '```diagrix' 'Box' '  fine' '```' '' '```{.diagrix strict=STRICT}' 'Box' '  a' '' 'Box' '```' > one.md
  strict_run() {
    status=0
    pandoc --lua-filter "$filter" -f markdown -t latex "$@" -o strict.tex 2>"$work/stderr" || status=$?
  }
  stopped="diagrix block 2: diagrix error : the description ends at the empty line 3; the 1 line after it is not drawn
diagrix block 2: the description has errors and diagrix-strict is set: pandoc stops
"
  for run in "-M diagrix-strict=true broken.md" "-M diagrix-strict=yes broken.md"; do
    rm -f strict.tex
    # shellcheck disable=SC2086
    strict_run $run
    [ "$status" -eq 1 ] || fail "$run: pandoc exited with $status, not 1"
    expect_messages "diagrix block 2: diagrix error : can't interpret line 3
diagrix block 2:   3 | Rigth 2
diagrix block 2:   did you mean 'Right'?
diagrix block 2: the description has errors and diagrix-strict is set: pandoc stops
"
    [ ! -e strict.tex ] || fail "$run: pandoc wrote its output"
  done
  sed 's/strict=STRICT/strict=true/' one.md > block.md
  strict_run block.md
  [ "$status" -eq 1 ] || fail "strict=true: pandoc exited with $status, not 1"
  expect_messages "$stopped"
  printf '%s\n' '---' 'diagrix-strict: true' '---' '' > yaml.md
  sed 's/{.diagrix strict=STRICT}/diagrix/' one.md >> yaml.md
  strict_run yaml.md
  [ "$status" -eq 1 ] || fail "YAML diagrix-strict: pandoc exited with $status, not 1"
  expect_messages "$stopped"
  sed 's/strict=STRICT/strict=false/' one.md > lenient.md
  strict_run -M diagrix-strict=true lenient.md
  [ "$status" -eq 0 ] || fail "strict=false: pandoc exited with $status"
  expect_messages "diagrix block 2: diagrix error : the description ends at the empty line 3; the 1 line after it is not drawn
"
  [ "$(count_lines strict.tex '^\\begin\{picture\}')" -eq 2 ] || fail "strict=false: not two pictures"
  echo "diagrix-strict and strict=true stop pandoc on description errors; strict=false does not"
  ;;

arguments)
  # The attributes reach diagrix as these arguments and nothing else, with
  # the description on standard input; format=tikz adds TikZ to the
  # preamble. A stand-in records the arguments and runs the real diagrix.
  rm "$work/bin/diagrix"
  cat > "$work/bin/diagrix" <<EOF2
#!/bin/sh
echo run >> "$work/arguments"
for a in "\$@"; do printf '[%s]\n' "\$a"; done >> "$work/arguments"
exec "$diagrix"
EOF2
  chmod +x "$work/bin/diagrix"
  printf '%s\n' '```{.diagrix format=tikz unit=0.5in fit=true caption="x $(touch PWNED)"}' 'Box' '```' \
    '' '```{.diagrix fit=false}' 'Box' '```' > arguments.md
  convert arguments.md latex -s -o arguments.tex
  expect_messages ""
  printf '%s\n' run '[-T]' '[tikz]' '[--unit=0.5in]' '[--fit]' run > "$work/expected"
  diff "$work/expected" "$work/arguments" || fail "the arguments differ as shown (< expected, > got)"
  expect_line arguments.tex '^\\usepackage\{tikz\}$'
  expect_line arguments.tex '^\\usepackage\{pict2e\}$'
  expect_line arguments.tex '^\\setlength\{\\unitlength\}\{0.5in\}%$'
  [ -z "$(find "$work" -name 'PWNED*')" ] || fail "a command in the caption ran"
  echo "attributes passed as plain arguments"
  ;;

other)
  # Other formats keep every block and never run diagrix.
  rm "$work/bin/diagrix"
  convert charts.md markdown -o charts.out.md
  expect_messages ""
  expect_line charts.out.md '^``` diagrix$'
  expect_line charts.out.md '^  Clean up$'
  expect_line charts.out.md 'caption="A \*small\* chart"'
  echo "Markdown output keeps the blocks"
  ;;

html)
  # Inline SVG in figures, well-formed, in the page's text colour, the
  # caption as <figcaption> and <title>; headless Chromium shows both charts.
  need_diagrix svg
  need_tool xmllint chromium
  convert charts.md html5 -s -o charts.html
  expect_messages ""
  [ "$(count_lines charts.html '<figure class="diagrix"')" -eq 2 ] || fail "not two figures"
  expect_line charts.html '<figure class="diagrix" id="fig:small" style="text-align: center">'
  expect_line charts.html '<figcaption style="margin-top: 0.4em">A <em>small</em> chart</figcaption>'
  expect_no_line charts.html '<\?xml'
  [ "$(split_svgs charts.html "$work/svg")" -eq 2 ] || fail "not two inline SVGs"
  xmllint --noout "$work/svg.1.svg" "$work/svg.2.svg"
  expect_line "$work/svg.1.svg" '^<title id="diagrix-[0-9a-f]{16}-title">A small chart</title>$'
  expect_line "$work/svg.1.svg" '^<svg .* stroke="currentColor"'
  expect_no_line "$work/svg.1.svg" '@media'

  # Each chart's box and drawing, measured by the browser after layout.
  sed 's|</body>|<script>\
window.addEventListener("load", function () {\
  var figures = document.querySelectorAll("figure.diagrix"), seen = [];\
  figures.forEach(function (figure) {\
    var svg = figure.querySelector("svg"), box = svg.getBoundingClientRect(), ink = svg.getBBox();\
    var style = getComputedStyle(svg), shown = box.width > 20 \&\& box.height > 20 \&\&\
      ink.width > 0 \&\& ink.height > 0 \&\& style.visibility === "visible" \&\& style.display !== "none";\
    seen.push((shown ? "shown " : "hidden ") + Math.round(box.width) + "x" + Math.round(box.height));\
  });\
  var result = document.createElement("pre");\
  result.id = "diagrix-check";\
  result.textContent = "figures " + figures.length + ": " + seen.join(", ");\
  document.body.appendChild(result);\
});\
</script></body>|' charts.html > measured.html
  # shellcheck disable=SC2046
  chromium $(chromium_flags "$work/profile") --virtual-time-budget=5000 \
    --dump-dom "file://$work/docs/measured.html" > dom.html 2>"$work/chromium.log" ||
    { cat "$work/chromium.log"; fail "chromium failed"; }
  result=$(sed -n 's|.*<pre id="diagrix-check">\(.*\)</pre>.*|\1|p' dom.html)
  echo "chromium: $result"
  case $result in
    "figures 2: shown "*", shown "*) ;;
    *) fail "both charts are not shown" ;;
  esac
  echo "two inline SVGs, well-formed and shown by chromium"
  ;;

epub)
  # EPUB: every XHTML file, inline SVG included, is well-formed XML.
  need_diagrix svg
  need_tool xmllint unzip
  convert charts.md epub3 -o charts.epub
  expect_messages ""
  mkdir book
  unzip -q charts.epub -d book
  found=0
  for page in book/EPUB/text/*.xhtml; do
    xmllint --noout "$page"
    if grep -q '<svg' "$page"; then found=$((found + $(grep -c '<figure class="diagrix"' "$page"))); fi
  done
  [ "$found" -eq 2 ] || fail "not two charts in the book"
  echo "EPUB with two inline SVGs, well-formed"
  ;;

caption)
  # A caption gets no more than its document: with dollar math and raw TeX
  # off, neither reaches LaTeX from a caption; links that run code and
  # images from elsewhere keep only their text; a reader that Markdown
  # cannot follow leaves the caption plain text.
  echo SECRETWORD > secret.txt
  reader=markdown-tex_math_dollars-raw_tex convert caption.md latex -o caption.tex
  expect_messages ""
  expect_line caption.tex '^\\caption\{\\emph\{Read\} \\\$\\textbackslash input\\\{secret\.txt\\\}\\textbackslash immediate\\textbackslash write18\\\{touch PWNED\\\}\\\$ run beacon far \\href\{https://example\.org/\}\{home\} \\textbackslash input\\\{secret\.txt\\\}\}$'
  reader=markdown-tex_math_dollars-raw_tex convert caption.md html5 -o caption.html
  expect_messages ""
  expect_line caption.html '<figcaption[^>]*><em>Read</em> \$\\input\{secret\.txt\}.*\$ run beacon far <a href="https://example\.org/">home</a> \\input\{secret\.txt\}</figcaption>'
  expect_no_line caption.html 'javascript:|127\.0\.0\.1'
  convert caption.md latex -o allowed.tex
  expect_line allowed.tex '^\\caption\{\\emph\{Read\} \\\(\\input\{secret\.txt\}.*\\\) run beacon far \\href'
  reader=commonmark_x convert caption.md latex -o plain.tex
  expect_line plain.tex '^\\caption\{\*Read\* \\\$\\textbackslash input.*\{\[\}run\{\]\}\(javascript:alert\(3\)\)'
  echo "captions read with the document's extensions, without raw code, links or remote images"
  ;;

caption_pdf)
  # The same caption through pdflatex with shell escape on: the file is not
  # read and the command does not run.
  need_tool pdflatex pdftotext
  need_tex_file pict2e.sty
  echo SECRETWORD > secret.txt
  reader=markdown-tex_math_dollars-raw_tex convert caption.md pdf --pdf-engine=pdflatex \
    --pdf-engine-opt=-shell-escape -o caption.pdf
  pdftotext caption.pdf caption.txt
  grep -q -F 'Figure 1: Read' caption.txt || { cat caption.txt; fail "the caption is not in the PDF"; }
  expect_no_line caption.txt SECRETWORD
  [ -z "$(find "$work" -name 'PWNED*')" ] || fail "a command in the caption ran"
  echo "through pdflatex -shell-escape: nothing read, nothing run"
  ;;

*)
  fail "unknown case $case_name"
  ;;
esac
