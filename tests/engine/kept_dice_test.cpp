// Keeping the highest or lowest of many dice: the quick way for dice that
// are cut off anyway, which passes over what matters less than a trim,
// against the full way, value by value.
#include <gtest/gtest.h>

#include <cmath>

#include "dice_faces.h"
#include "kept_dice.h"

namespace rollwright {
namespace {

DenseOdds UnevenDie() {
  DenseOdds die;
  die.first = -2;
  die.p = {0.05, 0.3, 0, 0.25, 0.1, 0.3};
  return die;
}

struct KeepCase {
  const char* name;
  DenseOdds die;
  long long count, keep;
  bool highest;
};

TEST(kept_dice, passing_over_a_trim_agrees_with_the_full_way) {
  const KeepCase cases[] = {
      {"highest 3 of 6 open-ended d10", DieFaces(10, rfOpen, 1e-12), 6, 3, true},
      {"lowest 4 of 10 open-ended d20", DieFaces(20, rfOpen, 1e-12), 10, 4, false},
      {"highest 5 of 12 rising d6", DieFaces(6, rfOpenHigh, 1e-12), 12, 5, true},
      {"lowest 7 of 8 falling d12", DieFaces(12, rfOpenLow, 1e-12), 8, 7, false},
      {"highest 1 of 9 uneven", UnevenDie(), 9, 1, true},
      {"highest 10 of 30 uneven", UnevenDie(), 30, 10, true},
  };
  const double trim = 1e-10;
  for (const KeepCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DenseOdds full = KeptDiceSum(c.count, c.keep, c.highest, c.die);
    const DenseOdds quick = KeptDiceSum(c.count, c.keep, c.highest, c.die, trim);
    ASSERT_FALSE(quick.Empty());
    ASSERT_GE(quick.first, full.first);
    ASSERT_LE(quick.Last(), full.Last());
    for (size_t i = 0; i < quick.p.size(); ++i) {
      const double want = full.p[size_t(quick.first - full.first) + i];
      EXPECT_LE(std::abs(quick.p[i] - want), 1e-9 * want + trim) << "value " << quick.first + (long long)i;
    }
    const double missing = full.Total() - quick.Total();
    EXPECT_GE(missing, -1e-12);
    EXPECT_LE(missing, trim);
    // The whole probability of the dice is there but for the die's own cut.
    EXPECT_NEAR(full.Total(), std::pow(c.die.Total(), double(c.count)), 1e-12);
  }
}

}  // namespace
}  // namespace rollwright
