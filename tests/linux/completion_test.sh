#!/usr/bin/env bash
# The bash completion of rollwright-cli: options, nothing after an option that
# takes a value, and table files (any letter case) and folders for the file
# argument. Its options are those that rollwright-cli --help shows.
#
#   completion_test.sh COMPLETION_FILE ROLLWRIGHT_CLI
set -u
completion=$(realpath "${1:?completion file}") cli=$(realpath "${2:?rollwright-cli}")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
passed=0 failed=0
# shellcheck source=/dev/null
source "$completion"

complete_words() {  # complete_words WORD...: the completions of the last word, sorted, one a line
  COMP_WORDS=(rollwright-cli "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _rollwright_cli
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | LC_ALL=C sort
}
expect() {  # expect NAME EXPECTED WORD...
  local name=$1 want=$2; shift 2
  local got
  got=$(complete_words "$@")
  if [ "$got" == "$want" ]; then passed=$((passed+1)); else
    failed=$((failed+1)); printf 'FAIL %s: got\n%s\nexpected\n%s\n' "$name" "$got" "$want"; fi
}

cd "$tmp"
mkdir sub sub/deeper
touch a.tbl B.TBL notes.txt "with space.tbl" sub/inner.Tbl sub/readme.md

expect "table files and folders" $'B.TBL\na.tbl\nsub\nwith space.tbl' ""
expect "a prefix" $'a.tbl' "a"
expect "into a folder" $'sub/deeper\nsub/inner.Tbl' "sub/"
expect "after options" $'B.TBL\na.tbl\nsub\nwith space.tbl' -n 3 --debug ""
expect "long options" $'--max-lines\n--max-seconds\n--max-steps' "--max"
expect "nothing after --count" "" --count ""
expect "nothing after -s" "" -s ""
expect "nothing after --roll" "" --roll ""
expect "nothing after --odds" "" --odds ""
expect "nothing after --stats" "" --stats ""
expect "the forms of --format for --stats" $'human\ntsv' --stats 100 --format ""
expect "table files after --check" $'B.TBL\na.tbl\nsub\nwith space.tbl' --check ""
expect "the forms of --format" $'human\ntsv' --odds 3d6 --format ""
expect "a form of --format by its start" $'tsv' --format "t"

offered=$(complete_words "--" | grep '^--')
shown=$("$cli" --help | grep -oE -- '--[a-z][a-z-]*' | LC_ALL=C sort -u)
if [ "$offered" == "$shown" ]; then passed=$((passed+1)); else
  failed=$((failed+1)); echo "FAIL options offered differ from --help:"; diff <(echo "$offered") <(echo "$shown"); fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
