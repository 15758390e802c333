#!/bin/sh
# The documentation tools with their real builds: the Python package's unit
# tests, Sphinx (HTML, then LaTeX and pdflatex), MkDocs with the Material
# theme (light and dark palette) and the Quarto extension's filter through
# plain pandoc, each on the real diagrix, in a virtual environment made from
# Debian's packages (no package index is used).
#   doc_tools_test.sh CASE DIAGRIX SOURCE_DIR
# CASE is one of python, sphinx-html, sphinx-mistakes, sphinx-latex, mkdocs, quarto-filter,
# quarto. With DOC_TOOLS_KEEP=DIR the screenshots and page renders are
# copied to DIR, to be looked at.
set -eu
case_name=$1 diagrix=$2 source_dir=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/common.sh"
. "$here/bridges/helpers.sh"
fixtures=$here/doc_tools

make_work_dir
mkdir "$work/bin"
# A stand-in diagrix that records each conversion, then runs the real one.
cat >"$work/bin/diagrix" <<EOF2
#!/bin/sh
[ "\$1" = --help ] || echo "\$*" >>"$work/runs"
exec "$diagrix" "\$@"
EOF2
chmod +x "$work/bin/diagrix"
export PATH="$work/bin:$PATH"
: >"$work/runs"

# Debian's Python, whose packages the virtual environment sees (a Python of
# another installation on the PATH would not see them).
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3 || true)
[ -n "$python" ] || missing python3

# Fails unless every Python module named can be imported.
need_module() {
  for module in "$@"; do
    "$python" -c "import $module" 2>/dev/null || missing "the Python module $module"
  done
}

# Makes $work/venv with the package installed from a copy of python/
# (pip builds in the tree it installs from), without a package index.
make_venv() {
  need_module venv ensurepip setuptools
  "$python" -m venv --system-site-packages "$work/venv" >/dev/null
  cp -R "$source_dir/python" "$work/package"
  "$work/venv/bin/python" -m pip install -q --no-index --no-build-isolation --no-deps "$work/package" \
    >"$work/pip.log" 2>&1 || { cat "$work/pip.log"; fail "pip could not install the package"; }
  py=$work/venv/bin/python
}

# Number of conversions the stand-in saw.
runs() {
  wc -l <"$work/runs" | tr -d ' '
}

# Writes each <figure class="diagrix...">...</figure> of page $1 to
# $2.N.xml; prints N.
split_figures() {
  awk -v prefix="$2" '
    /<figure class="diagrix/ { n++; file = prefix "." n ".xml"; inside = 1; sub(/^.*<figure/, "<figure") }
    inside { print > file }
    /<\/figure>/ { inside = 0 }
    END { print n + 0 }' "$1"
}

# Checks that every chart figure of page $1 is well-formed XML, with one
# SVG each and none left with its XML declaration; $2 is how many there are.
check_figures() {
  [ "$(split_figures "$1" "$work/figure")" -eq "$2" ] || fail "not $2 chart figures in $1"
  i=1
  while [ "$i" -le "$2" ]; do
    xmllint --noout "$work/figure.$i.xml" || fail "figure $i of $1 is not well-formed"
    [ "$(grep -c '<svg ' "$work/figure.$i.xml")" -eq 1 ] || fail "figure $i holds no SVG"
    i=$((i + 1))
  done
  expect_no_line "$1" '<\?xml'
}

