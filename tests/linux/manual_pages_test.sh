#!/usr/bin/env bash
# The manual pages render without a warning (the check lintian makes), have
# the sections of a real manual, and document every option that the program's
# --help shows.
#
#   manual_pages_test.sh MAN_DIR PROGRAM...   (MAN_DIR holds PROGRAM.1.gz)
set -u
mandir=${1:?folder of the manual pages}; shift
passed=0 failed=0
fail() { failed=$((failed+1)); echo "FAIL $*"; }
export LC_ALL=C.UTF-8 MANWIDTH=80

for program in "$@"; do
  name=$(basename "$program")
  page=$mandir/$name.1.gz
  [ -f "$page" ] || { fail "$name: no manual page $page"; continue; }

  warnings=$(man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] && passed=$((passed+1)) || fail "$name: groff warns: $warnings"

  text=$(man -E UTF-8 -l "$page" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES "SEE ALSO"; do
    grep -qx "$section" <<< "$text" && passed=$((passed+1)) || fail "$name: no $section section"
  done

  # No display is needed for --help (QT_QPA_PLATFORM stays as the caller has it).
  options=$("$program" --help | grep -oE -- '(^|[ ,])--[a-z][a-z-]*' | grep -oE -- '--[a-z-]+' | sort -u)
  [ -n "$options" ] || fail "$name: --help shows no options"
  for option in $options; do
    grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <<< "$text" && passed=$((passed+1)) ||
      fail "$name: $option is not in the manual page"
  done
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
