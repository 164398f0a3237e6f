// How the roller reads expressions and dice terms (expression_reading.h,
// dice_reading.h): every value is a number, and a nested term is rolled where
// it stands, on the engine's random generator.
// Owners: reads Program, writes RunState (evaluation depth, steps).
#pragma once

#include <cmath>

#include "dice.h"
#include "engine.h"
#include "nesting_level.h"

namespace rollwright {

// What every reading shares: the engine's error path, its nesting limit and
// its look-ahead.
class Engine::ReadingRules {
 public:
  explicit ReadingRules(Engine& engine) : e_(engine) {}

  [[noreturn]] void Fail(ErrorType code, const Text& info) {
    e_.DropDeadOf(code, info, e_.run_.CurrentLine);
  }
  NestingLevel Nest() { return NestingLevel(e_.run_.EvalDepth, e_, e_.run_.CurrentLine); }
  char32_t NextChar(TextView text, int at) { return e_.TestNextChar(text, at); }

 protected:
  Engine& e_;
};

class Engine::Rolling : public Engine::ReadingRules {
 public:
  using Number = double;
  using Count = long long;
  using Field = int;
  using Term = DiceType;

  explicit Rolling(Engine& engine) : ReadingRules(engine) {}

  // ---- Numbers of expressions
  static double Constant(double value) { return value; }
  static void AppendDigit(double& number, int digit) { number = number * 10 + double(digit); }
  static void Replace(double& number, double value) { number = value; }
  static void Multiply(double& a, double b) { a *= b; }
  void Divide(double& a, double b) {
    if (b == 0) Fail(erDivideByZero, Text());
    a /= b;
  }
  static void Add(double& a, double b) { a += b; }
  static void Subtract(double& a, double b) { a -= b; }
  // An overflowed digit string or product would otherwise become an infinity
  // that callers truncate into an undefined integer.
  void CheckFinite(double value) {
    if (!std::isfinite(value)) Fail(erBadArithmetic, U"number too large in expression");
  }
  double ExpressionVariable(TextView reference) { return e_.UserVarNumber(Text(reference)); }
  double DiceTerm(TextView text, int& Index) { return e_.DiceRoll(text, Index); }
  double Parenthesised(TextView text, int& Index) { return e_.Evaluate_Expression(text, Index); }
  double Roll(const DiceType& dice) { return e_.RollDice(dice); }

  // ---- The dice parser's number and the record's fields
  static long long Whole(long long value) { return value; }
  static void AppendCountDigit(long long& count, int digit) { count = Saturated(count * 10 + digit); }
  static long long Truncated(double value) { return AccumulatorOf(value); }
  static void Replace(long long& count, long long value) { count = value; }
  double DiceVariable(TextView reference) { return e_.VarAsReal(Text(reference)); }
  static int Fixed(int value) { return value; }
  template <class Rule>
  static int Keep(long long count, Rule rule) {
    return int(rule(count));
  }
  // Numbers stored in the record must fit it; a count or a number of sides
  // beyond that is refused rather than wrapped.
  template <class Rule>
  int Store(long long count, Rule rule, Text (*tooLarge)()) {
    const long long value = rule(count);
    if (value > MaxInt) Fail(erLimitExceeded, tooLarge());
    return int(std::max(value, -(long long)MaxInt));
  }
};

}  // namespace rollwright
