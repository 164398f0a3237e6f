#!/usr/bin/env bash
# Counts the instructions rollwright-cli executes for the peers benchmarks'
# rollwright sides, under valgrind's callgrind. Unlike timings, the counts do
# not move with the load of a shared machine, so two builds can be compared
# on a busy machine: run this once per build and compare the figures.
#
#   bench/callgrind-counts.sh                       # build/bin/rollwright-cli
#   ROLLWRIGHT_CLI=other/rollwright-cli bench/callgrind-counts.sh
#
# The work (as bench/peers/run.sh gives it): 100,000 hoard lines, 100,000
# vault paragraphs, 1,000,000 rolls of 3d6+2 and of h3|4d6, and reading the generated
# 100,000-line file with -n 0 (no pass) and with --parse-only; and the table
# author's tools against them: --stats 100000 on the hoard (target: at most
# twice the plain hoard run) and --check of the 100,000-line file (target: under
# 0.2 s; measured at 593M instructions, 0.16 s of processor time). It prints one line per benchmark: its name and the instructions
# executed, start-up included. Needs valgrind.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
cli=${ROLLWRIGHT_CLI:-$root/build/bin/rollwright-cli}
seed=20240601
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 2; }
[ -x "$cli" ] || { echo "no rollwright-cli at $cli" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/rollwright-callgrind.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The same generated file as bench/peers/run.sh reads.
awk -f "$here/peers/parse_100k.awk" >"$work/parse_100k.tbl"

count() {  # count NAME ARGS...: instructions of one run (a check's status 1 is no failure)
  local name=$1; shift
  valgrind --tool=callgrind --callgrind-out-file="$work/$name.out" "$cli" "$@" >/dev/null 2>"$work/$name.log" || true
  printf '%-12s %s\n' "$name" "$(awk '/^summary:/ { print $2 }' "$work/$name.out")"
}

count hoard -s "$seed" -w 1000 --max-lines 2000100 -n 100000 "$root/bench/peers/hoard.tbl"
count hoard-stats -s "$seed" -w 1000 --max-lines 2000100 --stats 100000 "$root/bench/peers/hoard.tbl"
count vault -s "$seed" --max-lines 2000100 -n 100000 "$root/bench/peers/vault.tbl"
count 3d6+2 -s "$seed" --max-lines 2000100 -n 1000000 "$root/bench/peers/rolls_3d6.tbl"
count 4d6k3 -s "$seed" --max-lines 2000100 -n 1000000 "$root/bench/peers/rolls_4d6k3.tbl"
count read100k -n 0 "$work/parse_100k.tbl"
count parse100k --parse-only "$work/parse_100k.tbl"
count check100k --check "$work/parse_100k.tbl"
