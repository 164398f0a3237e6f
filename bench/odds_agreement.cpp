// Rolls each of a handful of expressions many times through the real roller,
// seeded, and checks that how often each value came up agrees with its exact
// odds: every value (rare ones together with their neighbours) within five
// standard deviations of its expected count, and no value the odds do not
// know. A disagreement means the roller and the
// odds calculator read or roll a term differently.
//
//   odds_agreement [ROLLS]     (default 1000000 per expression; exit 1 on disagreement)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>

#include "engine.h"
#include "expression_odds.h"
#include "silent_host.h"

using namespace rollwright;

namespace {

// Whole numbers, open-ended dice, keeping dice, nested terms, the order of
// operations, division with its fractions, and keeping most of many
// open-ended dice.
constexpr const char* kExpressions[] = {
    "<3d6>",           "<h3|4d6>",         "<l|2d20+3>",           "<1o20>",
    "<2o-10>",         "<<1d4>d6>",        "<2d6>*<1d4>-3",        "(<1d6>+<1d8>)/3",
    "<h2|3o+6>*2",     "<1d6/4>+<1d2>",    "<l75|100o100+7>",
};

// Values are counted together with their neighbours until this many rolls
// are expected of them.
constexpr double kPooledCount = 25;

bool Agrees(const char* expression, long long rolls, uint32_t seed) {
  const OddsAnswer answer = ExpressionOdds(expression);
  if (answer.problem != OddsAnswer::Problem::None) {
    std::printf("%-18s no odds: %s\n", expression, answer.message.c_str());
    return false;
  }
  SilentHost host;
  RandomGenerator random(seed);
  Engine engine(host, random);
  // A million rolls of a hundred dice take more steps than one run may.
  RunRequest request;
  request.limits.maxSteps = std::numeric_limits<long long>::max();
  engine.PrepareForEvaluation(request);
  const Text text = FromUtf8(expression);
  std::map<double, long long> seen;
  for (long long i = 0; i < rolls; ++i) ++seen[engine.PlainEvaluate(text)];

  std::map<double, double> odds;
  for (const Outcome& o : answer.odds.Outcomes()) odds[o.value] = o.probability;
  double worst = 0;  // in standard deviations
  bool agrees = true;
  for (const auto& [value, count] : seen) {
    if (!odds.count(value)) {
      std::printf("%-18s rolled %g (%lld times), which the odds do not know\n", expression, value, count);
      agrees = false;
    }
  }
  // Neighbouring values too rare to expect often are counted together, so
  // that thousands of rare values (a hundred open-ended dice) do not make a
  // few of them coming up twice look like a disagreement.
  double pooled = 0, pooledCount = 0, from = 0;
  bool pooling = false;
  for (auto it = odds.begin(); it != odds.end(); ++it) {
    const auto& [value, p] = *it;
    if (!pooling) from = value, pooling = true;
    pooled += p;
    pooledCount += double(seen.count(value) ? seen.at(value) : 0);
    if (double(rolls) * pooled < kPooledCount && std::next(it) != odds.end()) continue;
    const double expected = double(rolls) * pooled;
    const double sd = std::sqrt(double(rolls) * pooled * (1 - pooled));
    const double off = std::abs(pooledCount - expected);
    if (sd > 0) worst = std::max(worst, off / sd);
    // One extra count for values too rare to expect even once.
    if (off > 5 * sd + 1) {
      std::printf("%-18s %g to %g came up %.0f times, %.1f expected\n", expression, from, value, pooledCount,
                  expected);
      agrees = false;
    }
    pooled = pooledCount = 0;
    pooling = false;
  }
  std::printf("%-18s %zu values rolled, %zu in the odds, worst %.2f standard deviations%s\n",
              expression, seen.size(), odds.size(), worst, agrees ? "" : "  DISAGREES");
  return agrees;
}

}  // namespace

int main(int argc, char** argv) {
  const long long rolls = argc > 1 ? std::atoll(argv[1]) : 1000000;
  bool all = true;
  uint32_t seed = 20240601;
  for (const char* expression : kExpressions) all = Agrees(expression, rolls, seed++) && all;
  return all ? 0 : 1;
}
