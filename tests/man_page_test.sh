#!/bin/sh
# Renders the man page with every groff warning on; any message fails
# (groff exits 0 even when it warns). Exits 77 (skipped) without groff,
# unless CI is true.
set -eu
page=$1
. "$(dirname "$0")/lib/common.sh"
need_tool groff
messages=$(groff -man -ww -z "$page" 2>&1)
if [ -n "$messages" ]; then
  echo "$messages"; exit 1
fi
echo "man page renders without warnings"
