// Table execution: runs one table a number of times, pass by pass, choosing the
// entries whose range holds the table's current roll.
// Owners: reads Program, writes RunState and the Formatter.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine.h"

namespace rollwright {

void Engine::ExecuteTable(TextView TableToRun, int HowManyTimes, int named) {
  // The one test of the run's form stands where a plain run would test for
  // debug lines anyway, so a plain run costs what it did before counts existed.
  if (observed_) ExecuteTableAs<true>(TableToRun, HowManyTimes, named);
  else ExecuteTableAs<false>(TableToRun, HowManyTimes, named);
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

  // The depth check comes first, so runaway recursion is reported as such even
  // when the table it calls does not exist.
  run_.GosubDepth += 1;
  if (run_.GosubDepth >= MAXGOSUBDEPTH)
    DropDeadOf(erGosubTooDeep, Text(TableToRun), run_.CurrentLine);

  if (run_.KeepSystemTexts)
    StoreCut(run_.Vars[program_.SVtable_name].TextContent, TableToRun, kLineTextLimit);
  run_.CurrentTable = named != ERRORCODE ? named : program_.TableNamed(TableToRun);
  if (run_.CurrentTable == ERRORCODE)
    DropDeadOf(erNoSuchTableRT, Text(TableToRun), run_.CurrentLine);
  const int table = run_.CurrentTable;
  if (kObserved && !run_.Counts.Calls.empty()) ++run_.Counts.Calls[size_t(table)];

  // $more_rolls belongs to the caller while this table runs; it is put back on
  // return. It is written directly: going through SetUserVarNumber would also
  // change the RollsToGo of whichever table happens to be current.
  run_.Tables[table].RollsToGo = HowManyTimes;
  const double callersMoreRolls = std::trunc(run_.Vars[program_.SVmore_rolls].NumberContent);
  run_.Vars[program_.SVmore_rolls].NumberContent = HowManyTimes;

  // $roll starts at 0, but the table's CurrentRoll keeps its last value.
  // The pass limit catches rerolls and $more_rolls that never stop; the passes
  // the caller asked for are allowed on top of it, so a run count above the
  // limit (the keypad goes to 9999) is not mistaken for an endless loop.
  run_.LoopCounter = 0;
  run_.LoopLimit =
      int(std::min<long long>(INT_MAX, MAXTABLELOOPS + std::max<long long>(HowManyTimes, 0)));
  run_.Vars[program_.SVroll].NumberContent = 0;

  if (run_.GosubDepth <= 1) out_.ResetForTopLevel(prefs_.PrefWidth);

  if (program_.TableHeader[table].NumInits > 0) {
    run_.CurrentEntry = program_.TableHeader[table].FirstInit;
    ExecuteEntry(run_.CurrentEntry);
  }

  // Passes that end in a reroll without running any chosen entry. The pass
  // counter alone cannot catch a table whose entries are all used up when its
  // roll line also calls another table (each call sets the counter back to 0),
  // so such a table is stopped here instead of rerolling for ever.
  int barrenRerolls = 0;
  while (run_.Tables[table].RollsToGo > 0) {
    CheckAbort();
    // Looking at an entry's range costs far less than running a statement.
    Spend(1 + program_.TableHeader[table].NumRegulars / 8);
    run_.Tables[table].RollsToGo -= 1;
    run_.Vars[program_.SVmore_rolls].NumberContent = run_.Tables[table].RollsToGo;
    run_.LoopCounter += 1;
    if (run_.LoopCounter > run_.LoopLimit)
      DropDeadOf(erInfiniteLoop, Text(TableToRun), run_.CurrentLine);
    if (kObserved && !run_.Counts.Passes.empty()) ++run_.Counts.Passes[size_t(table)];

    if (MakePass<kObserved>(table)) {
      if (++barrenRerolls > MAXTABLELOOPS)
        DropDeadOf(erInfiniteLoop, Text(TableToRun), run_.CurrentLine);
    } else {
      barrenRerolls = 0;
    }
  }

  run_.GosubDepth -= 1;
  run_.Vars[program_.SVmore_rolls].NumberContent = callersMoreRolls;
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
      // From here on both ends of the ranges only rise: once a low end lies
      // above the roll no later entry can hold it, and every entry whose high
      // end lies below it can be passed by.
      if (program_.TableEntry[e].Low > roll) break;
      const TableHeaderType& header = program_.TableHeader[table];
      const long long slot = (long long)roll - header.RollIndexLow;
      if (header.RollIndex.empty())
        e = FirstEntryReaching(e, last, roll);
      else if (slot >= (long long)header.RollIndex.size())
        break;  // above every high end
      else  // the index counts from the first ordered entry; we may be past it
        e = std::max(e, header.RollIndex[size_t(slot)]);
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

}  // namespace rollwright
