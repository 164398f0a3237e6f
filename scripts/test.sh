#!/usr/bin/env bash
# Second command of the README: installs what is missing, builds, and runs every
# test (engine, command line and desktop program, the latter offscreen).
# With --sanitize it also builds and runs the suite under ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

if [ "${1:-}" = "--sanitize" ]; then
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DROLLWRIGHT_SANITIZE=ON -DROLLWRIGHT_BUILD_BENCH=OFF >/dev/null
  cmake --build build-sanitize
  (cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$jobs")
fi

scripts/build.sh
cd build
ctest --output-on-failure -j "$jobs"
