#!/usr/bin/env bash
# Times rollwright-cli against its peers, side by side, on the same work:
#
#   hoard      100,000 treasure-hoard lines: hoard.tbl against the same grammar in
#              tracery (hoard_tracery.js, with clearState() after each line and
#              without) and against a pre-built C floor (hoard_floor.c)
#   vaults     100,000 treasure-vault paragraphs wrapped at 80 columns: the
#              heavier vault.tbl against tracery (with clearState()) and the floor
#   3d6+2      1,000,000 printed rolls: rolls_3d6.tbl against droll and
#              @dice-roller/rpg-dice-roller
#   4d6k3      the same for 4d6 keeping the highest three (rolls_4d6k3.tbl)
#   first line one line from a small table: first_line.tbl against node + tracery
#   reading    a generated 100,000-line table file read with -n 0 (no pass) and
#              with --parse-only
#
# Usage: bench/peers/run.sh        (from anywhere; 10 to 15 minutes, most of it
#                                   rpg-dice-roller)
#
# Environment:
#   ROLLWRIGHT_CLI  path of rollwright-cli (default: build/bin/rollwright-cli)
#   ROUNDS          timed rounds per benchmark (default 5, at least 5 advised)
#   HOARD_LINES     hoard lines per run (default 100000)
#   ROLLS           rolls per run (default 1000000)
#   RPG_ROLLS       rolls per run for rpg-dice-roller only (default ROLLS); it
#                   takes about a minute per million, and rates are per second,
#                   so a smaller count still gives comparable figures
#   SEED            seed for every seeded side (default 20240601)
#   PEERS           npm packages to install (default: the versions last measured)
#
# The peers are installed with npm into a temporary folder, never into the
# repository; the folder is removed at the end. Within a benchmark the sides run
# alternately (A B C A B C ...), so that a change in machine load during the
# run falls on every side alike. Each run is a whole process with its output
# sent to /dev/null; the figures are medians over the rounds: wall time and CPU
# time (user + system, which a busy machine disturbs less), measured by
# hyperfine when it is installed, else by GNU time; and peak resident memory,
# measured by GNU time.
set -uo pipefail
export LC_ALL=C   # a decimal point in EPOCHREALTIME and in awk, whatever the locale

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
CLI=${ROLLWRIGHT_CLI:-$root/build/bin/rollwright-cli}
ROUNDS=${ROUNDS:-5}
HOARD_LINES=${HOARD_LINES:-100000}
ROLLS=${ROLLS:-1000000}
RPG_ROLLS=${RPG_ROLLS:-$ROLLS}
SEED=${SEED:-20240601}
PEERS=${PEERS:-"tracery-grammar@2.8.4 droll@0.2.1 @dice-roller/rpg-dice-roller@5.5.1"}
MAX_LINES=$(( (ROLLS > HOARD_LINES ? ROLLS : HOARD_LINES) * 2 + 100 ))

die() { echo "run.sh: $*" >&2; exit 1; }
note() { echo "  note: $*"; }

for tool in node npm cc awk; do
  command -v "$tool" >/dev/null || die "'$tool' is needed (Node 20 with npm, a C compiler, awk)"
done
[ -x /usr/bin/time ] || die "GNU time is needed at /usr/bin/time (Debian package 'time')"
HAVE_HYPERFINE=0
command -v hyperfine >/dev/null && HAVE_HYPERFINE=1

WORK=$(mktemp -d "${TMPDIR:-/tmp}/rollwright-peers.XXXXXX") || die "mktemp failed"
trap 'rm -rf "$WORK"' EXIT

# ---------------------------------------------------------------- the sides
HAVE_CLI=0
if [ -x "$CLI" ]; then
  HAVE_CLI=1
else
  note "no rollwright-cli at $CLI (set ROLLWRIGHT_CLI or build it); only the peers and the floor are timed"
fi

