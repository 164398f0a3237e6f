#!/usr/bin/env bash
# Checks an installed Rollwright under PREFIX (an install folder or an unpacked
# package's usr/): every file is in place, the programs run from there, and the
# file type installed there makes table files known as such.
#
#   check_installed_tree.sh PREFIX VERSION
# Prints "N passed, N failed" and exits 1 on any failure.
set -u
prefix=${1:?prefix} version=${2:?version}
passed=0 failed=0
pass() { passed=$((passed+1)); }
fail() { failed=$((failed+1)); echo "FAIL $*"; }
id=io.github.rollwright.Rollwright
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

expected=(
  bin/rollwright bin/rollwright-cli
  share/applications/$id.desktop
  share/metainfo/$id.metainfo.xml
  share/mime/packages/rollwright.xml
  share/icons/hicolor/scalable/apps/$id.svg
  share/icons/hicolor/scalable/mimetypes/text-x-rollwright-table.svg
  share/man/man1/rollwright.1.gz share/man/man1/rollwright-cli.1.gz
  share/bash-completion/completions/rollwright-cli
  share/org.kde.syntax-highlighting/syntax/rollwright.xml
  share/rollwright/examples/tavern.tbl share/rollwright/examples/includes/market_stalls.tbl
  share/doc/rollwright/copyright share/doc/rollwright/changelog.gz share/doc/rollwright/README.md
)
for size in 48 128 256; do
  expected+=(share/icons/hicolor/${size}x$size/apps/$id.png
             share/icons/hicolor/${size}x$size/mimetypes/text-x-rollwright-table.png)
done
for file in "${expected[@]}"; do
  [ -f "$prefix/$file" ] && pass || fail "missing $file"
  case $file in
    *.png)
      size=${file#share/icons/hicolor/}; size=${size%%x*}
      file "$prefix/$file" | grep -q "PNG image data, $size x $size" && pass ||
        fail "$file is not a $size pixel PNG" ;;
  esac
done

# The programs run from the tree, on its examples (includes found beside them).
if "$prefix/bin/rollwright-cli" -s 7 -n 2 "$prefix/share/rollwright/examples/tavern.tbl" > "$tmp/out" &&
   [ -s "$tmp/out" ]; then pass; else fail "rollwright-cli on the installed tavern example"; fi
if "$prefix/bin/rollwright-cli" -s 7 "$prefix/share/rollwright/examples/market.tbl" > "$tmp/out" &&
   [ -s "$tmp/out" ]; then pass; else fail "rollwright-cli on the installed market example"; fi
[ "$("$prefix/bin/rollwright" --version)" = "rollwright $version" ] && pass ||
  fail "rollwright --version: $("$prefix/bin/rollwright" --version 2>&1)"
[ "$("$prefix/bin/rollwright-cli" --version)" = "rollwright-cli $version" ] && pass ||
  fail "rollwright-cli --version"

# The desktop entry as installed, and the file type: the MIME database built
# from the tree knows table files, also with an upper-case extension.
desktop-file-validate "$prefix/share/applications/$id.desktop" && pass || fail "desktop-file-validate"
cp -r "$prefix/share/mime" "$tmp/mime"
update-mime-database "$tmp/mime" > "$tmp/mime.log" 2>&1 && pass || { cat "$tmp/mime.log"; fail "update-mime-database"; }
cp "$prefix/share/rollwright/examples/tavern.tbl" "$tmp/TAVERN.TBL"
for table in "$prefix/share/rollwright/examples/tavern.tbl" "$tmp/TAVERN.TBL"; do
  type=$(XDG_DATA_HOME="$tmp" XDG_DATA_DIRS="$tmp:/usr/share" \
         gio info -a standard::content-type "$table" | sed -n 's/^ *standard::content-type: //p')
  [ "$type" = "text/x-rollwright-table" ] && pass || fail "$(basename "$table") is known as '$type'"
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
