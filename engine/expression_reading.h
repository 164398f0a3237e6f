// How an expression is read ("(2+<1d6>)*{n}"), written once for every kind of
// number a reader computes with: the roller's numbers, or the odds
// calculator's distributions of numbers. So both follow the same characters,
// order of operations and errors.
//
// A `Reading` gives, beside what dice_reading.h lists:
//   Nest()                    one level of nesting, held while the level is read
//   Constant(x), AppendDigit(number, digit), Replace(old, new)
//   Multiply(a, b), Divide(a, b), Add(a, b), Subtract(a, b)   a := a op b
//   CheckFinite(number)       a number without a finite value ends the run
//   ExpressionVariable(ref), DiceTerm(text, Index), Parenthesised(text, Index),
//   Roll(lone DiceType)
#pragma once

#include "dice.h"
#include "errors.h"
#include "text.h"

namespace rollwright {

// The variable reference at `Index` (its "{"), up to and including the first
// "}" after it. A "{" without one has no defined end, so it ends the run.
template <class Reading>
TextView VariableReference(Reading& r, TextView text, int Index) {
  const size_t close = text.find(U'}', size_t(Index));
  if (close == TextView::npos)
    r.Fail(erEvalExIssue, U"No closing } in " + Text(text.substr(size_t(Index - 1))));
  return text.substr(size_t(Index - 1), close - size_t(Index) + 2);
}

// Evaluates from `Index` until the text ends or a ")" closes the level;
// `Index` is left on that ")" (or past the end: one more for each "(" still open).
// Inlined into each reading's entry point: the roller runs it for every roll.
template <class Reading>
[[gnu::always_inline]] inline typename Reading::Number ReadExpression(Reading& r, TextView InputText, int& Index) {
  using Number = typename Reading::Number;
  const int length = int(InputText.size());
  if (length == 0 || Index < 1 || Index > length)
    r.Fail(erEvalExIssue, U"String empty or string length < Index in expression evaluator");
  auto level = r.Nest();

  // A lone dice term, the commonest expression of all, is read by a
  // straight-line parser; the value is what the general path would give.
  DiceType lone;
  if (Index == 1 && ParseLoneDice(InputText, lone)) {
    Index = length + 1;
    return r.Roll(lone);
  }

  Number Total = r.Constant(0), Subtotal = r.Constant(0), CurrentNum = r.Constant(0);
  char32_t Level1Operator = NULLCHAR, Level2Operator = NULLCHAR;

  auto closeFactor = [&] {
    if (Level2Operator == U'*') r.Multiply(Subtotal, CurrentNum);
    else if (Level2Operator == U'/') r.Divide(Subtotal, CurrentNum);
    else Subtotal = CurrentNum;
    r.CheckFinite(Subtotal);
  };
  auto closeTerm = [&] {
    if (Level1Operator == U'+') r.Add(Total, Subtotal);
    else if (Level1Operator == U'-') r.Subtract(Total, Subtotal);
    else Total = Subtotal;
    r.CheckFinite(Total);
  };

  while (Index <= length) {
    const char32_t c = InputText[size_t(Index - 1)];
    switch (c) {
      case U'0': case U'1': case U'2': case U'3': case U'4':
      case U'5': case U'6': case U'7': case U'8': case U'9':
        r.AppendDigit(CurrentNum, int(c - U'0'));
        break;
      case U'*': case U'/':
        closeFactor();
        Level2Operator = c;
        CurrentNum = r.Constant(0);
        break;
      case U'+': case U'-':
        closeFactor();
        Level2Operator = NULLCHAR;
        CurrentNum = r.Constant(0);
        closeTerm();
        Level1Operator = c;
        Subtotal = r.Constant(0);
        break;
      case U'(':
        // The nested level returns on its ")" (or past the end); the step below
        // moves past it.
        ++Index;
        r.Replace(CurrentNum, r.Parenthesised(InputText, Index));
        break;
      case U'{': {
        const TextView reference = VariableReference(r, InputText, Index);
        r.Replace(CurrentNum, r.ExpressionVariable(reference));
        Index += int(reference.size());  // the character after the "}" is read, never skipped
        continue;
      }
      case U'<':
        r.Replace(CurrentNum, r.DiceTerm(InputText, Index));  // leaves Index after the ">"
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

}  // namespace rollwright
