// The statement compiler: one keyword statement becomes one compiled line whose
// operands point into the number, text and variable pools.
// Owners: writes Program, reads and writes ReaderState.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "engine.h"
#include "keywords.h"
#include "scanner.h"

namespace rollwright {
namespace {

bool IsBlank(const Text& text) { return TestNextNonBlank(text) < 0; }

// A tilde at either end of a print text keeps the spaces next to it from
// being trimmed away; the tilde itself is not printed.
template <typename View>
View WithoutGuardTildes(View text) {
  if (text.size() > 1 && text.front() == '~') text.remove_prefix(1);
  if (text.size() > 1 && text.back() == '~') text.remove_suffix(1);
  return text;
}

Text TildesToSpaces(Text word) {
  for (char32_t& c : word)
    if (c == U'~') c = U' ';
  return word;
}

}  // namespace

// The shape of one kind of statement: how the compiler reads it.
struct Engine::StatementShape {
  // How the words of a statement become an operand, taken in the order written.
  enum class Take : uint8_t {
    None,
    ExprWord,     // the next word as written, as an expression
    ExprValid,    // the next valid word (null words skipped, lower case), as an expression
    VarWord,      // the variable the next word names
    VarValid,     // the variable the next valid word names
    IntValid,     // the next valid word, a whole number
    ActionValid,  // the next valid word, an action (reroll, ignore, next)
    ActionWord,   // the next word as written, an action
    TextValid,    // the next valid word, as text
    HighestInt,   // the largest whole number, as an expression: no upper limit
    LowestInt,    // its negative, as an expression: no lower limit
  };
  struct Operand {
    int position = 0;  // 1 to 3; 0: none
    Take take = Take::None;
  };

