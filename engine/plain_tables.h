// Which tables a run may pass through without the interpreter's general
// dispatch: tables whose entries only print and roll (see FindPlainTable).
// Owners: reads Program only.
#pragma once

#include <vector>

#include "program.h"
#include "run_state.h"
#include "text_plan.h"

namespace rollwright {

// What a run needs to know about a table to take its plain passes.
struct PlainTable {
  bool plain = false;              // the passes may take Engine::MakePlainPass
  const TextPlan* roll = nullptr;  // its roll entry's lone dice term; null when it has none
  // A plain table with a roll entry whose other entries are ranged, indexed
  // by roll, and rise without overlapping, and whose prints call no table:
  // a pass runs the roll entry and at most one other, and nothing it runs can
  // roll the table again. Its calls of one pass may take Engine::CallLeafTable.
  bool leaf = false;
  // A plain table with a roll entry whose other entries are ranged, indexed
  // by roll, and rise without overlapping, and whose prints call, directly or
  // through the tables they call, no table that can call it again (see
  // FindOneChoiceTables): a pass runs the roll entry and at most one other,
  // and may take Engine::MakeOneChoicePass. Every leaf is one.
  bool oneChoice = false;
};

// A table is plain when it has no init entry and every statement of its
// regular entries is an unconditional print of a compiled text, except that its first entry may
// instead hold its roll, alone: an unconditional roll of one plain dice term
// ("<1d8>", as ".roll" lines usually are). Such a table never chooses an entry
// by chance or condition, never limits or locks its entries (only its own
// statements could), and its roll reads no variable and calls no table.
// Asking makes the plan of the roll text, as its first roll would.
PlainTable FindPlainTable(const Program& program, int table);

// What makes a statement or an entry plain, for every finder of plain tables:
// an unconditional print of a compiled text (as every print is compiled),
// and the plan of an entry that holds one unconditional roll of a lone dice
// term, or null (asking makes the plan of the roll text).
bool IsPlainPrint(const Program& program, const TableLineType& line);
const TextPlan* LoneDiceRollOf(const Program& program, const TableEntryType& entry);

// Sets `oneChoice` of the plain tables found, by table number (from 1), from
// the tables their prints call: a table is out of its own reach when every
// call in its prints names, by a name found when it was read, a plain table
// already known to be out of reach (a table calling none is). The tables
// are taken in that order, so no chain of calls from one of them comes back
// to it. A call whose table is not known from the text alone (a name made
// while running, or no table of that name) keeps its table out of the set.
// Asking makes the plans of the prints that hold a call, as running would.
void FindOneChoiceTables(const Program& program, std::vector<PlainTable>& tables);

// The choices of a table of one chosen entry (`oneChoice`), by roll, from
// the table's roll index: for each roll it covers, from its first, the entry
// a pass looks at last and whether that entry holds the roll, as
// Engine::NextEntryHolding finds them. The prints are left to FindOnePrint.
std::vector<RollChoice> ChoicesByRoll(const Program& program, const TableHeaderType& header);

// Fills in `literal` or `expanded`, and `sourceLine`, of a choice that holds
// its roll, and marks it known. Asking makes the plan of its print's text, as
// writing it would.
void FindOnePrint(const Program& program, RollChoice& choice);

}  // namespace rollwright
