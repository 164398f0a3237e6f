#!/usr/bin/env bash
# The Debian package: CPack builds it from the build folder, lintian finds no
# error in it (its other findings are printed), and the programs run from the
# package unpacked with dpkg-deb -x.
#
#   package_test.sh BUILD_DIR VERSION
set -u
build=${1:?build folder} version=${2:?version}
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Into a scratch folder, so that the test never replaces a package made by scripts/package.sh.
if ! cpack --config "$build/CPackConfig.cmake" -B "$out" > "$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"; echo "FAIL cpack"; exit 1
fi
deb=$(ls "$out"/rollwright_"$version"_*.deb 2>/dev/null | head -n1)
[ -f "$deb" ] || { echo "FAIL no rollwright_${version}_ARCH.deb in $(ls "$out")"; exit 1; }

passed=0 failed=0
lintian --fail-on error --display-info "$deb" 2>&1 | grep -v 'running with root privileges'
[ "${PIPESTATUS[0]}" -eq 0 ] && passed=$((passed+1)) || { failed=$((failed+1)); echo "FAIL lintian"; }
for field in Maintainer Description Depends; do
  [ -n "$(dpkg-deb -f "$deb" "$field")" ] && passed=$((passed+1)) ||
    { failed=$((failed+1)); echo "FAIL no $field"; }
done
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 && passed=$((passed+1)) ||
  { failed=$((failed+1)); echo "FAIL Depends lacks the Qt libraries: $(dpkg-deb -f "$deb" Depends)"; }
echo "lintian and control fields: $passed passed, $failed failed"

dpkg-deb -x "$deb" "$out/root"
"$here/check_installed_tree.sh" "$out/root/usr" "$version" && [ "$failed" -eq 0 ]
