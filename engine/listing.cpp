// The debug listing of everything a run has read: tables, entries, compiled
// statements, lists and variables. It doubles as the compiler's test oracle.
// Owners: reads Program; writes debug lines.
#include "engine.h"

namespace rollwright {

void Engine::WriteListing() {
  if (!DebugOn()) return;  // the listing only ever goes to the debug channel
  // Streamed: each line is built as UTF-8 in one reused buffer and handed on
  // at once, and the statements' texts are copied from the bytes they are
  // stored in. Asking the text stores for decoded texts instead would keep a
  // decoded copy of every text of the file for the rest of the run.
  DebugLineBuilder& line = out_.StartDebugLine();
  auto emit = [this] { out_.EmitDebugLine(); };
  const std::string stars(46, '*');
  const std::string dashes(92, '-');

  auto operandText = [this, &line](int k, OperandFlavorType flavor, int link) {
    switch (flavor) {
      case ofNumber:
        line << ", Operand" << k << " (num): "
             << NumberToText(program_.NumberOp.Holds(link) ? program_.NumberOp[link] : 0);
        break;
      case ofText:
      case ofTextPlus:
      case ofExpression:
        line << ", Operand" << k << (flavor == ofExpression ? " (expr): " : " (text): ");
        if (program_.TextOp.Holds(link)) line << program_.TextOp.Utf8(link);
        break;
      case ofVar:
        line << ", Operand" << k << " (var): ";
        if (program_.UserVar.Holds(link)) line << program_.UserVar[link].Name;
        break;
      default:
        line << ", (other) ";
    }
  };

  DebugReport(stars);
  line.Start() << program_.NumTableHeaders() << " tables found";
  emit();
  DebugReport(dashes);
  for (int t = 1; t <= program_.NumTableHeaders(); ++t) {
    const TableHeaderType& table = program_.TableHeader[t];
    line.Start() << "TABLE: " << table.Name << ", entries: " << table.NumInits << "/"
                 << table.NumRegulars;
    emit();
    line.Start() << "  first regular: " << table.FirstRegular
                 << " number of regulars: " << table.NumRegulars;
    emit();
    for (int e = table.FirstRegular; e < table.FirstRegular + table.NumRegulars; ++e) {
      const TableEntryType& entry = program_.TableEntry[e];
      line.Start() << "  prelim/main entry " << e - table.FirstRegular + 1 << "(" << e
                   << ") range: " << entry.Low << " to " << entry.High
                   << ", first line: " << entry.FirstLine;
      emit();
      for (int l = entry.FirstLine; l < entry.FirstLine + entry.NumLines; ++l) {
        const TableLineType& statement = program_.TableLine[l];
        line.Start() << "    line " << l - entry.FirstLine + 1 << "(" << l
                     << ") OpCode: " << ShowOpcode(statement.Opcode);
        operandText(1, statement.Operand1Flavor, statement.Operand1Link);
        operandText(2, statement.Operand2Flavor, statement.Operand2Link);
        operandText(3, statement.Operand3Flavor, statement.Operand3Link);
        line << " (source: " << program_.SourceTextOf(l) << ")";
        emit();
      }
    }
    DebugReport(dashes);
  }
  for (int l = 1; l <= program_.NumListHeaders(); ++l) {
    const ListHeaderType& list = program_.ListHeader[l];
    line.Start() << "LIST: " << list.Name;
    emit();
    for (int i = list.FirstLine; i < list.FirstLine + list.NumLines; ++i) {
      line.Start() << program_.ListLine[i].Low << ", " << program_.ListLine[i].High << ", "
                   << program_.ListLine[i].Xlate;
      emit();
    }
  }
  DebugReport(dashes);
  line.Start() << program_.NumUserVars() << " user variables found.";
  emit();
  for (int i = 1; i <= program_.NumUserVars(); ++i) {
    line.Start() << "#" << i << ": " << program_.UserVar[i].Name << " ("
                 << ShowUserVarFlavor(program_.UserVar[i].Flavor) << ")";
    emit();
  }
  DebugReport(stars);
}

}  // namespace rollwright
