// Exact probability distributions and the arithmetic of independent ones.
#include "odds.h"

#include <algorithm>
#include <cmath>

namespace rollwright {

namespace {

// Below this magnitude doubles hold every whole number exactly, so sums of
// whole values are worked out as sums of integers.
constexpr double kExactWhole = 9007199254740992.0;  // 2^53

std::string Count(double n) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", n);
  return text;
}

}  // namespace

void AddJointLeftovers(Odds& result, const Odds& a, const Odds& b) {
  const double fa = a.Failing(), fb = b.Failing();
  const double ta = a.Total(), tb = b.Total();
  const double failing = fa + fb - fa * fb;
  if (failing > 0) result.AddFailing(failing, a.Failure() ? *a.Failure() : *b.Failure());
  const double ca = a.CutOff(), cb = b.CutOff();
  result.AddCutOff(ta * cb + ca * tb + ca * cb);
}

namespace {

// Every value of `a` with every value of `b`.
template <class Op>
Odds Pairwise(const Odds& a, const Odds& b, const char* what, Op op) {
  const double pairs = double(a.Outcomes().size()) * double(b.Outcomes().size());
  if (pairs > double(kMaxOddsPairs))
    throw OddsUnavailable(OddsUnavailable::Why::TooManyOutcomes,
                          std::string("Too many outcomes: ") + what + " of a value with " +
                              Count(double(a.Outcomes().size())) + " outcomes and one with " +
                              Count(double(b.Outcomes().size())) + " has more than " +
                              Count(double(kMaxOddsPairs)));
  std::vector<Outcome> outcomes;
  outcomes.reserve(size_t(pairs));
  for (const Outcome& x : a.Outcomes())
    for (const Outcome& y : b.Outcomes()) outcomes.push_back({op(x.value, y.value), x.probability * y.probability});
  Odds result = Odds::Of(std::move(outcomes));
  AddJointLeftovers(result, a, b);
  return result;
}

// The probabilities of consecutive whole numbers from the lowest value on.
std::vector<double> DenseProbabilities(const Odds& odds) {
  const double first = odds.Min();
  std::vector<double> dense(size_t(odds.Max() - first) + 1, 0.0);
  for (const Outcome& o : odds.Outcomes()) dense[size_t(o.value - first)] = o.probability;
  return dense;
}

// A sum of whole values by convolution over their whole range.
Odds DenseSum(const Odds& a, const Odds& b) {
  const std::vector<double> x = DenseProbabilities(a), y = DenseProbabilities(b);
  std::vector<double> sum(x.size() + y.size() - 1, 0.0);
  for (size_t i = 0; i < x.size(); ++i) {
    if (x[i] == 0) continue;
    const double p = x[i];
    double* out = sum.data() + i;
    for (size_t j = 0; j < y.size(); ++j) out[j] += p * y[j];
  }
  Odds result = Odds::Dense((long long)(a.Min() + b.Min()), sum);
  AddJointLeftovers(result, a, b);
  return result;
}

}  // namespace

Odds Odds::Certain(double value) {
  Odds odds;
  odds.outcomes_.push_back({value, 1.0});
  return odds;
}

Odds Odds::Of(std::vector<Outcome> outcomes) {
  // A value that is not a number (0 times an infinity) sorts last, so that
  // the order stays strict; it fails its expression's finiteness check.
  std::sort(outcomes.begin(), outcomes.end(), [](const Outcome& a, const Outcome& b) {
    return a.value < b.value || (!std::isnan(a.value) && std::isnan(b.value));
  });
  Odds odds;
  for (const Outcome& o : outcomes) {
    if (o.probability <= 0) continue;
    if (!odds.outcomes_.empty() && odds.outcomes_.back().value == o.value)
      odds.outcomes_.back().probability += o.probability;
    else
      odds.outcomes_.push_back(o);
  }
  return odds;
}

Odds Odds::Dense(long long first, const std::vector<double>& probabilities) {
  Odds odds;
  for (size_t i = 0; i < probabilities.size(); ++i)
    if (probabilities[i] > 0) odds.outcomes_.push_back({double(first + (long long)i), probabilities[i]});
  return odds;
}

double Odds::Total() const {
  double total = 0;
  for (const Outcome& o : outcomes_) total += o.probability;
  return total;
}

