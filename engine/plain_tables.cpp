// Finding the plain tables of a program (see plain_tables.h).
// Owners: reads Program only.
#include "plain_tables.h"

namespace rollwright {
namespace {

bool IsUnconditional(const TableLineType& line, OpCodeType opcode) {
  return line.AlsoState == csNone && line.Opcode == opcode;
}

// An unconditional print of a compiled text (as every print is compiled).
bool IsPlainPrint(const Program& program, const TableLineType& line) {
  return IsUnconditional(line, OpCodeType::printout) &&
         (line.Operand1Flavor == ofText || line.Operand1Flavor == ofTextPlus) &&
         program.TextOp.Holds(line.Operand1Link);
}

// The plan of an entry that holds one unconditional roll of a lone dice term, or null.
const TextPlan* LoneDiceRollOf(const Program& program, const TableEntryType& entry) {
  if (entry.NumLines != 1 || entry.Ranged) return nullptr;
  const TableLineType& line = program.TableLine[entry.FirstLine];
  if (!IsUnconditional(line, OpCodeType::roll)) return nullptr;
  const Text& text = program.OperandText(line, 1);
  if (text.empty()) return nullptr;
  const TextPlan* plan = program.PlanFor(line.Operand1Link, text);
  return plan != nullptr && plan->loneDice ? plan : nullptr;
}

}  // namespace

PlainTable FindPlainTable(const Program& program, int table) {
  const TableHeaderType& header = program.TableHeader[table];
  if (header.NumInits > 0) return {};
  PlainTable found;
  int first = header.FirstRegular;
  const int end = header.FirstRegular + header.NumRegulars;
  if (header.NumRegulars > 0) {
    found.roll = LoneDiceRollOf(program, program.TableEntry[first]);
    if (found.roll != nullptr) ++first;
  }
  for (int e = first; e < end; ++e) {
    const TableEntryType& entry = program.TableEntry[e];
    for (int s = entry.FirstLine; s < entry.FirstLine + entry.NumLines; ++s)
      if (!IsPlainPrint(program, program.TableLine[s])) return {};
  }
  found.plain = true;
  return found;
}

}  // namespace rollwright