HAVE_PEERS=0
echo "Installing the peers into a temporary folder: $PEERS"
if (cd "$WORK" && npm init -y >/dev/null 2>&1 &&
    npm install --no-audit --no-fund --no-save --loglevel=error $PEERS) >"$WORK/npm.log" 2>&1; then
  HAVE_PEERS=1
  cp "$here"/hoard_tracery.js "$here"/first_line_tracery.js "$here"/rolls_droll.js \
     "$here"/rolls_rpg.mjs "$WORK"/   # beside node_modules, where require and import look
else
  echo "  npm install failed; the peers are left out of this run."
  echo "  npm said:"; tail -n 5 "$WORK/npm.log" | sed 's/^/    /'
fi

cc -O2 -o "$WORK/hoard_floor" "$here/hoard_floor.c" || die "the floor program did not compile"

# Everything a side runs, one array per side (CMD_<side>).
CMD_rw_hoard=("$CLI" -s "$SEED" -w 1000 --max-lines "$MAX_LINES" -n "$HOARD_LINES" "$here/hoard.tbl")
CMD_tracery_clear=(node "$WORK/hoard_tracery.js" "$HOARD_LINES" "$SEED" clear)
CMD_tracery_plain=(node "$WORK/hoard_tracery.js" "$HOARD_LINES" "$SEED" plain)
CMD_floor=("$WORK/hoard_floor" "$HOARD_LINES" "$SEED")
# A vault paragraph wraps into two to four lines.
CMD_rw_vault=("$CLI" -s "$SEED" --max-lines $((HOARD_LINES * 8 + 100)) -n "$HOARD_LINES" "$here/vault.tbl")
CMD_tracery_vault=(node "$WORK/hoard_tracery.js" "$HOARD_LINES" "$SEED" clear vault)
CMD_floor_vault=("$WORK/hoard_floor" "$HOARD_LINES" "$SEED" --vault)
CMD_rw_3d6=("$CLI" -s "$SEED" --max-lines "$MAX_LINES" -n "$ROLLS" "$here/rolls_3d6.tbl")
CMD_droll_3d6=(node "$WORK/rolls_droll.js" 3d6+2 "$ROLLS")
CMD_rpg_3d6=(node "$WORK/rolls_rpg.mjs" 3d6+2 "$RPG_ROLLS")
CMD_rw_4d6=("$CLI" -s "$SEED" --max-lines "$MAX_LINES" -n "$ROLLS" "$here/rolls_4d6k3.tbl")
CMD_droll_4d6=(node "$WORK/rolls_droll.js" 4d6k3 "$ROLLS")
CMD_rpg_4d6=(node "$WORK/rolls_rpg.mjs" 4d6k3 "$RPG_ROLLS")
CMD_rw_first=("$CLI" -s "$SEED" "$here/first_line.tbl")
CMD_tracery_first=(node "$WORK/first_line_tracery.js")
CMD_floor_first=("$WORK/hoard_floor" 1 "$SEED")   # what starting any process costs here
CMD_rw_read=("$CLI" -n 0 "$WORK/parse_100k.tbl")   # reads the file, runs no pass
CMD_rw_parse=("$CLI" --parse-only "$WORK/parse_100k.tbl")
# rpg-dice-roller needs about a minute per million rolls: its check uses fewer.
CHECK_rpg_3d6=(node "$WORK/rolls_rpg.mjs" 3d6+2 20000)
CHECK_rpg_4d6=(node "$WORK/rolls_rpg.mjs" 4d6k3 20000)

