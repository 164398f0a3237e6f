#!/usr/bin/env bash
# `cmake --install` into an empty folder gives a Rollwright that works from there.
#
#   install_tree_test.sh BUILD_DIR VERSION
set -u
build=${1:?build folder} version=${2:?version}
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > "$prefix.log" 2>&1 || { cat "$prefix.log"; exit 1; }
rm -f "$prefix.log"
"$here/check_installed_tree.sh" "$prefix" "$version"
