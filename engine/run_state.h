// The state of a run while tables run: where it stands, its counters, and the
// values that tables, entries and variables take on. The compiled program
// (program.h) stays as it was read; everything running changes is here.
#pragma once

#include <cstdint>
#include <vector>

#include "records.h"
#include "text.h"

namespace rollwright {

struct TextPlan;

// What a call from a text of a table of one chosen entry finds for one roll
// of the table's die (Engine::CallOneChoiceFromText): the entry its pass
// looks at last, and that entry's print when it is one text with a plan.
struct RollChoice {
  // The chosen entry's one statement is a print of a text that is one
  // literal piece, with no joining "+" at either end: the text's plan. Null
  // for any other entry (FindLiteralPrint).
  const TextPlan* literal = nullptr;
  // Its one statement is a print of a text that expands (one of kind
  // ofTextPlus) with a plan, no joining "+" at either end: the text's plan.
  const TextPlan* expanded = nullptr;
  int entry = 0;       // the entry the pass looks at last: CurrentEntry after it
  int sourceLine = 0;  // the source line of that print (of either kind)
  bool holds = false;  // `entry` holds the roll: the pass chooses it unless it is used up
  bool known = false;  // `literal`, `expanded` and `sourceLine` found (when the entry is first chosen)
};

// A table of one chosen entry whose roll is one bare die, as its calls from
// texts run it: what such a call reads through the program's records and the
// pass's look-ups, found once, at its first call from a text in the run.
struct OneStepCall {
  bool made = false;
  uint32_t sides = 0;  // of the die; 0 when the roll is any other dice term
  // The steps charged before the chosen entry's print: the call, the pass,
  // the roll statement, its text and its die.
  long long steps = 0;
  int rollEntry = 0;  // the table's first regular entry, which rolls
  // The roll entry's range: it rolls when that holds the table's last roll.
  int rollEntryLow = 0;
  int rollEntryHigh = 0;
  // The choice of each roll from firstChoiceRoll on; a roll outside them
  // holds no entry, and the pass looks at the roll entry last.
  int firstChoiceRoll = 0;
  std::vector<RollChoice> choices;
  // $roll and $more_rolls: the values do not move while a run goes on (no
  // variable is declared once a run has started).
  double* roll = nullptr;
  double* moreRolls = nullptr;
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
  // For a table of one chosen entry called from a text (Engine::CallOneChoiceFromText).
  OneStepCall OneStep;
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
