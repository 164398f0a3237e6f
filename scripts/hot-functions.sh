#!/usr/bin/env bash
# Writes cli/hot-functions.txt: the functions rollwright-cli runs when it
# starts, reads a table file and runs tables, which the linker places side by
# side at the start of its code (cli/CMakeLists.txt).
#
# Why: the kernel maps a program's code 64 KiB around each page it first
# runs, so code scattered over the binary made every run map nearly all of
# it (2.3 MiB of 2.5 MiB), however little it ran. Placed together, the code a
# run needs fills a few hundred KiB.
#
#   scripts/hot-functions.sh            # from build/bin/rollwright-cli
#   ROLLWRIGHT_CLI=other/rollwright-cli scripts/hot-functions.sh
#
# Run it again after larger changes to the engine or the command line: a name
# the list lacks still links, only placed among the rest. Needs valgrind.
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cli=${ROLLWRIGHT_CLI:-$root/build/bin/rollwright-cli}
out=$root/cli/hot-functions.txt
peers=$root/bench/peers
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 2; }
[ -x "$cli" ] || { echo "no rollwright-cli at $cli" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/rollwright-hot.XXXXXX")
trap 'rm -rf "$work"' EXIT
awk -f "$peers/parse_100k.awk" >"$work/read.tbl"

run=0
trace() {  # trace ARGS...: the functions one run executes, each after the run's number
  run=$((run + 1))
  valgrind --tool=callgrind --demangle=no --compress-strings=no --dump-instr=no \
    --callgrind-out-file="$work/$run.out" "$cli" "$@" >/dev/null 2>&1 || true
  sed -n 's/^fn=//p' "$work/$run.out" | sed "s/'[0-9]*\$//" | grep -v -e '^0x' -e '^(below main)$' |
    sed "s/^/$run\t/"
}

# Start-up and reading first (the reading benchmark runs no table), then what
# the runs of the benchmarks add (bench/README.md); by name within each, so
# that the list changes only where the code did.
{
  trace -n 0 "$work/read.tbl"
  trace -s 1 "$peers/first_line.tbl"
  trace -s 1 -w 1000 -n 2000 "$peers/hoard.tbl"
  trace -s 1 -n 200 "$peers/vault.tbl"
  trace -s 1 -n 2000 "$peers/rolls_3d6.tbl"
  trace -s 1 -n 2000 "$peers/rolls_4d6k3.tbl"
} | awk -F '\t' '!seen[$2]++' | sort -t "$(printf '\t')" -k1,1n -k2,2 | cut -f2 >"$work/traced"

# The C library picks its string functions for the processor at start-up, and
# valgrind's processor is not the machine's: every variant of a family traced
# (__memcpy_avx_unaligned_erms: all of __memcpy_*) joins the list. The
# library's start-up makes one call valgrind does not see.
nm "$cli" | awk '{ print $NF }' | sort -u >"$work/symbols"
{
  cat "$work/traced"
  sed -n 's/^\(__\(mem\|str\|stp\|wmem\|wcs\)[a-z]*_\).*/\1/p' "$work/traced" | sort -u |
    while read -r family; do grep "^$family" "$work/symbols" || true; done
  echo _dl_new_object
} | awk '!seen[$0]++' >"$out"
echo "$(wc -l <"$out") functions in $out"