# Appends to page $1 a script that, once the page is loaded, runs the
# JavaScript statement $3 (such as a click on a palette toggle), then
# writes into the DOM the body's colour scheme and, for each chart, whether
# it is shown, the colour of its first line and the colour of the text
# around it; the page goes to $2.
measuring_page() {
  sed "s|</body>|<script>\\
window.addEventListener(\"load\", function () {\\
  $3;\\
  setTimeout(function () {\\
    var seen = [];\\
    document.querySelectorAll(\"figure.diagrix svg\").forEach(function (svg) {\\
      var box = svg.getBoundingClientRect(), ink = svg.getBBox();\\
      var line = getComputedStyle(svg.querySelector(\"path\")).stroke;\\
      var text = getComputedStyle(svg.parentNode).color;\\
      seen.push((box.width > 20 \\&\\& ink.width > 0 ? \"shown \" : \"hidden \") + line + \" on \" + text);\\
    });\\
    var out = document.createElement(\"pre\");\\
    out.id = \"diagrix-check\";\\
    out.setAttribute(\"data-scheme\", document.body.getAttribute(\"data-md-color-scheme\") \\|\\| \"none\");\\
    out.textContent = seen.join(\"; \");\\
    document.body.appendChild(out);\\
  }, 500);\\
});\\
</script></body>|" "$1" >"$2"
}

# Prints what the measuring script of page $1 found.
measure() {
  # shellcheck disable=SC2046
  chromium $(chromium_flags "$work/profile") --virtual-time-budget=5000 \
    --dump-dom "file://$1" >"$work/dom.html" 2>"$work/chromium.log" ||
    { cat "$work/chromium.log"; fail "chromium failed on $1"; }
  sed -n 's|.*<pre id="diagrix-check" data-scheme="\([^"]*\)">\(.*\)</pre>.*|\1: \2|p' "$work/dom.html"
}

# Fails unless every one of the $2 charts in result $1 is shown with its
# lines in the colour of the text around it.
expect_page_colours() {
  echo "chromium: $1"
  [ "$(echo "$1" | tr ';' '\n' | grep -c 'shown')" -eq "$2" ] || fail "not $2 charts shown"
  echo "${1#*: }" | tr ';' '\n' | awk '{ sub(/^ /, "") } /^shown / { sub(/^shown /, ""); split($0, p, " on "); if (p[1] != p[2]) bad = 1 }
    END { exit bad }' || fail "a chart's lines are not in the text colour"
}

# Screenshot of page $1 into $2, copied to $DOC_TOOLS_KEEP when set.
screenshot() {
  # shellcheck disable=SC2046
  chromium $(chromium_flags "$work/shot-profile") --force-device-scale-factor=1 --window-size=1000,2200 \
    --virtual-time-budget=5000 --screenshot="$2" "file://$1" >/dev/null 2>"$work/chromium.log" ||
    { cat "$work/chromium.log"; fail "no screenshot of $1"; }
  [ -s "$2" ] || fail "the screenshot $2 is empty"
  if [ -n "${DOC_TOOLS_KEEP:-}" ]; then mkdir -p "$DOC_TOOLS_KEEP" && cp "$2" "$DOC_TOOLS_KEEP/"; fi
}

# Fails unless the math chart was converted with --svg-color=current and
# its title, where this diagrix has the two options.
expect_svg_options() {
  if "$diagrix" --help | grep -q -e '--svg-color'; then
    grep -q -x -e '-T svg --svg-color=current --title=A sum and a square root' "$work/runs" ||
      { cat "$work/runs"; fail "the math chart was not converted with --svg-color=current and its title"; }
  fi
}

error_line=$(grep -n '^   Rigth 2$' "$fixtures/sphinx/index.rst" | cut -d: -f1)

case $case_name in

python)
  # The package's own tests, on Debian's Python-Markdown and pymdownx.
  need_module markdown pymdownx
  PYTHONDONTWRITEBYTECODE=1 DIAGRIX=$diagrix PYTHONPATH="$source_dir/python/src:$source_dir/python/tests" \
    "$python" -m unittest discover -s "$source_dir/python/tests" -v 2>&1 | tail -n 40 >"$work/unittest.log" ||
    { cat "$work/unittest.log"; fail "unit tests failed"; }
  cat "$work/unittest.log"
  grep -q '^OK' "$work/unittest.log" || fail "unit tests did not pass"
  expect_no_line "$work/unittest.log" 'skipped'
  ;;

sphinx-html)
  need_module sphinx
  need_tool xmllint chromium
  make_venv
  cp -R "$fixtures/sphinx" "$work/src"
  # The error chart's warning names the document's line; the build goes on.
  "$py" -m sphinx -q -b html -d "$work/doctrees" "$work/src" "$work/html" 2>"$work/warnings" ||
    { cat "$work/warnings"; fail "sphinx-build failed"; }
  printf '%s\n' "$work/src/index.rst:$error_line: WARNING: diagrix error : can't interpret line $error_line" \
    "  $error_line | Rigth 2" "  did you mean 'Right'?" >"$work/expected"
  diff "$work/expected" "$work/warnings" || fail "the warnings differ as shown (< expected, > got)"
  [ "$(runs)" -eq 3 ] || fail "not three conversions but $(runs)"
  expect_svg_options
  page=$work/html/index.html
  check_figures "$page" 3
  expect_line "$page" '<figure class="diagrix align-default" id="fig-order">'
  expect_line "$page" '<span class="caption-text">Handling an <em>order</em></span>'
  expect_line "$page" '<title( id="[^"]*")?>A sum and a square root</title>'
  expect_line "$page" 'href="#fig-order"><span class="std std-numref">Fig. 1</span>'
  # The whole page as HTML: nothing but the HTML5 tags xmllint's HTML 4
  # parser does not know.
  xmllint --html --noout "$page" 2>&1 | grep 'parser error' | grep -v 'Tag [a-z]* invalid' && fail "xmllint finds the page broken"
  # Shown in the page's colours: on Sphinx's light page and on the same page
  # made dark.
  measuring_page "$page" "$work/html/light.html" ""
  expect_page_colours "$(measure "$work/html/light.html")" 3
  sed 's|</head>|<style>body, div.body { color: #e0e0e0 !important; background: #202124 !important }</style></head>|' \
    "$page" >"$work/html/dark-page.html"
  measuring_page "$work/html/dark-page.html" "$work/html/dark.html" ""
  result=$(measure "$work/html/dark.html")
  expect_page_colours "$result" 3
  case $result in *"rgb(224, 224, 224) on rgb(224, 224, 224)"*) ;; *) fail "the charts do not follow the dark page" ;; esac
  screenshot "$page" "$work/sphinx-light.png"
  screenshot "$work/html/dark-page.html" "$work/sphinx-dark.png"
  # A second build into a new directory converts nothing: the cache.
  "$py" -m sphinx -q -b html -d "$work/doctrees2" -D "diagrix_cache_dir=$work/doctrees/diagrix-cache" \
    "$work/src" "$work/html2" 2>"$work/warnings2" || fail "the second build failed"
  diff "$work/expected" "$work/warnings2" || fail "the second build's warnings differ"
  [ "$(runs)" -eq 3 ] || fail "the second build converted $(($(runs) - 3)) charts"
  cmp "$page" "$work/html2/index.html" || fail "the second build wrote another page"
  # -W turns the description error into a failed build.
  status=0
  "$py" -m sphinx -q -W -b html -d "$work/doctrees3" "$work/src" "$work/html3" 2>"$work/warnings3" || status=$?
  [ "$status" -ne 0 ] || fail "sphinx-build -W passed a description error"
  grep -q "index.rst:$error_line:diagrix error" "$work/warnings3" || { cat "$work/warnings3"; fail "-W did not name the line"; }
  # diagrix missing: an error at each chart and exit status 1.
  status=0
  "$py" -m sphinx -q -b html -d "$work/doctrees4" -D diagrix_executable="$work/no-diagrix" \
    "$work/src" "$work/html4" 2>"$work/errors" || status=$?
  [ "$status" -eq 1 ] || { cat "$work/errors"; fail "a missing diagrix gave exit status $status, not 1"; }
  [ "$(grep -c 'ERROR: diagrix failed: the diagrix executable .* is not an executable file' "$work/errors")" -eq 3 ] ||
    { cat "$work/errors"; fail "not three errors"; }
  grep -q "order.flow:1: ERROR" "$work/errors" || fail "the file chart's error names no file"
  # A unit diagrix would refuse stops the build before anything is read.
  status=0
  "$py" -m sphinx -q -b html -d "$work/doctrees5" -D diagrix_unit=3em "$work/src" "$work/html5" 2>"$work/config" || status=$?
  [ "$status" -eq 2 ] || fail "a bad diagrix_unit gave exit status $status"
  grep -q "diagrix: unit '3em' is not a length in mm, cm, in or pt" "$work/config" || { cat "$work/config"; fail "no message on the unit"; }
  echo "three inline charts in the page's colours, light and dark; warning at line $error_line; cached; -W fails; a missing diagrix fails"
  ;;

sphinx-mistakes)
  # Each misuse of the directive is an error at its line, and the rest of
  # the page is built.
  need_module sphinx
  make_venv
  mkdir "$work/src"
  cp "$fixtures/sphinx/order.flow" "$work/src/"
  printf '%s\n' 'extensions = ["diagrix.sphinx"]' >"$work/src/conf.py"
  cat >"$work/src/index.rst" <<'EOF2'
