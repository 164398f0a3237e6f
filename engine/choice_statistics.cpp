// The statistics of a run's choices, and their two written forms.
// Owners: reads Program and the counts of RunState.
#include "choice_statistics.h"

#include <algorithm>
#include <cstdio>

#include "fixed_roll.h"

namespace rollwright {
namespace {

// A percentage with `decimals` digits after the point.
std::string Percent(double value, int decimals = 1) {
  char text[32];
  // snprintf rounds to the given number of decimals; 12.345 with the default one decimal prints as
  // "12.3". The 32-byte buffer truncates anything longer.
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// A column of `width` characters, the text at its right.
std::string RightAligned(const std::string& text, size_t width) {
  // A text as wide as the column or wider is returned whole, so an overlong value pushes the rest
  // of its row to the right.
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::vector<TableStatistics> ChoiceStatistics(const Program& program, const ChoiceCounts& counts) {
  std::vector<TableStatistics> tables;
  const std::vector<std::optional<FixedRoll>> rolls = FixedRolls(program);
  // Also bounded by the size of counts.Calls, so a table with no count slot is left out rather
  // than read past the end.
  for (int t = 1; t <= program.NumTableHeaders() && size_t(t) < counts.Calls.size(); ++t) {
    // Tables the run never called get no block at all.
    if (counts.Calls[size_t(t)] == 0) continue;
    const TableHeaderType& header = program.TableHeader[t];
    TableStatistics table{t, header.OriginalName, counts.Calls[size_t(t)], counts.Passes[size_t(t)], {}};
    for (int e = header.FirstRegular; e < header.FirstRegular + header.NumRegulars; ++e) {
      const TableEntryType& entry = program.TableEntry[e];
      if (!entry.Ranged) continue;
      // An entry beyond the Chosen counts is reported as chosen 0 times.
      const long long chosen = size_t(e) < counts.Chosen.size() ? counts.Chosen[size_t(e)] : 0;
      // Measured against passes, not calls: 30 chosen out of 120 passes gives 25.0. A table with
      // no passes gets 0 instead of dividing by zero.
      const double percent = table.passes > 0 ? 100.0 * double(chosen) / double(table.passes) : 0;
      std::optional<double> expected;
      // Stays empty unless FixedRolls gave this table a roll. The value from ChanceWithin is
      // scaled by 100 to compare with percent.
      if (rolls[size_t(t)]) expected = 100.0 * ChanceWithin(*rolls[size_t(t)], entry.Low, entry.High);
      table.entries.push_back({e, EntryRangeText(entry), chosen, percent, expected});
    }
    tables.push_back(std::move(table));
  }
  return tables;
}

std::vector<std::string> StatisticsReport(const std::vector<TableStatistics>& tables) {
  std::vector<std::string> lines;
  for (const TableStatistics& table : tables) {
    // A blank line separates table blocks, with none before the first.
    if (!lines.empty()) lines.emplace_back();
    lines.push_back("Table " + ToUtf8(table.name) + ": called " + std::to_string(table.calls) +
                    (table.calls == 1 ? " time, " : " times, ") + std::to_string(table.passes) +
                    (table.passes == 1 ? " pass" : " passes"));
    if (table.entries.empty()) continue;
    // Width starts at 5 so the header word "range" always fits.
    size_t rangeWidth = 5;
    for (const EntryStatistics& entry : table.entries) rangeWidth = std::max(rangeWidth, entry.range.size());
    // The padding in these headings matches the row widths below: 12, 9 and 10.
    lines.push_back("  " + std::string("range") + std::string(rangeWidth - 5, ' ') +
                    "      chosen  percent  expected");
    for (const EntryStatistics& entry : table.entries) {
      const std::string range = ToUtf8(entry.range);
      std::string row = "  " + range + std::string(rangeWidth - entry.range.size(), ' ') +
                        RightAligned(std::to_string(entry.chosen), 12) +
                        RightAligned(Percent(entry.percent) + "%", 9) +
                        RightAligned(entry.expected ? Percent(*entry.expected) + "%" : "-", 10);
      if (entry.chosen == 0) row += "  never chosen";
      lines.push_back(std::move(row));
    }
  }
  return lines;
}

std::vector<std::string> StatisticsTsv(const std::vector<TableStatistics>& tables) {
  // The header row is written even when there are no tables.
  std::vector<std::string> lines{"table\trange\tcount\tpercent\texpected_percent"};
  for (const TableStatistics& table : tables)
    for (const EntryStatistics& entry : table.entries)
      lines.push_back(ToUtf8(table.name) + "\t" + ToUtf8(entry.range) + "\t" + std::to_string(entry.chosen) +
                      "\t" + Percent(entry.percent, 3) + "\t" + (entry.expected ? Percent(*entry.expected, 3) : ""));
  return lines;
}

}  // namespace rollwright
