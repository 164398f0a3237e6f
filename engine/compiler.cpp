// The statement compiler: one keyword statement becomes one compiled line whose
// operands point into the number, text and variable pools.
#include <utility>

#include "engine.h"
#include "keywords.h"

namespace rollwright {
namespace {

bool IsBlank(const Text& text) { return Engine::TestNextNonBlank(text) < 0; }

Text TildesToSpaces(Text word) {
  for (char32_t& c : word)
    if (c == U'~') c = U' ';
  return word;
}

}  // namespace

void Engine::DoKeywordStuff(OpCodeType keyword, Text text) {
  if (!reader_.DoingPredicate) reader_.ChanceState = csNone;
  AddNewTableLine();
  IncTempEntryLinecount();
  const int n = program_.NumTableLines();
  program_.TableLine[n].AlsoState = reader_.ChanceState;
  program_.TableLine[n].SourceLine = reader_.CurrentLineNum;
  auto store = [this, n](OpCodeType opcode) { program_.TableLine[n].Opcode = opcode; };
  // One word as written, or the next word that is not a null word (lower case).
  auto w = [this, &text] { return NextWord(text, 1); };
  auto v = [this, &text] { return NextValidWord(text); };

  using enum OpCodeType;
  switch (keyword) {
    case seed:
      DebugReport("SEED");
      store(seed);
      CreateExpressionOp(w(), 1);
      break;
    case truncate:
      DebugReport("TRUNCATE");
      store(truncate);
      StuffUserVar(v(), 1);
      break;
    case roundvar:
      DebugReport("ROUNDVAR");
      store(roundvar);
      StuffUserVar(v(), 1);
      break;
    case roll:
      TraceLine("ROLL> ", text);
      store(roll);
      CompileRoll(text);
      break;
    case over: {
      DebugReport("OVER");
      store(over);
      CreateNumberOp(StrToInt(v()), 1);
      CreateNumberOp(XlateMorethan(v()), 2);
      break;
    }
    case under:
      DebugReport("UNDER");
      store(under);
      CreateExpressionOp(v(), 1);
      CreateNumberOp(XlateMorethan(v()), 2);
      break;
    case morethan:
      DebugReport("MORETHAN");
      store(morethan);
      CreateExpressionOp(v(), 1);
      CreateNumberOp(XlateMorethan(w()), 2);
      break;
    case lockout:
      DebugReport("LOCKOUT");
      store(lockout);
      CompileLockout(text);
      break;
    case clear:
      DebugReport("CLEAR");
      store(clear);
      CompileClear(text);
      break;
    case resettable:  // without a name the statement resets its own table
      DebugReport("RESET");
      store(resettable);
      CreateTextOp(IsBlank(text) ? program_.TableHeader[program_.NumTableHeaders()].Name : w(), 1);
      break;
    case printout:
      TraceLine("PRINTOUT> ", text);
      store(printout);
      CompilePrintText(std::move(text));  // the last use of the statement's text
      break;
    case timestamp:
      DebugReport("TIMESTAMP");
      store(timestamp);
      break;
    case linenumber:
      TraceLine("LINENUMBER> ", text);
      CompileLineNumber(text);
      break;
    case linewidth:
      DebugReport("LINEWIDTH");
      store(linewidth);
      CreateExpressionOp(w(), 1);
      break;
    case indent:
      DebugReport("INDENT");
      store(indent);
      CreateExpressionOp(w(), 1);
      break;
    case hangindent:
      DebugReport("HANG");
      store(hangindent);
      CreateExpressionOp(w(), 1);
      break;
    case outdent:
      DebugReport("OUTDENT");
      store(outdent);
      break;
    case formfeed:
      DebugReport("FORMFEED");
      store(formfeed);
      break;
    case blankline:
      DebugReport("BLANKLINE");
      store(blankline);
      break;
    case assignment:
      DebugReport("ASSIGNMENT (set)");
      store(assignment);
      StuffUserVar(v(), 1);
      CreateExpressionOp(v(), 2);
      break;
    case lookup:
      DebugReport("LOOKUP");
      store(lookup);
      CreateExpressionOp(w(), 1);
      CreateTextOp(v(), 2);
      break;
    case add:
    case subtract: {  // "add 5 to gold": the amount comes first
      DebugReport("ADD or SUBTRACT");
      store(keyword);
      Text amount = v();
      StuffUserVar(v(), 1);
      CreateExpressionOp(amount, 2);
      break;
    }
    case multiply:
    case divide:
      DebugReport("MULTIPLY or DIVIDE");
      store(keyword);
      StuffUserVar(v(), 1);
      CreateExpressionOp(v(), 2);
      break;
    case square:
      DebugReport("SQUARE");
      store(square);
      StuffUserVar(w(), 1);
      break;
    case squareroot:
      DebugReport("SQUAREROOT");
      store(squareroot);
      StuffUserVar(w(), 1);
      break;
    case increase:
    case decrease:
      DebugReport("INCREASE or DECREASE");
      store(keyword);
      StuffUserVar(v(), 1);
      CreateExpressionOp(v(), 2);
      break;
    case forcepos:
      DebugReport("FORCEPOS");
      store(forcepos);
      StuffUserVar(w(), 1);
      break;
    case forceneg:
      DebugReport("FORCENEG");
      store(forceneg);
      StuffUserVar(v(), 1);
      break;
    case maximize:  // a constraint with no upper end
      DebugReport("MAXIMIZE");
      store(constrain);
      StuffUserVar(w(), 1);
      CreateExpressionOp(v(), 2);
      CreateExpressionOp(U"2147483647", 3);
      break;
    case minimize:  // a constraint with no lower end
      DebugReport("MINIMIZE");
      store(constrain);
      StuffUserVar(w(), 1);
      CreateExpressionOp(U"-2147483647", 2);
      CreateExpressionOp(v(), 3);
      break;
    case constrain:
      DebugReport("CONSTRAIN");
      store(constrain);
      StuffUserVar(w(), 1);
      CreateExpressionOp(v(), 2);
      CreateExpressionOp(v(), 3);
      break;
    case assigns:  // "text name is Bob"
    case joins:    // "join name with the Bold"
      DebugReport(keyword == assigns ? "ASSIGNS (text)" : "JOINS (join)");
      store(keyword);
      StuffUserVar(v(), 1);
      if (LowerCase(TestNextWord(text, 1)) == (keyword == assigns ? U"is" : U"with"))
        RemoveFirstWord(text);
      CreateTextOp(text, 2);
      break;
    case erases:
      DebugReport("ERASES (erase)");
      store(erases);
      StuffUserVar(v(), 1);
      break;
    case spaces:
      CompileSpaces(text);
      break;
    case gosubtable:
      TraceLine("GOSUB> ", text);
      CompileGosub(text);
      break;
    case return_:
      TraceLine("RETURN> ", text);
      store(return_);
      break;
    case stop:
      DebugReport("STOP");
      store(stop);
      break;
    case noop:
      DebugReport("NOOP");
      store(noop);
      break;
    case test:  // writes to the screen text; compiles to nothing
      CompileTest(text);
      break;
    default:  // recognised behind a condition, but compiles to nothing
      TraceLine("NOT IMPLEMENTED (" + std::string(ShowOpcode(keyword)) + ")> ", text);
      break;
  }
  reader_.DoingPredicate = false;
}

void Engine::CompileRoll(const Text& text) {
  AddNewTextOp();
  program_.TableLine[program_.NumTableLines()].Operand1Flavor = ofText;
  program_.TableLine[program_.NumTableLines()].Operand1Link = program_.NumTextOps();
  if (LowerCase(text) == U"even") {
    // The roll text is filled in when the table ends and its auto entries are counted.
    reader_.AutoEntryLow = 0;
    reader_.AutoEntryHigh = 0;
    reader_.AutoEntryRollOp = program_.NumTextOps();
  } else {
    reader_.ClearAutoEntry();
    program_.TextOp.Set(program_.NumTextOps(), text);
  }
}

void Engine::CompilePrintText(Text text) {
  const bool expands = FindFirstIn(text, ExpansionChars) != Text::npos;
  AddNewTextOp();
  // A tilde at either end keeps the spaces next to it from being trimmed away.
  if (text.size() > 1 && text.front() == U'~') text.erase(0, 1);
  if (text.size() > 1 && text.back() == U'~') text.pop_back();
  program_.TextOp.Set(program_.NumTextOps(), text);
  program_.TableLine[program_.NumTableLines()].Operand1Flavor = expands ? ofTextPlus : ofText;
  program_.TableLine[program_.NumTableLines()].Operand1Link = program_.NumTextOps();
}

void Engine::CompileLockout(Text& text) {
  // A bound that is not written is the statement's own entry's.
  double low = IsBlank(text) ? reader_.TempEntry.Low : StrToInt(NextValidWord(text));
  CreateNumberOp(low, 1);
  double high = IsBlank(text) ? reader_.TempEntry.High : StrToInt(NextValidWord(text));
  CreateNumberOp(high, 2);
}

void Engine::CompileClear(const Text& text) {
  int from, to;
  if (IsBlank(text)) {  // the statement's own entry; for the unranged entry, every entry
    from = reader_.TempEntry.Low;
    to = reader_.TempEntry.High;
  } else if (text == U"all") {
    from = ERRORCODE;
    to = MaxInt;
  } else {
    GetRangeToClear(text, from, to);
    // One number alone clears that one entry number, not the empty range N..0.
    // (A "-" in place of the first digit is no range.)
    const size_t first = size_t(TestNextNonBlank(text) - 1);
    bool isRange = text.find(U'-', first + 1) != Text::npos;
    if (from != ERRORCODE && !isRange) to = from;
  }
  CreateNumberOp(from, 1);
  CreateNumberOp(to, 2);
}

void Engine::CompileLineNumber(Text& text) {
  const int n = program_.NumTableLines();
  if (IsBlank(text)) {
    DebugReport("-PRINT LINE NUMBER");
    program_.TableLine[n].Opcode = OpCodeType::linenumber;
    return;
  }
  Text word = NextWord(text, 1);
  if (LowerCase(word) == U"format") {
    // Two words are the texts before and after the number; one word is the text after.
    DebugReport("-SET LINENUMBER FORMAT");
    program_.TableLine[n].Opcode = OpCodeType::linenumberformat;
    CreateTextOp(U"", 1);
    const int before = program_.NumTextOps();
    Text piece = TildesToSpaces(NextWord(text, 1));
    if (!IsBlank(text)) {
      program_.TextOp.Set(before, piece);
      piece = TildesToSpaces(NextWord(text, 1));
    }
    CreateTextOp(piece, 2);
  } else {
    // The number written is the next line's number; the counter rises before use.
    DebugReport("-SET LINENUMBER VALUE");
    program_.TableLine[n].Opcode = OpCodeType::linenumberset;
    CreateNumberOp(double(StrToInt(word)) - 1, 1);
  }
}

void Engine::CompileSpaces(Text& text) {
  CreateExpressionOp(NextWord(text, 1), 1);
  switch (XlateExtra(NextWord(text, 1))) {
    case ekBefore: program_.TableLine[program_.NumTableLines()].Opcode = OpCodeType::spacebefore; break;
    case ekAfter: program_.TableLine[program_.NumTableLines()].Opcode = OpCodeType::spaceafter; break;
    default: break;  // any other word leaves a statement that does nothing
  }
  StuffUserVar(NextWord(text, 1), 2);
}

void Engine::CompileGosub(Text& text) {
  const int n = program_.NumTableLines();
  if (LowerCase(reader_.linesource).find(U".do nothing") != Text::npos) {
    program_.TableLine[n].Opcode = OpCodeType::noop;
    return;
  }
  // "Loot", "Loot 3", "Loot 3 times", "Loot with <1d4>", "Loot 2 <1d4>".
  program_.TableLine[n].Opcode = OpCodeType::gosubtable;
  CreateTextOp(NextWord(text, 1), 1);
  if (IsBlank(text)) {
    CreateTextOp(U"1", 2);
  } else {
    Text count = NextWord(text, 1);
    CreateExpressionOp(LowerCase(count) == U"with" ? Text(U"1") : count, 2);
  }
  if (IsBlank(text)) {
    CreateExpressionOp(U"", 3);
  } else {
    Text roll = NextWord(text, 1);
    CreateExpressionOp(LowerCase(roll) == U"times" ? Text() : roll, 3);
  }
}

void Engine::CompileTest(Text& text) {
  host_.AppendScreenLine(ToUtf8(U"TEST> " + text));
  Text first = NextValidWord(text);
  host_.AppendScreenLine(ToUtf8(U"first valid word is " + first));
  Text second = NextValidWord(text);
  host_.AppendScreenLine(ToUtf8(U"second valid word is " + second));
}

}  // namespace rollwright
