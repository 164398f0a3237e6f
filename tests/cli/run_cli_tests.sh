#!/usr/bin/env bash
# Whole-program checks of rollwright-cli: exit statuses, streams and options.
set -u
cli=${ROLLWRIGHT_CLI:?}
fixtures=${ROLLWRIGHT_FIXTURES:?}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
passed=0 failed=0

check() {  # check NAME EXPECTED_STATUS COMMAND... ; output in $tmp/out, $tmp/err
  local name=$1 want=$2; shift 2
  "$@" >"$tmp/out" 2>"$tmp/err"
  local got=$?
  if [ "$got" -eq "$want" ]; then passed=$((passed+1)); else
    failed=$((failed+1)); echo "FAIL $name: status $got, expected $want"; cat "$tmp/err"; fi
}
expect_out() {  # expect_out NAME EXPECTED_TEXT
  if [ "$(cat "$tmp/out")" == "$2" ]; then passed=$((passed+1)); else
    failed=$((failed+1)); echo "FAIL $1: stdout was:"; cat "$tmp/out"; fi
}
expect_err() {
  if grep -qF -- "$2" "$tmp/err"; then passed=$((passed+1)); else
    failed=$((failed+1)); echo "FAIL $1: stderr lacks '$2':"; cat "$tmp/err"; fi
}

: > "$tmp/empty.tbl"
check "empty file parse-only" 0 "$cli" --parse-only "$tmp/empty.tbl"
grep -q '^0 tables found$' "$tmp/out" && grep -q '^#5: \$table_name (uvText)$' "$tmp/out" \
  && passed=$((passed+1)) || { failed=$((failed+1)); echo "FAIL listing of empty file"; }

check "missing file" 1 "$cli" "$tmp/nope.tbl"
expect_err "missing file message" "No such file: $tmp/nope.tbl"
expect_out "missing file error line" $'\n%% ERROR: No such file: '"$tmp/nope.tbl"$' in nope.tbl at line 0'

check "no file argument" 2 "$cli"
expect_err "no file argument message" "TABLE_FILE is required"
check "unknown option" 2 "$cli" --bogus "$tmp/empty.tbl"
check "help" 0 "$cli" --help
check "version" 0 "$cli" --version

# --roll: one expression with dice, its value on stdout; seeded rolls are repeatable.
check "roll keep-highest" 0 "$cli" --roll "<h3|4d6>+2" -s 1
expect_out "roll keep-highest value" "12"
check "roll open-ended" 0 "$cli" --roll "<1o100>" -s 1
expect_out "roll open-ended value" "-83"
check "roll fraction" 0 "$cli" --roll "<1d6/4>" -s 1
expect_out "roll fraction value" "0.25"
check "roll arithmetic" 0 "$cli" --roll "(2+3)*4"
expect_out "roll arithmetic value" "20"
check "roll invalid term" 1 "$cli" --roll "<3d6d6>"
expect_err "roll invalid term message" "ERROR: Expression evaluator issue: D or O when not LFstart/LFnum"
expect_out "roll invalid term stdout" ""
check "roll division by zero" 1 "$cli" --roll "6/(3-3)"
expect_err "roll division by zero message" "ERROR: Attempted division by zero"
check "roll too many dice" 1 "$cli" --roll "<1000000000d6>"
expect_err "roll too many dice message" "Limit exceeded: more than 1000000 dice in one dice term"
check "roll with a table file" 2 "$cli" --roll "1" "$tmp/empty.tbl"

# Plain dice notation is one dice term for --roll: the same roll as in brackets.
for expr in "3d6+2" "d20" "h3|4d6" "1o100" "1O+20"; do
  check "roll plain $expr" 0 "$cli" --roll "$expr" -s 7
  plain=$(cat "$tmp/out")
  check "roll bracketed $expr" 0 "$cli" --roll "<$expr>" -s 7
  expect_out "roll plain $expr is the bracketed term" "$plain"
done
# Texts with a "<" or without a die keep their meaning as expressions.
check "roll no die" 0 "$cli" --roll "3+6"
expect_out "roll no die value" "9"
check "roll bracketed sum" 0 "$cli" --roll "<1d1>+<2d1>"
expect_out "roll bracketed sum value" "3"
check "roll plain two terms" 1 "$cli" --roll "2d6+1d4"
expect_err "roll plain two terms message" "D or O when not LFstart/LFnum"

# --odds: every value with its exact probability.
check "odds tsv" 0 "$cli" --odds "<2d2>+1" --format tsv
expect_out "odds tsv rows" $'3\t0.25\n4\t0.5\n5\t0.25'
check "odds tsv fractions" 0 "$cli" --odds "1d4/4" --format tsv
expect_out "odds tsv fraction rows" $'0.25\t0.25\n0.5\t0.25\n0.75\t0.25\n1\t0.25'
check "odds tsv keep highest" 0 "$cli" --odds "h3|4d6" --format tsv
awk -F'\t' '$1 == 18 { exit !($2 > 0.0162037037036 && $2 < 0.0162037037038) }' "$tmp/out" \
  && passed=$((passed+1)) || { failed=$((failed+1)); echo "FAIL odds of 18 on h3|4d6 is not 21/1296"; }
