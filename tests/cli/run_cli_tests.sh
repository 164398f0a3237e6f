#!/usr/bin/env bash
# Whole-program checks of rollwright-cli: exit statuses, streams and options.
set -u
cli=${ROLLWRIGHT_CLI:?}
fixtures=${ROLLWRIGHT_FIXTURES:?}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
passed=0 failed=0

check() {  # check NAME EXPECTED_STATUS COMMAND... ; output in $tmp/out, $tmp/err
  local name=$1 want=$2; shift 2
  "$@" >"$tmp/out" 2>"$tmp/err"
  local got=$?
  if [ "$got" -eq "$want" ]; then passed=$((passed+1)); else
    failed=$((failed+1)); echo "FAIL $name: status $got, expected $want"; cat "$tmp/err"; fi
}
expect_out() {  # expect_out NAME EXPECTED_TEXT
  if [ "$(cat "$tmp/out")" == "$2" ]; then passed=$((passed+1)); else
    failed=$((failed+1)); echo "FAIL $1: stdout was:"; cat "$tmp/out"; fi
}
expect_err() {
  if grep -qF -- "$2" "$tmp/err"; then passed=$((passed+1)); else
    failed=$((failed+1)); echo "FAIL $1: stderr lacks '$2':"; cat "$tmp/err"; fi
}

: > "$tmp/empty.tbl"
check "empty file parse-only" 0 "$cli" --parse-only "$tmp/empty.tbl"
grep -q '^0 tables found$' "$tmp/out" && grep -q '^#5: \$table_name (uvText)$' "$tmp/out" \
  && passed=$((passed+1)) || { failed=$((failed+1)); echo "FAIL listing of empty file"; }

check "missing file" 1 "$cli" "$tmp/nope.tbl"
expect_err "missing file message" "No such file: $tmp/nope.tbl"
expect_out "missing file error line" $'\n%% ERROR: No such file: '"$tmp/nope.tbl"$' in nope.tbl at line 0\n'

check "no file argument" 2 "$cli"
expect_err "no file argument message" "TABLE_FILE is required"
check "unknown option" 2 "$cli" --bogus "$tmp/empty.tbl"
check "help" 0 "$cli" --help
check "version" 0 "$cli" --version

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
