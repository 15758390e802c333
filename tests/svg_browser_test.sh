#!/bin/sh
# Runs one check of tests/browser/svg_browser_check.mjs in headless Chromium
# (driven by puppeteer-core, installed in tests/browser/node_modules by
# `npm ci`) on the SVG charts of the descriptions given:
#   accessibility FLOW...  the accessibility tree of each chart
#   contrast FLOW          its contrast in the light and dark cases
#   sizing FLOW...         its size in narrow and wide pages
#   figure MD              the figures pandoc makes of a Markdown file
# Exits 77 (skipped) when a tool is missing, unless CI is true.
#   svg_browser_test.sh DIAGRIX BROWSER_DIR FILTER CHECK FILE...
set -eu
diagrix=$1 browser=$2 filter=$3 check=$4
shift 4

. "$(dirname "$0")/lib/common.sh"
need_tool node chromium
[ -d "$browser/node_modules/puppeteer-core" ] || missing "puppeteer-core (cd tests/browser && npm ci)"
make_work_dir

# The SVG of description $1 with options $3..., written to $2.
svg_of() {
  flow=$1 svg=$2
  shift 2
  "$diagrix" -T svg "$@" "$flow" >"$svg" 2>/dev/null || [ $? -eq 2 ]
}

case $check in
accessibility | sizing)
  set -- "$@"
  files=""
  for flow in "$@"; do
    svg_of "$flow" "$work/$(basename "$flow" .flow).svg"
    files="$files $work/$(basename "$flow" .flow).svg"
  done
  # shellcheck disable=SC2086
  node "$browser/svg_browser_check.mjs" "$check" $files
  ;;
contrast)
  svg_of "$1" "$work/scheme.svg"
  svg_of "$1" "$work/current.svg" --svg-color=current
  node "$browser/svg_browser_check.mjs" contrast "$work/scheme.svg" "$work/current.svg"
  ;;
figure)
  need_tool pandoc
  mkdir "$work/bin"
  ln -s "$diagrix" "$work/bin/diagrix"
  PATH="$work/bin:$PATH" pandoc --lua-filter "$filter" -s "$1" -o "$work/page.html"
  node "$browser/svg_browser_check.mjs" figure "$work/page.html"
  ;;
*)
  echo "unknown check $check"; exit 2
  ;;
esac
