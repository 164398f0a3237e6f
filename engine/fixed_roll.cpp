// Which tables have a roll their text alone decides, and the exact chances of
// that roll, from the odds calculator.
// Owners: reads Program only.
#include "fixed_roll.h"

#include "expression_odds.h"
#include "numbers.h"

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

}  // namespace

std::vector<std::optional<FixedRoll>> FixedRolls(const Program& program) {
  std::vector<std::optional<FixedRoll>> rolls(size_t(program.NumTableHeaders()) + 1);
  const std::vector<bool> given = TablesGivenRolls(program);
  for (int t = 1; t <= program.NumTableHeaders(); ++t) {
    if (given[size_t(t)]) continue;
    const int statement = SteadyRollStatement(program, program.TableHeader[t]);
    if (statement == 0) continue;
    const Text& text = program.OperandText(program.TableLine[statement], 1);
    if (text.empty()) continue;
    const OddsAnswer answer = ExpressionOdds(ToUtf8(text));
    if (answer.problem != OddsAnswer::Problem::None) continue;  // variables, or no value at all
    FixedRoll roll{statement, text, {}, answer.odds.CutOff() > 0};
    // As the roll statement takes it: the nearest whole number, halves to even.
    for (const Outcome& outcome : answer.odds.Outcomes())
      roll.chances[TruncatedToInt(RoundHalfEven(outcome.value))] += outcome.probability;
    rolls[size_t(t)] = std::move(roll);
  }
  return rolls;
}

double ChanceWithin(const FixedRoll& roll, int low, int high) {
  double chance = 0;
  for (auto it = roll.chances.lower_bound(low); it != roll.chances.end() && it->first <= high; ++it)
    chance += it->second;
  return chance;
}

Text EntryRangeText(const TableEntryType& entry) {
  if (entry.Low == entry.High) return IntToText(entry.Low);
  if (entry.High == MaxInt) return IntToText(entry.Low) + U"+";
  return IntToText(entry.Low) + U"-" + IntToText(entry.High);
}

}  // namespace rollwright
