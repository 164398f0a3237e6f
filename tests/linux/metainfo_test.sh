#!/usr/bin/env bash
# The AppStream metainfo passes appstreamcli's validation, and its newest
# release is the program's version, with the same date as the newest entry of
# the Debian changelog, so that a version bump cannot forget either.
#
#   metainfo_test.sh METAINFO CHANGELOG VERSION
set -u
metainfo=${1:?metainfo} changelog=${2:?changelog} version=${3:?version}
passed=0 failed=0
fail() { failed=$((failed+1)); echo "FAIL $*"; }

if appstreamcli validate --no-net --explain "$metainfo"; then passed=$((passed+1)); else
  fail "appstreamcli validate"; fi

release=$(grep -m1 -oE '<release version="[^"]+" date="[^"]+"' "$metainfo")
release_version=$(sed -E 's/.*version="([^"]+)".*/\1/' <<< "$release")
release_date=$(sed -E 's/.*date="([^"]+)".*/\1/' <<< "$release")
[ "$release_version" = "$version" ] && passed=$((passed+1)) ||
  fail "newest metainfo release is '$release_version', the version is $version"

changelog_version=$(head -n1 "$changelog" | sed -nE 's/^rollwright \(([^)]+)\) .*/\1/p')
[ "$changelog_version" = "$version" ] && passed=$((passed+1)) ||
  fail "newest changelog entry is '$changelog_version', the version is $version"

changelog_date=$(grep -m1 '^ -- ' "$changelog" | sed -E 's/.*>  //')
[ "$(date -u -d "$changelog_date" +%F 2>/dev/null)" = "$release_date" ] && passed=$((passed+1)) ||
  fail "changelog date '$changelog_date' differs from the metainfo release date $release_date"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
