#!/bin/sh
# Renders one example's SVG with rsvg-convert and with headless Chromium
# (as an <img>, in dark mode, and inlined in a page below another chart)
# and checks that the renders agree: the ink of each lies within 2 pixels of
# the other's for at least 95% of it. The SVG must also be well-formed for
# xmllint. Renders are compared as greyscale PGM made by netpbm.
# Exits 77 (skipped) when a tool is missing, unless CI is true.
#   svg_render_test.sh CONVERT_FORMAT INK_AGREEMENT EXAMPLE.flow
set -eu
convert=$1 ink=$2 flow=$3

. "$(dirname "$0")/lib/common.sh"
need_tool xmllint rsvg-convert chromium pngtopnm ppmtopgm pamcut pnminvert
make_work_dir
"$convert" svg <"$flow" >"$work/chart.svg"
printf 'Oval\n  another chart\nChoice yes . . .\n  on the page\n' | "$convert" svg >"$work/other.svg"
xmllint --noout "$work/chart.svg"

# Pixel size: 5 px a millimetre, scaled down if need be to fit 1600 x 1900
# pixels; the window leaves room for the other chart above it.
window=1600,2400
size() {
  sed -n '3s/.* width="\([0-9.]*\)mm" height="\([0-9.]*\)mm".*/\1 \2/p' "$1" |
    awk '{ s = 5; if ($1 * s > 1600) s = 1600 / $1; if ($2 * s > 1900) s = 1900 / $2;
           printf "%d %d", $1 * s + 0.5, $2 * s + 0.5 }'
}
read -r w h <<EOF2
$(size "$work/chart.svg")
EOF2
read -r ow oh <<EOF2
$(size "$work/other.svg")
EOF2

rsvg-convert --background-color=white -w "$w" -h "$h" "$work/chart.svg" -o "$work/rsvg.png"
png_to_pgm "$work/rsvg.png" >"$work/rsvg.pgm"

cat >"$work/img.html" <<EOF2
<!DOCTYPE html>
<html><head><style>html, body { margin: 0; background: #fff }
img { display: block; width: ${w}px; height: ${h}px }</style></head>
<body><img src="chart.svg" alt=""></body></html>
EOF2
sed 's/#fff/#000/' "$work/img.html" >"$work/dark.html"
# The other chart first, then this one below it, both inlined as written.
{
  printf '<!DOCTYPE html>\n<html><head><style>html, body { margin: 0; background: #fff }\n'
  printf 'div { width: %spx; height: %spx }\n' "$ow" "$oh"
  printf 'div + div { width: %spx; height: %spx }\n' "$w" "$h"
  printf 'svg { display: block; width: 100%%; height: 100%% }</style></head><body>\n<div>'
  cat "$work/other.svg"
  printf '</div><div>'
  cat "$work/chart.svg"
  printf '</div>\n</body></html>\n'
} >"$work/inline.html"

# shot PAGE PNG [FLAGS...]: a screenshot of the page in a fixed window.
shot() {
  page=$1 png=$2
  shift 2
  rm -rf "$work/profile"
  # shellcheck disable=SC2046
  timeout 120 chromium $(chromium_flags "$work/profile") --hide-scrollbars \
    --force-device-scale-factor=1 --window-size="$window" "$@" --screenshot="$png" \
    "file://$page" >"$work/chromium.log" 2>&1 ||
    { cat "$work/chromium.log"; exit 1; }
  [ -s "$png" ] || { echo "no screenshot of $page"; cat "$work/chromium.log"; exit 1; }
}

status=0
compare() {
  printf '%s: ' "$1"
  "$ink" "$work/rsvg.pgm" "$2" || status=1
}

shot "$work/img.html" "$work/img.png"
png_to_pgm "$work/img.png" >"$work/img.pgm"
compare "chromium <img>" "$work/img.pgm"

shot "$work/dark.html" "$work/dark.png" --force-dark-mode
png_to_pgm "$work/dark.png" | pnminvert >"$work/dark.pgm"
compare "chromium <img>, dark mode, inverted" "$work/dark.pgm"

shot "$work/inline.html" "$work/inline.png"
png_to_pgm "$work/inline.png" | pamcut -left 0 -top "$oh" -width "$w" -height "$h" >"$work/inline.pgm"
compare "chromium inline below another chart" "$work/inline.pgm"

exit "$status"
