#!/usr/bin/env bash
# Saves PNG pictures of the desktop program into OUTDIR: the main window with
# the table browser in the examples folder, a finished run of an example, the
# generation window (also in the retro style, with .test lines), View of the
# example with line numbers, the table buttons with a long name, the window
# asked to shrink below its smallest size, the preferences
# dialog, the about box, the "Aux Buttons" column,
# the dice roller after a coin flip, the "Set Dice" dialog, the debug menu, the
# font and print dialogs, the abort question and a run that ends with an
# error. The program runs under a virtual X display (xvfb-run)
# with a settings file of its own, so the user's settings are never touched.
#
#   scripts/screenshots.sh OUTDIR            (ROLLWRIGHT_BIN overrides the program)
#
# For a high-density screen, scale the program and give it a larger screen:
#   QT_SCALE_FACTOR=2 SCREEN=2600x1800 scripts/screenshots.sh OUTDIR
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 OUTDIR" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
bin=${ROLLWRIGHT_BIN:-$root/build/bin/rollwright}
if [ ! -x "$bin" ]; then
  "$root/scripts/build.sh"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
table=$root/examples/tavern.tbl
[ -f "$table" ] || table=$(ls "$root"/examples/*.tbl 2>/dev/null | head -n 1 || true)
cat > "$work/rollwright.ini" <<INI
[Directory]
File=${table:-$root/examples/}
[Default]
ScreenWidth=80
INI
# The first table buttons hold the examples.
{
  echo "[Buttons]"
  n=0
  for t in "$root"/examples/*.tbl; do
    n=$((n + 1))
    printf 'Table%02d=%s\n' "$n" "$t"
  done
} >> "$work/rollwright.ini"

xvfb-run -a -s "-screen 0 ${SCREEN:-1280x900}x24" \
  "$bin" --settings "$work/rollwright.ini" --screenshots "$out"
ls "$out"/*.png
