#!/bin/sh
# Renders the man page with every groff warning on; any message fails
# (groff exits 0 even when it warns). Exits 77 (skipped) without groff,
# unless CI is true.
set -eu
page=$1
if ! command -v groff >/dev/null 2>&1; then
  if [ "${CI:-}" = true ]; then echo "groff is missing but CI is true"; exit 1; fi
  echo "groff is not installed: skipped"; exit 77
fi
messages=$(groff -man -ww -z "$page" 2>&1)
if [ -n "$messages" ]; then
  echo "$messages"; exit 1
fi
echo "man page renders without warnings"
