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

// Whether the entries after the roll entry are a leaf's (plain_tables.h).
bool HoldsLeafEntries(const Program& program, const TableHeaderType& header) {
  const int first = header.FirstRegular + 1;
  const int last = header.FirstRegular + header.NumRegulars - 1;
  if (header.OrderedFrom != first || header.RollIndex.empty()) return false;
  for (int e = first; e <= last; ++e) {
    const TableEntryType& entry = program.TableEntry[e];
    if (!entry.Ranged || (e > first && entry.Low <= program.TableEntry[e - 1].High)) return false;
    for (int s = entry.FirstLine; s < entry.FirstLine + entry.NumLines; ++s)
      // The stored UTF-8: nothing is decoded for entries a run may never choose.
      if (program.TextOp.Utf8(program.TableLine[s].Operand1Link).find('[') != std::string_view::npos)
        return false;
  }
  return true;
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
  found.leaf = found.roll != nullptr && HoldsLeafEntries(program, header);
  return found;
}

}  // namespace rollwright