Mistakes
========

.. diagrix:: order.flow

   Box

.. diagrix::

.. diagrix:: missing.flow

.. diagrix::
   :unit: 3em

   Box

.. diagrix::
   :format: svg

   Box

.. diagrix::
   :fit:
   :unit: 8mm

   Box 1 1
     A text much too long for its box

After the charts.
EOF2
  "$py" -m sphinx -q -b html "$work/src" "$work/html" 2>"$work/warnings" || { cat "$work/warnings"; fail "sphinx-build failed"; }
  doc=$work/src/index.rst
  printf '%s\n' \
    "$doc:4: ERROR: diagrix: give the description as content or as a file, not both" \
    "$doc:8: ERROR: diagrix: no description (give it as content or as a file)" \
    "$doc:10: ERROR: diagrix: can't read $work/src/missing.flow: No such file or directory" \
    "$doc:12: ERROR: Error in \"diagrix\" directive:" \
    "$doc:17: ERROR: Error in \"diagrix\" directive:" >"$work/expected"
  grep 'ERROR' "$work/warnings" | diff "$work/expected" - || fail "the errors differ as shown (< expected, > got)"
  grep -q "unit '3em' is not a length in mm, cm, in or pt" "$work/warnings" || fail "no word on the unit"
  grep -q "unknown format 'svg' (picture, tikz)" "$work/warnings" || fail "no word on the format"
  # --fit grows the box: no warning about its text (which --unit alone
  # gives).
  if grep -q 'the text needs' "$work/warnings"; then cat "$work/warnings"; fail ":fit: did not reach diagrix"; fi
  [ "$(runs)" -eq 1 ] || fail "not one conversion but $(runs)"
  grep -q -x -e '-T svg --unit=8mm --fit.*' "$work/runs" || { cat "$work/runs"; fail "--fit was not passed"; }
  expect_line "$work/html/index.html" 'After the charts.'
  echo "each misuse an error at its line; :fit: passed on"
  ;;

