// Table execution: runs one table a number of times, pass by pass, choosing the
// entries whose range holds the table's current roll.
// Owners: reads Program, writes RunState and the Formatter.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine.h"
#include "plain_tables.h"

namespace rollwright {

// std::trunc, with a shortcut for the whole numbers $more_rolls nearly always
// holds (-0 stays -0 either way).
static double Truncated(double value) {
  if (value > -2147483648.0 && value < 2147483647.0 && value == double(int(value))) return value;
  return std::trunc(value);
}

// Whether an entry of a plain table holds the roll and may still be chosen.
static bool EntryMayRun(const TableEntryType& entry, const EntryRun& used, int roll,
                        const TableRun& tableRun) {
  return entry.Low <= roll && roll <= entry.High && !used.Lockout && used.Used < tableRun.MaxUses;
}

// The steps a pass charges before its entries run: looking at an entry's
// range costs far less than running a statement. (A count is never negative,
// so the unsigned division is the signed one, without its rounding fix.)
static long long PassCharge(const TableHeaderType& header) {
  return 1 + unsigned(header.NumRegulars) / 8;
}

void Engine::ExecuteTable(TextView TableToRun, int HowManyTimes, int named) {
  // The one test of the run's form stands where a plain run would test for
  // debug lines anyway, so a plain run costs what it did before counts existed.
  if (observed_) ExecuteTableAs<true>(TableToRun, HowManyTimes, named);
  else if (IsLeafCall(HowManyTimes, named)) CallLeafTableInBudget(TableToRun, named);
  else if (IsPlainCall(HowManyTimes, named)) CallPlainTableInBudget(TableToRun, named);
  else ExecuteTableAs<false>(TableToRun, HowManyTimes, named);
}

// ---- The parts of a call ------------------------------------------------------

// The depth check comes first, so runaway recursion is reported as such even
// when the table called does not exist.
inline void Engine::EnterTable(TextView TableToRun) {
  run_.GosubDepth += 1;
  if (run_.GosubDepth >= MAXGOSUBDEPTH)
    DropDeadOf(erGosubTooDeep, Text(TableToRun), run_.CurrentLine);
  if (run_.KeepSystemTexts)
    StoreCut(run_.Vars[program_.SVtable_name].TextContent, TableToRun, kLineTextLimit);
}

// Sets the counters of a call of `HowManyTimes` passes; returns the caller's
// $more_rolls, which LeaveTable puts back.
inline double Engine::StartPasses(int table, int HowManyTimes) {
  // $more_rolls belongs to the caller while this table runs. It is written
  // directly: going through SetUserVarNumber would also change the RollsToGo
  // of whichever table happens to be current.
  run_.Tables[table].RollsToGo = HowManyTimes;
  const double callersMoreRolls = Truncated(run_.Vars[program_.SVmore_rolls].NumberContent);
  run_.Vars[program_.SVmore_rolls].NumberContent = HowManyTimes;

  // $roll starts at 0, but the table's CurrentRoll keeps its last value.
  // The pass limit catches rerolls and $more_rolls that never stop; the passes
  // the caller asked for are allowed on top of it, so a run count above the
  // limit (the keypad goes to 9999) is not mistaken for an endless loop.
  run_.LoopCounter = 0;
  run_.LoopLimit =
      int(std::min<long long>(INT_MAX, MAXTABLELOOPS + std::max<long long>(HowManyTimes, 0)));
  run_.Vars[program_.SVroll].NumberContent = 0;
  return callersMoreRolls;
}

// The counting at the start of every pass; `charge` is its table's PassCharge.
inline void Engine::StartPass(int table, TextView TableToRun, long long charge) {
  CheckAbort();
  Spend(charge);
  CountPass(run_.Tables[table], TableToRun);
}

inline void Engine::CountPass(TableRun& tableRun, TextView TableToRun) {
  tableRun.RollsToGo -= 1;
  run_.Vars[program_.SVmore_rolls].NumberContent = tableRun.RollsToGo;
  run_.LoopCounter += 1;
  if (run_.LoopCounter > run_.LoopLimit)
    DropDeadOf(erInfiniteLoop, Text(TableToRun), run_.CurrentLine);
}

inline void Engine::LeaveTable(double callersMoreRolls) {
  run_.GosubDepth -= 1;
  run_.Vars[program_.SVmore_rolls].NumberContent = callersMoreRolls;
}

template <bool kObserved>
inline void Engine::ExecuteTableAs(TextView TableToRun, int HowManyTimes, int named) {
  // Every table call is a point where the host may stop a runaway run.
  CheckAbort();
  Spend(1);
  if (kObserved && DebugOn()) {
    DebugReport(std::string_view("------------------------------"));
    DebugReport(U"Executing table " + Text(TableToRun) + U" " + IntToText(HowManyTimes) + U" times");
  }
  EnterTable(TableToRun);
  run_.CurrentTable = named != ERRORCODE ? named : program_.TableNamed(TableToRun);
  if (run_.CurrentTable == ERRORCODE)
    DropDeadOf(erNoSuchTableRT, Text(TableToRun), run_.CurrentLine);
  const int table = run_.CurrentTable;
  if (kObserved && !run_.Counts.Calls.empty()) ++run_.Counts.Calls[size_t(table)];
  const double callersMoreRolls = StartPasses(table, HowManyTimes);

  if (run_.GosubDepth <= 1) out_.ResetForTopLevel(prefs_.PrefWidth);

  if (program_.TableHeader[table].NumInits > 0) {
    run_.CurrentEntry = program_.TableHeader[table].FirstInit;
    ExecuteEntry(run_.CurrentEntry);
  }

  // Passes that end in a reroll without running any chosen entry. The pass
  // counter alone cannot catch a table whose entries are all used up when its
  // roll line also calls another table (each call sets the counter back to 0),
  // so such a table is stopped here instead of rerolling for ever.
  if (!kObserved && run_.Tables[table].PlainPasses) {
    MakePlainPasses(table, TableToRun);
    return LeaveTable(callersMoreRolls);
  }
  int barrenRerolls = 0;
  while (run_.Tables[table].RollsToGo > 0) {
    StartPass(table, TableToRun, PassCharge(program_.TableHeader[table]));
    if (kObserved && !run_.Counts.Passes.empty()) ++run_.Counts.Passes[size_t(table)];
    if (MakePass<kObserved>(table)) {
      if (++barrenRerolls > MAXTABLELOOPS)
        DropDeadOf(erInfiniteLoop, Text(TableToRun), run_.CurrentLine);
    } else {
      barrenRerolls = 0;
    }
  }
  LeaveTable(callersMoreRolls);
}

// A call that may take CallPlainTableInBudget: one pass of a plain table,
// looked up already, from within another table.
inline bool Engine::IsPlainCall(int HowManyTimes, int named) const {
  return HowManyTimes == 1 && named != ERRORCODE && run_.GosubDepth >= 1 &&
         run_.Tables[size_t(named)].PlainPasses;
}

// A leaf table's call (plain_tables.h), in the run's plain form: the work of
// ExecuteTableAs and MakePlainPass in the same order, without what cannot
// happen in such a call:
//  - no top-level reset and no init entry (IsLeafCall; a leaf has none);
//  - no loop of passes: one pass, to which nothing adds, as a leaf's
//    statements neither write $more_rolls nor call tables;
//  - no walk over the entries (MakeOneChoicePass): after the roll entry, the
//    one entry the roll index names is the only one that can hold the roll,
//    as the ranges rise without overlapping and nothing the entries run
//    rolls the table again.
// The steps, abort checks, counters and variables are left as ExecuteTableAs
// leaves them, also where an error ends the run.
void Engine::CallLeafTable(TextView TableToRun, int table) {
  CheckAbort();
  Spend(1);
  EnterTable(TableToRun);
  run_.CurrentTable = table;
  const double callersMoreRolls = StartPasses(table, 1);
  StartPass(table, TableToRun, PassCharge(program_.TableHeader[table]));
  MakeOneChoicePass(table);  // every leaf may take it (plain_tables.h)
  LeaveTable(callersMoreRolls);
}

// The most steps a call of one pass of `table`, a table of one chosen entry,
// charges before the text of the chosen entry's first print runs: the call,
// the pass, the roll statement and its text, its dice (RollDice charges one a
// die), and that print statement (CallLeafTable and CallPlainTableInBudget
// charge the same). A call that charges fewer (an entry without lines, or
// none chosen) is only further from the limit.
long long Engine::OnePassCallCharges(int table) const {
  const TextPlan& roll = *run_.Tables[size_t(table)].PlainRoll;
  return 1 + PassCharge(program_.TableHeader[table]) + 1 + (long long)roll.text.size() +
         std::max(0, roll.dice.Number) + 1;
}

// CallLeafTable when none of the limits it checks can end the call: what it
// leaves differs in nothing a reader can see, also where the dice or a text
// end the run. It skips:
//  - the pass's abort check, and the call's too when it cannot ask the host
//    (CountAbortChecksOfOnePassCall; with two left, the host is asked with
//    the state the pass's check sees in CallLeafTable);
//  - the comparison of the charges up to the first print's with the step
//    limit: when the steps left cover OnePassCallSteps, none of them can end the
//    run (each is still added where it was, so an error of the dice or of a
//    text sees the same count; RollDice compares its own as ever);
//  - the depth guard, which cannot strike below the depth limit;
//  - the pass limit, which one pass after the reset cannot pass;
//  - $more_rolls set to the one pass asked for: the pass sets it to 0 before
//    anything that can look at it runs (only the checks above lie between);
//  - the entries' table field: a leaf's regular entries are its own
//    (StartPlainStatement), so the current table is `table` throughout.
// Anything else (a limit that may strike) takes CallLeafTable, and so do the
// calls of a debug or counted run (ExecuteTable).
void Engine::CallLeafTableInBudget(TextView TableToRun, int table) {
  if (!OnePassCallFits(run_.Tables[size_t(table)].OnePassCallSteps)) return CallLeafTable(TableToRun, table);
  LeaveTable(Truncated(RunOnePassInBudget(TableToRun, table)));
}

// CallLeafTableInBudget up to LeaveTable, which the caller makes: the depth
// is left one deeper. Returns the caller's $more_rolls, not yet truncated.
// It also makes the pass of any other table of one chosen entry, with no
// gosub roll in place of its own, when OnePassCallFits its OnePassCallSteps
// (see CallOneChoiceFromText).
[[gnu::always_inline]] inline double Engine::RunOnePassInBudget(TextView TableToRun, int table) {
  TableRun& tableRun = run_.Tables[size_t(table)];
  const TableHeaderType& header = program_.TableHeader[table];
  const double callersMoreRolls = StartOnePassInBudget(TableToRun, table, header);

  const int first = header.FirstRegular;
  const int last = first + header.NumRegulars - 1;
  int roll = tableRun.CurrentRoll;
  run_.CurrentEntry = first;
  if (EntryMayRun(program_.TableEntry[first], run_.Entries[size_t(first)], roll, tableRun)) {
    // The roll entry, unranged, counts no use; its one statement is the roll.
    const TableLineType& line = program_.TableLine[program_.TableEntry[first].FirstLine];
    run_.CurrentLine = line.SourceLine;
    run_.ChanceResult = crNone;
    const TextPlan& plan = *tableRun.PlainRoll;
    run_.StepsTaken += 1 + (long long)plan.text.size();  // the statement's and its text's
    if (run_.KeepSystemTexts)
      StoreCut(run_.Vars[program_.SVrolltext].TextContent, plan.text, kLineTextLimit);
    roll = RoundedInteger(RollDice(plan.dice));
    tableRun.CurrentRoll = roll;
    run_.Vars[program_.SVroll].NumberContent = roll;
  }
  const int e = NextEntryHolding(header, first + 1, last, roll);
  if (e > last) return callersMoreRolls;
  run_.CurrentEntry = e;
  const TableEntryType& entry = program_.TableEntry[e];
  EntryRun& used = run_.Entries[size_t(e)];
  if (!EntryMayRun(entry, used, roll, tableRun)) return callersMoreRolls;
  used.Used += 1;  // the entries after the roll entry are all ranged
  RunChosenPrints(table, entry);
  return callersMoreRolls;
}

// The prints of the chosen entry of a table of one chosen entry, in a call
// that OnePassCallFits.
void Engine::RunChosenPrints(int table, const TableEntryType& entry) {
  for (int n = entry.FirstLine; n < entry.FirstLine + entry.NumLines; ++n) {
    const TableLineType& line = program_.TableLine[n];
    run_.CurrentLine = line.SourceLine;
    if (n == entry.FirstLine) run_.StepsTaken += 1;  // within OnePassCallSteps
    else Spend(1);
    run_.CurrentTable = table;
    run_.ChanceResult = crNone;
    WriteOut(program_.TextOp[line.Operand1Link], line.Operand1Flavor, line.Operand1Link);
  }
}

// A call from a text being written onto the line (Expander::RunPlanned) of a
// table of one chosen entry (plain_tables.h: a leaf such as Colour in "a\n
// [Colour] chest", or Gems in "[Gems] and [Art]"), when
// OneChoiceCallFromTextFits: Expander::CallTable, ExecuteTable's dispatch and
// CallLeafTableInBudget or CallPlainTableInBudget in one step. ExecuteTable
// would take one of those two (a table of one chosen entry is plain), and it
// would find the call in budget, as the steps it compares, the call's and the
// pass's, are part of OnePassCallSteps. The pass is MakeOneChoicePass's, as
// RunOnePassInBudget makes it: with no gosub roll in place
// (OneChoiceCallFromTextFits) its roll is RunPlainRoll's, and the calls in the
// chosen entry's prints change nothing that pass reads (see
// MakeOneChoicePass). It skips MakePlainPasses for passes the table's own
// statements add: only a write of $more_rolls while the table is current adds
// one, and no statement of such a table, nor of any table its prints reach,
// writes it (they print and roll; a text writes $last_number at most), and
// the tables they call put the current table back before anything of this
// one runs again.
//
// When the roll is one bare die and the roll entry holds the table's last
// roll (it then rolls, as nearly always), the pass runs from the table's
// OneStepCall: the roll's entry in one look-up, and only the writes a reader
// can see afterwards. Left out, as nothing can read them before they are
// overwritten or put back, nor can anything fail or ask the host between
// (the die is one draw, every charge lies within OnePassCallSteps, and the
// abort checks come first):
//  - the depth taken and given back, the current table and line set and put
//    back, $more_rolls set to 1 and then 0 before CallTable sets it to its
//    own table's passes, $roll set to 0 before the roll, the roll entry as the
//    current entry before the chosen one: unless a print of the entry runs
//    through WriteOut (PrintChosenEntry), which writes what it may read;
//  - AppendFlag and TrailingPlus, which CallTable saves and puts back: a
//    literal written by WriteLiteralUnwrapped would set both to false
//    (StartPiece, WritePlannedLiteralPiece) where nothing reads them;
//  - the test of the roll entry's use and lockout: it is unranged, so it is
//    never locked (DoLockout) nor counted (a plain table's limit on uses is
//    never set: only its own statements could), and of the chosen entry's
//    lockout, for the same reason; the test of its use count against the
//    limit stays, so that the count cannot run past the largest int;
//  - the test that the caller's table and $more_rolls exist: a call from a
//    text at depth 1 or more runs within a table run, after the system
//    variables were made.
// Steps, the abort count, the loop counters, the table's passes to go and
// roll, $roll, the current entry, the use count, the last result, and
// $table_name and $RollText when the run keeps them are written as the
// general call leaves them.
void Engine::CallOneChoiceFromText(TextView TableToRun, int table) {
  OutputState& o = out_.State();
  o.EmbedDepth += 1;
  out_.CommitExpansionToLine();
  TableRun& tableRun = run_.Tables[size_t(table)];
  if (!tableRun.OneStep.made) MakeOneStepCall(tableRun, table);
  OneStepCall& call = tableRun.OneStep;
  const int lastRoll = tableRun.CurrentRoll;
  if (call.sides != 0 && call.rollEntryLow <= lastRoll && lastRoll <= call.rollEntryHigh) {
    CountAbortChecksOfOnePassCall(TableToRun, table);
    run_.StepsTaken += call.steps;
    if (run_.KeepSystemTexts) {
      StoreCut(run_.Vars[program_.SVtable_name].TextContent, TableToRun, kLineTextLimit);
      StoreCut(run_.Vars[program_.SVrolltext].TextContent, tableRun.PlainRoll->text, kLineTextLimit);
    }
    run_.LoopCounter = 1;
    run_.LoopLimit = MAXTABLELOOPS + 1;
    tableRun.RollsToGo = 0;
    run_.ChanceResult = crNone;
    const int roll = int(random_.Draw(call.sides)) + 1;  // RollDice of one bare die
    tableRun.CurrentRoll = roll;
    *call.roll = roll;
    const unsigned long long slot = (unsigned long long)((long long)roll - call.firstChoiceRoll);
    if (slot < call.choices.size()) RunChoice(table, tableRun, call.choices[slot]);
    else run_.CurrentEntry = call.rollEntry;
  } else {
    RunOneChoicePassFromText(TableToRun, table);
  }
  // $more_rolls shows the caller's table's passes again, as CallTable has it.
  *call.moreRolls = run_.Tables[size_t(run_.CurrentTable)].RollsToGo;
  o.EmbedDepth -= 1;
  out_.StartExpandingIntoLine();
}

// The choice of the roll in CallOneChoiceFromText: the entry the pass looks at
// last, and when it holds the roll and is not used up, its use and its prints.
[[gnu::always_inline]] inline void Engine::RunChoice(int table, TableRun& tableRun, RollChoice& choice) {
  run_.CurrentEntry = choice.entry;
  if (!choice.holds) return;
  EntryRun& used = run_.Entries[size_t(choice.entry)];
  if (used.Used >= tableRun.MaxUses) return;
  used.Used += 1;  // the entries after the roll entry are all ranged
  if (!choice.known) FindOnePrint(program_, choice);
  if (choice.literal != nullptr) {
    run_.StepsTaken += 1;  // its print's, within OnePassCallSteps
    if (out_.WriteLiteralUnwrapped(*choice.literal)) return;
  }
  PrintChosenEntry(table, choice);
}

// The prints of the entry chosen in CallOneChoiceFromText, as the general call
// runs them, with what they may read or an error may show written first: the
// depth one deeper, $more_rolls at 0, and the table and line of each print.
// The caller's joining flags, table and line are put back afterwards, as
// CallTable puts them back. A literal's print has been charged already. A
// print that expands with a known plan (Gems' "a\n [Colour] opal") goes
// straight to ExpandIntoLine: WriteOut would find its plan again, and with
// no joining "+" at either end and the called table's text embedded (so no
// line is finished before it), StartPiece would only clear TrailingPlus.
[[gnu::noinline]] void Engine::PrintChosenEntry(int table, const RollChoice& choice) {
  const CallersPlace caller = CallersPlaceNow();
  OutputState& o = out_.State();
  run_.GosubDepth += 1;
  *run_.Tables[size_t(table)].OneStep.moreRolls = 0;
  const TableEntryType& entry = program_.TableEntry[choice.entry];
  if (choice.literal != nullptr) {
    const TableLineType& line = program_.TableLine[entry.FirstLine];
    run_.CurrentLine = line.SourceLine;
    run_.CurrentTable = table;
    WriteOut(program_.TextOp[line.Operand1Link], line.Operand1Flavor, line.Operand1Link);
  } else if (choice.expanded != nullptr) {
    run_.CurrentLine = choice.sourceLine;
    run_.StepsTaken += 1;  // within OnePassCallSteps
    run_.CurrentTable = table;
    o.TrailingPlus = false;
    // The plan's text is the print's compiled text, found as WriteOut finds it.
    ExpandIntoLine(choice.expanded->text, *choice.expanded);
    o.AppendFlag = o.TrailingPlus;  // as WriteOut, though put back below: an error may see it
    out_.CommitExpansionToLine();
  } else {
    RunChosenPrints(table, entry);
  }
  BackToCaller(caller);
}

// CallOneChoiceFromText's pass for any other roll (dice other than one bare
// die, or a last roll the roll entry does not hold): RunOnePassInBudget, with
// the caller's joining flags, table and line put back as CallTable puts them
// back, and the depth taken back.
[[gnu::noinline]] void Engine::RunOneChoicePassFromText(TextView TableToRun, int table) {
  const CallersPlace caller = CallersPlaceNow();
  RunOnePassInBudget(TableToRun, table);
  BackToCaller(caller);
}

// What CallTable keeps of its caller around a call, and puts back with the
// depth the call took; not on an error, which leaves them as the call had them.
inline Engine::CallersPlace Engine::CallersPlaceNow() {
  const OutputState& o = out_.State();
  return {o.AppendFlag, o.TrailingPlus, run_.CurrentTable, run_.CurrentLine};
}

inline void Engine::BackToCaller(const CallersPlace& caller) {
  OutputState& o = out_.State();
  o.AppendFlag = caller.appendFlag;
  o.TrailingPlus = caller.trailingPlus;
  run_.GosubDepth -= 1;
  run_.CurrentTable = caller.table;
  run_.CurrentLine = caller.line;
}

// A table's OneStepCall, made at its first call from a text in the run.
[[gnu::noinline]] void Engine::MakeOneStepCall(TableRun& tableRun, int table) {
  const TableHeaderType& header = program_.TableHeader[table];
  const TextPlan& roll = *tableRun.PlainRoll;
  OneStepCall& call = tableRun.OneStep;
  call.made = true;
  call.sides = IsOneBareDie(roll.dice) ? uint32_t(roll.dice.Sides) : 0;
  call.steps = 1 + PassCharge(header) + 1 + (long long)roll.text.size() + 1;
  call.rollEntry = header.FirstRegular;
  call.rollEntryLow = program_.TableEntry[header.FirstRegular].Low;
  call.rollEntryHigh = program_.TableEntry[header.FirstRegular].High;
  call.firstChoiceRoll = header.RollIndexLow;
  call.choices = ChoicesByRoll(program_, header);
  call.roll = &run_.Vars[program_.SVroll].NumberContent;
  call.moreRolls = &run_.Vars[program_.SVmore_rolls].NumberContent;
}

// The abort checks of a call of one pass that OnePassCallFits, the call's
// and the pass's, with the host asked where the general call asks it: with
// more than two checks left, neither asks it and only the count moves; with
// one or none left, the call's check asks it, first thing, and starts the
// count again, so the pass's cannot ask it; with two left, the pass's asks
// it (AskHostAtThePass).
[[gnu::always_inline]] inline void Engine::CountAbortChecksOfOnePassCall(TextView TableToRun, int table) {
  if (run_.CallsToAbortCheck > 2) {
    run_.CallsToAbortCheck -= 2;
  } else if (run_.CallsToAbortCheck == 2) {
    AskHostAtThePass(TableToRun, table);
  } else {
    CheckAbort();
    run_.CallsToAbortCheck -= 1;
  }
}

// The host asked at the pass's abort check, with what the general call has
// written by then (ExecuteTableAs or CallLeafTable up to StartPass's check:
// the call's step, the depth, $table_name, the current table, one pass to
// go, $more_rolls at 1, the loop counters, $roll at 0), so that an abort
// leaves the run as the general call leaves it. When the run goes on, the
// step, the depth, the current table and $more_rolls are put back, as the
// one-pass calls write them again or read them; they write the others anew.
[[gnu::noinline]] void Engine::AskHostAtThePass(TextView TableToRun, int table) {
  const int savedTable = run_.CurrentTable;
  double& moreRolls = run_.Vars[program_.SVmore_rolls].NumberContent;
  const double callersMoreRolls = moreRolls;
  run_.StepsTaken += 1;
  run_.GosubDepth += 1;
  if (run_.KeepSystemTexts)
    StoreCut(run_.Vars[program_.SVtable_name].TextContent, TableToRun, kLineTextLimit);
  run_.CurrentTable = table;
  run_.Tables[size_t(table)].RollsToGo = 1;
  moreRolls = 1;
  run_.LoopCounter = 0;
  run_.LoopLimit = MAXTABLELOOPS + 1;
  run_.Vars[program_.SVroll].NumberContent = 0;
  run_.CallsToAbortCheck = 1;  // the call's check took the other
  CheckAbort();
  run_.StepsTaken -= 1;
  run_.GosubDepth -= 1;
  run_.CurrentTable = savedTable;
  moreRolls = callersMoreRolls;
}

// EnterTable, StartPasses and StartPass for a call of one pass that
// OnePassCallFits: the same writes (see CallLeafTableInBudget for what it
// leaves out, and why). Returns the caller's $more_rolls, not yet truncated.
[[gnu::always_inline]] inline double Engine::StartOnePassInBudget(TextView TableToRun, int table,
                                                                  const TableHeaderType& header) {
  CountAbortChecksOfOnePassCall(TableToRun, table);
  // The call's step and the pass's charge in one: nothing between them reads the count.
  run_.StepsTaken += 1 + PassCharge(header);
  run_.GosubDepth += 1;
  if (run_.KeepSystemTexts)
    StoreCut(run_.Vars[program_.SVtable_name].TextContent, TableToRun, kLineTextLimit);
  run_.CurrentTable = table;
  double& moreRolls = run_.Vars[program_.SVmore_rolls].NumberContent;
  const double callersMoreRolls = moreRolls;
  run_.LoopCounter = 1;
  run_.LoopLimit = MAXTABLELOOPS + 1;
  run_.Vars[program_.SVroll].NumberContent = 0;
  run_.Tables[size_t(table)].RollsToGo = 0;
  moreRolls = 0;
  return callersMoreRolls;
}

// A call of one pass of a plain table that is no leaf (its texts call
// tables), from within another table, when OnePassCallFits the call's and
// the pass's charges: ExecuteTableAs without the checks that cannot strike
// (as CallLeafTableInBudget), the name look-up (the caller has the number),
// the top-level reset (the caller is a table) and the init test (a plain
// table has no init lines). Its passes are MakePlainPasses': the one asked
// for, and any its own statements add, as ever.
void Engine::CallPlainTableInBudget(TextView TableToRun, int table) {
  const TableHeaderType& header = program_.TableHeader[table];
  if (!OnePassCallFits(1 + PassCharge(header))) return ExecuteTableAs<false>(TableToRun, 1, table);
  const double callersMoreRolls = StartOnePassInBudget(TableToRun, table, header);
  if (run_.Tables[size_t(table)].OneChoicePasses) MakeOneChoicePass(table);
  else MakePlainPass(table);
  if (run_.Tables[size_t(table)].RollsToGo > 0) MakePlainPasses(table, TableToRun);
  LeaveTable(Truncated(callersMoreRolls));
}

// The first of the entries from..to whose high end reaches the roll (to + 1
// when none does); their high ends must not fall.
int Engine::FirstEntryReaching(int from, int to, int roll) const {
  // Without branches on the comparison: rolls are random, so a branch would be
  // mispredicted at every other step.
  const TableEntryType* first = &program_.TableEntry[from];
  const TableEntryType* base = first;
  int count = to - from + 1;
  while (count > 1) {
    const int half = count / 2;
    base += half * int(base[half - 1].High < roll);  // arithmetic, so no branch is made of it
    count -= half;
  }
  return from + int(base - first) + (base->High < roll ? 1 : 0);
}

// Inline: the passes ask for it at every entry they look at in the ordered part.
[[gnu::always_inline]] inline int Engine::NextEntryHolding(const TableHeaderType& header, int e,
                                                           int last, int roll) const {
  // From `e` on both ends of the ranges only rise: once a low end lies above
  // the roll no later entry can hold it, and every entry whose high end lies
  // below it can be passed by.
  if (program_.TableEntry[e].Low > roll) return last + 1;
  const long long slot = (long long)roll - header.RollIndexLow;
  if (header.RollIndex.empty()) return FirstEntryReaching(e, last, roll);
  if (slot >= (long long)header.RollIndex.size()) return last + 1;  // above every high end
  // The index counts from the first ordered entry; we may be past it.
  return std::max(e, header.RollIndex[size_t(slot)]);
}

// One pass over the table's regular entries: chooses the entries whose range
// holds the roll (or, after an unusable one, the next), and runs them. Returns
// true when the pass ended in a reroll before any ranged entry ran.
template <bool kObserved>
inline bool Engine::MakePass(int table) {
  bool next = false;       // the entry after an unusable one is chosen whatever its range
  bool ranAnyRanged = false;
  const int first = program_.TableHeader[table].FirstRegular;
  const int last = first + program_.TableHeader[table].NumRegulars - 1;
  const int ordered = program_.TableHeader[table].OrderedFrom;
  for (int e = first; e <= last; ++e) {
    // Read afresh for each entry: an earlier entry of this pass may have changed it.
    const int roll = run_.Tables[table].CurrentRoll;
    if (!next && ordered != 0 && e >= ordered) {
      e = NextEntryHolding(program_.TableHeader[table], e, last, roll);
      if (e > last) break;
    }
    run_.CurrentEntry = e;
    const TableEntryType& entry = program_.TableEntry[e];
    if (!next && !(entry.Low <= roll && roll <= entry.High)) continue;

    EntryRun& used = run_.Entries[e];
    if (!used.Lockout && used.Used < run_.Tables[table].MaxUses) {
      // The pass has chosen entry e, here and nowhere else: a ranged entry
      // counts one use, and its statements run.
      if (kObserved && !run_.Counts.Chosen.empty()) ++run_.Counts.Chosen[size_t(e)];
      next = false;
      if (entry.NumLines > 0) run_.CurrentLine = program_.TableLine[entry.FirstLine].SourceLine;
      if (entry.Ranged) {
        used.Used += 1;
        ranAnyRanged = true;
      }
      ExecuteEntry(e);
      continue;
    }

    switch (run_.Tables[table].MaxOOB) {
      case OOBreroll:
        run_.Tables[table].RollsToGo += 1;
        run_.Vars[program_.SVmore_rolls].NumberContent = run_.Tables[table].RollsToGo;
        return !ranAnyRanged;
      case OOBnext:
        next = true;
        break;
      default:
        break;
    }
  }
  return false;
}

// ---- Plain passes ------------------------------------------------------------

// The passes of a call of a plain table in the run's plain form: the loop of
// ExecuteTableAs without its test for barren rerolls, as a plain pass never
// rerolls (see MakePlainPass). Kept apart so that the general loop's state
// does not crowd the plain pass's registers.
[[gnu::noinline]] void Engine::MakePlainPasses(int table, TextView TableToRun) {
  TableRun& tableRun = run_.Tables[size_t(table)];
  const TableHeaderType& header = program_.TableHeader[table];
  if (header.NumRegulars == 1 && header.OrderedFrom == 0 && tableRun.PlainRoll == nullptr) {
    return MakeOneEntryPasses(table, TableToRun, tableRun, header.FirstRegular);
  }
  if (tableRun.PlainRoll != nullptr && IsOneBareDie(tableRun.PlainRoll->dice) &&
      header.OrderedFrom == header.FirstRegular + 1) {
    return MakeOneDiePasses(table, TableToRun, tableRun, header);
  }
  const long long passCharge = PassCharge(header);
  if (tableRun.OneChoicePasses) {
    while (tableRun.RollsToGo > 0) {
      StartPass(table, TableToRun, passCharge);
      MakeOneChoicePass(table);
    }
    return;
  }
  while (tableRun.RollsToGo > 0) {
    StartPass(table, TableToRun, passCharge);
    MakePlainPass(table);
  }
}

// The passes of a plain table whose one regular entry has no roll before
// it and stands outside the ordered part (a line such as "<3d6+2>"): each
// pass is MakePlainPass's walk over that one entry, run with what the table
// says about it read once for all passes instead of at every pass.
void Engine::MakeOneEntryPasses(int table, TextView TableToRun, TableRun& tableRun, int e) {
  // Neither the program's records nor the run's values are resized while a
  // run goes on, so the references hold for all its passes.
  const TableEntryType& entry = program_.TableEntry[e];
  EntryRun& used = run_.Entries[size_t(e)];
  const long long passCharge = PassCharge(program_.TableHeader[table]);
  // Its one statement, when it has exactly one and that one prints (an entry
  // may have none, or sets a variable).
  const TableLineType* line = entry.NumLines == 1 ? &program_.TableLine[entry.FirstLine] : nullptr;
  if (line != nullptr && line->Opcode != OpCodeType::printout) line = nullptr;
  while (tableRun.RollsToGo > 0) {
    StartPass(table, TableToRun, passCharge);
    run_.CurrentEntry = e;  // RunPlainEntry, with the roll entry's test left out: there is none
    if (!EntryMayRun(entry, used, tableRun.CurrentRoll, tableRun)) continue;
    if (entry.Ranged) used.Used += 1;
    if (line != nullptr) RunPlainPrint(table, *line);
    else RunPlainPrints(table, entry);
  }
}

// The passes of a plain table whose roll entry rolls one plain die without a
// bonus (IsOneBareDie) and whose other entries are ordered from the first on
// (the top table of most files: ".roll <1d20>", then "1 ...", "2 ..."). Each
// pass is MakePlainPass's (MakeOneChoicePass's for a table of one chosen
// entry), with what stays the same for all passes of the call read once:
// the roll entry and its statement, the die's sides, the charges. A pass is
// made in budget when the steps left cover all it charges before the text of
// its chosen entry's first statement runs, and no gosub roll stands in for
// the table's own (a gosub in a text's call may set one, and clear it, while
// the passes go on); any other pass is made as MakePlainPasses makes it.
// A pass in budget leaves out:
//  - the comparisons of the pass's charge, the roll's three and the first
//    statement's with the step limit, which the steps left cover (each is
//    added where it was: the die cannot end the run, and a text that does
//    sees the same count); RollDice's test for one plain die, and the
//    rounding of its total, which is the draw plus one, a whole number;
//  - the roll statement's test for a gosub roll: there is none;
//  - the walk's tests for the ordered part: it starts after the roll entry.
// It leaves the run as MakePlainPass does, also where a text ends it.
void Engine::MakeOneDiePasses(int table, TextView TableToRun, TableRun& tableRun,
                              const TableHeaderType& header) {
  // Neither the program's records nor the run's values are resized while a
  // run goes on, so the references hold for all its passes.
  const TextPlan& plan = *tableRun.PlainRoll;
  const int first = header.FirstRegular;
  const int last = first + header.NumRegulars - 1;
  const TableEntryType& rollEntry = program_.TableEntry[first];
  EntryRun& rollUsed = run_.Entries[size_t(first)];
  const int rollLine = program_.TableLine[rollEntry.FirstLine].SourceLine;
  const uint32_t sides = uint32_t(plan.dice.Sides);
  double& rollVariable = run_.Vars[program_.SVroll].NumberContent;
  const bool oneChoice = tableRun.OneChoicePasses;
  const long long passCharge = PassCharge(header);
  // The roll statement's step, its text's length (as DoRoll spends it) and its die's.
  const long long rollCharge = 1 + (long long)plan.text.size() + 1;
  // The pass's charge, the roll's, and the first statement of the chosen entry.
  const long long stepsLeftNeeded = request_.limits.maxSteps - (passCharge + rollCharge + 1);
  while (tableRun.RollsToGo > 0) {
    if (run_.StepsTaken > stepsLeftNeeded || !tableRun.OverrideRoll.empty()) {
      StartPass(table, TableToRun, passCharge);
      if (oneChoice) MakeOneChoicePass(table);
      else MakePlainPass(table);
      continue;
    }
    CheckAbort();
    run_.StepsTaken += passCharge;
    CountPass(tableRun, TableToRun);
    int roll = tableRun.CurrentRoll;
    run_.CurrentEntry = first;
    if (EntryMayRun(rollEntry, rollUsed, roll, tableRun)) {
      // RunPlainRoll; the roll entry is never ranged (plain_tables.h).
      run_.CurrentLine = rollLine;
      run_.CurrentTable = table;
      run_.ChanceResult = crNone;
      if (run_.KeepSystemTexts)
        StoreCut(run_.Vars[program_.SVrolltext].TextContent, plan.text, kLineTextLimit);
      run_.StepsTaken += rollCharge;
      roll = int(random_.Draw(sides)) + 1;
      tableRun.CurrentRoll = roll;
      rollVariable = roll;
    }
    int e = NextEntryHolding(header, first + 1, last, roll);
    if (e > last) continue;
    RunOneDieEntry(table, e, roll, tableRun);
    if (oneChoice) continue;
    // The rest of MakePlainPass's walk: an entry that called this table rolled it again.
    for (++e; e <= last; ++e) {
      const int rollNow = tableRun.CurrentRoll;
      e = NextEntryHolding(header, e, last, rollNow);
      if (e > last) break;
      RunPlainEntry(table, e, first, rollNow, tableRun);
    }
  }
}

// RunPlainEntry of the first entry after the roll entry that a pass in
// budget (MakeOneDiePasses) looks at: its first statement's step is within
// the budget.
[[gnu::always_inline]] inline void Engine::RunOneDieEntry(int table, int e, int roll, TableRun& tableRun) {
  run_.CurrentEntry = e;
  const TableEntryType& entry = program_.TableEntry[e];
  EntryRun& used = run_.Entries[size_t(e)];
  if (!EntryMayRun(entry, used, roll, tableRun)) return;
  if (entry.Ranged) used.Used += 1;
  if (entry.NumLines != 1 || program_.TableLine[entry.FirstLine].Opcode != OpCodeType::printout)
    return RunPlainPrints(table, entry);
  const TableLineType& line = program_.TableLine[entry.FirstLine];
  run_.CurrentLine = line.SourceLine;
  run_.StepsTaken += 1;
  run_.CurrentTable = table;
  run_.ChanceResult = crNone;
  WriteOut(program_.TextOp[line.Operand1Link], line.Operand1Flavor, line.Operand1Link);
}

// A pass over a plain table (plain_tables.h) in the run's plain form: it
// chooses and runs the entries MakePass would, and leaves the run as MakePass
// does, without the work that cannot matter for such a table:
//  - no debug lines and no counts: the plain form writes and counts neither;
//  - no reroll or next after an entry used up or locked: those actions are set
//    only by a table's own morethan statements, which a plain table lacks, so
//    such an entry is passed by as MakePass passes it by without an action;
//    and a pass without rerolls is never barren;
//  - no statement dispatch, debug test or chance gating per statement: every
//    statement is an unconditional print, the roll of the roll entry, or in a
//    table plain but for its sets (plain_set_tables.h) a plain set, told from
//    a print by its opcode alone; gating such a line only clears the last
//    result;
//  - the current line is not set before the entry runs: its first statement
//    sets it again before anything can look at it.
// The steps, the current table, entry and line, the use counts, the roll,
// $roll and $RollText are left as MakePass and ExecuteEntry leave them.
[[gnu::always_inline]] inline void Engine::MakePlainPass(int table) {
  TableRun& tableRun = run_.Tables[size_t(table)];
  const TableHeaderType& header = program_.TableHeader[table];
  const int first = header.FirstRegular;
  const int last = first + header.NumRegulars - 1;
  const int ordered = header.OrderedFrom;
  for (int e = first; e <= last; ++e) {
    // Read afresh for each entry: an entry that calls this table rolls it again.
    const int roll = tableRun.CurrentRoll;
    if (ordered != 0 && e >= ordered) {
      e = NextEntryHolding(header, e, last, roll);
      if (e > last) break;
    }
    RunPlainEntry(table, e, first, roll, tableRun);
  }
}

// MakePlainPass for a table that FindOneChoiceTables found (plain_tables.h):
// the roll entry, then the one entry the roll index names, and no walk over
// the entries after it. MakePlainPass would look at the next entry with the
// same roll and pass it by, as ranges that rise without overlapping leave
// the roll to one entry at most. Its roll could only change if something
// the chosen entry runs rolled this table again: its prints call tables
// from which no chain of calls leads back to it, and rolls, variables and
// escapes in a text leave the table's roll alone. It leaves the run as
// MakePlainPass does.
[[gnu::always_inline]] inline void Engine::MakeOneChoicePass(int table) {
  TableRun& tableRun = run_.Tables[size_t(table)];
  const TableHeaderType& header = program_.TableHeader[table];
  const int first = header.FirstRegular;
  const int last = first + header.NumRegulars - 1;
  RunPlainEntry(table, first, first, tableRun.CurrentRoll, tableRun);
  const int roll = tableRun.CurrentRoll;
  const int e = NextEntryHolding(header, first + 1, last, roll);
  if (e <= last) RunPlainEntry(table, e, first, roll, tableRun);
}

// Entry e of plain table `table`, whose first regular entry is `first`:
// chosen and run when it holds the roll and may be used.
inline void Engine::RunPlainEntry(int table, int e, int first, int roll, TableRun& tableRun) {
  run_.CurrentEntry = e;
  const TableEntryType& entry = program_.TableEntry[e];
  EntryRun& used = run_.Entries[size_t(e)];
  if (!EntryMayRun(entry, used, roll, tableRun)) return;
  if (entry.Ranged) used.Used += 1;
  if (e == first && tableRun.PlainRoll != nullptr) RunPlainRoll(table, entry, tableRun);
  else RunPlainPrints(table, entry);
}

// What ExecuteEntry does before an unconditional statement's own work, in a
// regular entry of `table`. ExecuteEntry makes the entry's table current; the
// regular entries of a table are those attached while it was the last table
// read (Engine::AttachEntryTo), so that table is `table` itself, and the
// entry's packed field need not be read.
inline void Engine::StartPlainStatement(const TableLineType& line, int table) {
  run_.CurrentLine = line.SourceLine;
  Spend(1);
  run_.CurrentTable = table;
  run_.ChanceResult = crNone;
}

// The roll entry's one statement: DoRoll for its lone dice term, which the
// plain table keeps at hand instead of looking its plan up at every roll.
inline void Engine::RunPlainRoll(int table, const TableEntryType& entry, TableRun& tableRun) {
  const TableLineType& line = program_.TableLine[entry.FirstLine];
  StartPlainStatement(line, table);
  // A gosub statement's roll replaces the table's own for the passes of its call.
  if (!tableRun.OverrideRoll.empty()) return DoRoll(line);
  const TextPlan& plan = *tableRun.PlainRoll;
  if (run_.KeepSystemTexts)
    StoreCut(run_.Vars[program_.SVrolltext].TextContent, plan.text, kLineTextLimit);
  Spend((long long)plan.text.size());  // as DoRoll does
  const int result = RoundedInteger(RollDice(plan.dice));
  tableRun.CurrentRoll = result;
  run_.Vars[program_.SVroll].NumberContent = result;
}

// The statements of a chosen entry that is not the roll entry: prints, and in
// a table plain but for its sets, plain sets.
inline void Engine::RunPlainPrints(int table, const TableEntryType& entry) {
  const int end = entry.FirstLine + entry.NumLines;
  for (int n = entry.FirstLine; n < end; ++n) {
    const TableLineType& line = program_.TableLine[n];
    if (line.Opcode == OpCodeType::printout) RunPlainPrint(table, line);
    else RunPlainSet(table, line);
  }
}

inline void Engine::RunPlainPrint(int table, const TableLineType& line) {
  StartPlainStatement(line, table);
  // A plain table's prints all have a compiled text: no need to ask OperandText.
  WriteOut(program_.TextOp[line.Operand1Link], line.Operand1Flavor, line.Operand1Link);
}

// A plain set (IsPlainSet) as ExecuteEntry and the set statement run it:
//  - the statement's step, current line and table, and the cleared result;
//  - the text's length, spent as PlainEvaluate spends it;
//  - the roll of its lone dice term, as the expression reader rolls a text
//    that is one term (and DoRoll a compiled roll): the same dice, draws and
//    steps. It skips the reader's nesting count, which a statement starts
//    at the top of (tables run from statements and texts, never from within
//    an expression, and the count is back at 0 when an expression ends,
//    also by an error), so its limit cannot strike;
//  - the store: the variable is a declared one that steers nothing, so
//    SetUserVarNumber only writes its value. A total that is no finite number
//    ends the run through StoreNumber, as ever.
// Out of line, so that the prints beside it keep their small frame.
[[gnu::noinline]] void Engine::RunPlainSet(int table, const TableLineType& line) {
  StartPlainStatement(line, table);
  const Text& text = program_.TextOp[line.Operand2Link];
  Spend((long long)text.size());
  // The plan was made when the table was found plain and stays while the run
  // goes on; without it the text is read as PlainEvaluate reads it.
  const TextPlan* plan = program_.PlanFor(line.Operand2Link, text);
  int index = 1;
  const double value = plan != nullptr && plan->loneDice ? RollDice(plan->dice)
                                                         : Evaluate_Expression(text, index);
  if (!std::isfinite(value)) return StoreNumber(line, line.Operand1Link, value, true);
  run_.Vars[size_t(line.Operand1Link)].NumberContent = value;
}

}  // namespace rollwright
