// The debug listing of everything a run has read: tables, entries, compiled
// statements, lists and variables. It doubles as the compiler's test oracle.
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
        return label + U" (num): " + NumberToText(NumberOp.Holds(link) ? NumberOp[link] : 0);
      case ofText:
      case ofTextPlus:
        return label + U" (text): " + (TextOp.Holds(link) ? TextOp[link] : Text());
      case ofVar:
        return label + U" (var): " + (UserVar.Holds(link) ? UserVar[link].Name : Text());
      case ofExpression:
        return label + U" (expr): " + (TextOp.Holds(link) ? TextOp[link] : Text());
      default:
        return U", (other) ";
    }
  };

  DebugReport(stars);
  DebugReport(IntToText(NumTableHeaders()) + U" tables found");
  DebugReport(dashes);
  for (int t = 1; t <= NumTableHeaders(); ++t) {
    const TableHeaderType& table = TableHeader[t];
    DebugReport(U"TABLE: " + table.Name + U", entries: " + IntToText(table.NumInits) + U"/" +
                IntToText(table.NumRegulars));
    DebugReport(U"  first regular: " + IntToText(table.FirstRegular) +
                U" number of regulars: " + IntToText(table.NumRegulars));
    for (int e = table.FirstRegular; e < table.FirstRegular + table.NumRegulars; ++e) {
      const TableEntryType& entry = TableEntry[e];
      DebugReport(U"  prelim/main entry " + IntToText(e - table.FirstRegular + 1) + U"(" +
                  IntToText(e) + U") range: " + IntToText(entry.Low) + U" to " +
                  IntToText(entry.High) + U", first line: " + IntToText(entry.FirstLine));
      for (int l = entry.FirstLine; l < entry.FirstLine + entry.NumLines; ++l) {
        const TableLineType& line = TableLine[l];
        DebugReport(U"    line " + IntToText(l - entry.FirstLine + 1) + U"(" + IntToText(l) +
                    U") OpCode: " + Ascii(ShowOpcode(line.Opcode)) +
                    operandText(1, line.Operand1Flavor, line.Operand1Link) +
                    operandText(2, line.Operand2Flavor, line.Operand2Link) +
                    operandText(3, line.Operand3Flavor, line.Operand3Link) + U" (source: " +
                    SourceTexts[line.sourcetext] + U")");
      }
    }
    DebugReport(dashes);
  }
  for (int l = 1; l <= NumListHeaders(); ++l) {
    const ListHeaderType& list = ListHeader[l];
    DebugReport(U"LIST: " + list.Name);
    for (int i = list.FirstLine; i < list.FirstLine + list.NumLines; ++i)
      DebugReport(IntToText(ListLine[i].Low) + U", " + IntToText(ListLine[i].High) + U", " +
                  ListLine[i].Xlate);
  }
  DebugReport(dashes);
  DebugReport(IntToText(NumUserVars()) + U" user variables found.");
  for (int i = 1; i <= NumUserVars(); ++i)
    DebugReport(U"#" + IntToText(i) + U": " + UserVar[i].Name + U" (" +
                Ascii(ShowUserVarFlavor(UserVar[i].Flavor)) + U")");
  DebugReport(stars);
}

}  // namespace rollwright
