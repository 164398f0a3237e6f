// How often a run chose each entry of each table, beside how often the table's
// roll would choose it: the statistics a table author reads to see where
// chance and intent part. Made from the program and the run's counts.
// Owners: reads Program and the counts of RunState.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "program.h"
#include "run_state.h"
#include "text.h"

namespace rollwright {

struct EntryStatistics {
  int entry = 0;       // in TableEntry
  Text range;          // "3", "4-6", "7+"
  long long chosen = 0;
  double percent = 0;  // of the table's passes
  // What the table's roll gives it, in percent, when the roll is fixed by its text.
  std::optional<double> expected;
};

struct TableStatistics {
  int table = 0;
  Text name;  // as written
  long long calls = 0;
  long long passes = 0;
  std::vector<EntryStatistics> entries;  // the ranged ones, in file order
};

// Every table that ran, in file order.
std::vector<TableStatistics> ChoiceStatistics(const Program& program, const ChoiceCounts& counts);

// For reading: a block per table, a row per entry, entries never chosen marked.
std::vector<std::string> StatisticsReport(const std::vector<TableStatistics>& tables);
// For programs: a header row, then one tab-separated row per entry: table,
// range, count, percent, expected percent (empty when the roll is not fixed).
std::vector<std::string> StatisticsTsv(const std::vector<TableStatistics>& tables);

}  // namespace rollwright
