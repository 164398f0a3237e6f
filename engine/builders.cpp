// Builders that grow the record pools while a table file is read: tables,
// entries, compiled lines, lists and list lines (operand values: program.cpp).
// Owners: writes Program and ReaderState.
#include <algorithm>

#include "engine.h"

namespace rollwright {
namespace {

// A statement's line number is a field of kMostLineNumber at most; every line
// ends in at least one byte, so no file within the size limit has more.
static_assert(kMaxTableFileBytes + 1 <= std::size_t(kMostLineNumber));

// Beyond kMostItems the compact records could not number what they hold.
long long ItemLimitOf(const RunLimits& limits) { return std::min<long long>(limits.maxItems, kMostItems); }

}  // namespace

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
  reader_.TempEntry = EntryBeingRead{};
}

void Engine::AddNewTableEntry() {
  CheckItemLimit();
  program_.TableEntry.Add();
}

void Engine::ReserveForFile(std::size_t lines, std::size_t bytes) {
  // A line makes at most one entry and, nearly always, at most one statement
  // and one text; the item limit caps the guess for a file of empty lines.
  const int expected = int(std::min<std::size_t>(lines, std::size_t(ItemLimitOf(request_.limits))));
  program_.TableEntry.ReserveMore(expected);
  program_.TableLine.ReserveMore(expected);
  program_.TextOp.ReserveMore(expected, bytes);
}

void Engine::CheckItemLimit() {
  // Asked for every record a file adds: the report is kept out of the way.
  const auto report = [this]() __attribute__((noinline, cold)) {
    DropDeadOf(erLimitExceeded,
               U"table files with more than " + IntToText(ItemLimitOf(request_.limits)) +
                   U" tables, entries, statements, lists, list lines and variables",
               reader_.CurrentLineNum);
  };
  if (program_.ItemCount() >= ItemLimitOf(request_.limits)) report();
}

void Engine::AddNewTableLine() {
  CheckItemLimit();
  // A statement links its operand values by number in fields of kMostLinked
  // at most; it makes no more than a few of them.
  constexpr int kValuesOfOneStatement = 8;
  if (std::max(program_.NumTextOps(), program_.NumNumberOps()) > kMostLinked - kValuesOfOneStatement)
    DropDeadOf(erLimitExceeded,
               U"table files with more than " + IntToText(kMostLinked - kValuesOfOneStatement) +
                   U" texts and numbers",
               reader_.CurrentLineNum);
  int n = program_.TableLine.Add();
  // Written whole: its fields share words, which one by one would each be
  // read, changed and written back.
  program_.TableLine[n] = TableLineType{.Opcode = OpCodeType::dummy,
                                        .AlsoState = csNone,
                                        .SourceLine = reader_.CurrentLineNum,
                                        .SourceFile = reader_.SourceFile};
  // Only the listing shows the source line, and only with debug lines on; a
  // large file would otherwise keep a copy of every statement for nothing.
  if (DebugOn()) {
    program_.KeepSourceText(n, reader_.linesource);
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
  program_.TableEntry[n] = reader_.TempEntry.Finished(program_.NumTableHeaders());
  reader_.TempEntry = EntryBeingRead{};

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
