// The formula the dice roller draws very large sums of dice from, checked
// bin by bin against exact sums of as many dice as can still be worked out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "expression_odds.h"
#include "odds_approximate.h"

namespace rollwright {
namespace {

struct Case {
  long long count, sides;
  int bins;
};

TEST(odds_approximate, each_bin_is_within_a_millionth_of_the_exact_sum) {
  const Case cases[] = {
      {300, 300, 500},  // as large as the exact sum is worked out quickly
      {1000, 6, 200},   // few sides: bins one value wide
      {100, 1000, 500},
      {21, 9999, 500},  // the fewest dice of many sides drawn approximately
      {5000, 2, 300},   // the fewest coins drawn approximately
      {40, 10, 50},     // few dice: the corrections matter most
  };
  for (const Case& c : cases) {
    const std::string expression = "<" + std::to_string(c.count) + "d" + std::to_string(c.sides) + ">";
    SCOPED_TRACE(expression);
    const OddsAnswer exact = ExpressionOdds(expression);
    ASSERT_EQ(exact.problem, OddsAnswer::Problem::None) << exact.message;
    const ApproximateOdds approximate = ApproximateDiceSum(c.count, c.sides, c.bins);
    EXPECT_NEAR(approximate.mean, exact.odds.Mean(), 1e-9 * approximate.mean);
    EXPECT_NEAR(approximate.standardDeviation, exact.odds.StandardDeviation(),
                1e-9 * approximate.standardDeviation);
    EXPECT_EQ(approximate.min, c.count);
    EXPECT_EQ(approximate.max, c.count * c.sides);
    ASSERT_FALSE(approximate.bins.empty());
    EXPECT_LE(approximate.bins.size(), size_t(c.bins));
    const auto& outcomes = exact.odds.Outcomes();
    size_t at = 0;
    double all = 0, worst = 0;
    for (const OddsBin& bin : approximate.bins) {
      ASSERT_LE(bin.low, bin.high);
      double inside = 0;
      while (at < outcomes.size() && outcomes[at].value < double(bin.low)) ++at;
      while (at < outcomes.size() && outcomes[at].value <= double(bin.high)) inside += outcomes[at++].probability;
      worst = std::max(worst, std::abs(bin.probability - inside));
      all += bin.probability;
    }
    EXPECT_LT(worst, 1e-6);
    EXPECT_NEAR(all, 1, 1e-9);
  }
}

TEST(odds_approximate, one_sided_dice_are_certain) {
  const ApproximateOdds odds = ApproximateDiceSum(5000, 1, 100);
  ASSERT_EQ(odds.bins.size(), 1u);
  EXPECT_EQ(odds.bins[0].low, 5000);
  EXPECT_EQ(odds.bins[0].high, 5000);
  EXPECT_EQ(odds.bins[0].probability, 1);
  EXPECT_EQ(odds.standardDeviation, 0);
}

}  // namespace
}  // namespace rollwright
