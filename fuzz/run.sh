#!/usr/bin/env bash
# Builds one fuzz target with clang (libFuzzer, ASan, UBSan) and runs it.
#   fuzz/run.sh TARGET SECONDS      TARGET: run | expression | expansion
# The corpus grows in fuzz/corpus-work/TARGET (seeded from examples/ and the test
# fixtures); crashes are written to fuzz/out/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: fuzz/run.sh run|expression|expansion SECONDS}
seconds=${2:?usage: fuzz/run.sh TARGET SECONDS}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DROLLWRIGHT_FUZZ=ON -DROLLWRIGHT_BUILD_APP=OFF -DROLLWRIGHT_BUILD_TESTS=OFF \
  -DROLLWRIGHT_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target "fuzz_$target"

corpus=fuzz/corpus-work/$target
out=fuzz/out/$target
mkdir -p "$corpus" "$out"
case $target in
  run) cp -n examples/*.tbl tests/fixtures/*/*.tbl "$corpus"/ 2>/dev/null || true ;;
  expression|expansion) cp -n fuzz/seeds/$target/* "$corpus"/ 2>/dev/null || true ;;
esac

build-fuzz/bin/fuzz_$target "$corpus" -dict=fuzz/table.dict -max_total_time="$seconds" \
  -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$out/" -print_final_stats=1
