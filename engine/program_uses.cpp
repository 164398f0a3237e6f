// The walk over a compiled program's uses of tables, lists, variables and
// expressions. Printed texts are taken apart as text expansion takes them apart,
// so a check sees the calls and values a run would meet.
// Owners: reads Program only.
#include "program_uses.h"

#include "keywords.h"

namespace rollwright {
namespace {

// The expression word of a printed text that starts at `at`: its run of
// non-whitespace characters, cut after its last `close` (whole without one).
TextView ExpressionWord(TextView text, size_t at, char32_t close) {
  size_t end = at;
  while (end < text.size() && !Whitespace.Contains(text[end])) ++end;
  const TextView word = text.substr(at, end - at);
  const size_t last = word.rfind(close);
  return last == TextView::npos ? word : word.substr(0, last + 1);
}

// An expression and the variables it reads: the evaluator and the dice reader
// look up each "{" by name, up to the first "}". (Reading the expression
// itself finds a "{" without one.)
void ExpressionUses(TextView text, SourcePlace place, ProgramUses& uses) {
  uses.Expression(text, place);
  for (size_t at = text.find(U'{'); at != TextView::npos;) {
    const size_t close = text.find(U'}', at);
    if (close == TextView::npos) return;
    uses.VariableNamed(text.substr(at, close - at + 1), place);
    at = text.find(U'{', close);
  }
}

// The forms of a printed text, in the order text expansion meets them.
void PrintedTextUses(int table, TextView text, SourcePlace place, ProgramUses& uses) {
  size_t i = 0;
  while (i < text.size()) {
    switch (text[i]) {
      case U'[': {  // a table call; the name runs to the first "]"
        const size_t close = text.find(U']', i + 1);
        if (close == TextView::npos) return uses.UnclosedCall(place);
        uses.TableCall(table, text.substr(i + 1, close - i - 1), true, place);
        i = close + 1;
        break;
      }
      case U'{': {  // a variable; the name runs to the first "}"
        const size_t close = text.find(U'}', i + 1);
        if (close == TextView::npos) return uses.UnclosedBrace(place);
        uses.VariableNamed(text.substr(i, close - i + 1), place);
        i = close + 1;
        break;
      }
      case U'<': {  // an expression that starts with a dice term
        const TextView word = ExpressionWord(text, i, U'>');
        ExpressionUses(word, place, uses);
        i += word.size();
        break;
      }
      case U'(':  // an expression when what follows can start one
        if (i + 1 < text.size() && LegitExpStart.Contains(text[i + 1])) {
          const TextView word = ExpressionWord(text, i, U')');
          ExpressionUses(word, place, uses);
          i += word.size();
        } else {
          ++i;
        }
        break;
      case U'\\': i += 2; break;  // an escape: the next character is never a form
      default: ++i; break;
    }
  }
}

void OperandUses(const Program& program, const TableLineType& line, int operand,
                 SourcePlace place, ProgramUses& uses) {
  const OperandFlavorType flavor = operand == 1   ? line.Operand1Flavor
                                   : operand == 2 ? line.Operand2Flavor
                                                  : line.Operand3Flavor;
  const int link = operand == 1 ? line.Operand1Link : operand == 2 ? line.Operand2Link : line.Operand3Link;
  if (flavor == ofVar) uses.VariableOperand(link, place);
  const Text& text = program.OperandText(line, operand);
  if (flavor == ofExpression && !text.empty()) ExpressionUses(text, place, uses);
}

void StatementUses(const Program& program, int table, int statement, ProgramUses& uses) {
  const TableLineType& line = program.TableLine[statement];
  const SourcePlace place = PlaceOf(line);
  switch (line.Opcode) {
    case OpCodeType::printout:  // only a text with forms is expanded
      if (line.Operand1Flavor == ofTextPlus)
        PrintedTextUses(table, program.OperandText(line, 1), place, uses);
      return;
    case OpCodeType::roll:
      uses.Roll(table, statement, place);
      if (!program.OperandText(line, 1).empty())
        ExpressionUses(program.OperandText(line, 1), place, uses);
      return;
    case OpCodeType::gosubtable:  // the table's name, then its count and roll as expressions
      uses.TableCall(table, program.OperandText(line, 1), false, place);
      OperandUses(program, line, 2, place, uses);
      OperandUses(program, line, 3, place, uses);
      return;
    case OpCodeType::resettable: uses.TableReset(program.OperandText(line, 1), place); return;
    case OpCodeType::lookup:  // the variable is named when the statement runs
      uses.VariableNamed(program.OperandText(line, 1), place);
      uses.ListLookup(program.OperandText(line, 2), place);
      return;
    default:  // texts of other statements are written as they stand
      for (int operand = 1; operand <= 3; ++operand) OperandUses(program, line, operand, place, uses);
      return;
  }
}

}  // namespace

void VisitUses(const Program& program, ProgramUses& uses) {
  for (int t = 1; t <= program.NumTableHeaders(); ++t) {
    const TableHeaderType& table = program.TableHeader[t];
    auto entryUses = [&](int e) {
      const TableEntryType& entry = program.TableEntry[e];
      for (int s = entry.FirstLine; s < entry.FirstLine + entry.NumLines; ++s)
        StatementUses(program, t, s, uses);
    };
    if (table.NumInits > 0) entryUses(table.FirstInit);
    for (int e = table.FirstRegular; e < table.FirstRegular + table.NumRegulars; ++e) entryUses(e);
  }
  for (int n = 1; n <= program.NumListLines(); ++n) {
    const ListLineType& line = program.ListLine[n];
    ExpressionUses(line.Xlate, {line.SourceFile, line.SourceLine}, uses);
  }
}

}  // namespace rollwright
