#!/usr/bin/env bash
# First command of the README: installs what is missing, builds, and runs the
# bundled treasure hoard table five times.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build/bin/rollwright-cli -n 5 examples/treasure_hoard.tbl
