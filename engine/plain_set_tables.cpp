// Finding the tables that are plain but for their sets (plain_set_tables.h).
// Owners: reads Program only.
#include "plain_set_tables.h"

namespace rollwright {
namespace {

bool IsTextFlavor(OperandFlavorType flavor) {
  return flavor == ofText || flavor == ofTextPlus || flavor == ofExpression;
}

// The plan of a set's value when it is one plain dice term, or null.
const TextPlan* LoneDiceValueOf(const Program& program, const TableLineType& line) {
  const Text& text = program.OperandText(line, 2);
  // Only a term in angle brackets can be one: no plan is made for other texts.
  if (text.empty() || text.front() != U'<') return nullptr;
  const TextPlan* plan = program.PlanFor(line.Operand2Link, text);
  return plan != nullptr && plan->loneDice ? plan : nullptr;
}

// The statements of FindPlainTable's entries after the roll entry, with
// plain sets let in among the prints.
bool IsPlainStatement(const Program& program, const TableLineType& line) {
  return line.Opcode == OpCodeType::printout ? IsPlainPrint(program, line) : IsPlainSet(program, line);
}

}  // namespace

bool IsPlainSet(const Program& program, const TableLineType& line) {
  if (line.AlsoState != csNone || line.Opcode != OpCodeType::assignment) return false;
  const int var = line.Operand1Link;
  if (var == 0 || !program.UserVar.Holds(var) || var == program.SVroll ||
      var == program.SVmore_rolls || var == program.SVlast_number)
    return false;
  return IsTextFlavor(line.Operand2Flavor) && program.TextOp.Holds(line.Operand2Link) &&
         LoneDiceValueOf(program, line) != nullptr;
}

PlainTable FindPlainTableWithSets(const Program& program, int table) {
  const TableHeaderType& header = program.TableHeader[table];
  if (header.NumInits > 0 || header.NumRegulars == 0) return {};
  PlainTable found;
  int first = header.FirstRegular;
  // A roll entry: one unranged entry holding one roll of a lone dice term.
  const TableEntryType& rollEntry = program.TableEntry[first];
  if (!rollEntry.Ranged && rollEntry.NumLines == 1 &&
      program.TableLine[rollEntry.FirstLine].Opcode == OpCodeType::roll) {
    found.roll = LoneDiceRollOf(program, rollEntry);
    if (found.roll == nullptr) return {};
    ++first;
  }
  bool anySet = false;
  for (int e = first; e < header.FirstRegular + header.NumRegulars; ++e) {
    const TableEntryType& entry = program.TableEntry[e];
    for (int s = entry.FirstLine; s < entry.FirstLine + entry.NumLines; ++s) {
      const TableLineType& line = program.TableLine[s];
      if (!IsPlainStatement(program, line)) return {};
      anySet = anySet || line.Opcode != OpCodeType::printout;
    }
  }
  // Without a set the table is plain as it stands: FindPlainTable's to find.
  found.plain = anySet;
  return found;
}

}  // namespace rollwright