check "odds human" 0 "$cli" --odds "2d2"
expect_out "odds human table" "$(printf '%s\n' \
  "2  25.000%  ████████████████████" \
  "3  50.000%  ████████████████████████████████████████" \
  "4  25.000%  ████████████████████" \
  "" \
  "Minimum 2, maximum 4, mean 3, standard deviation 0.707107, median 3")"
check "odds human open-ended" 0 "$cli" --odds "1o20"
grep -q "^Open-ended dice can roll on without end: values beyond these, .* are left out$" "$tmp/out" \
  && passed=$((passed+1)) || { failed=$((failed+1)); echo "FAIL odds open-ended note"; }
check "odds failing part" 0 "$cli" --odds "6/(<1d2>-1)"
[ ! -s "$tmp/err" ] && passed=$((passed+1)) || { failed=$((failed+1)); echo "FAIL odds failing part wrote to stderr"; }
grep -q "^Ends with an error on 50.000% of rolls: Attempted division by zero$" "$tmp/out" \
  && passed=$((passed+1)) || { failed=$((failed+1)); echo "FAIL odds failing note"; cat "$tmp/out"; }
check "odds invalid" 1 "$cli" --odds "<3d6d6>"
expect_err "odds invalid message" "ERROR: Expression evaluator issue: D or O when not LFstart/LFnum"
expect_out "odds invalid stdout" ""
check "odds always dividing by zero" 1 "$cli" --odds "1d6/0"
expect_err "odds always dividing by zero message" "ERROR: Expression evaluator issue: Dividing by zero"
check "odds variable" 1 "$cli" --odds "{n}d6"
expect_err "odds variable message" "depends on the variable {n}"
check "odds too many outcomes" 1 timeout 30 "$cli" --odds "<1d1000>*<1d1001>"
expect_err "odds too many outcomes message" "Too many outcomes"
check "odds with a table file" 2 "$cli" --odds "3d6" "$tmp/empty.tbl"
check "odds with roll" 2 "$cli" --odds "3d6" --roll "3d6"
check "format without odds" 2 "$cli" --roll "3d6" --format tsv
check "unknown format" 2 "$cli" --odds "3d6" --format xml

# A runaway table: it keeps $more_rolls up while calling another table, so no
# limit of the language ends it. Ctrl+C and --max-seconds must. `timeout`
# guards against a hang; a hang shows as status 124 or 137.
printf '.table Forever\n.set $more_rolls 5\n.gosub Again\n.table Again\nagain\n' > "$tmp/runaway.tbl"
printf '.table Forever\n.set $more_rolls 5\n.gosub Quiet\n.table Quiet\n.noop\n' > "$tmp/quiet.tbl"
check "runaway stopped by --max-seconds" 1 timeout 30 "$cli" --max-seconds 0.3 "$tmp/quiet.tbl"
expect_err "runaway --max-seconds message" "took longer than 0.3 seconds"
# No line limit here: the run must still be going when Ctrl+C arrives.
timeout -s KILL 60 "$cli" --max-lines 1000000000000 "$tmp/runaway.tbl" >"$tmp/out" 2>"$tmp/err" &
runaway=$!
for _ in $(seq 100); do [ -s "$tmp/out" ] && break; sleep 0.1; done  # the run has started
sleep 0.2
kill -INT "$runaway"
wait "$runaway"
got=$?
if [ "$got" -eq 130 ]; then passed=$((passed+1)); else
  failed=$((failed+1)); echo "FAIL runaway stopped by Ctrl+C: status $got, expected 130"; fi
expect_err "runaway Ctrl+C message" "Run stopped by the user"
if [ -s "$tmp/out" ] && [ "$(sort -u "$tmp/out")" == "again" ]; then passed=$((passed+1)); else
  failed=$((failed+1)); echo "FAIL runaway Ctrl+C keeps the output written so far"; fi

# Output that cannot be written fails the run: a full disk is reported, a pipe
# closed while SIGPIPE is ignored ends quietly, and neither exits 0.
printf '.table Hello\nhello world\n' > "$tmp/hello.tbl"
"$cli" -n 10 "$tmp/hello.tbl" >/dev/full 2>"$tmp/err"
got=$?
if [ "$got" -eq 1 ]; then passed=$((passed+1)); else
  failed=$((failed+1)); echo "FAIL full disk: status $got, expected 1"; fi
expect_err "full disk message" "cannot write the output: No space left on device"
"$cli" --roll 3 >/dev/full 2>"$tmp/err"
got=$?
if [ "$got" -eq 1 ]; then passed=$((passed+1)); else
  failed=$((failed+1)); echo "FAIL --roll to a full disk: status $got, expected 1"; fi
got=$(trap '' PIPE; "$cli" -n 200000 "$tmp/hello.tbl" 2>"$tmp/err" | head -c 5 >/dev/null
      echo "${PIPESTATUS[0]}")
