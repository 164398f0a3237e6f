// The odds calculator reads expressions and dice terms by the same rules as
// the roller (expression_reading.h, dice_reading.h), with distributions for
// numbers: a nested term is not rolled but taken with all its values.
// Owners: reads Program, writes RunState (evaluation depth).
#include <algorithm>

#include "dice.h"
#include "dice_odds.h"
#include "dice_reading.h"
#include "engine.h"
#include "expression_odds.h"
#include "expression_reading.h"
#include "nesting_level.h"
#include "rolling.h"
#include "silent_host.h"

namespace rollwright {

// The rule set that ReadExpression and ReadDiceTerm are run with here: numbers, counts and fields
// are whole distributions, and each arithmetic step passes its result through Settled.
class Engine::OddsReading : public Engine::ReadingRules {
 public:
  using Number = Odds;
  using Count = Odds;
  using Field = Odds;
  using Term = OddsTerm;

  explicit OddsReading(Engine& engine) : ReadingRules(engine) {}

  // A value that fails on every outcome ends the run as the roller would.
  Odds Settled(Odds odds) {
    // Only when no outcome is left and nothing is cut off does every roll fail; Fail then ends the
    // run with the first recorded error. Otherwise the failing part stays a probability inside the
    // odds.
    if (odds.Outcomes().empty() && odds.CutOff() == 0 && odds.Failure())
      Fail(odds.Failure()->code, odds.Failure()->info);
    return odds;
  }

  // ---- Numbers of expressions
  static Odds Constant(double value) { return Odds::Certain(value); }
  static void AppendDigit(Odds& number, int digit) {
    // Every value v becomes v * 10 + digit: a certain 4 followed by the digit 2 gives a certain
    // 42.
    number = Mapped(number, [digit](double v) { return v * 10 + double(digit); });
  }
  // Replacing keeps the replaced number's failing part, so an earlier failure is not lost.
  static void Replace(Odds& number, Odds value) { number = Replacing(number, std::move(value)); }
  void Multiply(Odds& a, const Odds& b) { a = Settled(Product(a, b)); }
  void Divide(Odds& a, const Odds& b) { a = Settled(Quotient(a, b, {erDivideByZero, Text()})); }
  void Add(Odds& a, const Odds& b) { a = Settled(Sum(a, b)); }
  void Subtract(Odds& a, const Odds& b) { a = Settled(Difference(a, b)); }
  void CheckFinite(Odds& number) {
    // Outcomes that are not finite move into the failing part with erBadArithmetic.
    number = Settled(FiniteOnly(number, {erBadArithmetic, U"number too large in expression"}));
  }
  // Never returns: DependsOn throws, so a variable stops the whole calculation.
  [[noreturn]] Odds ExpressionVariable(TextView reference) { DependsOn(reference); }
  Odds DiceTerm(TextView text, int& Index) {
    // `level` is held while the term is read and its odds worked out.
    auto level = Nest();
    return Roll(ReadDiceTerm(*this, text, Index));
  }
  Odds Parenthesised(TextView text, int& Index) { return ReadExpression(*this, text, Index); }
  Odds Roll(const DiceType& dice) { return Roll(FixedOddsTerm(dice)); }
  Odds Roll(const OddsTerm& term) { return Settled(TermOdds(term)); }

  // ---- The dice parser's number and the record's fields
  static Odds Whole(long long value) { return Odds::Certain(double(value)); }
  static void AppendCountDigit(Odds& count, int digit) {
    count = Mapped(count, [digit](double v) { return double(Saturated((long long)v * 10 + digit)); });
  }
  static Odds Truncated(const Odds& number) {
    return Mapped(number, [](double v) { return double(AccumulatorOf(v)); });
  }
  [[noreturn]] Odds DiceVariable(TextView reference) { DependsOn(reference); }
  static Odds Fixed(int value) { return Odds::Certain(value); }
  template <class Rule>
  static Odds Keep(const Odds& count, Rule rule) {
    // The rule sees each value as a long long; values it maps together are merged by Mapped.
    return Mapped(count, [&rule](double v) { return double(rule((long long)v)); });
  }
  template <class Rule>
  Odds Store(const Odds& count, Rule rule, Text (*tooLarge)()) {
    // Values above MaxInt fail with erLimitExceeded and tooLarge's text, values below -MaxInt are
    // raised to it. Outcomes 5 and MaxInt + 1 at 0.5 each leave 5 at 0.5 and 0.5 failing.
    const Odds ruled = Keep(count, rule);
    std::vector<Outcome> fitting;
    double above = 0;
    for (const Outcome& o : ruled.Outcomes()) {
      if (o.value > MaxInt) above += o.probability;
      else fitting.push_back({std::max(o.value, -double(MaxInt)), o.probability});
    }
    Odds stored = Odds::Of(std::move(fitting));
    // Taken over before `above` is added, so an earlier failure stays the one reported: AddFailing
    // keeps only the first.
    stored.AddLeftovers(ruled);
    if (above > 0) stored.AddFailing(above, {erLimitExceeded, tooLarge()});
    return Settled(stored);
  }

 private:
  [[noreturn]] static void DependsOn(TextView reference) {
    throw OddsUnavailable(OddsUnavailable::Why::DependsOnVariables,
                          "The value depends on the variable " + ToUtf8(Text(reference)) +
                              ", which has a value only while a table file runs");
  }
};

Odds Engine::OddsOf(const Text& expression) {
  OddsReading reading(*this);
  int Index = 1;
  // Settled once more on the whole expression, so a value failing on every outcome ends the run
  // here too.
  return reading.Settled(ReadExpression(reading, expression, Index));
}

OddsAnswer ExpressionOdds(std::string_view expression) {
  SilentHost host;  // nothing is written anywhere: the answer carries the error
  RandomGenerator random(1);  // never drawn from
  Engine engine(host, random);
  OddsAnswer answer;
  // An EngineError, such as the one Fail raises, becomes Invalid with its headline;
  // OddsUnavailable keeps its reason and message.
  try {
    engine.PrepareForEvaluation();
    answer.odds = engine.OddsOf(FromUtf8(expression));
  } catch (const EngineError& error) {
    answer.problem = OddsAnswer::Problem::Invalid;
    answer.message = error.Headline();
  } catch (const OddsUnavailable& why) {
    answer.problem = why.Reason() == OddsUnavailable::Why::DependsOnVariables
                         ? OddsAnswer::Problem::DependsOnVariables
                         : OddsAnswer::Problem::TooManyOutcomes;
    answer.message = why.what();
  }
  return answer;
}

}  // namespace rollwright
