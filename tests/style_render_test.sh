#!/bin/sh
# Renders a chart drawn in styles four ways - its picture (pict2e and
# xcolor) and TikZ chart by pdflatex, its SVG by rsvg-convert and by
# headless Chromium - and checks each render's colour at every styled
# element's place (diagrix_colour_probe). Then the document restyles the
# TikZ chart through \tikzset and a page restyles the inlined SVG through
# CSS, and the restyled colours are checked; and the same probes on the
# chart without its Style lines must fail, so the check notices.
# Exits 77 (skipped) when a tool is missing, unless CI is true.
#   style_render_test.sh DIAGRIX COLOUR_PROBE CHART.flow PROBES [KEEP_DIR]
# With KEEP_DIR the renders are copied there, to be looked at.
set -eu
diagrix=$1 probe=$2 flow=$3 probes=$4 keep=${5:-}

. "$(dirname "$0")/lib/common.sh"
need_tool pdflatex pdftoppm pngtopnm rsvg-convert chromium
make_work_dir

unit=22.7622 dpi=200 margin=2.5
"$diagrix" "$flow" -o "$work/picture.tex"
"$diagrix" -T tikz "$flow" -o "$work/chart.tex"
"$diagrix" -T svg "$flow" -o "$work/chart.svg"
grep -v '^Style' "$flow" >"$work/unstyled.flow"
"$diagrix" "$work/unstyled.flow" -o "$work/unstyled.tex"

read -r chart_w chart_h <<EOF2
$(picture_size "$work/picture.tex")
EOF2
origin=$(sed -n '1s/^\\begin{picture}([^)]*)(\([^,]*\),\([^)]*\)).*/\1 \2/p' "$work/picture.tex")
read -r min_x min_y <<EOF2
$origin
EOF2

# page NAME PACKAGES CHART [PREAMBLE]: compiles CHART on a page of the
# picture's size and the SVG's margin, and writes $work/NAME.ppm.
page() {
  write_chart_page "$work/page_$1.tex" "$unit" "$chart_w" "$chart_h" "$margin" "$2" "$3" "${4:-}"
  run_pdflatex "$work" "page_$1.tex" || { cat "$work/page_$1.log"; exit 1; }
  pdftoppm -png -r "$dpi" -singlefile "$work/page_$1.pdf" "$work/$1"
  pngtopnm -mix -background=white "$work/$1.png" 2>/dev/null >"$work/$1.ppm"
}

# Pixel size of the SVG at the resolution.
size=$(sed -n '3s/.* width="\([0-9.]*\)mm" height="\([0-9.]*\)mm".*/\1 \2/p' "$work/chart.svg" |
  awk -v d="$dpi" '{ printf "%d %d", $1 / 25.4 * d + 0.5, $2 / 25.4 * d + 0.5 }')
read -r svg_w svg_h <<EOF2
$size
EOF2

# shot NAME HTML: a Chromium screenshot of the page, as $work/NAME.ppm.
shot() {
  printf '%s\n' "$2" >"$work/$1.html"
  rm -rf "$work/profile"
  # shellcheck disable=SC2046
  timeout 120 chromium $(chromium_flags "$work/profile") --hide-scrollbars \
    --force-device-scale-factor=1 --window-size="$svg_w,$svg_h" --screenshot="$work/$1.png" \
    "file://$work/$1.html" >"$work/chromium.log" 2>&1 || { cat "$work/chromium.log"; exit 1; }
  pngtopnm -mix -background=white "$work/$1.png" 2>/dev/null >"$work/$1.ppm"
}
html_head="<!DOCTYPE html><html><head><style>html, body { margin: 0; background: #fff }
img, svg { display: block; width: ${svg_w}px; height: ${svg_h}px }"

page picture pict2e,xcolor picture
page tikz tikz chart
page unstyled pict2e unstyled
page tikz_restyled tikz chart '\tikzset{diagrix/error/.style={draw=green}}'
rsvg-convert -d "$dpi" -p "$dpi" --background-color=white "$work/chart.svg" -o "$work/rsvg.png"
pngtopnm -mix -background=white "$work/rsvg.png" 2>/dev/null >"$work/rsvg.ppm"
shot chromium "$html_head</style></head><body><img src=\"chart.svg\" alt=\"\"></body></html>"
shot chromium_restyled "$html_head
svg[class|=diagrix] path.s-error { stroke: #00ff00 }</style></head><body>
$(sed 1,2d "$work/chart.svg")</body></html>"

# probes_of CASE: the probes of CASE with their places in pixels.
probes_of() {
  awk -v c="$1" -v x0="$min_x" -v y1="$(awk -v y="$min_y" -v h="$chart_h" 'BEGIN { print y + h }')" \
    -v m="$margin" -v s="$(awk -v u="$unit" -v d="$dpi" 'BEGIN { print u * d / 72.27 }')" '
    $1 == c { printf "%s %.2f %.2f %s %s %s\n", $2, ($3 - x0 + m) * s, (y1 + m - $4) * s, $5, $6, $7 }' \
    "$probes"
}

status=0
# check RENDER CASE: the render's colours at the places of CASE.
check() {
  echo "$1:"
  probes_of "$2" | "$probe" "$work/$1.ppm" || status=1
}
check picture styled
check tikz styled
check rsvg styled
check chromium styled
check tikz_restyled restyled
check chromium_restyled restyled
echo "unstyled picture (must fail):"
if probes_of styled | "$probe" "$work/unstyled.ppm"; then
  echo "the probes do not notice a chart without styles"
  status=1
fi
if [ -n "$keep" ]; then
  for render in picture tikz rsvg chromium tikz_restyled chromium_restyled unstyled; do
    cp "$work/$render.png" "$keep/$render.png"
  done
fi
exit "$status"
