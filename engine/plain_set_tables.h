// Tables that only print, roll and set a variable to a roll of dice: plain
// tables but for their sets (see FindPlainTableWithSets).
// Owners: reads Program only.
#pragma once

#include "plain_tables.h"
#include "program.h"

namespace rollwright {

// Whether `line` sets a variable to one roll of a lone plain dice term, so
// that running it is: spend one step and the text's length, roll the dice,
// and store the total in the variable, as the set statement does. The
// variable is a declared one and none of the three system variables whose
// writes steer the run ($roll, $more_rolls, $last_number), so the store
// changes the variable alone. The term reads no variable and calls no table.
// Asking makes the plan of the term's text, as its first run would.
bool IsPlainSet(const Program& program, const TableLineType& line);

// A table that FindPlainTable turns down only because some statements of its
// regular entries (not the roll entry's) are plain sets: its passes may take
// the plain passes, whose entries run such a set in place of a print
// (Engine::RunPlainSet). `plain` and `roll` are set as FindPlainTable sets
// them; such a table is never a leaf, nor one whose passes take one chosen
// entry (FindOneChoiceTables follows the calls of prints only).
PlainTable FindPlainTableWithSets(const Program& program, int table);

}  // namespace rollwright
