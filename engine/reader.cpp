// The table file reader: the file stack, the reading loop and table mode, which
// turns each line into structure (tables, sections, ranges) or a statement.
// Owners: reads and writes ReaderState, writes Program.
#include <algorithm>
#include <filesystem>

#include "engine.h"
#include "keywords.h"
#include "scanner.h"

namespace rollwright {
namespace {

Text Ascii(std::string_view s) { return Text(s.begin(), s.end()); }

// Whether a word is one of the keywords of an opcode, without reporting an
// unknown word (Xlate would end the run on it).
bool IsKeywordOf(const Text& word, OpCodeType opcode) {
  const KeywordTableType* row = FindKeyword(word);
  return row != nullptr && row->Opcode == opcode;
}

// Tabs become spaces, then control characters and spaces go from both ends.
// In place: a line may be as long as the file, and a copy would double it.
static_assert(kQuotedInputLimit < kLineTextLimit,
              "error lines quote the prepared line from linesource, which keeps its start");
void PrepareLine(Text& line) {
  size_t begin = 0, end = line.size();
  auto blank = [](char32_t c) { return c <= U' '; };
  while (begin < end && blank(line[begin])) ++begin;
  while (end > begin && blank(line[end - 1])) --end;
  line.resize(end);
  if (begin > 0) line.erase(0, begin);
  // Without a branch, so that the loop runs on vector instructions.
  for (char32_t& c : line) c = c == U'\t' ? U' ' : c;
}

}  // namespace

void Engine::TraceLine(std::string_view label, const Text& rest) {
  if (!DebugOn()) return;
  out_.StartDebugLine() << label << rest;
  out_.EmitDebugLine();
}

void Engine::ReadTable(const std::string& path) {
  // Errors about opening an include file belong to the include line that asked
  // for it; the top file has no such line.
  const int includingLine = reader_.CurrentLineNum;
  const int includingFile = reader_.SourceFile;
  const int openErrorLine = reader_.TFtop == 0 ? 0 : includingLine;
  reader_.CurrentLineNum = 0;
  reader_.Section = sePrelim;
  if (reader_.TFtop >= MAXINCLUDEDEPTH) DropDeadOf(erIncludeTooDeep, {}, openErrorLine);

  const int slot = ++reader_.TFtop;
  // The bound counts every file of the run, so that seven nested includes, or
  // one file included again and again, cannot read more than one big file could.
  switch (reader_.TableFiles[slot].Open(path, kMaxTableFileBytes - reader_.TableBytesRead)) {
    case TableFile::OpenResult::Opened:
      // Statements name their file in a field of kMostSourceFiles at most.
      if (program_.SourceFiles.size() >= std::size_t(kMostSourceFiles))
        DropDeadOf(erLimitExceeded,
                   U"table files that read more than " + IntToText(kMostSourceFiles) + U" files",
                   openErrorLine);
      reader_.SourceFile = int(program_.SourceFiles.size());
      program_.SourceFiles.push_back(path);
      reader_.TableBytesRead += reader_.TableFiles[slot].ByteSize();
      ReserveForFile(reader_.TableFiles[slot].LineCount(), reader_.TableFiles[slot].ByteSize());
      break;
    case TableFile::OpenResult::Missing:
      DropDeadOf(erNoSuchFile, QuotedPath(path), openErrorLine);
    case TableFile::OpenResult::NotRegular:
      DropDeadOf(erNotRegularFile,
                 QuotedPath(path) + U" is " + FromUtf8(reader_.TableFiles[slot].WhatItWas()),
                 openErrorLine);
    case TableFile::OpenResult::TooLarge: {
      std::error_code unknown;  // an unknown size reads as the largest
      const bool alone = std::filesystem::file_size(path, unknown) > kMaxTableFileBytes;
      const Text size = IntToText(kMaxTableFileBytes >> 20) + U" MiB";
      DropDeadOf(erLimitExceeded,
                 (alone ? U"table file larger than " + size + U": "
                        : U"table files of one run larger than " + size + U" together: ") +
                     QuotedPath(path),
                 openErrorLine);
    }
  }

  ReaderLine line;
  while (!reader_.TableFiles[slot].AtEnd()) {
    if (reader_.RecycleLine) {
      line.working = reader_.linesource;
      // List mode clears the flag itself once it has seen the line; table mode
      // has nothing that would, so it is cleared here and the line is read again once.
      if (reader_.TypeOfUnit == utTable) reader_.RecycleLine = false;
    } else {
      std::string_view bytes;
      reader_.TableFiles[slot].ReadLineBytes(bytes);
      ++reader_.CurrentLineNum;
      ++reader_.CumulativeLineNum;
      host_.SetLineCounter(reader_.LineCounter.For(reader_.CumulativeLineNum));
      if (host_.LetMessagesThrough()) RaiseAbort();
      if (ReadPlainEntryLine(bytes)) continue;
      DecodeBytesInto(bytes, reader_.TableFiles[slot].IsUtf8(), line.working);
    }
    // The line as read is kept only for the trace lines that show it.
    if (DebugOn()) line.raw = line.working;
    PrepareLine(line.working);
    if (line.working.empty() || CommentChars.Contains(line.working[0])) continue;
    reader_.linesource.assign(line.working, 0, kLineTextLimit);
    line.keyword = OpCodeType::undefined;
    if (reader_.TypeOfUnit == utList) ReadListModeLine(line);
    else
      ReadTableModeLine(line);
  }

  reader_.TableFiles[slot].Close();
  reader_.TFtop = slot - 1;
  if (reader_.TFtop >= 1) {
    // Back in the including file: its table and entry simply go on.
    reader_.CurrentLineNum = includingLine;
    reader_.SourceFile = includingFile;
    return;
  }
  if (reader_.TempEntry.NumLines > 0) CloseoutTable();
  CompletePendingEvenRoll();
}

void Engine::ReadTableModeLine(ReaderLine& line) {
  Text& working = line.working;
  // An excluded include file is skipped up to the end of the exclusion.
  if (reader_.InExclude && !reader_.ReadingTopFile()) {
    if (IsKeywordOf(TestNextWord(working, 1), OpCodeType::endexc)) reader_.InExclude = false;
    return;
  }
  if (!reader_.AtLeastOneTable) {
    ReadBeforeFirstTable(line);
    return;
  }
  if (reader_.AutoEntryRollOp > 0 && working.size() >= 2 && working[0] == U'.')
    NumberAutoEntry(working);
  Text rangeText;
  if (RangeChars.Contains(working[0])) ReadRange(line, rangeText);
  if (working.empty()) DropDeadOf(erZeroLength, rangeText, reader_.CurrentLineNum);

  line.keyword = StatementKeyword(line);
  if (!reader_.DoingPredicate && line.keyword != OpCodeType::also) reader_.ChanceState = csNone;

  using enum OpCodeType;
  switch (line.keyword) {
    case table:  // a table header: the entry before it is finished
      ReadTableHeader(line, false);
      break;
    case list:  // a list header: read again in list mode
      TraceLine("LIST> ", line.raw);
      if (reader_.AtLeastOneTable && reader_.TempEntry.NumLines > 0) AttachEntryTo(reader_.Section);
      // The table ends here; left pending, its even roll would be completed
      // only by a later table header, or never.
      CompletePendingEvenRoll();
      reader_.RecycleLine = true;
      reader_.TypeOfUnit = utList;
      break;
    case init:  // the init block begins
      reader_.Section = seInit;
      break;
    case endinit:  // the init block ends: it becomes the table's init entry
      AttachEntryTo(seInit);
      reader_.Section = sePrelim;
      break;
    case variable:  // a variable declaration
      TraceLine("VARIABLE(main)> ", line.raw);
      DeclareVariable(working);
      break;
    case include:  // another file read at this place
      TraceLine("INCLUDE> ", line.raw);
      // Only an entry with statements (or a pending even roll) is closed: an
      // empty one would restart the table's regular run and drop its entries.
      if (reader_.TempEntry.NumLines > 0 || reader_.AutoEntryRollOp > 0) CloseoutTable();
      IncludeFile(NextWord(working, 1), true);
      break;
    case exclude:  // exclusion of include files begins (top file only)
      TraceLine("EXCLUDE> ", line.raw);
      if (reader_.ReadingTopFile()) reader_.InExclude = true;
      break;
    case endexc:  // exclusion ends
      TraceLine("ENDEXC> ", line.raw);
      reader_.InExclude = false;
      break;
    case endfile:  // an end mark: reading goes on
      TraceLine("ENDFILE> ", line.raw);
      break;
    case chanceeq:  // a chance and the statement behind it
      ReadChanceLine(line);
      break;
    case ifthen:
    case ifyes:
    case ifno:  // a condition and the statement behind it
      ReadConditionLine(line);
      break;
    case otherwise:
    case also:  // a statement that runs on the last condition's outcome
      TraceLine(line.keyword == otherwise ? "OTHERWISE> " : "ALSO> ", line.raw);
      ReadStatementBehind(line, csOtherwise);
      break;
    default:
      if (EntryStatements.Contains(line.keyword))  // a statement of the entry
        DoKeywordStuff(line.keyword, working);
      else  // recognised, but compiles to nothing
        TraceLine("NOT IMPLEMENTED (" + std::string(ShowOpcode(line.keyword)) + ")> ", line.raw);
      break;
  }
}

void Engine::ReadBeforeFirstTable(ReaderLine& line) {
  Text& working = line.working;
  if (RangeChars.Contains(working[0]))
    DropDeadOf(erPrematureRange, reader_.linesource, reader_.CurrentLineNum);
  Text word = NextWord(working, 1);
  line.keyword = Xlate(word);
  if (!ValidKeywordsBeforeTable.Contains(line.keyword))
    DropDeadOf(erPrematureKeyword, word, reader_.CurrentLineNum);

  using enum OpCodeType;
  switch (line.keyword) {
    case table:
      ReadTableHeader(line, true);
      break;
    case variable:
      TraceLine("VARIABLE(pre)> ", line.raw);
      DeclareVariable(working);
      break;
    case include:  // the name is taken as written: no extension is added yet
      TraceLine("INCLUDE(pre)> ", line.raw);
      IncludeFile(NextWord(working, 1), false);
      break;
    case exclude:
      TraceLine("EXCLUDE(pre)> ", line.raw);
      if (reader_.ReadingTopFile()) reader_.InExclude = true;
      break;
    case endexc:
      TraceLine("ENDEXC(pre)> ", line.raw);
      reader_.InExclude = false;
      break;
    default:  // noop
      break;
  }
}

void Engine::ReadTableHeader(ReaderLine& line, bool beforeFirstTable) {
  if (beforeFirstTable) {
    TraceLine("TABLE(pre)> ", line.raw);
  } else {
    TraceLine("TABLE> ", line.raw);
    reader_.AtLeastOneTable = true;
    if (reader_.TempEntry.NumLines > 0) {
      DebugReport("AttachEntryTo: section -- by the questionable line");
      AttachEntryTo(reader_.Section);
    }
  }
  Text name = NextWord(line.working, 1);
  if (program_.TableNamed(name) != ERRORCODE)
    DropDeadOf(erDuplicateTableName, name, reader_.CurrentLineNum);
  AddNewTable(name);
  reader_.AtLeastOneTable = true;
  reader_.Section = sePrelim;
}

void Engine::ReadRange(ReaderLine& line, Text& rangeText) {
  reader_.DoingPredicate = false;
  reader_.ChanceState = csNone;
  TraceLine("RANGE> ", line.raw);
  FinishEntryBeforeRange();
  rangeText = GetRangeString(line.working, 1);
  int low, high;
  ParseRangeString(rangeText, low, high);
  SetEntryRange(low, high);
}

void Engine::FinishEntryBeforeRange() {
  // The entry before this range is complete. Inside an init block nothing is
  // attached: the range then applies to the init entry.
  if (reader_.TempEntry.NumLines > 0) {
    if (reader_.Section == sePrelim) {
      AttachEntryTo(sePrelim);
      DebugReport("AttachEntryTo: sePrelim");
      reader_.Section = seMain;
    } else if (reader_.Section == seMain) {
      AttachEntryTo(seMain);
      DebugReport("AttachEntryTo: seMain");
    }
  }
}

void Engine::SetEntryRange(int low, int high) {
  reader_.TempEntry.Low = low;
  reader_.TempEntry.High = high;
  reader_.TempEntry.Ranged = true;
  program_.TableHeader[program_.NumTableHeaders()].TotalRangedEntries += 1;
}

OpCodeType Engine::StatementKeyword(ReaderLine& line) {
  char32_t first = line.working[0];
  if (ImplicitPrintChars.Contains(first)) return OpCodeType::printout;
  if (first == U'.') return Xlate(NextWord(line.working, 1));
  // The message names the keyword of the line so far (undefined for a plain line).
  DropDeadOf(erInvalidKeyword, Ascii(ShowOpcode(line.keyword)), reader_.CurrentLineNum);
}

std::string Engine::TopFolder() const {
#ifdef _WIN32
  const size_t separator = request_.path.find_last_of("/\\");
#else
  const size_t separator = request_.path.find_last_of('/');
#endif
  return separator == std::string::npos ? std::string() : request_.path.substr(0, separator + 1);
}

Text Engine::QuotedPath(const std::string& path) const {
  // The top file's folder is the user's choice and is shown whole; the rest
  // comes from include lines and is quoted like any input.
  const std::string folder = TopFolder();
  const bool inFolder = path.compare(0, folder.size(), folder) == 0;
  Text shown = inFolder ? FromUtf8(folder) : Text();
  ShowControls(shown);
  return shown + QuotedInput(FromUtf8(inFolder ? path.substr(folder.size()) : path));
}

void Engine::IncludeFile(Text name, bool appendExtension) {
  const bool tableName = name.size() >= 4 && LowerCase(name.substr(name.size() - 4)) == U".tbl";
  if (appendExtension && !tableName) {
    name += U".tbl";
  } else if (!tableName) {
    // A shared table file must not be able to read (and quote back in its
    // error line) a file that is no table at all, such as /etc/passwd.
    DropDeadOf(erBadFileName,
               QuotedInput(name) + U" (the name of an included file must end in .tbl)",
               reader_.CurrentLineNum);
  }
  // Every include, however deeply nested, is named from the top file's folder.
  ReadTable(TopFolder() + ToUtf8(name));
}

void Engine::CompletePendingEvenRoll() {
  // The even roll rolls over as many numbers as the auto entries claimed.
  if (reader_.AutoEntryRollOp <= 0) return;
  if (program_.TextOp.Holds(reader_.AutoEntryRollOp))
    program_.TextOp.Set(reader_.AutoEntryRollOp, U"<1d" + IntToText(reader_.AutoEntryHigh) + U">");
  reader_.ClearAutoEntry();
}

}  // namespace rollwright
