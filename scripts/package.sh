#!/usr/bin/env bash
# Builds the Debian package build/rollwright_VERSION_ARCH.deb: installs what is
# missing, builds Rollwright as scripts/build.sh does (its arguments are passed
# on to cmake), and packs the installed files with CPack.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh "$@"
(cd build && cpack >/dev/null)
ls build/rollwright_*.deb