sphinx-latex)
  need_module sphinx
  need_tool pdflatex pdftotext pdftoppm
  need_tex_file pict2e.sty tikz.sty lmodern.sty
  make_venv
  cp -R "$fixtures/sphinx" "$work/src"
  "$py" -m sphinx -q -b latex "$work/src" "$work/latex" 2>"$work/warnings" || { cat "$work/warnings"; fail "sphinx-build failed"; }
  grep -q "index.rst:$error_line: WARNING: diagrix error : can't interpret line $error_line" "$work/warnings" ||
    { cat "$work/warnings"; fail "no warning at line $error_line"; }
  tex=$work/latex/charts.tex
  [ "$(count_lines "$tex" '^\\input\{diagrix-[0-9a-f]{16}\}\}$')" -eq 3 ] || fail "not three charts input"
  expect_line "$tex" '^\{\\setlength\{\\unitlength\}\{6mm\}%$'
  expect_line "$tex" '^\\usepackage\{pict2e\}$'
  # TikZ unless the chart asks for the picture.
  [ "$(grep -l '^\\begin{tikzpicture}' "$work"/latex/diagrix-*.tex | wc -l)" -eq 2 ] || fail "not two TikZ charts"
  [ "$(grep -l '^\\begin{picture}' "$work"/latex/diagrix-*.tex | wc -l)" -eq 1 ] || fail "not one picture chart"
  for pass in 1 2; do
    run_pdflatex "$work/latex" charts.tex || { grep -A5 '^!' "$work/latex/charts.log"; fail "pdflatex failed (pass $pass)"; }
  done
  expect_no_line "$work/latex/charts.log" '^!|Overfull|Missing character|LaTeX Warning: Reference'
  pdftotext "$work/latex/charts.pdf" "$work/charts.txt"
  for text in "Fig. 1: Handling an order" "Fig. 2: Summing the items" "Fig. 3: Broken" Reorder "In stock?" "Sum the" Start Ship; do
    grep -q -F -e "$text" "$work/charts.txt" || { cat "$work/charts.txt"; fail "'$text' is not in the PDF"; }
  done
  pdftoppm -r 80 -png "$work/latex/charts.pdf" "$work/sphinx-pdf"
  if [ -n "${DOC_TOOLS_KEEP:-}" ]; then mkdir -p "$DOC_TOOLS_KEEP" && cp "$work"/sphinx-pdf*.png "$DOC_TOOLS_KEEP/"; fi
  echo "LaTeX with a picture and two TikZ charts, compiled by pdflatex"
  ;;

