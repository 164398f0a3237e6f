#!/usr/bin/env bash
# Builds one fuzz target with clang (libFuzzer, ASan, UBSan) and runs it.
#   fuzz/run.sh TARGET SECONDS [LIBFUZZER ARGS...]   TARGET: run | expression | expansion
# The corpus grows in fuzz/corpus-work/TARGET (seeded from examples/ and the test
# fixtures: whole files for run, their printed texts for expansion, their dice
# terms and expressions for expression); findings are written to fuzz/out/TARGET/.
# To replay one finding: fuzz/run.sh TARGET 0 fuzz/out/TARGET/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: fuzz/run.sh run|expression|expansion SECONDS [LIBFUZZER ARGS...]"
target=${1:?$usage}
seconds=${2:?$usage}
shift 2
case $target in run|expression|expansion) ;; *) echo "$usage" >&2; exit 2 ;; esac

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DROLLWRIGHT_FUZZ=ON -DROLLWRIGHT_BUILD_APP=OFF -DROLLWRIGHT_BUILD_TESTS=OFF \
  -DROLLWRIGHT_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target "fuzz_$target" -j 2
binary=build-fuzz/bin/fuzz_$target
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
options=(-dict=fuzz/table.dict -timeout=10 -rss_limit_mb=2048 -print_final_stats=1)

# Replaying given inputs: no corpus, no time limit.
if [ "$#" -gt 0 ] && [ -f "${!#}" ]; then
  exec "$binary" "${options[@]}" "$@"
fi

corpus=fuzz/corpus-work/$target
out=fuzz/out/$target
mkdir -p "$corpus" "$out"
sources=(examples/*.tbl examples/*/*.tbl tests/fixtures/*/*.tbl tests/fixtures/*/*/*.tbl)
# Seeds are named by their content, so seeding again adds nothing twice.
seed() { local name; name=$(printf '%s' "$1" | md5sum | cut -c1-16); printf '%s' "$1" > "$corpus/seed-$name"; }
case $target in
  run)
    for f in "${sources[@]}"; do [ -f "$f" ] && cp -n "$f" "$corpus/seed-$(basename "$f")"; done ;;
  expansion)
    cp -n fuzz/seeds/expansion/* "$corpus"/
    while IFS= read -r line; do seed "$line"; done < <(
      grep -h -v '^[[:space:]]*[:.]' "${sources[@]}" 2>/dev/null | grep '[][{}<\\(]' | sort -u) ;;
  expression)
    cp -n fuzz/seeds/expression/* "$corpus"/
    while IFS= read -r term; do seed "$term"; done < <(
      { grep -oh '<[^ ]*>' "${sources[@]}"
        grep -ohi '^\.roll .*' "${sources[@]}" | cut -d' ' -f2
        grep -ohi '^\.set .*' "${sources[@]}" | cut -d' ' -f3
      } 2>/dev/null | sort -u) ;;
esac

"$binary" "$corpus" "${options[@]}" -max_total_time="$seconds" -artifact_prefix="$out/" "$@"