if [ "$got" -eq 1 ] && [ ! -s "$tmp/err" ]; then passed=$((passed+1)); else
  failed=$((failed+1)); echo "FAIL closed pipe: status $got, expected 1 and no message"; cat "$tmp/err"; fi

# --max-seconds is answered while one long line is read and printed.
head -c 20000000 /dev/zero | tr '\0' 'y' | { printf '.table Long\n'; cat; echo; } > "$tmp/long.tbl"
check "one long line stopped by --max-seconds" 1 "$cli" --max-seconds 0.1 "$tmp/long.tbl"
expect_err "one long line --max-seconds message" "took longer than 0.1 seconds"
rm -f "$tmp/long.tbl"

# A time limit too large for the clock is no limit, not one that has passed.
# The clock is only read now and then: the run must be long enough to read it.
check "huge --max-seconds" 0 "$cli" --max-seconds 1e10 -n 100000 "$tmp/hello.tbl"
if [ "$(wc -l <"$tmp/out")" -eq 100000 ]; then passed=$((passed+1)); else
  failed=$((failed+1)); echo "FAIL huge --max-seconds output: $(wc -l <"$tmp/out") lines"; fi

# The error line reaches standard error whole: a NUL byte in the quoted word
# is shown, not taken as the end of the message.
printf '.table Call\n.gosub a\0b\n' > "$tmp/nul.tbl"
check "NUL in the error line" 1 "$cli" "$tmp/nul.tbl"
expect_err "NUL in the error line, stderr" $'ERROR: No such table as  a\xe2\x90\x80b  called during run in nul.tbl at line 2'

# An empty table file says so.
check "empty file run" 1 "$cli" "$tmp/empty.tbl"
expect_err "empty file message" "ERROR: The file holds no table to run in empty.tbl at line 0"

# --check: findings on stdout as FILE:LINE: warning: TEXT, status 1 with any, 0 without.
printf '.table Main\n[Gone]\n' > "$tmp/gone.tbl"
check "check with a finding" 1 "$cli" --check "$tmp/gone.tbl"
expect_out "check finding lines" $'gone.tbl:2: warning: call of [Gone]: there is no table named Gone\ngone.tbl: 1 warning'
printf '.table Main\nfine\n.stop\n' > "$tmp/clean.tbl"
check "check clean file, never running it" 0 "$cli" --check "$tmp/clean.tbl"
expect_out "check clean summary" "clean.tbl: no warnings"
check "check missing file" 1 "$cli" --check "$tmp/nope.tbl"
expect_err "check missing file message" "No such file: $tmp/nope.tbl"
printf '.table Main\n.variable x bogus\n' > "$tmp/broken.tbl"
check "check read error" 1 "$cli" --check "$tmp/broken.tbl"
expect_err "check read error message" "ERROR: Invalid user variable type: bogus in broken.tbl at line 2"
check "check with --debug" 2 "$cli" --check --debug "$tmp/clean.tbl"
check "check with --roll" 2 "$cli" --check --roll 1

# --stats N: the per-entry table instead of the output; seeded counts repeat.
printf '.table Main\n.roll <1d2>\n1 one\n2 two\n3 three\n' > "$tmp/two.tbl"
check "stats tsv" 0 "$cli" --stats 100 -s 5 --format tsv "$tmp/two.tbl"
head -1 "$tmp/out" > "$tmp/header"
if [ "$(cat "$tmp/header")" == $'table\trange\tcount\tpercent\texpected_percent' ] \
  && [ "$(awk -F'\t' 'NR > 1 { n += $3 } END { print n }' "$tmp/out")" == 100 ] \
  && grep -q $'^Main\t3\t0\t0.000\t' "$tmp/out"; then passed=$((passed+1)); else
  failed=$((failed+1)); echo "FAIL stats tsv rows:"; cat "$tmp/out"; fi
"$cli" --stats 100 -s 5 --format tsv "$tmp/two.tbl" > "$tmp/again"
if cmp -s "$tmp/out" "$tmp/again"; then passed=$((passed+1)); else
  failed=$((failed+1)); echo "FAIL stats with a seed repeat"; fi
check "stats human" 0 "$cli" --stats 10 "$tmp/two.tbl"
grep -q '^Table Main: called 1 time, 10 passes$' "$tmp/out" && grep -q 'never chosen$' "$tmp/out" \
  && ! grep -qx 'one' "$tmp/out" && passed=$((passed+1)) || { failed=$((failed+1)); echo "FAIL stats human form"; cat "$tmp/out"; }
check "stats of 0" 2 "$cli" --stats 0 "$tmp/two.tbl"
expect_err "stats of 0 message" "--stats: Value 0 not in range"
check "stats beyond the run count limit" 2 "$cli" --stats 99999999999 "$tmp/two.tbl"
check "stats with -n" 2 "$cli" --stats 5 -n 5 "$tmp/two.tbl"
check "format without stats" 2 "$cli" --format tsv "$tmp/two.tbl"
check "unknown format" 2 "$cli" --stats 5 --format xml "$tmp/two.tbl"
check "stats of a failing run" 1 "$cli" --stats 5 "$tmp/gone.tbl"
expect_err "stats of a failing run message" "No such table as  Gone  called during run"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
