// Which tables a run may pass through without the interpreter's general
// dispatch: tables whose entries only print and roll (see FindPlainTable).
// Owners: reads Program only.
#pragma once

#include "program.h"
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
};

// A table is plain when it has no init entry and every statement of its
// regular entries is an unconditional print of a compiled text, except that its first entry may
// instead hold its roll, alone: an unconditional roll of one plain dice term
// ("<1d8>", as ".roll" lines usually are). Such a table never chooses an entry
// by chance or condition, never limits or locks its entries (only its own
// statements could), and its roll reads no variable and calls no table.
// Asking makes the plan of the roll text, as its first roll would.
PlainTable FindPlainTable(const Program& program, int table);

}  // namespace rollwright
