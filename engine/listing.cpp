// The debug listing of everything a run has read: tables, entries, compiled
// statements, lists and variables. It doubles as the compiler's test oracle.
// Owners: reads Program; writes debug lines.
#include "engine.h"

namespace rollwright {
namespace {

Text Ascii(std::string_view s) { return Text(s.begin(), s.end()); }

}  // namespace

void Engine::WriteListing() {
  if (!DebugOn()) return;  // the listing only ever goes to the debug channel
  const Text stars(46, U'*');
  const Text dashes(92, U'-');

  auto operandText = [this](int k, OperandFlavorType flavor, int link) -> Text {
    Text label = U", Operand" + IntToText(k);
    switch (flavor) {
      case ofNumber:
        return label + U" (num): " +
               NumberToText(program_.NumberOp.Holds(link) ? program_.NumberOp[link] : 0);
      case ofText:
      case ofTextPlus:
        return label + U" (text): " +
               (program_.TextOp.Holds(link) ? program_.TextOp[link] : Text());
      case ofVar:
        return label + U" (var): " +
               (program_.UserVar.Holds(link) ? program_.UserVar[link].Name : Text());
      case ofExpression:
        return label + U" (expr): " +
               (program_.TextOp.Holds(link) ? program_.TextOp[link] : Text());
      default:
        return U", (other) ";
    }
  };

  DebugReport(stars);
  DebugReport(IntToText(program_.NumTableHeaders()) + U" tables found");
  DebugReport(dashes);
  for (int t = 1; t <= program_.NumTableHeaders(); ++t) {
    const TableHeaderType& table = program_.TableHeader[t];
    DebugReport(U"TABLE: " + table.Name + U", entries: " + IntToText(table.NumInits) + U"/" +
                IntToText(table.NumRegulars));
    DebugReport(U"  first regular: " + IntToText(table.FirstRegular) +
                U" number of regulars: " + IntToText(table.NumRegulars));
    for (int e = table.FirstRegular; e < table.FirstRegular + table.NumRegulars; ++e) {
      const TableEntryType& entry = program_.TableEntry[e];
      DebugReport(U"  prelim/main entry " + IntToText(e - table.FirstRegular + 1) + U"(" +
                  IntToText(e) + U") range: " + IntToText(entry.Low) + U" to " +
                  IntToText(entry.High) + U", first line: " + IntToText(entry.FirstLine));
      for (int l = entry.FirstLine; l < entry.FirstLine + entry.NumLines; ++l) {
        const TableLineType& line = program_.TableLine[l];
        DebugReport(U"    line " + IntToText(l - entry.FirstLine + 1) + U"(" + IntToText(l) +
                    U") OpCode: " + Ascii(ShowOpcode(line.Opcode)) +
                    operandText(1, line.Operand1Flavor, line.Operand1Link) +
                    operandText(2, line.Operand2Flavor, line.Operand2Link) +
                    operandText(3, line.Operand3Flavor, line.Operand3Link) + U" (source: " +
                    program_.SourceTexts[line.sourcetext] + U")");
      }
    }
    DebugReport(dashes);
  }
  for (int l = 1; l <= program_.NumListHeaders(); ++l) {
    const ListHeaderType& list = program_.ListHeader[l];
    DebugReport(U"LIST: " + list.Name);
    for (int i = list.FirstLine; i < list.FirstLine + list.NumLines; ++i)
      DebugReport(IntToText(program_.ListLine[i].Low) + U", " +
                  IntToText(program_.ListLine[i].High) + U", " + program_.ListLine[i].Xlate);
  }
  DebugReport(dashes);
  DebugReport(IntToText(program_.NumUserVars()) + U" user variables found.");
  for (int i = 1; i <= program_.NumUserVars(); ++i)
    DebugReport(U"#" + IntToText(i) + U": " + program_.UserVar[i].Name + U" (" +
                Ascii(ShowUserVarFlavor(program_.UserVar[i].Flavor)) + U")");
  DebugReport(stars);
}

}  // namespace rollwright