declare -A LABEL=(
  [rw_hoard]="rollwright-cli hoard.tbl" [tracery_clear]="tracery, clearState() per line"
  [tracery_plain]="tracery, plain" [floor]="C floor (hoard_floor.c)"
  [rw_vault]="rollwright-cli vault.tbl" [tracery_vault]="tracery vaults, clearState()"
  [floor_vault]="C floor --vault"
  [rw_3d6]="rollwright-cli rolls_3d6.tbl" [droll_3d6]="droll" [rpg_3d6]="rpg-dice-roller"
  [rw_4d6]="rollwright-cli rolls_4d6k3.tbl" [droll_4d6]="droll (+ drop lowest in JS)"
  [rpg_4d6]="rpg-dice-roller (4d6kh3)"
  [rw_first]="rollwright-cli first_line.tbl" [tracery_first]="node + tracery"
  [floor_first]="C floor, one line (process start)"
  [rw_read]="rollwright-cli -n 0 (read only)" [rw_parse]="rollwright-cli --parse-only"
)
declare -A UNITS=(
  [rw_hoard]=$HOARD_LINES [tracery_clear]=$HOARD_LINES [tracery_plain]=$HOARD_LINES
  [floor]=$HOARD_LINES [rw_vault]=$HOARD_LINES [tracery_vault]=$HOARD_LINES
  [floor_vault]=$HOARD_LINES [rw_3d6]=$ROLLS [droll_3d6]=$ROLLS [rpg_3d6]=$RPG_ROLLS
  [rw_4d6]=$ROLLS [droll_4d6]=$ROLLS [rpg_4d6]=$RPG_ROLLS [rw_first]=1 [tracery_first]=1
  [rw_read]=100000 [rw_parse]=100000
)
declare -A OK   # sides that passed their check and are timed

# ---------------------------------------------------------------- checks
# Each side runs once untimed (which also warms the file cache) and its output
# is checked, so that a side that fails or prints the wrong thing is not timed.

check_lines() {  # side expected-lines: runs the side (its CHECK_ form if any), counts its lines
  local side=$1 want=$2 out="$WORK/check.out" ref="CMD_$1"
  declare -p "CHECK_$side" >/dev/null 2>&1 && ref="CHECK_$side"
  local -n cmd=$ref
  local status=0
  "${cmd[@]}" >"$out" 2>"$WORK/check.err" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "  ${LABEL[$side]}: FAILED (exit status $status)"; sed 's/^/    /' "$WORK/check.err" | head -n 5
    tail -n 3 "$out" | sed 's/^/    last output: /'
    return 1
  fi
  local got; got=$(wc -l <"$out")
  if [ "$got" -ne "$want" ]; then
    echo "  ${LABEL[$side]}: wrote $got lines, expected $want"; return 1
  fi
  return 0
}

check_range() {  # side low high: every line of the last check output is a number in range
  local side=$1 lo=$2 hi=$3 bad
  bad=$(awk -v lo="$lo" -v hi="$hi" '!/^-?[0-9]+$/ || $1 < lo || $1 > hi { n++ } END { print n + 0 }' "$WORK/check.out")
  if [ "$bad" -ne 0 ]; then
    echo "  ${LABEL[$side]}: $bad lines are not rolls between $lo and $hi, e.g.:"
    awk -v lo="$lo" -v hi="$hi" '!/^-?[0-9]+$/ || $1 < lo || $1 > hi' "$WORK/check.out" | head -n 3 | sed 's/^/    /'
    return 1
  fi
  awk -v side="${LABEL[$side]}" '{ s += $1 } END { printf "  %s: %d rolls, mean %.3f\n", side, NR, s / NR }' "$WORK/check.out"
}

echo
echo "Checking the sides"
if check_lines floor "$HOARD_LINES"; then OK[floor]=1; cp "$WORK/check.out" "$WORK/floor.txt"; fi
"$WORK/hoard_floor" "$HOARD_LINES" "$SEED" --stats 2>&1 >/dev/null | sed 's/^/  hoard grammar: /'
if [ $HAVE_CLI = 1 ]; then
  if check_lines rw_hoard "$HOARD_LINES"; then
    if cmp -s "$WORK/check.out" "$WORK/floor.txt"; then
      OK[rw_hoard]=1; echo "  ${LABEL[rw_hoard]}: same text as the floor for seed $SEED"
    else
      echo "  ${LABEL[rw_hoard]}: DIFFERENT text from the floor for seed $SEED; first differences:"
      diff "$WORK/floor.txt" "$WORK/check.out" | head -n 6 | sed 's/^/    /'
      OK[rw_hoard]=1; note "timed all the same; the figures compare unequal work"
    fi
  fi
