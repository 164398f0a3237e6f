#!/usr/bin/env bash
# Instruction counts of the table author's tools against a plain run, under
# valgrind's callgrind (load-independent, unlike timings on a shared machine):
#
#   hoard        -n 100000 on the hoard benchmark, output written
#   hoard-stats  --stats 100000 on the same file: counted passes, output discarded
#   read100k     -n 0 on the generated 100,000-line file: reading alone
#   check100k    --check on the same file: reading and every check
#
# Targets: hoard-stats at most twice hoard; a --check of the 100,000-line file
# under 0.2 s (the script also prints its wall time once, outside valgrind).
#
# Measured when --check and --stats came (Release build):
#   hoard 437.8M, hoard-stats 442.0M (1.01 times a plain run; counting is off
#   in a plain run, which stays below the 446.5M it took before counting);
#   read100k 269.5M, check100k 593.1M: about 0.16 s of processor time (user
#   and system) for the check, on a machine whose load stretched the wall time
#   to 0.33-0.44 s.
#
#   bench/author-tools-counts.sh                   # build/bin/rollwright-cli
#   ROLLWRIGHT_CLI=other/rollwright-cli bench/author-tools-counts.sh
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
cli=${ROLLWRIGHT_CLI:-$root/build/bin/rollwright-cli}
seed=20240601
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 2; }
[ -x "$cli" ] || { echo "no rollwright-cli at $cli" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/rollwright-author-tools.XXXXXX")
trap 'rm -rf "$work"' EXIT
awk -f "$here/peers/parse_100k.awk" >"$work/parse_100k.tbl"

count() {  # count NAME ARGS...: instructions of one run (a check's status 1 is no failure)
  local name=$1; shift
  valgrind --tool=callgrind --callgrind-out-file="$work/$name.out" "$cli" "$@" >/dev/null 2>"$work/$name.log" || true
  printf '%-12s %s\n' "$name" "$(awk '/^summary:/ { print $2 }' "$work/$name.out")"
}

count hoard -s "$seed" -w 1000 --max-lines 2000100 -n 100000 "$root/bench/peers/hoard.tbl"
count hoard-stats -s "$seed" -w 1000 --max-lines 2000100 --stats 100000 "$root/bench/peers/hoard.tbl"
count read100k -n 0 "$work/parse_100k.tbl"
count check100k --check "$work/parse_100k.tbl"

start=$(date +%s.%N)
"$cli" --check "$work/parse_100k.tbl" >/dev/null || true
printf 'check100k wall time: %.3f s\n' "$(echo "$(date +%s.%N) - $start" | bc)"
