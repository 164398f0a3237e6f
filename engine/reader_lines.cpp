// The reader's line kinds that need more than a few steps: auto entries,
// chance and condition lines with the statement behind them, variable
// declarations, and list mode.
// Owners: reads and writes ReaderState, writes Program.
#include "engine.h"
#include "keywords.h"
#include "scanner.h"

namespace rollwright {

void Engine::NumberAutoEntry(Text& working) {
  const Text word = LowerCase(TestNextWord(working, 1));
  AutoFindType found = afKeyword;
  if (word == U".e" || word == U".entry") found = afEntry;
  else if (word.size() >= 2 && IsAsciiDigit(word[1]))
    found = afNumber;  // "." and a weight: ".3" claims three numbers
  if (found == afKeyword) return;

  long long weight = found == afEntry ? 1 : StrToInt(word.substr(1));
  long long low = (long long)reader_.AutoEntryHigh + 1;
  long long high = low + weight - 1;
  if (low > MaxInt || high > MaxInt)
    DropDeadOf(erLimitExceeded, U"auto entries numbered beyond " + IntToText(MaxInt),
               reader_.CurrentLineNum);
  reader_.AutoEntryLow = int(low);
  reader_.AutoEntryHigh = int(high);
  RemoveFirstWord(working);
  // The line now begins with its range and is read as a range line.
  Text range = IntToText(reader_.AutoEntryLow);
  if (found == afNumber) range += U"-" + IntToText(reader_.AutoEntryHigh);
  working.insert(0, range + U" ");
}

void Engine::AddTestStatement(OpCodeType opcode) {
  AddNewTableLine();
  IncTempEntryLinecount();
  program_.TableLine[program_.NumTableLines()].Opcode = opcode;
}

void Engine::ReadChanceLine(ReaderLine& line) {
  TraceLine("CHANCEOF> ", line.raw);
  Text chance = NextValidWord(line.working);
  char32_t last = chance.empty() ? NULLCHAR : chance.back();
  if (last == U'%') {  // a percentage: rolled on a d100
    AddTestStatement(OpCodeType::chancele);
    chance.pop_back();
    program_.CreateExpressionOp(chance, 1);
    program_.CreateExpressionOp(U"<1d100>", 2);
  } else {  // a chance and its roll: "+" means at least, "-" at most, else exactly
    OpCodeType opcode = last == U'+'   ? OpCodeType::chancege
                        : last == U'-' ? OpCodeType::chancele
                                       : OpCodeType::chanceeq;
    if (opcode != OpCodeType::chanceeq) chance.pop_back();
    AddTestStatement(opcode);
    program_.CreateExpressionOp(chance, 1);
    program_.CreateExpressionOp(NextValidWord(line.working), 2);
  }
  ReadStatementBehind(line, csTrue);
}

void Engine::ReadConditionLine(ReaderLine& line) {
  TraceLine("IF/IFYES/IFNO> ", line.raw);
  AddTestStatement(OpCodeType::ifthen);
  program_.StuffUserVar(NextValidWord(line.working), 1);
  switch (line.keyword) {
    case OpCodeType::ifthen: {
      program_.CreateNumberOp(XlateOperator(NextValidWord(line.working)), 2);
      program_.CreateExpressionOp(NextWord(line.working, 1), 3);
      break;
    }
    case OpCodeType::ifyes:
      program_.CreateNumberOp(opNE, 2);
      program_.CreateExpressionOp(U"0", 3);
      break;
    default:  // ifno
      program_.CreateNumberOp(opEQ, 2);
      program_.CreateExpressionOp(U"0", 3);
      break;
  }
  ReadStatementBehind(line, csTrue);
}

void Engine::ReadStatementBehind(ReaderLine& line, ChanceStateType state) {
  Text& working = line.working;
  // Words are separated by any run of spaces, here as everywhere else.
  int start = TestNextNonBlank(working);
  working.erase(0, start < 0 ? working.size() : size_t(start - 1));
  if (working.empty()) DropDeadOf(erNoPredicate, reader_.linesource, reader_.CurrentLineNum);
  OpCodeType keyword = StatementKeyword(line);
  if (!ValidPredicate.Contains(keyword))
    DropDeadOf(erInvalidInPredicate, FromUtf8(ShowOpcode(keyword)), reader_.CurrentLineNum);
  reader_.DoingPredicate = true;
  // Behind an also the statement keeps the state of the statement before it.
  if (line.keyword != OpCodeType::also) reader_.ChanceState = state;
  DoKeywordStuff(keyword, working);
}

void Engine::DeclareVariable(Text& working) {
  Text name = NextWord(working, 1);
  if (program_.UserVarNamed(name) != 0)
    DropDeadOf(erDuplicateUserVar, name, reader_.CurrentLineNum);
  ValidUserVarName(name);
  AddNewUserVar(name, uvInteger);
  // Short type words ("int") mean an integer; the long ones are matched exactly.
  Text type = NextWord(working, 1);
  UserVarFlavorType flavor = uvInteger;
  if (type.size() >= 4) {
    if (type == U"decimal")
      flavor = uvDecimal;
    else if (type == U"text")
      flavor = uvText;
    else DropDeadOf(erInvalidUserVarType, type, reader_.CurrentLineNum);
  }
  program_.UserVar[program_.NumUserVars()].Flavor = flavor;
}

void Engine::ReadListModeLine(ReaderLine& line) {
  Text& working = line.working;
  const char32_t first = working[0];
  if (first == U'-' || IsAsciiDigit(first)) {  // a list line: a range, then its value word
    reader_.RecycleLine = false;
    int low, high;
    ParseRangeString(NextWord(working, 1), low, high);
    if (working.empty()) DropDeadOf(erZeroLength, reader_.linesource, reader_.CurrentLineNum);
    AddNewListLine();
    const int n = program_.NumListLines();
    ListHeaderType& list = program_.ListHeader[program_.NumListHeaders()];
    if (list.FirstLine == 0) list.FirstLine = n;
    list.NumLines += 1;
    ListLineType& entry = program_.ListLine[n];
    entry.Low = low;
    entry.High = high;
    entry.Xlate = CutTo(NextWord(working, 1), kLineTextLimit);
    entry.SourceLine = reader_.CurrentLineNum;
    return;
  }
  if (first == U'.') {
    OpCodeType keyword = Xlate(NextWord(working, 1));
    // A table, list or endlist line ends the list and is read again in table
    // mode; the list header that switched to list mode arrives with the flag set.
    if (UnitEnds.Contains(keyword) && !reader_.RecycleLine) {
      reader_.TypeOfUnit = utTable;
      reader_.RecycleLine = true;
      return;
    }
    reader_.RecycleLine = false;
    if (keyword == OpCodeType::list) {
      reader_.ListName = NextWord(working, 1);
      if (program_.ListNamed(reader_.ListName) != ERRORCODE)
        DropDeadOf(erDuplicateListName, reader_.ListName, reader_.CurrentLineNum);
      AddNewList(reader_.ListName);
      return;
    }
  }
  DropDeadOf(erInvalidListLine, reader_.ListName, reader_.CurrentLineNum);
}

}  // namespace rollwright