fi
if [ $HAVE_PEERS = 1 ]; then
  for side in tracery_clear tracery_plain; do
    if check_lines "$side" "$HOARD_LINES"; then
      OK[$side]=1
      cmp -s "$WORK/check.out" "$WORK/floor.txt" && echo "  ${LABEL[$side]}: same text as the floor" ||
        note "${LABEL[$side]} wrote other text than the floor"
    fi
  done
fi
# The vaults: a pass is a paragraph of several lines, so the sides are compared
# on their text, and the floor's line count is the one expected of the others.
if check_lines floor_vault "$("${CMD_floor_vault[@]}" | wc -l)"; then
  OK[floor_vault]=1; cp "$WORK/check.out" "$WORK/floor_vault.txt"
  vault_lines=$(wc -l <"$WORK/floor_vault.txt")
  "${CMD_floor_vault[@]}" --stats 2>&1 >/dev/null | sed 's/^/  vault grammar: /'
  vault_sides=(); [ $HAVE_CLI = 1 ] && vault_sides+=(rw_vault); [ $HAVE_PEERS = 1 ] && vault_sides+=(tracery_vault)
  for side in "${vault_sides[@]}"; do
    check_lines "$side" "$vault_lines" || continue
    OK[$side]=1
    if cmp -s "$WORK/check.out" "$WORK/floor_vault.txt"; then
      echo "  ${LABEL[$side]}: same text as the floor for seed $SEED"
    else
      echo "  ${LABEL[$side]}: DIFFERENT text from the floor for seed $SEED; first differences:"
      diff "$WORK/floor_vault.txt" "$WORK/check.out" | head -n 6 | sed 's/^/    /'
      note "timed all the same; the figures compare unequal work"
    fi
  done
fi

for pair in "3d6 5 20" "4d6 3 18"; do
  set -- $pair
  sides=(); [ $HAVE_CLI = 1 ] && sides+=("rw_$1"); [ $HAVE_PEERS = 1 ] && sides+=("droll_$1" "rpg_$1")
  for side in "${sides[@]}"; do
    want=${UNITS[$side]}; [[ $side == rpg_* ]] && want=20000
    check_lines "$side" "$want" && check_range "$side" "$2" "$3" && OK[$side]=1
  done
done
if [ $HAVE_CLI = 1 ] && check_lines rw_first 1; then
  OK[rw_first]=1; echo "  ${LABEL[rw_first]}: $(cat "$WORK/check.out")"
fi
if [ $HAVE_PEERS = 1 ] && check_lines tracery_first 1; then
  OK[tracery_first]=1; echo "  ${LABEL[tracery_first]}: $(cat "$WORK/check.out")"
fi

# A 100,000-line table file (see parse_100k.awk).
awk -f "$here/parse_100k.awk" >"$WORK/parse_100k.tbl"
if [ $HAVE_CLI = 1 ]; then
  for side in rw_read rw_parse; do
    ref="CMD_$side"; declare -n cmd=$ref
    if "${cmd[@]}" >"$WORK/check.out" 2>"$WORK/check.err" && ! grep -q 'ERROR' "$WORK/check.out"; then
      OK[$side]=1; echo "  ${LABEL[$side]}: reads the generated file ($(wc -l <"$WORK/check.out") output lines)"
    else
      echo "  ${LABEL[$side]}: FAILED"; head -n 5 "$WORK/check.err" | sed 's/^/    /'
    fi
    unset -n cmd
  done
fi

