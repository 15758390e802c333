#!/bin/sh
# Draws one chart as a LaTeX picture (compiled with pict2e) and as SVG at
# the same scale, text included, and checks that the SVG rendered by
# rsvg-convert and by headless Chromium lies on the LaTeX render: at
# 200 dpi, at least 98% of the ink of each image within 2 pixels of the
# other's. The page around the picture has the margin the SVG's viewBox
# adds, 2.5 units on every side.
# With a second chart, the SVG is drawn from that one instead (to show
# that the comparison notices text set otherwise).
# Exits 77 (skipped) when a tool is missing, unless CI is true.
#   svg_text_render_test.sh DIAGRIX INK_AGREEMENT CHART.flow [SVG_CHART.flow]
set -eu
diagrix=$1 ink=$2 flow=$3 svg_flow=${4:-$3}

. "$(dirname "$0")/lib/common.sh"
need_tool pdflatex pdftoppm rsvg-convert chromium pngtopnm ppmtopgm pamcut
fc-list | grep -q 'LM Roman 10' || missing "the Latin Modern fonts (fonts-lmodern)"

work=$(mktemp -d)
# KEEP=DIR keeps the renders in DIR for a look.
trap '[ -n "${KEEP:-}" ] && cp -r "$work" "$KEEP"; rm -rf "$work"' EXIT
unit_pt=22.76 margin=2.5 resolution=200

"$diagrix" "$flow" "$work/picture.tex"
render_picture_page "$work" "$unit_pt" "$margin" || exit 1
pdftoppm -gray -r "$resolution" -singlefile "$work/page.pdf" "$work/latex"
read -r pw ph <<EOF2
$(sed -n '2p' "$work/latex.pgm")
EOF2

"$diagrix" -T svg --unit="${unit_pt}pt" "$svg_flow" "$work/chart.svg"
rsvg-convert --background-color=white -w "$pw" -h "$ph" "$work/chart.svg" -o "$work/rsvg.png"
png_to_pgm "$work/rsvg.png" >"$work/rsvg.pgm"

cat >"$work/img.html" <<EOF2
<!DOCTYPE html>
<html><head><style>html, body { margin: 0; background: #fff }
img { display: block; width: ${pw}px; height: ${ph}px }</style></head>
<body><img src="chart.svg" alt=""></body></html>
EOF2
rm -rf "$work/profile"
# shellcheck disable=SC2046
timeout 120 chromium $(chromium_flags "$work/profile") --hide-scrollbars \
  --force-device-scale-factor=1 --window-size="$pw,$ph" --screenshot="$work/chromium.png" \
  "file://$work/img.html" >"$work/chromium.log" 2>&1 || { cat "$work/chromium.log"; exit 1; }
png_to_pgm "$work/chromium.png" | pamcut -left 0 -top 0 -width "$pw" -height "$ph" \
  >"$work/chromium.pgm"

# compare NAME RENDER: 0 when the render agrees, 1 when it does not, 2
# when an image is unreadable.
compare() {
  printf '%s against LaTeX: ' "$1"
  code=0
  "$ink" "$work/latex.pgm" "$2" 98 || code=$?
  return "$code"
}
status=0
for renderer in rsvg-convert:rsvg Chromium:chromium; do
  code=0
  compare "${renderer%%:*}" "$work/${renderer#*:}.pgm" || code=$?
  if [ "$svg_flow" = "$flow" ]; then
    [ "$code" -eq 0 ] || status=1
  elif [ "$code" -eq 1 ]; then
    echo "the text of $(basename "$svg_flow") differs, as it should"
  else
    echo "expected the text of $(basename "$svg_flow") to differ (status $code)"; status=1
  fi
done
exit "$status"
