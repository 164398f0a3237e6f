// Totals of many dice alike by powers of two with trimmed tails: checked
// against adding one die at a time, value by value, and for what the
// trimming may leave out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dice_faces.h"
#include "dice_sums.h"
#include "odds.h"

namespace rollwright {
namespace {

DenseOdds AddedOneByOne(const DenseOdds& die, long long count) {
  DenseOdds sum = die;
  for (long long i = 1; i < count; ++i) sum = Convolved(sum, die);
  return sum;
}

// An uneven die: faces 2 to 6 with probabilities 0.1, 0, 0.2, 0.3, 0.4.
DenseOdds UnevenDie() {
  DenseOdds die;
  die.first = 2;
  die.p = {0.1, 0, 0.2, 0.3, 0.4};
  return die;
}

struct SumCase {
  const char* name;
  DenseOdds die;
  long long count;
};

TEST(dice_sums, powers_of_two_agree_with_adding_a_die_at_a_time) {
  const SumCase cases[] = {
      {"uneven die, 1", UnevenDie(), 1},
      {"uneven die, 2", UnevenDie(), 2},
      {"uneven die, 7 (three bits)", UnevenDie(), 7},
      {"uneven die, 16 (one bit)", UnevenDie(), 16},
      {"open-ended d10, 5", DieFaces(10, rfOpen, 1e-12), 5},
      {"open-ended d20, 13", DieFaces(20, rfOpen, 1e-12), 13},
      {"rising d6, 11", DieFaces(6, rfOpenHigh, 1e-12), 11},
      {"falling d12, 9", DieFaces(12, rfOpenLow, 1e-12), 9},
  };
  for (const SumCase& c : cases) {
    SCOPED_TRACE(c.name);
    double work = 0;
    // Nothing trimmed: the same values with the same probabilities.
    const DenseOdds fast = DiceSums(c.die, c.count, 0, work, "dice").Of(c.count);
    const DenseOdds slow = AddedOneByOne(c.die, c.count);
    ASSERT_EQ(fast.first, slow.first);
    ASSERT_EQ(fast.p.size(), slow.p.size());
    for (size_t i = 0; i < slow.p.size(); ++i)
      EXPECT_LE(std::abs(fast.p[i] - slow.p[i]), 1e-12 * slow.p[i] + 1e-300)
          << "value " << slow.first + (long long)i;
    EXPECT_EQ(work > 0, c.count > 1);  // one die is no work
  }
}

TEST(dice_sums, trimming_leaves_out_no_more_than_allowed_and_only_at_the_ends) {
  const DenseOdds die = DieFaces(10, rfOpen, 1e-13);
  for (long long count : {2LL, 10LL, 23LL, 100LL}) {
    SCOPED_TRACE(count);
    double work = 0;
    const double allowed = 1e-10;
    const DenseOdds trimmed = DiceSums(die, count, allowed, work, "dice").Of(count);
    const DenseOdds whole = AddedOneByOne(die, std::min(count, 23LL));
    const double missing = std::pow(die.Total(), double(count)) - trimmed.Total();
    EXPECT_GE(missing, -1e-12);
    EXPECT_LE(missing, allowed);
    if (count > 23) continue;
    // What is kept is the whole sum's middle, value for value.
    ASSERT_GE(trimmed.first, whole.first);
    ASSERT_LE(trimmed.Last(), whole.Last());
    EXPECT_LT(trimmed.p.size(), whole.p.size());
    for (size_t i = 0; i < trimmed.p.size(); ++i) {
      const double want = whole.p[size_t(trimmed.first - whole.first) + i];
      // Trimming inside the powers leaves out a little of every value.
      EXPECT_LE(std::abs(trimmed.p[i] - want), 1e-9 * want + allowed);
    }
  }
}

TEST(dice_sums, trimmed_takes_from_each_end_up_to_half_of_what_is_allowed) {
  DenseOdds d;
  d.first = 10;
  d.p = {0.01, 0.02, 0.3, 0.3, 0.3, 0.04, 0.03};
  struct Case {
    double allowed;
    long long first, last;
  };
  const Case cases[] = {
      {0, 10, 16},
      {0.019, 10, 16},     // half is below the lowest value's
      {0.02, 11, 16},      // the lowest value alone
      {0.061, 12, 15},     // two at the bottom, one at the top
      {0.15, 12, 14},      // two at each end
      {2.0, 0, -1},        // everything
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allowed);
    const DenseOdds t = Trimmed(d, c.allowed);
    if (c.last < c.first) {
      EXPECT_TRUE(t.Empty());
      continue;
    }
    EXPECT_EQ(t.first, c.first);
    EXPECT_EQ(t.Last(), c.last);
  }
}

TEST(dice_sums, too_much_work_is_refused_naming_the_dice) {
  double work = 0;
  try {
    DiceSums(DieFaces(100, rfOpen, 1e-15), 1'000'000, 1e-10, work, "a million dice").Of(1'000'000);
    FAIL() << "not refused";
  } catch (const OddsUnavailable& refused) {
    EXPECT_EQ(refused.Reason(), OddsUnavailable::Why::TooManyOutcomes);
    EXPECT_EQ(std::string(refused.what()), "Too many outcomes to work out exactly: a million dice");
  }
}

}  // namespace
}  // namespace rollwright