void Odds::AddFailing(double probability, const OddsFailure& failure) {
  failing_ += probability;
  if (!failure_) failure_ = failure;
}

void Odds::AddLeftovers(const Odds& other) {
  if (other.failing_ > 0) AddFailing(other.failing_, *other.failure_);
  cutOff_ += other.cutOff_;
}

bool Odds::AllWhole() const {
  return std::all_of(outcomes_.begin(), outcomes_.end(), [](const Outcome& o) {
    return std::abs(o.value) < kExactWhole && o.value == std::trunc(o.value);
  });
}

double Odds::Mean() const {
  double sum = 0;
  for (const Outcome& o : outcomes_) sum += o.value * o.probability;
  return sum / Total();
}

double Odds::StandardDeviation() const {
  const double mean = Mean();
  double sum = 0;
  for (const Outcome& o : outcomes_) sum += (o.value - mean) * (o.value - mean) * o.probability;
  return std::sqrt(sum / Total());
}

double Odds::Median() const {
  // A cumulative probability that should be exactly one half may come out a
  // rounding error below it.
  const double half = Total() / 2 * (1 - 1e-12);
  double cumulative = 0;
  for (const Outcome& o : outcomes_) {
    cumulative += o.probability;
    if (cumulative >= half) return o.value;
  }
  return outcomes_.back().value;
}

Odds Replacing(const Odds& replaced, Odds a) {
  const double keeps = 1 - replaced.Failing();
  if (keeps == 1) return a;
  std::vector<Outcome> outcomes = a.Outcomes();
  for (Outcome& o : outcomes) o.probability *= keeps;
  Odds result = Odds::Of(std::move(outcomes));
  result.AddFailing(replaced.Failing(), *replaced.Failure());
  if (a.Failing() > 0) result.AddFailing(keeps * a.Failing(), *a.Failure());
  result.AddCutOff(keeps * a.CutOff());
  return result;
}

Odds Sum(const Odds& a, const Odds& b) {
  if (a.Outcomes().empty() || b.Outcomes().empty()) return Pairwise(a, b, "", std::plus<>());
  if (a.AllWhole() && b.AllWhole()) {
    const double span = (a.Max() - a.Min() + 1) * (b.Max() - b.Min() + 1);
    const double pairs = double(a.Outcomes().size()) * double(b.Outcomes().size());
    // The whole range costs more than the pairs only where values lie far apart.
    if (span <= double(kMaxOddsWork) && span <= 4 * pairs + 1e6) return DenseSum(a, b);
  }
  return Pairwise(a, b, "a sum", std::plus<>());
}

Odds Difference(const Odds& a, const Odds& b) {
  // x - y is x + (-y) for doubles, exactly.
  return Sum(a, Mapped(b, [](double v) { return -v; }));
}

Odds Product(const Odds& a, const Odds& b) {
  return Pairwise(a, b, "a product", std::multiplies<>());
}

Odds Quotient(const Odds& a, const Odds& b, const OddsFailure& zeroDivisor) {
  // A divisor of 0 ends the run before anything is divided.
  std::vector<Outcome> divisors;
  double zero = 0;
  for (const Outcome& o : b.Outcomes()) {
    if (o.value == 0) zero += o.probability;
    else divisors.push_back(o);
  }
  Odds divisor = Odds::Of(std::move(divisors));
  divisor.AddLeftovers(b);
  if (zero > 0) divisor.AddFailing(zero, zeroDivisor);
  return Pairwise(a, divisor, "a quotient", std::divides<>());
}

Odds FiniteOnly(const Odds& odds, const OddsFailure& failure) {
  std::vector<Outcome> finite;
  double infinite = 0;
  for (const Outcome& o : odds.Outcomes()) {
    if (std::isfinite(o.value)) finite.push_back(o);
    else infinite += o.probability;
  }
  if (infinite == 0) return odds;
  Odds result = Odds::Of(std::move(finite));
  result.AddLeftovers(odds);
  result.AddFailing(infinite, failure);
  return result;
}

void CheckOddsWork(double work, const char* what) {
  if (work > double(kMaxOddsWork))
    throw OddsUnavailable(OddsUnavailable::Why::TooManyOutcomes,
                          std::string("Too many outcomes to work out exactly: ") + what);
}

}  // namespace rollwright
