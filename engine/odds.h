// Exact probability distributions of the values an expression can take, and
// the arithmetic of independent ones: every dice term is rolled on its own,
// so any two values an expression combines are independent.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "errors.h"
#include "text.h"

namespace rollwright {

// One value an expression can take and its probability.
struct Outcome {
  double value;
  double probability;
};

// An engine error that some outcomes end the run with instead of a value.
struct OddsFailure {
  ErrorType code;
  Text info;
};

// Why a distribution cannot be worked out.
class OddsUnavailable : public std::runtime_error {
 public:
  enum class Why { DependsOnVariables, TooManyOutcomes };
  OddsUnavailable(Why why, const std::string& message) : std::runtime_error(message), why_(why) {}
  Why Reason() const { return why_; }

 private:
  Why why_;
};

// Combining two distributions pairs every value of one with every value of
// the other; more pairs than this (a product of two large rolls) are refused
// rather than kept busy for minutes.
constexpr long long kMaxOddsPairs = 1'000'000;
// Multiplications and additions the dice of one expression may take (under
// half a second); more is refused, where it can be foreseen before any is
// done, otherwise (sums of open-ended dice, whose trimmed size shows only
// as they are added) once the count passes it.
constexpr long long kMaxOddsWork = 100'000'000;

class Odds {
 public:
  Odds() = default;
  // A value known for certain.
  static Odds Certain(double value);
  // Outcomes in any order: equal values are merged, outcomes of probability 0 dropped.
  static Odds Of(std::vector<Outcome> outcomes);
  // Whole numbers from `first` on, one probability each.
  static Odds Dense(long long first, const std::vector<double>& probabilities);

  // The values in ascending order, each with its probability. With some
  // probability failing or cut off, the probabilities add up to less than 1.
  const std::vector<Outcome>& Outcomes() const { return outcomes_; }
  double Total() const;  // of the outcomes' probabilities

  // The probability that evaluating ends the run with an error, and the first
  // such error.
  double Failing() const { return failing_; }
  const std::optional<OddsFailure>& Failure() const { return failure_; }
  // The probability left out where open-ended dice roll on without end.
  double CutOff() const { return cutOff_; }

  void AddFailing(double probability, const OddsFailure& failure);
  void AddCutOff(double probability) { cutOff_ += probability; }
  // Takes over the failing and cut-off parts of `other`.
  void AddLeftovers(const Odds& other);

  bool IsCertain() const { return outcomes_.size() == 1 && failing_ == 0 && cutOff_ == 0; }
  // All values are whole numbers that doubles hold exactly.
  bool AllWhole() const;

  // Over the outcomes, as if their probabilities added up to 1.
  double Min() const { return outcomes_.front().value; }
  double Max() const { return outcomes_.back().value; }
  double Mean() const;
  double StandardDeviation() const;
  // The lowest value at which the cumulative probability reaches one half.
  double Median() const;

 private:
  std::vector<Outcome> outcomes_;
  double failing_ = 0;
  std::optional<OddsFailure> failure_;
  double cutOff_ = 0;
};

// Each value put through `f` (values it brings together are merged).
template <class F>
Odds Mapped(const Odds& odds, F f) {
  std::vector<Outcome> outcomes;
  outcomes.reserve(odds.Outcomes().size());
  for (const Outcome& o : odds.Outcomes()) outcomes.push_back({f(o.value), o.probability});
  Odds result = Odds::Of(std::move(outcomes));
  result.AddLeftovers(odds);
  return result;
}

// Adds to `result` the failing and cut-off parts of a value made from
// independent `a` and `b`: it fails when either fails, and is cut off when
// neither fails and one is cut off.
void AddJointLeftovers(Odds& result, const Odds& a, const Odds& b);

// `a` with `replaced`'s failing part kept: an expression that reads a value
// and then another in its place still ends the run where the first would.
Odds Replacing(const Odds& replaced, Odds a);

// The four operations of expressions on independent values, as doubles
// compute them. `zeroDivisor`: the failure of a division by 0.
Odds Sum(const Odds& a, const Odds& b);
Odds Difference(const Odds& a, const Odds& b);
Odds Product(const Odds& a, const Odds& b);
Odds Quotient(const Odds& a, const Odds& b, const OddsFailure& zeroDivisor);

// The outcomes without a finite value fail with `failure`.
Odds FiniteOnly(const Odds& odds, const OddsFailure& failure);

// Throws OddsUnavailable when `work` steps are more than one computation may take.
void CheckOddsWork(double work, const char* what);

}  // namespace rollwright
