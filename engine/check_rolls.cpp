// The roll-coverage check: for a table whose roll its text fixes, the rolls no
// ranged entry holds (a pass that writes nothing) and the ranged entries no
// roll reaches. Overlapping entries all run, so they are no mistake.
// Owners: reads Program only.
#include <algorithm>
#include <utility>
#include <vector>

#include "fixed_roll.h"
#include "table_check.h"

namespace rollwright {
namespace {

// "3", "5-7": a run of rolls that follow one another.
Text RollsText(int low, int high) {
  return low == high ? IntToText(low) : IntToText(low) + U"-" + IntToText(high);
}

void CheckTable(const Program& program, const TableHeaderType& table, const FixedRoll& roll,
                std::vector<CheckFinding>& findings) {
  if (roll.chances.empty()) return;
  std::vector<const TableEntryType*> ranged;
  for (int e = table.FirstRegular; e < table.FirstRegular + table.NumRegulars; ++e)
    if (program.TableEntry[e].Ranged) ranged.push_back(&program.TableEntry[e]);
  if (ranged.empty()) return;  // a table without ranges runs its unranged entries on every roll

  // The rolls the entries hold, as disjoint spans in rising order, so each
  // roll is looked up once however many entries there are.
  std::vector<std::pair<long long, long long>> spans;
  for (const TableEntryType* entry : ranged) spans.push_back({entry->Low, entry->High});
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<long long, long long>> held;
  for (const auto& span : spans) {
    if (!held.empty() && span.first <= held.back().second + 1) held.back().second = std::max(held.back().second, span.second);
    else held.push_back(span);
  }

  // Rolls no entry holds, gathered into runs of consecutive rolls.
  Text uncovered;
  int runLow = 0, runHigh = 0;
  bool inRun = false;
  auto closeRun = [&] {
    if (!inRun) return;
    if (!uncovered.empty()) uncovered += U", ";
    uncovered += RollsText(runLow, runHigh);
    inRun = false;
  };
  size_t span = 0;
  for (const auto& [value, chance] : roll.chances) {
    while (span < held.size() && held[span].second < value) ++span;
    if (span < held.size() && held[span].first <= value) {
      closeRun();
    } else if (inRun && value == runHigh + 1) {
      runHigh = value;
    } else {
      closeRun();
      runLow = runHigh = value;
      inRun = true;
    }
  }
  closeRun();
  const SourcePlace rollPlace = PlaceOf(program.TableLine[roll.statement]);
  if (!uncovered.empty())
    findings.push_back({rollPlace, U"rolls " + uncovered + U" of " + roll.text + U" choose no entry"});

  // Open-ended dice reach beyond any bound, so every entry may come up.
  if (roll.openEnded) return;
  const int lowest = roll.chances.front().first, highest = roll.chances.back().first;
  for (const TableEntryType* entry : ranged) {
    if (ChanceWithin(roll, entry->Low, entry->High) > 0) continue;
    const SourcePlace place = entry->NumLines > 0 ? PlaceOf(program.TableLine[entry->FirstLine]) : rollPlace;
    findings.push_back({place, U"entry " + EntryRangeText(*entry) + U" is never chosen: " + roll.text +
                                   U" rolls " + IntToText(lowest) + U" to " + IntToText(highest)});
  }
}

}  // namespace

void CheckRollCoverage(const Program& program, std::vector<CheckFinding>& findings) {
  const std::vector<std::optional<FixedRoll>> rolls = FixedRolls(program);
  for (int t = 1; t <= program.NumTableHeaders(); ++t)
    if (rolls[size_t(t)]) CheckTable(program, program.TableHeader[t], *rolls[size_t(t)], findings);
}

}  // namespace rollwright
