// The state of a run while tables run: where it stands, its counters, and the
// values that tables, entries and variables take on. The compiled program
// (program.h) stays as it was read; everything running changes is here.
#pragma once

#include <vector>

#include "records.h"
#include "text.h"

namespace rollwright {

struct TextPlan;

// What a leaf's call from a text needs of one of the leaf's regular entries
// once a pass has chosen it (Engine::CallLeafFromText): found when a call
// from a text first chooses the entry in a run (FindLeafEntry).
struct LeafEntry {
  bool known = false;  // found already
  // Its one statement is a print of a text that is one literal piece, with no
  // joining "+" at either end: the text's plan. Null for any other entry.
  const TextPlan* literal = nullptr;
  int sourceLine = 0;  // the source line of that print
};

// What a run makes of one table (by its number).
struct TableRun {
  int RollsToGo = 0;    // passes still to be made in the table's current call
  int CurrentRoll = 0;  // the roll its entries are tested against; kept between calls
  // A roll text that replaces the table's own roll for the passes of one
  // call, given by a gosub statement; empty when none.
  Text OverrideRoll;
  // The bounds of the over and under statements; recorded, never applied.
  int LowerBound = ERRORCODE;
  OOBactionType LowerOOB = OOBnone;
  int UpperBound = ERRORCODE;
  OOBactionType UpperOOB = OOBnone;
  // How often one ranged entry may be chosen, and what a pass does with an
  // entry used up or locked.
  int MaxUses = MaxInt;
  OOBactionType MaxOOB = OOBnone;
  int EntriesLocked = 0;  // kept by the lockout and clear statements
  // Whether its passes take Engine::MakePlainPass, and the lone dice term of
  // its roll entry (null when it has none): see plain_tables.h. Decided
  // before the first pass of a run.
  bool PlainPasses = false;
  const TextPlan* PlainRoll = nullptr;
  bool LeafCalls = false;  // its calls of one pass may take Engine::CallLeafTable
  bool OneChoicePasses = false;  // its passes may take Engine::MakeOneChoicePass
  // For a table of one chosen entry (every leaf is one): the most steps its
  // call of one pass charges before its first print's text runs
  // (Engine::OnePassCallCharges).
  long long OnePassCallSteps = 0;
  // For a leaf called from a text: its regular entries as such calls run
  // them, by their distance from its first regular entry; empty until the
  // first such call chooses one.
  std::vector<LeafEntry> LeafEntries;
};

// What a run makes of one entry (by its number).
struct EntryRun {
  int Used = 0;          // times chosen in this run
  bool Lockout = false;  // locked: cannot be chosen
};

// The value of one variable (by its number); the declaration is the program's.
struct VariableValue {
  Text TextContent;
  double NumberContent = 0;
};

// How often a run called and passed each table and chose each entry, by their
// numbers; empty unless the request asks for the counts.
struct ChoiceCounts {
  std::vector<long long> Calls;   // by table
  std::vector<long long> Passes;  // by table
  std::vector<long long> Chosen;  // by entry: passes that chose it and ran it
};

struct RunState {
  // ---- Where the run stands ----------------------------------------------------
  int CurrentTable = 1;  // the table whose statements run
  int CurrentEntry = 1;  // the entry being tested or run
  int CurrentLine = 1;   // the source line of the statement running; errors name it
  int GosubDepth = 0;    // table calls open inside each other
  // Passes since a table call last began (any call, also one nested in this
  // table's pass), and how many it may make before it counts as endless.
  int LoopCounter = 0;
  int LoopLimit = MAXTABLELOOPS;
  ChanceResultType ChanceResult = crNone;  // of the last condition or chance
  // Whether table calls and rolls store $table_name and $RollText. A run of a
  // program that cannot read them (MayReadSystemTexts) skips the copies.
  bool KeepSystemTexts = true;
  int EvalDepth = 0;                       // expressions and dice terms open inside each other

  // ---- Counters against the run's limits ---------------------------------------
  long long StepsTaken = 0;   // work of this run, against the step limit
  int CallsToAbortCheck = 0;  // CheckAbort calls until the host is next asked

  // ---- Values, by the numbers of the program's records ---------------------------
  std::vector<TableRun> Tables;
  std::vector<EntryRun> Entries;
  std::vector<VariableValue> Vars = std::vector<VariableValue>(1);  // 0: the spare
  ChoiceCounts Counts;

  // Makes a value for every table, entry and variable up to the given numbers;
  // values already there are kept.
  void MakeRoomFor(int tables, int entries, int variables) {
    Tables.resize(size_t(tables) + 1);
    Entries.resize(size_t(entries) + 1);
    Vars.resize(size_t(variables) + 1);
  }
  // Makes a zero count for every table and entry up to the given numbers.
  void StartCounting(int tables, int entries) {
    Counts.Calls.assign(size_t(tables) + 1, 0);
    Counts.Passes.assign(size_t(tables) + 1, 0);
    Counts.Chosen.assign(size_t(entries) + 1, 0);
  }
};

}  // namespace rollwright
