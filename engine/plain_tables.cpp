// Finding the plain tables of a program (see plain_tables.h).
// Owners: reads Program only.
#include "plain_tables.h"

#include <algorithm>

namespace rollwright {
namespace {

bool IsUnconditional(const TableLineType& line, OpCodeType opcode) {
  return line.AlsoState == csNone && line.Opcode == opcode;
}

}  // namespace

bool IsPlainPrint(const Program& program, const TableLineType& line) {
  return IsUnconditional(line, OpCodeType::printout) &&
         (line.Operand1Flavor == ofText || line.Operand1Flavor == ofTextPlus) &&
         program.TextOp.Holds(line.Operand1Link);
}

const TextPlan* LoneDiceRollOf(const Program& program, const TableEntryType& entry) {
  if (entry.NumLines != 1 || entry.Ranged) return nullptr;
  const TableLineType& line = program.TableLine[entry.FirstLine];
  if (!IsUnconditional(line, OpCodeType::roll)) return nullptr;
  const Text& text = program.OperandText(line, 1);
  if (text.empty()) return nullptr;
  const TextPlan* plan = program.PlanFor(line.Operand1Link, text);
  return plan != nullptr && plan->loneDice ? plan : nullptr;
}

namespace {

// Whether the entries after the roll entry are ranged, indexed by roll, and
// rise without overlapping: at most one of them holds any roll.
bool HoldsOneChoiceEntries(const Program& program, const TableHeaderType& header) {
  const int first = header.FirstRegular + 1;
  const int last = header.FirstRegular + header.NumRegulars - 1;
  if (header.OrderedFrom != first || header.RollIndex.empty()) return false;
  for (int e = first; e <= last; ++e) {
    const TableEntryType& entry = program.TableEntry[e];
    if (!entry.Ranged || (e > first && entry.Low <= program.TableEntry[e - 1].High)) return false;
  }
  return true;
}

// Whether the entries after the roll entry are a leaf's (plain_tables.h).
bool HoldsLeafEntries(const Program& program, const TableHeaderType& header) {
  if (!HoldsOneChoiceEntries(program, header)) return false;
  for (int e = header.FirstRegular + 1; e < header.FirstRegular + header.NumRegulars; ++e) {
    const TableEntryType& entry = program.TableEntry[e];
    for (int s = entry.FirstLine; s < entry.FirstLine + entry.NumLines; ++s)
      // The stored UTF-8: nothing is decoded for entries a run may never choose.
      if (program.TextOp.Utf8(program.TableLine[s].Operand1Link).find('[') != std::string_view::npos)
        return false;
  }
  return true;
}

// Adds the tables the print `line` calls to `calls`; false when one of its
// calls names no table known from the text alone.
bool AddCallsOf(const Program& program, const TableLineType& line, std::vector<int>& calls) {
  const std::string_view utf8 = program.TextOp.Utf8(line.Operand1Link);
  const size_t brackets = size_t(std::count(utf8.begin(), utf8.end(), '['));
  if (brackets == 0) return true;
  const TextPlan* plan = program.PlanFor(line.Operand1Link, program.OperandText(line, 1));
  if (plan == nullptr) return false;
  size_t found = 0;
  for (const TextPiece& piece : plan->pieces) {
    if (piece.kind != TextPiece::Kind::TableCall) continue;
    if (piece.table == ERRORCODE) return false;
    calls.push_back(piece.table);
    ++found;
  }
  // A bracket that is not a call of its own (within another construct, or
  // escaped) may still call a table: such a text is not followed.
  return found == brackets;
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

void FindOneChoiceTables(const Program& program, std::vector<PlainTable>& tables) {
  const size_t count = tables.size();
  // By table: its calls of tables not yet known to be out of reach (-1: its
  // calls cannot be followed), and one caller for each call of it.
  std::vector<int> open(count, -1);
  std::vector<std::vector<int>> callers(count);
  std::vector<int> ready;
  std::vector<int> calls;
  for (size_t t = 1; t < count; ++t) {
    if (!tables[t].plain) continue;
    const TableHeaderType& header = program.TableHeader[int(t)];
    calls.clear();
    bool followed = true;
    for (int e = header.FirstRegular; followed && e < header.FirstRegular + header.NumRegulars; ++e) {
      if (e == header.FirstRegular && tables[t].roll != nullptr) continue;  // a lone dice term
      const TableEntryType& entry = program.TableEntry[e];
      for (int s = entry.FirstLine; followed && s < entry.FirstLine + entry.NumLines; ++s)
        followed = AddCallsOf(program, program.TableLine[s], calls);
    }
    if (!followed) continue;
    for (int callee : calls) callers[size_t(callee)].push_back(int(t));
    open[t] = int(calls.size());
    if (calls.empty()) ready.push_back(int(t));
  }
  // Kahn's order: a table joins once every table it calls has.
  std::vector<bool> outOfReach(count, false);
  while (!ready.empty()) {
    const int t = ready.back();
    ready.pop_back();
    outOfReach[size_t(t)] = true;
    for (int caller : callers[size_t(t)])
      if (--open[size_t(caller)] == 0) ready.push_back(caller);
  }
  for (size_t t = 1; t < count; ++t)
    tables[t].oneChoice = outOfReach[t] && tables[t].roll != nullptr &&
                          HoldsOneChoiceEntries(program, program.TableHeader[int(t)]);
}

std::vector<RollChoice> ChoicesByRoll(const Program& program, const TableHeaderType& header) {
  // The ordered entries start right after the roll entry (HoldsOneChoiceEntries),
  // so every entry the index names lies past it, and a roll below the index
  // lies below the low end of the first of them.
  std::vector<RollChoice> choices(header.RollIndex.size());
  for (size_t slot = 0; slot < choices.size(); ++slot) {
    const int roll = header.RollIndexLow + int(slot);
    const int e = std::max(header.FirstRegular + 1, header.RollIndex[slot]);
    const TableEntryType& entry = program.TableEntry[e];
    choices[slot].entry = e;
    choices[slot].holds = entry.Low <= roll && roll <= entry.High;
  }
  return choices;
}

void FindOnePrint(const Program& program, RollChoice& choice) {
  choice.known = true;
  const TableEntryType& record = program.TableEntry[choice.entry];
  if (record.NumLines != 1) return;
  const TableLineType& line = program.TableLine[record.FirstLine];
  // A plain table's statements are all plain prints (FindPlainTable): of
  // kind ofText, or ofTextPlus when the text holds an expansion character.
  const Text& text = program.TextOp[line.Operand1Link];
  // A "+" at either end joins pieces (Formatter::StartPiece), and an empty
  // piece finishes the line: such a print is neither a plain append nor a
  // plain expansion.
  if (text.empty() || text.front() == U'+' || text.back() == U'+') return;
  const TextPlan* plan = program.PlanFor(line.Operand1Link, text);
  if (plan == nullptr) return;
  if (line.Operand1Flavor == ofTextPlus) choice.expanded = plan;
  else if (plan->IsOneLiteral()) choice.literal = plan;
  else return;
  choice.sourceLine = line.SourceLine;
}

}  // namespace rollwright
