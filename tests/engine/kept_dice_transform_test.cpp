// Keeping the highest of many dice by transforms, against the full way value
// by value on dice both can do: every value, the probability left out, and
// the whole.
#include <gtest/gtest.h>

#include <cmath>

#include "dice_faces.h"
#include "kept_dice.h"
#include "kept_dice_transform.h"

namespace rollwright {
namespace {

DenseOdds UnevenDie() {
  DenseOdds die;
  die.first = -2;
  die.p = {0.05, 0.3, 0, 0.25, 0.1, 0.3};
  return die;
}

struct TransformCase {
  const char* name;
  DenseOdds die;
  long long count, keep;
  bool highest;  // the lowest are the highest of the die mirrored
};

TEST(kept_dice_transform, agrees_with_the_full_way_value_by_value) {
  const TransformCase cases[] = {
      {"highest 3 of 6 open-ended d10", DieFaces(10, rfOpen, 1e-12), 6, 3, true},
      {"highest 9 of 10 open-ended d20", DieFaces(20, rfOpen, 1e-12), 10, 9, true},
      {"lowest 8 of 10 open-ended d20", DieFaces(20, rfOpen, 1e-12), 10, 8, false},
      {"highest 12 of 16 rising d12", DieFaces(12, rfOpenHigh, 1e-12), 16, 12, true},
      {"lowest 12 of 16 rising d12", DieFaces(12, rfOpenHigh, 1e-12), 16, 12, false},
      {"highest 7 of 8 falling d12", DieFaces(12, rfOpenLow, 1e-12), 8, 7, true},
      {"highest 6 of 10 open-ended d100", DieFaces(100, rfOpen, 1e-12), 10, 6, true},
      {"highest 1 of 9 uneven", UnevenDie(), 9, 1, true},
      {"highest 25 of 30 uneven", UnevenDie(), 30, 25, true},
      {"lowest 20 of 30 uneven", UnevenDie(), 30, 20, false},
      {"highest 30 of 40 plain d6", DieFaces(6, rfNormal, 0), 40, 30, true},
  };
  const double trim = 1e-10;
  for (const TransformCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DenseOdds full = KeptDiceSum(c.count, c.keep, c.highest, c.die);
    const DenseOdds die = c.highest ? c.die : c.die.Mirrored();
    const KeptByTransform transform(c.count, c.keep, die, trim);
    const DenseOdds quick = c.highest ? transform.Sum() : transform.Sum().Mirrored();
    ASSERT_FALSE(quick.Empty());
    ASSERT_GE(quick.first, full.first);
    ASSERT_LE(quick.Last(), full.Last());
    // Never more than the exact value but for rounding; less by what was left out.
    double shortfall = 0;
    for (size_t i = 0; i < full.p.size(); ++i) {
      const long long value = full.first + (long long)i;
      const double got = value < quick.first || value > quick.Last() ? 0 : quick.p[size_t(value - quick.first)];
      EXPECT_LE(got - full.p[i], 1e-14) << "value " << value;
      shortfall += std::max(full.p[i] - got, 0.0);
    }
    EXPECT_LE(shortfall, trim);
    const double missing = full.Total() - quick.Total();
    EXPECT_GE(missing, -1e-14);
    EXPECT_LE(missing, trim);
  }
}

}  // namespace
}  // namespace rollwright
