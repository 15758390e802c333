# Shell functions shared by the test scripts (POSIX sh). Sourced, not run.

# Ends the test for want of $1: skipped (exit 77), or failed when CI is true.
missing() {
  if [ "${CI:-}" = true ]; then
    echo "$1 is missing but CI is true"; exit 1
  fi
  echo "$1 is not installed: skipped"; exit 77
}

# Ends the test as missing() does when one of the tools named is not on the
# PATH.
need_tool() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || missing "$tool"
  done
}

# Makes the scratch directory $work, removed when the script exits.
make_work_dir() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}

# The lines of a LaTeX log that report an error, a warning, an over- or
# underfull box or a missing character, as an extended regex.
latex_log_problems='^!|Warning|Overfull|Underfull|Missing character'

# Runs pdflatex on document $2 in directory $1, stopping at the first
# error; its terminal output is dropped (the log keeps it).
run_pdflatex() {
  (cd "$1" && pdflatex -halt-on-error -interaction=nonstopmode "$2" >/dev/null 2>&1)
}

# Prints "W H", the size the picture in file $1 opens with.
picture_size() {
  sed -n '1s/^\\begin{picture}(\([^,]*\),\([^)]*\)).*/\1 \2/p' "$1"
}

# Writes page file $1 that inputs $7 on a page of a chart $3 x $4 units big
# with a margin of $5 units on every side, at $2 pt a unit (the margin the
# SVG's viewBox adds, so both show a chart at the same scale), loading the
# packages $6 and the preamble lines $8.
write_chart_page() {
  page_dims=$(awk -v w="$3" -v h="$4" -v u="$2" -v m="$5" 'BEGIN {
    printf "%.4f %.4f %.4f %.4f %.4f", (w + 2 * m) * u, (h + 2 * m) * u, m * u, w * u + 1, h * u + 1 }')
  read -r page_w page_h margin_pt text_w text_h <<EOF2
$page_dims
EOF2
  cat >"$1" <<TEX
\documentclass{article}
\usepackage{$6}
${8:-}
\pagestyle{empty}
\setlength{\unitlength}{${2}pt}
\paperwidth=${page_w}pt \paperheight=${page_h}pt
\pdfpagewidth=\paperwidth \pdfpageheight=\paperheight
\hoffset=-1in \voffset=-1in
\oddsidemargin=${margin_pt}pt \topmargin=${margin_pt}pt
\headheight=0pt \headsep=0pt \footskip=0pt
\textwidth=${text_w}pt \textheight=${text_h}pt
\parindent=0pt
\begin{document}
\input{$7}
\end{document}
TEX
}

# Writes and compiles $1/page.tex: the picture $1/picture.tex, with pict2e,
# on a page of its declared size with a margin of $3 units on every side, at
# $2 pt a unit. Prints the log and fails when pdflatex does.
render_picture_page() {
  read -r page_w0 page_h0 <<EOF2
$(picture_size "$1/picture.tex")
EOF2
  write_chart_page "$1/page.tex" "$2" "$page_w0" "$page_h0" "$3" pict2e picture
  run_pdflatex "$1" page.tex || { cat "$1/page.log"; return 1; }
}

# Prints "W H", the size of the bounding box the TikZ chart in file $1
# declares on its third line.
tikz_size() {
  sed -n '3s/^\\useasboundingbox ([^)]*) rectangle ++(\([^,]*\),\([^)]*\));$/\1 \2/p' "$1"
}

# Prints the largest of the smaller sides of the ovals in picture file $1
# (0 without ovals).
largest_oval_side() {
  sed -n 's/.*\\oval(\([^,]*\),\([^)]*\)).*/\1 \2/p' "$1" |
    awk 'BEGIN {m = 0} {s = ($1 < $2 ? $1 : $2); if (s > m) m = s} END {print m}'
}

# Prints the \unitlength in pt that fits a chart of $1 by $2 units into an
# article's text block, at most 8 mm a unit; with an oval side $3, also
# keeps that side within the 40pt plain LaTeX's quarter circles reach.
fit_unit() {
  awk -v w="${1:-0}" -v h="${2:-0}" -v o="${3:-0}" 'BEGIN {
    u = 22.76
    if (w > 0 && 0.95 * 345 / w < u) u = 0.95 * 345 / w
    if (h > 0 && 0.9 * 550 / h < u) u = 0.9 * 550 / h
    if (o > 0 && 38 / o < u) u = 38 / o
    printf "%.3f", u }'
}

# Converts the PNG file $1 to a greyscale PGM on standard output, over white.
png_to_pgm() {
  pngtopnm -mix -background=white "$1" 2>/dev/null | ppmtopgm
}

# Pixel size at 200 dpi of the SVG $1: "W H".
svg_size_at_200dpi() {
  sed -n '3s/.* width="\([0-9.]*\)mm" height="\([0-9.]*\)mm".*/\1 \2/p' "$1" |
    awk '{ printf "%d %d", $1 * 200 / 25.4 + 0.5, $2 * 200 / 25.4 + 0.5 }'
}

# Draws $1/chart.svg with $1/text.svg below it, each $2 x $3 pixels, in one
# headless Chromium run, into the greyscale $1/page.pgm.
screenshot_chart_and_text() {
  cat >"$1/page.html" <<EOF2
<!DOCTYPE html>
<html><head><style>html, body { margin: 0; background: #fff }
img { display: block; width: ${2}px; height: ${3}px }</style></head>
<body><img src="chart.svg" alt=""><img src="text.svg" alt=""></body></html>
EOF2
  rm -rf "$1/profile"
  # shellcheck disable=SC2046
  timeout 120 chromium $(chromium_flags "$1/profile") --hide-scrollbars \
    --force-device-scale-factor=1 --window-size="$2,$(($3 * 2))" \
    --screenshot="$1/page.png" "file://$1/page.html" >"$1/chromium.log" 2>&1 ||
    { cat "$1/chromium.log"; return 1; }
  png_to_pgm "$1/page.png" >"$1/page.pgm"
}

# Prints the flags for headless Chromium with its own profile directory $1:
# no GPU, no network chatter, and no sandbox when run as root, where
# Chromium refuses to start with one.
chromium_flags() {
  flags="--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
  flags="$flags --disable-component-update --disable-sync --user-data-dir=$1"
  [ "$(id -u)" -eq 0 ] && flags="$flags --no-sandbox"
  echo "$flags"
}
