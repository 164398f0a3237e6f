// A table's roll when its text alone decides it (dice, numbers and operators,
// no variables, and no gosub that hands the table a roll of its own): every
// roll it can make with its exact chance. Both the roll-coverage check and the
// expected percentages of the statistics read it.
// Owners: reads Program only.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "program.h"
#include "text.h"

namespace rollwright {

struct FixedRoll {
  int statement = 0;  // the roll statement, in TableLine
  Text text;          // as written: "<1d20>"
  // The rolls the entries are tested against, as the roll statement rounds
  // them, in rising order, each with its chance; a roll the text can end the
  // run on is not here.
  std::vector<std::pair<int, double>> chances;
  // Open-ended dice roll on without end: rolls beyond the lowest and the
  // highest here are possible too.
  bool openEnded = false;
};

// The roll of every table (by number; slot 0 unused), where its text fixes it.
std::vector<std::optional<FixedRoll>> FixedRolls(const Program& program);

// The chance, from 0 to 1, that the roll lies within low..high.
double ChanceWithin(const FixedRoll& roll, int low, int high);

// An entry's range as a table file writes it: "3", "4-6", or "7+" for one
// without an upper end.
Text EntryRangeText(const TableEntryType& entry);

}  // namespace rollwright
