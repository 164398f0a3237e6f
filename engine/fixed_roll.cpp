// Which tables have a roll their text alone decides, and the exact chances of
// that roll, from the odds calculator.
// Owners: reads Program only.
#include "fixed_roll.h"

#include <algorithm>

#include "expression_odds.h"
#include "numbers.h"
#include "program_uses.h"

namespace rollwright {
namespace {

// The one roll statement of a table whose passes always roll it the same way:
// unconditional, in an unranged entry, with no statement of the table that
// writes $roll or lets a pass choose an entry whatever its range (.morethan
// with "next"). 0 when there is no such statement.
int SteadyRollStatement(const Program& program, const TableHeaderType& table) {
  int found = 0;
  bool steady = true;
  auto scan = [&](int e, bool init) {
    const TableEntryType& entry = program.TableEntry[e];
    for (int s = entry.FirstLine; s < entry.FirstLine + entry.NumLines; ++s) {
      const TableLineType& line = program.TableLine[s];
      if (line.Opcode == OpCodeType::roll) {
        steady = steady && found == 0 && !init && !entry.Ranged && line.AlsoState == csNone;
        found = s;
      }
      if (line.Operand1Flavor == ofVar && line.Operand1Link == program.SVroll) steady = false;
      if (line.Opcode == OpCodeType::morethan) steady = false;
    }
  };
  if (table.NumInits > 0) scan(table.FirstInit, true);
  for (int e = table.FirstRegular; e < table.FirstRegular + table.NumRegulars; ++e) scan(e, false);
  return steady ? found : 0;
}

// Tables that a gosub hands a roll of its own ("gosub Loot 2 <1d4>").
std::vector<bool> TablesGivenRolls(const Program& program) {
  std::vector<bool> given(size_t(program.NumTableHeaders()) + 1, false);
  for (int s = 1; s <= program.NumTableLines(); ++s) {
    const TableLineType& line = program.TableLine[s];
    if (line.Opcode != OpCodeType::gosubtable || program.OperandText(line, 3).empty()) continue;
    const int called = program.TableNamed(program.OperandText(line, 1));
    if (called != ERRORCODE) given[size_t(called)] = true;
  }
  return given;
}

// The chances of the rolls `text` makes, when they can be worked out.
std::optional<FixedRoll> RollOf(const Text& text) {
  const OddsAnswer answer = ExpressionOdds(ToUtf8(text));
  if (answer.problem != OddsAnswer::Problem::None) return std::nullopt;
  FixedRoll roll{0, text, {}, answer.odds.CutOff() > 0};
  // As the roll statement takes it: the nearest whole number, halves to even.
  // The values rise, so the rolls do not fall.
  for (const Outcome& outcome : answer.odds.Outcomes()) {
    const int value = TruncatedToInt(RoundHalfEven(outcome.value));
    if (!roll.chances.empty() && roll.chances.back().first == value) roll.chances.back().second += outcome.probability;
    else roll.chances.push_back({value, outcome.probability});
  }
  return roll;
}

}  // namespace

std::vector<std::optional<FixedRoll>> FixedRolls(const Program& program) {
  std::vector<std::optional<FixedRoll>> rolls(size_t(program.NumTableHeaders()) + 1);
  const std::vector<bool> given = TablesGivenRolls(program);
  // Tables of one file often roll alike: each roll text is worked out once.
  TextMap<std::optional<FixedRoll>> made;
  for (int t = 1; t <= program.NumTableHeaders(); ++t) {
    if (given[size_t(t)]) continue;
    const int statement = SteadyRollStatement(program, program.TableHeader[t]);
    if (statement == 0) continue;
    const Text& text = program.OperandText(program.TableLine[statement], 1);
    if (text.empty()) continue;
    auto known = made.find(text);
    if (known == made.end()) known = made.emplace(text, RollOf(text)).first;
    if (!known->second) continue;  // variables, or no value at all
    rolls[size_t(t)] = known->second;
    rolls[size_t(t)]->statement = statement;
  }
  return rolls;
}

double ChanceWithin(const FixedRoll& roll, int low, int high) {
  double chance = 0;
  auto it = std::lower_bound(roll.chances.begin(), roll.chances.end(), std::pair<int, double>(low, -1.0));
  for (; it != roll.chances.end() && it->first <= high; ++it) chance += it->second;
  return chance;
}

Text EntryRangeText(const TableEntryType& entry) {
  if (entry.Low == entry.High) return IntToText(entry.Low);
  if (entry.High == MaxInt) return IntToText(entry.Low) + U"+";
  return IntToText(entry.Low) + U"-" + IntToText(entry.High);
}

}  // namespace rollwright