mkdocs)
  # (Debian's Material theme is found once mkdocs is imported.)
  need_module mkdocs "mkdocs, material" pymdownx
  need_tool xmllint chromium
  make_venv
  cp -R "$fixtures/mkdocs" "$work/site-src"
  cd "$work/site-src"
  # The plugin names the page and its line (after the front matter).
  mkdocs_error_line=$(grep -n '^Rigth 2$' docs/index.md | cut -d: -f1)
  "$py" -m mkdocs build -d "$work/site" 2>"$work/warnings" || { cat "$work/warnings"; fail "mkdocs build failed"; }
  sed 's/\x1b\[[0-9;]*m//g' "$work/warnings" | grep -v '^INFO' >"$work/warnings.txt" || true
  printf '%s\n' "WARNING  -  index.md:$mkdocs_error_line: diagrix error : can't interpret line $mkdocs_error_line" \
    "  $mkdocs_error_line | Rigth 2" "  did you mean 'Right'?" >"$work/expected"
  diff "$work/expected" "$work/warnings.txt" || fail "the warnings differ as shown (< expected, > got)"
  [ "$(runs)" -eq 3 ] || fail "not three conversions but $(runs)"
  expect_svg_options
  page=$work/site/index.html
  check_figures "$page" 3
  expect_line "$page" '<figure class="diagrix" id="fig-order">'
  expect_line "$page" '<figcaption>Handling an <em>order</em></figcaption>'
  expect_line "$page" '<title( id="[^"]*")?>A sum and a square root</title>'
  # The chart inside the note went through superfences.
  awk '/class="admonition note"/,/<\/figure>/' "$page" | grep -q '<svg ' || fail "the chart in the note is not drawn"
  # Material's light palette, then the dark one after a click on the
  # palette toggle, as a reader switches it.
  measuring_page "$page" "$work/site/light.html" ""
  light=$(measure "$work/site/light.html")
  case $light in "default: "*) ;; *) fail "the page does not open in the light palette: $light" ;; esac
  expect_page_colours "$light" 3
  measuring_page "$page" "$work/site/dark.html" 'document.querySelector("label[for=__palette_2]").click()'
  dark=$(measure "$work/site/dark.html")
  case $dark in "slate: "*) ;; *) fail "the toggle did not switch to the dark palette: $dark" ;; esac
  expect_page_colours "$dark" 3
  [ "$light" != "$dark" ] || fail "the charts look the same in both palettes"
  sed 's|</body>|<script>window.addEventListener("load", function () { document.querySelector("label[for=__palette_2]").click() })</script></body>|' \
    "$page" >"$work/site/dark-shot.html"
  screenshot "$page" "$work/mkdocs-light.png"
  screenshot "$work/site/dark-shot.html" "$work/mkdocs-dark.png"
  # A second build converts nothing: the cache beside mkdocs.yml.
  [ -d .cache/diagrix ] || fail "no cache beside mkdocs.yml"
  "$py" -m mkdocs build -d "$work/site2" 2>"$work/warnings2" || fail "the second build failed"
  [ "$(runs)" -eq 3 ] || fail "the second build converted $(($(runs) - 3)) charts"
  grep -q "index.md:$mkdocs_error_line: diagrix error" "$work/warnings2" || fail "the second build forgot the warning"
  # --strict stops on the description error.
  status=0
  "$py" -m mkdocs build -q --strict -d "$work/site3" 2>"$work/warnings3" || status=$?
  [ "$status" -ne 0 ] || fail "mkdocs build --strict passed a description error"
  # The installed package names its Markdown extension "diagrix" too.
  "$py" -c 'import markdown; print(markdown.markdown("```diagrix\nBox\n```\n", extensions=["diagrix"]))' \
    >"$work/entry.html" || fail "Python-Markdown does not find the extension diagrix"
  expect_line "$work/entry.html" '^<figure class="diagrix">$'
  # A missing diagrix: an error for each chart and a failed build.
  sed 's|^  - diagrix$|  - diagrix:\n      executable: /nonexistent/diagrix|' mkdocs.yml >missing.yml
  status=0
  "$py" -m mkdocs build -q -f missing.yml -d "$work/site4" 2>"$work/errors" || status=$?
  [ "$status" -eq 1 ] || { cat "$work/errors"; fail "a missing diagrix gave exit status $status, not 1"; }
  [ "$(grep -c 'index.md:[0-9]*: diagrix failed: the diagrix executable /nonexistent/diagrix is not an executable file' "$work/errors")" -eq 3 ] ||
    { cat "$work/errors"; fail "not three errors"; }
  echo "three inline charts following Material's light and dark palettes; warning at line $mkdocs_error_line; cached; --strict fails; a missing diagrix fails"
  ;;