# ---------------------------------------------------------------- timing
measure() {  # side: one timed run, appended to $WORK/<side>.{wall,cpu,rss}
  local side=$1 wall cpu rss
  local -n cmd="CMD_$side"
  if [ $HAVE_HYPERFINE = 1 ]; then
    # hyperfine gives the CPU time to the microsecond (GNU time to 10 ms). The
    # command runs by itself: a GNU time process around it would add the cost
    # of starting one more process, several milliseconds on a small virtual
    # machine, to every run. Peak memory, which does not change from run to
    # run, is taken by GNU time in an untimed run, in the first round.
    local quoted
    printf -v quoted '%q ' "${cmd[@]}"
    if ! hyperfine -N --runs 1 --export-json "$WORK/one.json" "$quoted" >"$WORK/run.err" 2>&1; then
      echo "  ${LABEL[$side]}: a timed run failed"; tail -n 3 "$WORK/run.err" | sed 's/^/    /'
      return 1
    fi
    read -r wall cpu < <(awk -F': *' '
      /"mean"/ { gsub(/,/, "", $2); w = $2 }
      /"user"/ { gsub(/,/, "", $2); u = $2 }
      /"system"/ { gsub(/,/, "", $2); s = $2 }
      END { printf "%.6f %.6f\n", w, u + s }' "$WORK/one.json")
    if [ ! -s "$WORK/$side.rss" ]; then
      /usr/bin/time -f %M -o "$WORK/rss.out" "${cmd[@]}" >/dev/null 2>&1
      echo "$(tail -n 1 "$WORK/rss.out")" >>"$WORK/$side.rss"
    fi
    echo "$wall" >>"$WORK/$side.wall"
    echo "$cpu" >>"$WORK/$side.cpu"
    return 0
  else
    local t0 t1 user sys
    t0=$EPOCHREALTIME
    if ! /usr/bin/time -f '%U %S %M' -o "$WORK/time.out" "${cmd[@]}" >/dev/null 2>"$WORK/run.err"; then
      echo "  ${LABEL[$side]}: a timed run failed"; head -n 3 "$WORK/run.err" | sed 's/^/    /'
      return 1
    fi
    t1=$EPOCHREALTIME
    read -r user sys rss < <(tail -n 1 "$WORK/time.out")
    wall=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", b - a }')
    cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
  fi
  echo "$wall" >>"$WORK/$side.wall"
  echo "$cpu" >>"$WORK/$side.cpu"
  echo "$rss" >>"$WORK/$side.rss"
}

median() {  # file of numbers → their median
  sort -g "$1" | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

run_rounds() {  # side...: ROUNDS rounds, the sides taken in turn within each round
  local r side
  for ((r = 1; r <= ROUNDS; r++)); do
    printf '  round %d/%d:' "$r" "$ROUNDS"
    for side in "$@"; do
      [ -n "${OK[$side]:-}" ] || continue
      measure "$side" && printf ' %s %.2fs' "${side}" "$(tail -n 1 "$WORK/$side.wall")"
    done
    echo
  done
}

report() {  # unit side...: the table of medians
  local unit=$1 side; shift
  printf '  %-34s %9s %9s %14s %13s %10s\n' side "wall s" "cpu s" "$unit/s (wall)" "$unit/s (cpu)" "peak RSS"
  for side in "$@"; do
    if [ ! -s "$WORK/$side.wall" ]; then printf '  %-34s %s\n' "${LABEL[$side]}" "not measured"; continue; fi
    local w c m
    w=$(median "$WORK/$side.wall"); c=$(median "$WORK/$side.cpu"); m=$(median "$WORK/$side.rss")
    printf '  %-34s %9.3f %9.3f %14.0f %13s %7.1f MiB\n' "${LABEL[$side]}" "$w" "$c" \
      "$(awk -v n="${UNITS[$side]}" -v w="$w" 'BEGIN { print n / w }')" \
      "$(awk -v n="${UNITS[$side]}" -v c="$c" 'BEGIN { if (c > 0) printf "%.0f", n / c; else print "n/a" }')" \
      "$(awk -v m="$m" 'BEGIN { print m / 1024 }')"
  done
}

ratio() {  # fast slow target-text: how many times the rate of fast is that of slow
  local fast=$1 slow=$2 target=$3
  if [ ! -s "$WORK/$fast.wall" ] || [ ! -s "$WORK/$slow.wall" ]; then
    printf '  %s vs %s: n/a\n' "${LABEL[$fast]}" "${LABEL[$slow]}"; return
  fi
  awk -v nf="${UNITS[$fast]}" -v ns="${UNITS[$slow]}" \
      -v wf="$(median "$WORK/$fast.wall")" -v ws="$(median "$WORK/$slow.wall")" \
      -v cf="$(median "$WORK/$fast.cpu")" -v cs="$(median "$WORK/$slow.cpu")" \
      -v a="${LABEL[$fast]}" -v b="${LABEL[$slow]}" -v t="$target" 'BEGIN {
        cpu = (cf > 0 && cs > 0) ? sprintf("%.1fx", (nf / cf) / (ns / cs)) : "n/a (cpu time too short to read)"
        printf "  %s vs %s: %.1fx by wall time, %s by cpu time   [%s]\n", a, b, (nf / wf) / (ns / ws), cpu, t
      }'
}

echo
echo "Machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)"
echo "Load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "node $(node --version), $(cc --version | head -n 1)"
if [ $HAVE_PEERS = 1 ]; then
  for p in tracery-grammar droll @dice-roller/rpg-dice-roller; do
    printf '%s %s  ' "$p" "$(node -p "require('$WORK/node_modules/$p/package.json').version")"
  done
  echo
fi
[ $HAVE_CLI = 1 ] && echo "$("$CLI" --version 2>/dev/null) at $CLI"
echo "Rounds: $ROUNDS, seed $SEED"

echo
echo "== Treasure hoard: $HOARD_LINES lines =="
run_rounds rw_hoard tracery_clear tracery_plain floor
report lines rw_hoard tracery_clear tracery_plain floor
ratio rw_hoard tracery_clear "target: at least 20x"
ratio rw_hoard tracery_plain "no target"
ratio floor rw_hoard "the floor is this much faster; target: at most 2x"

echo
echo "== Treasure vaults: $HOARD_LINES paragraphs wrapped at 80 columns =="
run_rounds rw_vault tracery_vault floor_vault
report passes rw_vault tracery_vault floor_vault
ratio rw_vault tracery_vault "target: at least 20x"
ratio floor_vault rw_vault "the floor is this much faster; target: at most 2x"

echo
echo "== Rolls of 3d6+2: $ROLLS lines (rpg-dice-roller: $RPG_ROLLS) =="
run_rounds rw_3d6 droll_3d6 rpg_3d6
report rolls rw_3d6 droll_3d6 rpg_3d6
ratio rw_3d6 droll_3d6 "target: at least 10x"
ratio rw_3d6 rpg_3d6 "target: at least 100x"

echo
echo "== Rolls of 4d6 keeping the highest 3: $ROLLS lines (rpg-dice-roller: $RPG_ROLLS) =="
run_rounds rw_4d6 droll_4d6 rpg_4d6
report rolls rw_4d6 droll_4d6 rpg_4d6
ratio rw_4d6 droll_4d6 "target: at least 6x"
ratio rw_4d6 rpg_4d6 "no target"

echo
echo "== Time to the first line: one line from a small table =="
# These runs last milliseconds: hyperfine times them (without a shell, after
# warm-up runs), one batch per side per round, and the median of the batch
# medians is reported.
first_sides=()
OK[floor_first]=1
for side in rw_first tracery_first floor_first; do [ -n "${OK[$side]:-}" ] && first_sides+=("$side"); done
for ((r = 1; r <= ROUNDS && ${#first_sides[@]} > 0; r++)); do
  printf '  round %d/%d:' "$r" "$ROUNDS"
  for side in "${first_sides[@]}"; do
    declare -n cmd="CMD_$side"
    if [ $HAVE_HYPERFINE = 1 ]; then
      printf -v quoted '%q ' "${cmd[@]}"
      hyperfine -N --warmup 3 --runs 20 --export-json "$WORK/hf.json" "$quoted" >/dev/null 2>&1 &&
        awk -F': *' '{ gsub(/,/, "", $2) }
          /"median"/ { m = $2 } /"min"/ { n = $2 } /"user"/ { u = $2 } /"system"/ { s = $2 }
          END { printf "%.3f %.3f %.3f\n", m * 1000, n * 1000, (u + s) * 1000 }' "$WORK/hf.json" >>"$WORK/$side.ms"
    else
      # Without hyperfine: 20 runs timed with the shell's clock (no CPU time).
      : >"$WORK/one.ms"
      for ((i = 0; i < 20; i++)); do
        t0=$EPOCHREALTIME; "${cmd[@]}" >/dev/null 2>&1; t1=$EPOCHREALTIME
        awk -v a="$t0" -v b="$t1" 'BEGIN { print (b - a) * 1000 }' >>"$WORK/one.ms"
      done
      echo "$(median "$WORK/one.ms") $(sort -g "$WORK/one.ms" | head -n 1) nan" >>"$WORK/$side.ms"
    fi
    unset -n cmd
    printf ' %s %.2fms' "$side" "$(tail -n 1 "$WORK/$side.ms" 2>/dev/null | cut -d' ' -f1)"
  done
  echo
done
if [ ${#first_sides[@]} -gt 0 ]; then
  printf '  %-34s %12s %12s %12s\n' side "median ms" "fastest ms" "cpu ms"
  for side in "${first_sides[@]}"; do
    cut -d' ' -f1 "$WORK/$side.ms" >"$WORK/col1"; cut -d' ' -f2 "$WORK/$side.ms" >"$WORK/col2"
    cut -d' ' -f3 "$WORK/$side.ms" >"$WORK/col3"
    printf '  %-34s %12.2f %12.2f %12.2f\n' "${LABEL[$side]}" "$(median "$WORK/col1")" \
      "$(sort -g "$WORK/col2" | head -n 1)" "$(median "$WORK/col3")"
  done
  [ $HAVE_HYPERFINE = 1 ] || note "hyperfine not found: timed with the shell's clock, which adds a little"
  if [ -s "$WORK/rw_first.ms" ] && [ -s "$WORK/tracery_first.ms" ]; then
    cut -d' ' -f1 "$WORK/rw_first.ms" >"$WORK/col1"; cut -d' ' -f1 "$WORK/tracery_first.ms" >"$WORK/col2"
    awk -v a="$(median "$WORK/col1")" -v b="$(median "$WORK/col2")" \
      'BEGIN { printf "  node + tracery takes %.1fx as long\n", b / a }'
  fi
  if [ -s "$WORK/rw_first.ms" ] && [ -s "$WORK/floor_first.ms" ]; then
    cut -d' ' -f1 "$WORK/rw_first.ms" >"$WORK/col1"; cut -d' ' -f1 "$WORK/floor_first.ms" >"$WORK/col2"
    awk -v a="$(median "$WORK/col1")" -v b="$(median "$WORK/col2")" \
      'BEGIN { printf "  rollwright takes %.2f ms more than starting the floor   [target: at most 1 ms more]\n", a - b }'
  fi
  echo "  (medians and CPU: over the rounds' batches of 20 runs; fastest: the fastest single run)"
fi

echo
echo "== Reading a generated 100,000-line table file =="
run_rounds rw_read rw_parse
report lines rw_read rw_parse
echo "  (-n 0 reads the file and runs no pass; --parse-only also writes the listing of"
echo "   what was read. Targets: -n 0 at most 25 ms and 12 MiB; --parse-only at most"
echo "   0.15 s and 32 MiB)"

echo
echo "Load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