  OpCodeType keyword;
  // The debug line of the statement; one ending in "> " is followed by the
  // statement's words. Empty: none.
  std::string_view trace;
  // What the statement compiles to; dummy: what its helper decides.
  OpCodeType opcode;
  Operand operands[3] = {};
  // The reading of an irregular statement, after its operands.
  void (Engine::*compile)(Text& words) = nullptr;
};

// The statement kinds a table file can compile, by keyword; a keyword without
// a shape is recognised but compiles to a statement that does nothing.
const Engine::StatementShape* Engine::ShapeOf(OpCodeType keyword) {
  using enum OpCodeType;
  using enum StatementShape::Take;
  static constexpr StatementShape kShapes[] = {
      {seed, "SEED", seed, {{1, ExprWord}}},
      {truncate, "TRUNCATE", truncate, {{1, VarValid}}},
      {roundvar, "ROUNDVAR", roundvar, {{1, VarValid}}},
      {roll, "ROLL> ", roll, {}, &Engine::CompileRoll},
      {over, "OVER", over, {{1, IntValid}, {2, ActionValid}}},
      {under, "UNDER", under, {{1, ExprValid}, {2, ActionValid}}},
      {morethan, "MORETHAN", morethan, {{1, ExprValid}, {2, ActionWord}}},
      {lockout, "LOCKOUT", lockout, {}, &Engine::CompileLockout},
      {clear, "CLEAR", clear, {}, &Engine::CompileClear},
      {resettable, "RESET", resettable, {}, &Engine::CompileResetTable},
      {printout, "PRINTOUT> ", printout, {}, &Engine::CompilePrintText},
      {timestamp, "TIMESTAMP", timestamp},
      {linenumber, "LINENUMBER> ", dummy, {}, &Engine::CompileLineNumber},
      {linewidth, "LINEWIDTH", linewidth, {{1, ExprWord}}},
      {indent, "INDENT", indent, {{1, ExprWord}}},
      {hangindent, "HANG", hangindent, {{1, ExprWord}}},
      {outdent, "OUTDENT", outdent},
      {formfeed, "FORMFEED", formfeed},
      {blankline, "BLANKLINE", blankline},
      {assignment, "ASSIGNMENT (set)", assignment, {{1, VarValid}, {2, ExprValid}}},
      {lookup, "LOOKUP", lookup, {{1, ExprWord}, {2, TextValid}}},
      // "add 5 to gold": the amount is written first.
      {add, "ADD or SUBTRACT", add, {{2, ExprValid}, {1, VarValid}}},
      {subtract, "ADD or SUBTRACT", subtract, {{2, ExprValid}, {1, VarValid}}},
      {multiply, "MULTIPLY or DIVIDE", multiply, {{1, VarValid}, {2, ExprValid}}},
      {divide, "MULTIPLY or DIVIDE", divide, {{1, VarValid}, {2, ExprValid}}},
      {square, "SQUARE", square, {{1, VarWord}}},
      {squareroot, "SQUAREROOT", squareroot, {{1, VarWord}}},
      {increase, "INCREASE or DECREASE", increase, {{1, VarValid}, {2, ExprValid}}},
      {decrease, "INCREASE or DECREASE", decrease, {{1, VarValid}, {2, ExprValid}}},
      {forcepos, "FORCEPOS", forcepos, {{1, VarWord}}},
      {forceneg, "FORCENEG", forceneg, {{1, VarValid}}},
      // Maximize and minimize are constraints open at one end.
      {maximize, "MAXIMIZE", constrain, {{1, VarWord}, {2, ExprValid}, {3, HighestInt}}},
      {minimize, "MINIMIZE", constrain, {{1, VarWord}, {2, LowestInt}, {3, ExprValid}}},
      {constrain, "CONSTRAIN", constrain, {{1, VarWord}, {2, ExprValid}, {3, ExprValid}}},
      {assigns, "ASSIGNS (text)", assigns, {{1, VarValid}}, &Engine::CompileTextStatement},
      {joins, "JOINS (join)", joins, {{1, VarValid}}, &Engine::CompileTextStatement},
      {erases, "ERASES (erase)", erases, {{1, VarValid}}},
      {spaces, "", dummy, {{1, ExprWord}}, &Engine::CompileSpaces},
      {gosubtable, "GOSUB> ", dummy, {}, &Engine::CompileGosub},
      {return_, "RETURN> ", return_},
      {stop, "STOP", stop},
      {noop, "NOOP", noop},
      {test, "", dummy, {}, &Engine::CompileTest},  // writes to the screen; compiles to nothing
  };
  static constexpr auto kRowOf = [] {
    std::array<int8_t, kOpCodeCount> row{};
    row.fill(-1);
    for (size_t i = 0; i < std::size(kShapes); ++i) row[size_t(kShapes[i].keyword)] = int8_t(i);
    return row;
  }();
  const int row = kRowOf[size_t(keyword)];
  return row < 0 ? nullptr : &kShapes[row];
}

int Engine::BeginStatement() {
  if (!reader_.DoingPredicate) reader_.ChanceState = csNone;
  AddNewTableLine();
  IncTempEntryLinecount();
  const int n = program_.NumTableLines();
  program_.TableLine[n].AlsoState = reader_.ChanceState;
  return n;
}

void Engine::DoKeywordStuff(OpCodeType keyword, Text& text) {
  const int n = BeginStatement();
  const StatementShape* shape = ShapeOf(keyword);
  if (shape == nullptr) {  // recognised behind a condition, but compiles to nothing
    TraceLine("NOT IMPLEMENTED (" + std::string(ShowOpcode(keyword)) + ")> ", text);
  } else {
    if (DebugOn()) {
      if (shape->trace.ends_with("> ")) TraceLine(shape->trace, text);
      else if (!shape->trace.empty()) DebugReport(shape->trace);
    }
    program_.TableLine[n].Opcode = shape->opcode;
    for (int k = 0; k < 3 && shape->operands[k].position != 0; ++k) CompileOperand(*shape, k, text);
    if (shape->compile != nullptr) (this->*shape->compile)(text);
  }
  reader_.DoingPredicate = false;
}

void Engine::CompileOperand(const StatementShape& shape, int operand, Text& words) {
  using enum StatementShape::Take;
  const int at = shape.operands[operand].position;
  switch (shape.operands[operand].take) {
    case None: break;
    case ExprWord: program_.CreateExpressionOp(NextWord(words, 1), at); break;
    case ExprValid: program_.CreateExpressionOp(NextValidWord(words), at); break;
    case VarWord: program_.StuffUserVar(NextWord(words, 1), at); break;
    case VarValid: program_.StuffUserVar(NextValidWord(words), at); break;
    case IntValid: program_.CreateNumberOp(StrToInt(NextValidWord(words)), at); break;
    case ActionValid: program_.CreateNumberOp(XlateMorethan(NextValidWord(words)), at); break;
    case ActionWord: program_.CreateNumberOp(XlateMorethan(NextWord(words, 1)), at); break;
    case TextValid: program_.CreateTextOp(NextValidWord(words), at); break;
    case HighestInt: program_.CreateExpressionOp(IntToText(MaxInt), at); break;
    case LowestInt: program_.CreateExpressionOp(IntToText(-MaxInt), at); break;
  }
}

// ---- Irregular statements ------------------------------------------------------

void Engine::CompileRoll(Text& text) {
  program_.TextOp.Add();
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

void Engine::CompilePrintText(Text& text) {
  const bool expands = FindFirstIn(text, ExpansionChars) != Text::npos;
  const int n = program_.TextOp.Add();
  program_.TextOp.Set(n, WithoutGuardTildes(TextView(text)));
  PointAtPrintText(n, expands);
}

void Engine::CompilePrintBytes(std::string_view text, bool expands) {
  PointAtPrintText(program_.TextOp.AddUtf8(WithoutGuardTildes(text)), expands);
}

void Engine::PointAtPrintText(int text, bool expands) {
  TableLineType& line = program_.TableLine[program_.NumTableLines()];
  line.Operand1Flavor = expands ? ofTextPlus : ofText;
  line.Operand1Link = text;
}

void Engine::CompileLockout(Text& text) {
  // A bound that is not written is the statement's own entry's.
  double low = IsBlank(text) ? reader_.TempEntry.Low : StrToInt(NextValidWord(text));
  program_.CreateNumberOp(low, 1);
  double high = IsBlank(text) ? reader_.TempEntry.High : StrToInt(NextValidWord(text));
  program_.CreateNumberOp(high, 2);
}

void Engine::CompileClear(Text& text) {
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
  program_.CreateNumberOp(from, 1);
  program_.CreateNumberOp(to, 2);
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
    program_.CreateTextOp(U"", 1);
    const int before = program_.NumTextOps();
    Text piece = TildesToSpaces(NextWord(text, 1));
    if (!IsBlank(text)) {
      program_.TextOp.Set(before, piece);
      piece = TildesToSpaces(NextWord(text, 1));
    }
    program_.CreateTextOp(piece, 2);
  } else {
    // The number written is the next line's number; the counter rises before use.
    DebugReport("-SET LINENUMBER VALUE");
    program_.TableLine[n].Opcode = OpCodeType::linenumberset;
    program_.CreateNumberOp(double(StrToInt(word)) - 1, 1);
  }
}

// "spaces 3 after name": the count is operand 1.
void Engine::CompileSpaces(Text& text) {
  switch (XlateExtra(NextWord(text, 1))) {
    case ekBefore:
      program_.TableLine[program_.NumTableLines()].Opcode = OpCodeType::spacebefore;
      break;
    case ekAfter:
      program_.TableLine[program_.NumTableLines()].Opcode = OpCodeType::spaceafter;
      break;
    default: break;  // any other word leaves a statement that does nothing
  }
  program_.StuffUserVar(NextWord(text, 1), 2);
}

// Without a name the statement resets its own table.
void Engine::CompileResetTable(Text& text) {
  program_.CreateTextOp(
      IsBlank(text) ? program_.TableHeader[program_.NumTableHeaders()].Name : NextWord(text, 1), 1);
}

// "text name is Bob", "join name with the Bold": the rest of the line is the text.
void Engine::CompileTextStatement(Text& text) {
  const bool assigns = program_.TableLine[program_.NumTableLines()].Opcode == OpCodeType::assigns;
  if (LowerCase(TestNextWord(text, 1)) == (assigns ? U"is" : U"with")) RemoveFirstWord(text);
  program_.CreateTextOp(text, 2);
}

void Engine::CompileGosub(Text& text) {
  const int n = program_.NumTableLines();
  if (LowerCase(reader_.linesource).find(U".do nothing") != Text::npos) {
    program_.TableLine[n].Opcode = OpCodeType::noop;
    return;
  }
  // "Loot", "Loot 3", "Loot 3 times", "Loot with <1d4>", "Loot 2 <1d4>".
  program_.TableLine[n].Opcode = OpCodeType::gosubtable;
  program_.CreateTextOp(NextWord(text, 1), 1);
  if (IsBlank(text)) {
    program_.CreateTextOp(U"1", 2);
  } else {
    Text count = NextWord(text, 1);
    program_.CreateExpressionOp(LowerCase(count) == U"with" ? Text(U"1") : count, 2);
  }
  if (IsBlank(text)) {
    program_.CreateExpressionOp(U"", 3);
  } else {
    Text roll = NextWord(text, 1);
    program_.CreateExpressionOp(LowerCase(roll) == U"times" ? Text() : roll, 3);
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
