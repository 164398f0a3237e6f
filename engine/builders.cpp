// Builders that grow the record pools while a table file is read: tables,
// entries, compiled lines, lists and list lines (operand values: program.cpp).
// Owners: writes Program and ReaderState.
#include <algorithm>

#include "engine.h"

namespace rollwright {
void Engine::AddNewTable(const Text& name) {
  // The table before this one is finished: its even roll now knows how many
  // auto entries it has.
  CompletePendingEvenRoll();
  CheckItemLimit();
  TableHeaderType& table = program_.TableHeader[program_.AddTable(name)];
  table.SourceLine = reader_.CurrentLineNum;
  table.SourceFile = reader_.SourceFile;

  reader_.AtLeastOneTable = true;
  reader_.Section = sePrelim;
  reader_.TempEntry = TableEntryType{};
}

void Engine::AddNewTableEntry() {
  CheckItemLimit();
  program_.TableEntry.Add();
}

void Engine::ReserveForFile(std::size_t lines, std::size_t bytes) {
  // A line makes at most one entry and, nearly always, at most one statement
  // and one text; the item limit caps the guess for a file of empty lines.
  const int expected = int(std::min<std::size_t>(lines, std::size_t(request_.limits.maxItems)));
  program_.TableEntry.ReserveMore(expected);
  program_.TableLine.ReserveMore(expected);
  program_.TextOp.ReserveMore(expected, bytes);
}

void Engine::CheckItemLimit() {
  if (program_.ItemCount() >= request_.limits.maxItems)
    DropDeadOf(erLimitExceeded,
               U"table files with more than " + IntToText(request_.limits.maxItems) +
                   U" tables, entries, statements, lists, list lines and variables",
               reader_.CurrentLineNum);
}

void Engine::AddNewTableLine() {
  CheckItemLimit();
  int n = program_.TableLine.Add();
  TableLineType& line = program_.TableLine[n];
  line.SourceLine = MaxInt;
  line.SourceFile = reader_.SourceFile;
  line.AlsoState = csNone;
  line.Opcode = OpCodeType::dummy;
  line.Operand1Flavor = line.Operand2Flavor = line.Operand3Flavor = ofNoneYet;
  line.Operand1Link = line.Operand2Link = line.Operand3Link = 0;
  // Only the listing shows the source line, and only with debug lines on; a
  // large file would otherwise keep a copy of every statement for nothing.
  line.sourcetext = 0;
  if (DebugOn()) {
    line.sourcetext = program_.SourceTexts.Add();
    program_.SourceTexts.Set(line.sourcetext, reader_.linesource);
    out_.StartDebugLine() << "Adding line " << reader_.linesource << " as #" << n << " in table "
                          << program_.TableHeader[program_.NumTableHeaders()].Name;
    out_.EmitDebugLine();
  }
}

void Engine::IncTempEntryLinecount() {
  if (reader_.TempEntry.NumLines == 0) reader_.TempEntry.FirstLine = program_.NumTableLines();
  reader_.TempEntry.NumLines += 1;
}

void Engine::AttachEntryTo(SectionType section) {
  AddNewTableEntry();
  int n = program_.NumTableEntries();
  program_.TableEntry[n] = reader_.TempEntry;
  program_.TableEntry[n].Backlink = program_.NumTableHeaders();
  reader_.TempEntry = TableEntryType{};

  TableHeaderType& table = program_.TableHeader[program_.NumTableHeaders()];
  switch (section) {
    case seInit:  // a later init block replaces an earlier one
      table.FirstInit = n;
      table.NumInits = 1;
      break;
    case sePrelim:  // the regular run starts again at this entry
      table.FirstRegular = n;
      table.NumRegulars = 1;
      break;
    case seMain:
      if (table.NumRegulars == 0) table.FirstRegular = n;
      table.NumRegulars += 1;
      break;
  }
}

void Engine::CloseoutTable() {
  switch (reader_.Section) {
    case sePrelim:
      AttachEntryTo(sePrelim);
      DebugReport("AttachEntryTo: sePrelim in CloseoutTable");
      break;
    case seMain:
      AttachEntryTo(seMain);
      DebugReport("AttachEntryTo: seMain in CloseoutTable");
      break;
    case seInit: break;
  }
  CompletePendingEvenRoll();
}

void Engine::AddNewList(const Text& name) {
  CheckItemLimit();
  program_.AddList(name);
}

void Engine::AddNewListLine() {
  CheckItemLimit();
  int n = program_.ListLine.Add();
  ListLineType& line = program_.ListLine[n];
  line.SourceLine = MaxInt;
  line.SourceFile = reader_.SourceFile;
  line.Low = ERRORCODE;
  line.High = MaxInt;
  line.Xlate.clear();
  if (DebugOn()) {
    out_.StartDebugLine() << "Adding list line " << reader_.linesource << " as #" << n
                          << " in list " << program_.ListHeader[program_.NumListHeaders()].Name;
    out_.EmitDebugLine();
  }
}

}  // namespace rollwright
