#!/usr/bin/env bash
# The desktop program's command line as a terminal sees it: help and version on
# standard output with status 0 and without a display; usage errors on
# standard error with status 2 and no window.
#
#   command_line_test.sh ROLLWRIGHT VERSION
set -u
program=${1:?rollwright} version=${2:?version}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
passed=0 failed=0

check() {  # check NAME STATUS STDOUT_PIECE STDERR_PIECE ARGUMENT...
  local name=$1 want=$2 out=$3 err=$4; shift 4
  # No display at all, whatever the caller has.
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" >"$tmp/out" 2>"$tmp/err"
  local got=$?
  local ok=1
  [ "$got" -eq "$want" ] || { ok=0; echo "FAIL $name: status $got, expected $want"; }
  if [ -n "$out" ]; then grep -qF -- "$out" "$tmp/out" || { ok=0; echo "FAIL $name: stdout lacks '$out'"; }
  else [ ! -s "$tmp/out" ] || { ok=0; echo "FAIL $name: stdout not empty"; }; fi
  if [ -n "$err" ]; then grep -qF -- "$err" "$tmp/err" || { ok=0; echo "FAIL $name: stderr lacks '$err'"; }
  else [ ! -s "$tmp/err" ] || { ok=0; echo "FAIL $name: stderr not empty:"; cat "$tmp/err"; }; fi
  [ $ok -eq 1 ] && passed=$((passed+1)) || failed=$((failed+1))
}

check "--help" 0 "Usage:" "" --help
check "-h shows the file argument" 0 "[FILE]" "" -h
check "--version" 0 "rollwright $version" "" --version
check "-v" 0 "rollwright $version" "" -v
check "help wins over a file" 0 "--settings <FILE>" "" some.tbl --help
check "unknown option" 2 "" "Unknown option 'bogus'" --bogus --help
check "--settings without its file" 2 "" "Missing value after '--settings'" --help --settings

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
