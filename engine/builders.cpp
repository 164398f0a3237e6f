// Builders that grow the record pools while a table file is read: tables,
// entries, compiled lines, lists, list lines and operand values.
#include <algorithm>

#include "engine.h"

namespace rollwright {
namespace {

// Points operand 1, 2 or 3 of a compiled line at a value; other positions
// change nothing.
void PointOperandAt(TableLineType& line, int operand, OperandFlavorType flavor, int link) {
  switch (operand) {
    case 1: line.Operand1Flavor = flavor; line.Operand1Link = link; break;
    case 2: line.Operand2Flavor = flavor; line.Operand2Link = link; break;
    case 3: line.Operand3Flavor = flavor; line.Operand3Link = link; break;
    default: break;
  }
}

}  // namespace

int Engine::TableNamed(TextView name) const { return tableIndex_.Find(name, ERRORCODE); }

int Engine::ListNamed(const Text& name) const { return listIndex_.Find(name, ERRORCODE); }

void Engine::AddNewTable(const Text& name) {
  // The table before this one is finished: its even roll now knows how many
  // auto entries it has.
  CompletePendingEvenRoll();
  CheckItemLimit();
  int n = TableHeader.Add();
  TableHeaderType& header = TableHeader[n];
  header.Name = CutTo(LowerCase(name), kNameLimit);
  header.OriginalName = CutTo(name, kNameLimit);
  header.FirstInit = header.NumInits = header.FirstRegular = header.NumRegulars = 0;
  header.LowerBound = header.UpperBound = ERRORCODE;
  header.LowerOOB = header.UpperOOB = header.MaxOOB = OOBnone;
  header.MaxUses = MaxInt;
  header.EntriesLocked = header.TotalRangedEntries = header.RollsToGo = 0;
  tableIndex_.Set(header.Name, n);  // a later table of the same name wins

  AtLeastOneTable = true;
  Section = sePrelim;
  ClearEntry(TempEntry);
}

void Engine::AddNewTableEntry() {
  CheckItemLimit();
  ClearEntry(TableEntry[TableEntry.Add()]);
}

void Engine::ReserveForFile(std::size_t lines, std::size_t bytes) {
  // A line makes at most one entry and, nearly always, at most one statement
  // and one text; the item limit caps the guess for a file of empty lines.
  const int expected = int(std::min<std::size_t>(lines, std::size_t(request_.limits.maxItems)));
  TableEntry.ReserveMore(expected);
  TableLine.ReserveMore(expected);
  TextOp.ReserveMore(expected, bytes);
}

void Engine::CheckItemLimit() {
  const long long items = (long long)NumTableHeaders() + NumTableEntries() + NumTableLines() +
                          NumListHeaders() + NumListLines() + NumUserVars();
  if (items >= request_.limits.maxItems)
    DropDeadOf(erLimitExceeded,
               U"table files with more than " + IntToText(request_.limits.maxItems) +
                   U" tables, entries, statements, lists, list lines and variables",
               CurrentLineNum);
}

void Engine::AddNewTableLine() {
  CheckItemLimit();
  int n = TableLine.Add();
  TableLineType& line = TableLine[n];
  line.SourceLine = MaxInt;
  line.AlsoState = csNone;
  line.Opcode = OpCodeType::dummy;
  line.Operand1Flavor = line.Operand2Flavor = line.Operand3Flavor = ofNoneYet;
  line.Operand1Link = line.Operand2Link = line.Operand3Link = 0;
  // Only the listing shows the source line, and only with debug lines on; a
  // large file would otherwise keep a copy of every statement for nothing.
  line.sourcetext = 0;
  if (DebugOn()) {
    line.sourcetext = SourceTexts.Add();
    SourceTexts.Set(line.sourcetext, linesource);
    DebugReport(U"Adding line " + linesource + U" as #" + IntToText(n) + U" in table " +
                TableHeader[NumTableHeaders()].Name);
  }
}

void Engine::IncTempEntryLinecount() {
  if (TempEntry.NumLines == 0) TempEntry.FirstLine = NumTableLines();
  TempEntry.NumLines += 1;
}

void Engine::ClearEntry(TableEntryType& entry) {
  entry.Low = ERRORCODE;
  entry.High = MaxInt;
  entry.Used = 0;
  entry.Lockout = false;
  entry.FirstLine = 0;
  entry.NumLines = 0;
  entry.Ranged = false;
}

void Engine::AttachEntryTo(SectionType section) {
  AddNewTableEntry();
  int n = NumTableEntries();
  TableEntry[n] = TempEntry;
  TableEntry[n].Backlink = NumTableHeaders();
  ClearEntry(TempEntry);

  TableHeaderType& table = TableHeader[NumTableHeaders()];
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
  switch (Section) {
    case sePrelim:
      AttachEntryTo(sePrelim);
      DebugReport("AttachEntryTo: sePrelim in CloseoutTable");
      break;
    case seMain:
      AttachEntryTo(seMain);
      DebugReport("AttachEntryTo: seMain in CloseoutTable");
      break;
    case seInit:
      break;
  }
  CompletePendingEvenRoll();
}

void Engine::OrderEntryRanges() {
  for (int t = 1; t <= NumTableHeaders(); ++t) {
    TableHeaderType& table = TableHeader[t];
    table.OrderedFrom = 0;
    table.RollIndex.clear();
    if (table.NumRegulars < 1) continue;
    const int first = table.FirstRegular;
    const int last = first + table.NumRegulars - 1;
    int from = last;
    while (from > first && TableEntry[from - 1].Low <= TableEntry[from].Low &&
           TableEntry[from - 1].High <= TableEntry[from].High)
      --from;
    if (last - from + 1 < 4) continue;  // a search pays only over a few entries
    table.OrderedFrom = from;
    // Ranges that cover a span not much wider than their number get a direct
    // index by roll; sparse ones are searched.
    const long long low = TableEntry[from].Low, high = TableEntry[last].High;
    if (high < low || high - low >= 64 + 8LL * (last - from + 1)) continue;
    table.RollIndexLow = int(low);
    table.RollIndex.resize(size_t(high - low + 1));
    int e = from;
    for (long long roll = low; roll <= high; ++roll) {
      while (TableEntry[e].High < roll) ++e;  // the last entry's high end is `high`
      table.RollIndex[size_t(roll - low)] = e;
    }
  }
}

void Engine::ClearAutoEntry() { AutoEntryRollOp = AutoEntryLow = AutoEntryHigh = ERRORCODE; }

void Engine::AddNewList(const Text& name) {
  CheckItemLimit();
  int n = ListHeader.Add();
  ListHeaderType& list = ListHeader[n];
  list.Name = CutTo(LowerCase(name), kNameLimit);
  list.OriginalName = CutTo(name, kNameLimit);
  list.FirstLine = list.NumLines = 0;
  listIndex_.Set(list.Name, n);
}

void Engine::AddNewListLine() {
  CheckItemLimit();
  int n = ListLine.Add();
  ListLineType& line = ListLine[n];
  line.SourceLine = MaxInt;
  line.Low = ERRORCODE;
  line.High = MaxInt;
  line.Xlate.clear();
  if (DebugOn())
    DebugReport(U"Adding list line " + linesource + U" as #" + IntToText(n) + U" in list " +
                ListHeader[NumListHeaders()].Name);
}

void Engine::AddNewNumberOp() { NumberOp[NumberOp.Add()] = 0; }

void Engine::AddNewTextOp() { TextOp.Add(); }

void Engine::CreateNumberOp(double number, int operand) {
  AddNewNumberOp();
  NumberOp[NumNumberOps()] = number;
  if (NumTableLines() >= 1) PointOperandAt(TableLine[NumTableLines()], operand, ofNumber, NumNumberOps());
}

void Engine::CreateTextOp(const Text& text, int operand) {
  AddNewTextOp();
  TextOp.Set(NumTextOps(), text);
  if (NumTableLines() >= 1) PointOperandAt(TableLine[NumTableLines()], operand, ofTextPlus, NumTextOps());
}

void Engine::CreateExpressionOp(const Text& text, int operand) {
  // Counts may be written as words: "gosub Loot twice".
  Text lower = LowerCase(text);
  Text value = lower == U"once" ? U"1" : lower == U"twice" ? U"2" : lower == U"thrice" ? U"3" : text;
  AddNewTextOp();
  TextOp.Set(NumTextOps(), value);
  if (NumTableLines() >= 1) PointOperandAt(TableLine[NumTableLines()], operand, ofExpression, NumTextOps());
}

void Engine::StuffUserVar(const Text& name, int operand) {
  // An unknown name links to the spare variable 0; running the statement reports it.
  if (NumTableLines() >= 1) PointOperandAt(TableLine[NumTableLines()], operand, ofVar, UserVarNamed(name));
}

}  // namespace rollwright
