#!/usr/bin/env bash
# Installs the Debian packages Rollwright needs to build, test and run, skipping
# the ones already present. Run as root (or through sudo).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev
  fonts-liberation fonts-dejavu-core xvfb xauth poppler-utils
  clang libclang-rt-14-dev lld
  hyperfine time
  # Icons rendered at build time; the desktop files, manual pages, editor
  # syntax file and the Debian package checked with the platform's tools.
  librsvg2-bin desktop-file-utils appstream shared-mime-info libglib2.0-bin libxml2-utils
  man-db groff-base libkf5syntaxhighlighting-tools dpkg-dev file lintian
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
