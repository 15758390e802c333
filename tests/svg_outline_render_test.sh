#!/bin/sh
# A chart whose text is the fonts' outlines looks like the same chart with
# its text set in the fonts: each chart is written with --svg-text=paths and
# rendered by rsvg-convert, and with --svg-text=text and rendered by
# headless Chromium (as an <img>), both at 200 dpi; at least SHARE% of each
# render's ink must lie within 2 pixels of the other's, for the whole chart
# and for its text alone (lines, outlines and arrow heads left out). Every
# failure names its chart. Exits 77 (skipped) when a tool is missing,
# unless CI is true.
#   svg_outline_render_test.sh DIAGRIX INK_AGREEMENT SHARE FLOW...
set -eu
diagrix=$1 ink=$2 share=$3
shift 3

. "$(dirname "$0")/lib/common.sh"
need_tool rsvg-convert chromium pngtopnm ppmtopgm pamcut
make_work_dir

# The chart without what stands outside its text groups: every line,
# outline and arrow head (rules inside the text, and the glyphs' outlines
# in <defs>, stay).
text_only() {
  awk '/^<g / && !/<\/g>$/ { depth++ } depth == 0 && /^<path / && !/^<path id=/ { next } { print }
       /^<\/g>/ { depth-- }' "$1"
}

status=0 charts=0
: >"$work/shares"
for flow in "$@"; do
  name=$(basename "$flow")
  "$diagrix" -T svg "$flow" >"$work/chart.svg" 2>/dev/null || [ $? -eq 2 ]
  "$diagrix" -T svg --svg-text=paths "$flow" >"$work/paths.svg" 2>/dev/null || [ $? -eq 2 ]
  if grep -q '<text' "$work/paths.svg" || ! grep -q '<use ' "$work/paths.svg"; then
    echo "$name: the text is not drawn as outlines"
    status=1
    continue
  fi
  read -r w h <<EOF2
$(svg_size_at_200dpi "$work/chart.svg")
EOF2
  text_only "$work/chart.svg" >"$work/text.svg"
  text_only "$work/paths.svg" >"$work/paths-text.svg"
  # Both images on one page, the text below the chart, in one Chromium run.
  screenshot_chart_and_text "$work" "$w" "$h" || exit 1
  top=0
  for part in paths paths-text; do
    rsvg-convert --background-color=white -w "$w" -h "$h" "$work/$part.svg" -o "$work/rsvg.png"
    png_to_pgm "$work/rsvg.png" >"$work/rsvg.pgm"
    pamcut -left 0 -top "$top" -width "$w" -height "$h" "$work/page.pgm" >"$work/chromium.pgm"
    if result=$("$ink" "$work/rsvg.pgm" "$work/chromium.pgm" "$share"); then
      echo "$name, $part: $result" >>"$work/report"
      echo "$result" | sed -n 's/.*: \([0-9.]*\)% of .*: \([0-9.]*\)% of .*/\1\n\2/p' >>"$work/shares"
    else
      echo "$name, $part: $result"
      status=1
    fi
    top=$h
  done
  charts=$((charts + 1))
done
[ "$status" -eq 0 ] || exit 1
cat "$work/report"
echo "outlines drawn by rsvg-convert and text drawn by Chromium agree on $charts charts" \
  "and their text: at least $(sort -n "$work/shares" | head -n 1)% of each one's ink within" \
  "2 px of the other's"
