#!/usr/bin/env bash
# Second command of the README: installs what is missing, builds, and runs every
# test (engine, command line and desktop program, the latter offscreen).
# With --sanitize it first builds and runs the engine and command-line tests under
# ASan and UBSan (in build-sanitize/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

if [ "${1:-}" = "--sanitize" ]; then
  # The engine and the command line, where table files from anywhere are read and
  # run; the desktop program is built and tested by the normal build below (a
  # sanitizer build of Qt windows and their tests would double CI's build time).
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DROLLWRIGHT_SANITIZE=ON -DROLLWRIGHT_BUILD_BENCH=OFF -DROLLWRIGHT_BUILD_APP=OFF >/dev/null
  cmake --build build-sanitize
  (cd build-sanitize &&
   ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
   ctest --output-on-failure -j "$jobs")
fi

scripts/build.sh
cd build
ctest --output-on-failure -j "$jobs"
