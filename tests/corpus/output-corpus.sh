#!/usr/bin/env bash
# Saves what rollwright-cli writes for a large, fixed set of runs, so that a
# change meant to keep behaviour (a refactor, a speed-up) can be checked byte
# for byte against the program before it:
#
#   tests/corpus/output-corpus.sh OUT_DIR             # writes the corpus into OUT_DIR
#   tests/corpus/output-corpus.sh OUT_DIR BASELINE    # ... and compares it with BASELINE
#
# Keep both folders outside the repository, e.g. save /work/corpus/base before
# the change and /work/corpus/after on every step.
#
# Each run leaves three files, <run>.out, <run>.err and <run>.status: standard
# output, standard error and the exit status. The runs:
#   - every table file of tests/fixtures, examples and bench/peers, each with
#     six sets of options: seeds, run counts, widths, --debug, --parse-only and
#     the line and step limits;
#   - GENERATED (default 400) table files written by generate_tables.py with
#     fixed seeds, the same way: they use every statement, text form and escape
#     of the language, include files, CRLF and Windows-1252 files, and now and
#     then one deliberate mistake, so error lines are covered too;
#   - error cases of the command line (missing file, bad option) and --roll
#     expressions, valid and invalid.
# Files are run from their own folder by a relative name, so error lines and
# messages name the same paths wherever the corpus is written.
#
# Environment: ROLLWRIGHT_CLI (default build/bin/rollwright-cli), GENERATED.
set -uo pipefail
export LC_ALL=C TZ=UTC

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
cli=${ROLLWRIGHT_CLI:-$root/build/bin/rollwright-cli}
generated=${GENERATED:-400}
out=${1:?usage: output-corpus.sh OUT_DIR [BASELINE]}
baseline=${2:-}

[ -x "$cli" ] || { echo "no rollwright-cli at $cli" >&2; exit 2; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
cli=$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")
work=$(mktemp -d "${TMPDIR:-/tmp}/rollwright-corpus.XXXXXX")
trap 'rm -rf "$work"' EXIT

runs=0
run() {  # run NAME FOLDER ARGS...: one run of the CLI in FOLDER
  local name=$1 folder=$2; shift 2
  (cd "$folder" && timeout 120 "$cli" "$@" >"$out/$name.out" 2>"$out/$name.err")
  echo $? >"$out/$name.status"
  runs=$((runs + 1))
}

# The six option sets every table file is run with.
# The limits keep runaway fixtures (tests/fixtures/regressions) from filling the disk.
option_sets=(
  "a|-s 1 --max-lines 20000 --max-steps 5000000"
  "b|-s 7 -n 3 -w 40 --max-lines 20000 --max-steps 5000000"
  "c|-s 12345 -n 5 -w 120 --verbose-paths --max-lines 20000 --max-steps 5000000"
  "d|--debug -s 3 -n 2 -w 25 --max-lines 50000 --max-steps 5000000"
  "e|--parse-only --max-lines 50000"
  "f|-s 2 -n 4 -w 10 --max-lines 40 --max-steps 3000"
)

run_file() {  # run_file PREFIX FOLDER FILE: the file with every option set
  local prefix=$1 folder=$2 file=$3 set tag opts
  for set in "${option_sets[@]}"; do
    tag=${set%%|*}; opts=${set#*|}
    # shellcheck disable=SC2086  # the options are words
    run "${prefix}_${file%.*}_$tag" "$folder" $opts "$file"
  done
}

for folder in "$root"/tests/fixtures/* "$root"/tests/fixtures/reader/parts "$root/examples" \
              "$root/examples/includes" "$root/bench/peers"; do
  prefix=$(basename "$folder")
  for path in "$folder"/*.tbl "$folder"/*.TBL; do
    [ -f "$path" ] || continue
    run_file "$prefix" "$folder" "$(basename "$path")"
  done
done

python3 "$here/generate_tables.py" "$work/gen" "$generated" 15 || { echo "generator failed" >&2; exit 2; }
for path in "$work"/gen/*.tbl; do
  run_file gen "$work/gen" "$(basename "$path")"
done

# The command line itself.
run cli_missing_file "$work" nope.tbl
run cli_missing_folder "$work" -s 1 missing/nope.tbl
run cli_no_file "$work"
run cli_bad_option "$work" --bogus nope.tbl
run cli_bad_count "$work" -n -3 nope.tbl
printf '' >"$work/empty.tbl"
run cli_empty_file "$work" empty.tbl
run cli_empty_file_parse "$work" --parse-only empty.tbl
i=0
for expr in "<3d6+2>" "<h3|4d6>+2" "<1o100>" "<1d6/4>" "(2+3)*4" "<3d6d6>" "6/(3-3)" \
            "<1000000000d6>" "" "<" "(((1" "{x}" "<2d6> + <1d4>" "7/2" "-5" "<l2|3d20>" \
            "<1o+10>*3" "<0d6+5>" "99999999999999999999" "<(2)d(3)>"; do
  for seed in 1 42; do
    run "roll_${i}_$seed" "$work" -s "$seed" --roll "$expr"
  done
  i=$((i + 1))
done

echo "$runs runs written to $out"
if [ -n "$baseline" ]; then
  total=$(find "$baseline" -type f | wc -l)
  if diff -r -q "$baseline" "$out" >"$work/diff"; then
    echo "identical: all $total files ($((total / 3)) runs) equal those of $baseline"
  else
    echo "DIFFERENT from $baseline:"
    head -n 40 "$work/diff"
    echo "($(wc -l <"$work/diff") files differ or are missing)"
    exit 1
  fi
fi
