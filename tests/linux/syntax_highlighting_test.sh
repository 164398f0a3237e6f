#!/usr/bin/env bash
# The editor syntax file for table files, checked with the command-line
# highlighter of KDE's syntax-highlighting framework (the engine of Kate,
# KWrite and Qt Creator): files named *.tbl are recognised, and tokens get
# their styles. A test theme gives every style its own colour, so the HTML
# shows which style each token got.
#
#   syntax_highlighting_test.sh SYNTAX_XML EXAMPLES_DIR
set -u
syntax=${1:?syntax file} examples=${2:?examples folder}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/data/org.kde.syntax-highlighting/syntax" "$tmp/data/org.kde.syntax-highlighting/themes"
cp "$syntax" "$tmp/data/org.kde.syntax-highlighting/syntax/"
cp "$here/rollwright-test.theme" "$tmp/data/org.kde.syntax-highlighting/themes/"
passed=0 failed=0
fail() { failed=$((failed+1)); echo "FAIL $*"; }

# The colour of each style in the test theme.
declare -A colour=(
  [Comment]=000010 [Keyword]=000020 [Range]=000030 [TableName]=000040 [TableCall]=000050
  [Variable]=000060 [Dice]=000070 [Expression]=000080 [Escape]=000090 [Joiner]=0000a0
)

render() {  # render FILE: HTML lines of the file's lines, one each, in $tmp/html
  # Only the syntax file of this test, from an empty user folder: XDG_DATA_HOME
  # keeps an installed copy of the user's own from taking part.
  XDG_DATA_HOME="$tmp/data" XDG_DATA_DIRS="$tmp/data:/usr/share" QT_QPA_PLATFORM=offscreen \
    kate-syntax-highlighter -t "Rollwright Test" "$1" > "$tmp/page.html" 2> "$tmp/err"
  if ! grep -q 'Definition (Rollwright Table)' "$tmp/page.html"; then
    fail "$1 was not highlighted as a table file:"; cat "$tmp/err"; return 1
  fi
  sed -n '/<pre>/,/<\/pre>/p' "$tmp/page.html" | sed '1d;$d' > "$tmp/html"
}

styled() {  # styled STYLE HTML_TEXT: the rendered page holds the text in that style
  if grep -qF "<span style=\"color:#${colour[$1]};\">$2</span>" "$tmp/html"; then
    passed=$((passed+1)); else fail "$current: '$2' is not styled as $1"; fi
}

# Tokens of a fixture with every construct, and of the examples, with the style each must get.
expectations=(
  # file                                  style       token as HTML
  "fixtures/highlighting.tbl|Comment|: Every construct of the table language once, for the highlighting check."
  "fixtures/highlighting.tbl|Keyword|.VAR"
  "fixtures/highlighting.tbl|Keyword|.Variable"
  "fixtures/highlighting.tbl|Keyword|.Roll"
  "fixtures/highlighting.tbl|Keyword|.set"
  "fixtures/highlighting.tbl|TableName|Loot"
  "fixtures/highlighting.tbl|TableName|Gems"
  "fixtures/highlighting.tbl|Dice|&lt;h3|4d6&gt;"
  "fixtures/highlighting.tbl|Dice|&lt;&lt;1d4&gt;d6&gt;"
  "fixtures/highlighting.tbl|Range|1-5"
  "fixtures/highlighting.tbl|Range|-2--1"
  "fixtures/highlighting.tbl|Range|.3"
  "fixtures/highlighting.tbl|Range|.E"
  "fixtures/highlighting.tbl|Range|.entry"
  "fixtures/highlighting.tbl|Variable|{gold}"
  "fixtures/highlighting.tbl|Variable|{weight}"
  "fixtures/highlighting.tbl|Escape|\\s"
  "fixtures/highlighting.tbl|Escape|\\n"
  "fixtures/highlighting.tbl|Escape|\\C"
  "fixtures/highlighting.tbl|Escape|\\+"
  "fixtures/highlighting.tbl|TableCall|[Gem]"
  "fixtures/highlighting.tbl|Expression|(2+3*"
  "fixtures/highlighting.tbl|Expression|+1)*2)"
  "fixtures/highlighting.tbl|Joiner|~"
  "fixtures/highlighting.tbl|Joiner|+"
  "@tavern.tbl|Keyword|.chanceof"
  "@tavern.tbl|TableCall|[Building]"
  "@tavern.tbl|Variable|{drinkers}"
  "@tavern.tbl|Dice|&lt;2d6&gt;"
  "@tavern.tbl|Escape|\\s"
  "@npc.tbl|Range|.2"
  "@npc.tbl|Escape|\\t"
  "@dungeon_room.tbl|Escape|\\("
)
for row in "${expectations[@]}"; do
  IFS='|' read -r file style token <<< "$row"
  [ "${file:0:1}" = "@" ] && file="$examples/${file:1}" || file="$here/$file"
  if [ "$file" != "${current:-}" ]; then current=$file; render "$file" || continue; fi
  styled "$style" "$token"
done

# Plain text stays plain: a joining plus does not colour the text before it,
# and a "+" inside a line is no joiner.
current=$here/fixtures/highlighting.tbl
render "$current"
if grep -q '^You find <span' "$tmp/html" && grep -qF '&gt;</span>+2' "$tmp/html"; then
  passed=$((passed+1)); else fail "plain text around joiners got a style"; fi

# Every line of every example: comments, keywords and ranges at the start of a
# line get their style whatever the letter case.
for file in "$examples"/*.tbl "$examples"/*/*.tbl; do
  [ -f "$file" ] || continue
  current=$file
  render "$file" || continue
  mapfile -t source < "$file"
  mapfile -t html < "$tmp/html"
  [ "${#source[@]}" -eq "${#html[@]}" ] || { fail "$file: ${#source[@]} lines, ${#html[@]} rendered"; continue; }
  for i in "${!source[@]}"; do
    line=${source[$i]#"${source[$i]%%[![:space:]]*}"}
    out=${html[$i]#"${html[$i]%%[![:space:]]*}"}
    case $line in
      :*) want=Comment ;;
      .[0-9]*|-[0-9]*|[0-9]*|.[eE]\ *|.[eE][nN][tT][rR][yY]\ *) want=Range ;;
      .[a-zA-Z]*) want=Keyword ;;
      *) continue ;;
    esac
    if [[ $out == "<span style=\"color:#${colour[$want]};\">"* ]]; then passed=$((passed+1)); else
      fail "$file:$((i+1)): '$line' does not start with a $want"; fi
  done
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
