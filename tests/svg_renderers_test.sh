#!/bin/sh
# rsvg-convert and headless Chromium draw a chart alike: each chart (the
# descriptions named, and COUNT generated ones at 5mm a unit) is rendered by
# both at 200 dpi, and at least 99% of each render's ink must lie within 2
# pixels of the other's; the same holds for the chart's text alone (its
# lines, outlines and arrow heads left out), so rsvg's text lies on
# Chromium's as closely as the shapes do. Every failure names its chart.
# Exits 77 (skipped) when a tool is missing, unless CI is true.
#   svg_renderers_test.sh DIAGRIX INK_AGREEMENT GENERATOR COUNT [FLOW...]
set -eu
diagrix=$1 ink=$2 generate=$3 count=$4
shift 4

. "$(dirname "$0")/lib/common.sh"
need_tool rsvg-convert chromium pngtopnm ppmtopgm pamcut
make_work_dir

# The chart without what stands outside its text groups: every line,
# outline and arrow head (rules inside the text stay).
text_only() {
  awk '/^<g / { depth++ } depth == 0 && /^<path / { next } { print } /^<\/g>/ { depth-- }' "$1"
}

status=0 charts=0
: >"$work/shares"
# check NAME SVG: renders the chart and its text by both and compares them.
check() {
  name=$1 svg=$2
  read -r w h <<EOF2
$(svg_size_at_200dpi "$svg")
EOF2
  text_only "$svg" >"$work/text.svg"
  parts="chart"
  grep -q '<text' "$svg" && parts="chart text"
  cp "$svg" "$work/chart.svg"
  # Both images on one page, the text below the chart, in one Chromium run.
  screenshot_chart_and_text "$work" "$w" "$h" || exit 1
  top=0
  for part in $parts; do
    rsvg-convert --background-color=white -w "$w" -h "$h" "$work/$part.svg" -o "$work/rsvg.png"
    png_to_pgm "$work/rsvg.png" >"$work/rsvg.pgm"
    pamcut -left 0 -top "$top" -width "$w" -height "$h" "$work/page.pgm" >"$work/chromium.pgm"
    if result=$("$ink" "$work/rsvg.pgm" "$work/chromium.pgm" 99); then
      echo "$result" | sed -n 's/.*: \([0-9.]*\)% of .*: \([0-9.]*\)% of .*/\1\n\2/p' >>"$work/shares"
    else
      echo "$name, $part: $result"
      status=1
    fi
    top=$h
  done
  charts=$((charts + 1))
}

for flow in "$@"; do
  "$diagrix" -T svg "$flow" >"$work/in.svg" 2>/dev/null || [ $? -eq 2 ]
  check "$(basename "$flow")" "$work/in.svg"
done
i=1
while [ "$i" -le "$count" ]; do
  "$generate" "$i" >"$work/g.flow"
  "$diagrix" -T svg --unit=5mm "$work/g.flow" >"$work/in.svg" 2>/dev/null || [ $? -eq 2 ]
  if grep -q '^<path' "$work/in.svg"; then
    check "generated description $i ($(basename "$generate") $i)" "$work/in.svg"
  fi
  i=$((i + 1))
done
[ "$status" -eq 0 ] || exit 1
echo "rsvg-convert and Chromium agree on $charts charts and their text:" \
  "at least $(sort -n "$work/shares" | head -n 1)% of each one's ink within 2 px of the other's"
