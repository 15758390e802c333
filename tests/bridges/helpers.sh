# Shell functions shared by the tests of the LaTeX package and the pandoc
# filter. Sourced, not run, after tests/lib/common.sh.

# Exits 77 (skipped) when a LaTeX package file is missing, or fails when CI
# is true.
need_tex_file() {
  need_tool kpsewhich
  for file in "$@"; do
    kpsewhich "$file" >/dev/null 2>&1 || missing "$file"
  done
}

# Exits 77 while the diagrix on the PATH lacks what the test needs: the
# --log option, or a format named by -T. Such a test waits for the
# feature, in CI too.
need_diagrix() {
  probe=$(mktemp -d)
  for feature in "$@"; do
    case $feature in
      log)
        printf 'Box\n' | diagrix --log="$probe/log" - - >/dev/null 2>&1 || true
        if [ "$(tail -n 1 "$probe/log" 2>/dev/null)" != "exit 0" ]; then
          rm -rf "$probe"; echo "diagrix has no --log option yet: skipped"; exit 77
        fi ;;
      tikz|svg)
        # Until a writer lands, -T may be refused or may write a picture.
        first='\begin{tikzpicture}[x=\unitlength,y=\unitlength]'
        [ "$feature" = svg ] && first='<?xml version="1.0" encoding="UTF-8"?>'
        printf 'Box\n' | diagrix -T "$feature" >"$probe/out" 2>/dev/null || true
        if [ "$(head -n 1 "$probe/out")" != "$first" ]; then
          rm -rf "$probe"; echo "diagrix -T $feature is not there yet: skipped"; exit 77
        fi ;;
      fit)
        if ! printf 'Box\n' | diagrix --fit >"$probe/out" 2>/dev/null; then
          rm -rf "$probe"; echo "diagrix --fit is not there yet: skipped"; exit 77
        fi ;;
    esac
  done
  rm -rf "$probe"
}

# Fails with a message.
fail() {
  echo "FAIL: $*"; exit 1
}

# Fails unless file $1 holds a line matching the extended regex $2.
expect_line() {
  grep -q -E -e "$2" "$1" || { echo "--- $1:"; cat "$1"; fail "no line matching '$2' in $1"; }
}

# Fails if file $1 holds a line matching the extended regex $2.
expect_no_line() {
  if grep -n -E -e "$2" "$1"; then fail "the lines above in $1 match '$2'"; fi
}

# Number of lines of file $1 matching the extended regex $2.
count_lines() {
  grep -c -E -e "$2" "$1" || true
}

# Fails when a LaTeX log reports an error, a warning, a bad box or a
# missing character.
expect_clean_log() {
  expect_no_line "$1" "$latex_log_problems"
}

# Modification times of the files named, one "time name" line each.
mtimes() {
  for f in "$@"; do
    printf '%s %s\n' "$(stat -c %y "$f")" "$f"
  done
}
