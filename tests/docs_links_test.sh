#!/bin/sh
# Every link between the pages of the documentation (README.md and
# docs/*.md) leads somewhere: a relative link to a file that exists, and a
# link with #ANCHOR to a heading of that page (as GitHub makes its anchor:
# lower case, punctuation but hyphens and underscores dropped, blanks as
# hyphens) or to an <a id="ANCHOR">. Links in code are not links; web
# addresses are not followed.
#   docs_links_test.sh SOURCE_DIR
set -eu
source_dir=$1
. "$(dirname "$0")/lib/common.sh"
make_work_dir
cd "$source_dir"

pages="README.md $(ls docs/*.md)"

# Prints "PAGE ANCHOR" for every anchor of the pages named, one a line.
anchors() {
  awk '
    FNR == 1 { inside = 0 }
    /^ *```/ { if (!inside) { inside = 1; fence = $0; sub(/[^ `].*$/, "", fence) } else if ($0 == fence) inside = 0; next }
    inside { next }
    /^#+ / {
      h = $0; sub(/^#+ /, "", h); h = tolower(h)
      gsub(/[^a-z0-9 _-]/, "", h); gsub(/ /, "-", h)
      print FILENAME, h
    }
    {
      line = $0
      while (match(line, /<a id="[^"]*"/)) {
        print FILENAME, substr(line, RSTART + 7, RLENGTH - 8)
        line = substr(line, RSTART + RLENGTH)
      }
    }' "$@"
}

# Prints "PAGE LINE TARGET" for every Markdown link of the pages named,
# outside code blocks and code spans.
links() {
  awk '
    FNR == 1 { inside = 0 }
    /^ *```/ { if (!inside) { inside = 1; fence = $0; sub(/[^ `].*$/, "", fence) } else if ($0 == fence) inside = 0; next }
    inside { next }
    {
      line = $0; gsub(/`[^`]*`/, "", line)
      while (match(line, /\]\([^) ]+\)/)) {
        print FILENAME, FNR, substr(line, RSTART + 2, RLENGTH - 3)
        line = substr(line, RSTART + RLENGTH)
      }
    }' "$@"
}

# shellcheck disable=SC2086
anchors $pages >"$work/anchors"
# shellcheck disable=SC2086
links $pages >"$work/links"
[ -s "$work/links" ] || { echo "no link was found"; exit 1; }

bad=0
while read -r page line target; do
  case $target in http://* | https://* | mailto:*) continue ;; esac
  file=${target%%#*}
  anchor=
  case $target in *'#'*) anchor=${target#*#} ;; esac
  if [ -z "$file" ]; then
    resolved=$page
  else
    resolved=$(dirname "$page")/$file
    resolved=${resolved#./}
    [ -e "$resolved" ] || { echo "$page:$line: $target: no file $resolved"; bad=1; continue; }
  fi
  if [ -n "$anchor" ]; then
    # The path as the anchors were listed: README.md or docs/NAME.md.
    listed=$(cd "$(dirname "$resolved")" && pwd)/$(basename "$resolved")
    listed=${listed#"$PWD"/}
    grep -qxF "$listed $anchor" "$work/anchors" || { echo "$page:$line: $target: no anchor #$anchor in $listed"; bad=1; }
  fi
done <"$work/links"
[ "$bad" -eq 0 ] || exit 1
echo "every link of the documentation leads to its file and anchor ($(wc -l <"$work/links") links)"
