// Expression evaluation: whole numbers, variable references, dice terms and
// parentheses joined by + - * /, read forgivingly from one line of text.
// Owners: reads Program, writes RunState (evaluation depth, steps).
#include <cmath>
#include <cstdint>

#include "dice.h"
#include "engine.h"
#include "nesting_level.h"

namespace rollwright {

namespace {

// An overflowed digit string or product would otherwise become an infinity that
// callers truncate into an undefined integer.
void CheckFinite(Engine& engine, int line, double value) {
  if (!std::isfinite(value))
    engine.DropDeadOf(erBadArithmetic, U"number too large in expression", line);
}

// The position (from 1) of the "}" that closes the variable reference at Index.
// A "{" without one has no defined end, so it ends the run.
int ClosingBrace(Engine& engine, int line, TextView text, int Index) {
  size_t close = text.find(U'}', size_t(Index));
  if (close == TextView::npos)
    engine.DropDeadOf(erEvalExIssue, U"No closing } in " + Text(text.substr(size_t(Index - 1))),
                      line);
  return int(close) + 1;
}

}  // namespace

double Engine::Evaluate_Expression(TextView InputText, int& Index) {
  const int length = int(InputText.size());
  if (length == 0 || Index < 1 || Index > length)
    DropDeadOf(erEvalExIssue, U"String empty or string length < Index in expression evaluator",
               run_.CurrentLine);
  NestingLevel level(run_.EvalDepth, *this, run_.CurrentLine);

  // A lone dice term, the commonest expression of all, is read by a
  // straight-line parser; the value is what the general path would give.
  DiceType lone;
  if (Index == 1 && ParseLoneDice(InputText, lone)) {
    Index = length + 1;
    return RollDice(lone);
  }

  double Total = 0, Subtotal = 0, CurrentNum = 0;
  char32_t Level1Operator = NULLCHAR, Level2Operator = NULLCHAR;

  auto closeFactor = [&] {
    if (Level2Operator == U'*') {
      Subtotal *= CurrentNum;
    } else if (Level2Operator == U'/') {
      if (CurrentNum == 0) DropDeadOf(erDivideByZero, Text(), run_.CurrentLine);
      Subtotal /= CurrentNum;
    } else {
      Subtotal = CurrentNum;
    }
    CheckFinite(*this, run_.CurrentLine, Subtotal);
  };
  auto closeTerm = [&] {
    if (Level1Operator == U'+') Total += Subtotal;
    else if (Level1Operator == U'-') Total -= Subtotal;
    else Total = Subtotal;
    CheckFinite(*this, run_.CurrentLine, Total);
  };

  while (Index <= length) {
    const char32_t c = InputText[size_t(Index - 1)];
    switch (c) {
      case U'0': case U'1': case U'2': case U'3': case U'4':
      case U'5': case U'6': case U'7': case U'8': case U'9':
        CurrentNum = CurrentNum * 10 + double(c - U'0');
        break;
      case U'*': case U'/':
        closeFactor();
        Level2Operator = c;
        CurrentNum = 0;
        break;
      case U'+': case U'-':
        closeFactor();
        Level2Operator = NULLCHAR;
        CurrentNum = 0;
        closeTerm();
        Level1Operator = c;
        Subtotal = 0;
        break;
      case U'(':
        // The nested level returns on its ")" (or past the end); the step below
        // moves past it.
        ++Index;
        CurrentNum = Evaluate_Expression(InputText, Index);
        break;
      case U'{': {
        int close = ClosingBrace(*this, run_.CurrentLine, InputText, Index);
        CurrentNum = UserVarNumber(Text(InputText.substr(size_t(Index - 1), size_t(close - Index + 1))));
        Index = close + 1;  // the character after the "}" is read, never skipped
        continue;
      }
      case U'<':
        CurrentNum = DiceRoll(InputText, Index);  // leaves Index after the ">"
        continue;
      case U')':
        closeFactor();
        closeTerm();
        return Total;  // Index stays on the ")": the caller moves past it
      default:
        break;  // forgiving: every other character is skipped
    }
    ++Index;
  }
  closeFactor();
  closeTerm();
  return Total;
}

double Engine::PlainEvaluate(const Text& Text_String) {
  Spend((long long)Text_String.size());
  int Index = 1;
  return Evaluate_Expression(Text_String, Index);
}

double Engine::VariableNumberValue(TextView PassedString, int Index) {
  int close = ClosingBrace(*this, run_.CurrentLine, PassedString, Index);
  return VarAsReal(Text(PassedString.substr(size_t(Index - 1), size_t(close - Index + 1))));
}

char32_t Engine::TestNextChar(TextView TextToCheck, int WhereToLook) {
  if (WhereToLook < 1 || WhereToLook > int(TextToCheck.size()))
    DropDeadOf(erEvalExIssue, U"TestNextChar trying to check after end", run_.CurrentLine);
  return TextToCheck[size_t(WhereToLook - 1)];
}

double Engine::EvaluateStandalone(const Text& expression, const RunRequest& request) {
  PrepareForEvaluation(request);
  return PlainEvaluate(expression);
}

}  // namespace rollwright