quarto-filter)
  # The extension's filter is the pandoc filter; run by plain pandoc with
  # Quarto's figures asked for, a captioned fig- chart becomes the Div
  # Quarto's cross-references take (the chart, then the caption).
  need_tool pandoc xmllint
  extension=$source_dir/_extensions/diagrix
  cmp "$extension/diagrix.lua" "$source_dir/pandoc/diagrix.lua" ||
    fail "the extension's filter is not the pandoc filter: cp pandoc/diagrix.lua _extensions/diagrix/diagrix.lua"
  expect_line "$extension/_extension.yml" '^    - diagrix\.lua$'
  cp "$fixtures/quarto/charts.qmd" "$work/charts.qmd"
  cd "$work"
  pandoc --lua-filter "$extension/diagrix.lua" -M diagrix-quarto=true -f markdown -t html5 charts.qmd -o charts.html 2>"$work/stderr"
  pandoc --lua-filter "$extension/diagrix.lua" -M diagrix-quarto=true -f markdown -t latex charts.qmd -o charts.tex 2>>"$work/stderr"
  printf '%s\n' "diagrix block 3: diagrix error : can't interpret line 3" "diagrix block 3:   3 | Rigth 2" \
    "diagrix block 3:   did you mean 'Right'?" "diagrix block 3: diagrix error : can't interpret line 3" \
    "diagrix block 3:   3 | Rigth 2" "diagrix block 3:   did you mean 'Right'?" >"$work/expected"
  diff "$work/expected" "$work/stderr" || fail "the messages differ as shown (< expected, > got)"
  expect_line charts.html '^<div id="fig-order">$'
  expect_line charts.html '^<div id="fig-math">$'
  # In the Div: the SVG, then the caption as its last paragraph.
  awk '/^<div id="fig-order">$/ { inside = 1 } inside && /^<svg / { svg = NR } inside && /^<p>/ { p = NR }
    inside && /^<\/div>$/ { exit !(svg && p > svg) }' charts.html || fail "the Div is not the SVG followed by its caption"
  expect_line charts.html '^<p>Handling an <em>order</em></p>$'
  [ "$(count_lines charts.html '<figcaption[ >]')" -eq 1 ] || fail "a Quarto figure has a <figcaption> of its own"
  awk '/^<div id="fig-/ { n++; inside = 1; next } inside && /^<p>/ { inside = 0 } inside { print > ("div." n ".xml") }' charts.html
  for div in div.1.xml div.2.xml; do
    xmllint --noout "$div" || fail "the chart in $div is not well-formed"
  done
  expect_line charts.tex '^\\hypertarget\{fig-order\}\{\}$'
  [ "$(count_lines charts.tex '^\\begin\{tikzpicture\}')" -eq 3 ] || fail "not three TikZ charts"
  expect_line charts.tex '^Handling an \\emph\{order\}$'
  # The chart without a fig- identifier stays the filter's own figure.
  expect_line charts.tex '^\\caption\{Broken\}$'
  # format=picture asks for the picture; plain pandoc without the metadata
  # keeps its own figures.
  printf '%s\n' '```{.diagrix #fig-p caption="P" format=picture}' Box '```' >picture.md
  pandoc --lua-filter "$extension/diagrix.lua" -M diagrix-quarto=true -t latex picture.md -o picture.tex
  expect_line picture.tex '^\\begin\{picture\}'
  expect_no_line picture.tex '^\\begin\{figure\}'
  pandoc --lua-filter "$extension/diagrix.lua" -t latex picture.md -o plain.tex
  expect_line plain.tex '^\\caption\{P\}\\label\{fig-p\}$'
  echo "Quarto figure Divs with the chart and its caption; TikZ for LaTeX"
  ;;

quarto)
  # The real Quarto build, where Quarto is installed (Debian has no
  # package): HTML with the cross-reference resolved.
  if ! command -v quarto >/dev/null 2>&1; then
    echo "quarto is not installed (no Debian package): skipped"; exit 77
  fi
  cp -R "$fixtures/quarto" "$work/project"
  cp -R "$source_dir/_extensions" "$work/project/"
  cd "$work/project"
  quarto render charts.qmd --to html >"$work/quarto.log" 2>&1 || { cat "$work/quarto.log"; fail "quarto render failed"; }
  grep -q 'href="#fig-order"' charts.html || fail "@fig-order is not resolved"
  echo "quarto renders the charts with their cross-references"
  ;;

*)
  fail "unknown case $case_name"
  ;;
esac
