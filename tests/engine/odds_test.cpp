// The odds calculator: exact distributions of dice terms and expressions,
// checked against fractions worked out by hand and against enumerations of
// every roll done here, independently of the calculator's convolutions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "expression_odds.h"

namespace rollwright {
namespace {

using Distribution = std::map<double, double>;  // value → probability

Odds OddsOrFail(const std::string& expression) {
  OddsAnswer answer = ExpressionOdds(expression);
  EXPECT_EQ(answer.problem, OddsAnswer::Problem::None) << expression << ": " << answer.message;
  return answer.odds;
}

Distribution AsMap(const Odds& odds) {
  Distribution d;
  for (const Outcome& o : odds.Outcomes()) d[o.value] = o.probability;
  return d;
}

// Every value of both with the same probability, to 1e-12 of it. `slack`:
// what open-ended dice may leave out, in all and so at any one value.
void ExpectSameDistribution(const Distribution& expected, const Odds& actual, double slack = 0) {
  Distribution all = AsMap(actual);
  for (const auto& [value, p] : expected) all.emplace(value, 0.0);
  double apart = 0;
  for (const auto& [value, p] : all) {
    const double want = expected.count(value) ? expected.at(value) : 0.0;
    EXPECT_LE(std::abs(p - want), 1e-12 * want + slack + 1e-300) << "value " << value << ": " << p
                                                                 << " instead of " << want;
    apart += std::abs(p - want);
  }
  EXPECT_LE(apart, slack + 1e-12);
}

// ---- Enumeration: every roll of every die, one by one ----------------------

// One die rolled as the roller rolls it, every sequence of draws followed
// until its probability is below `floor`.
Distribution EnumeratedDie(int sides, int hotLow, int hotHigh, double floor = 1e-16) {
  Distribution d;
  std::function<void(double, double, int, int, double)> draw = [&](double value, double sign, int low,
                                                                   int high, double p) {
    for (int r = 1; r <= sides; ++r) {
      const double q = p / sides;
      double v = value + r * sign, s = sign;
      int lo = low, hi = high;
      if (r <= lo) {
        hi = sides + 1;
        s = -1;
      }
      if (r >= hi) lo = 0;
      if (r <= lo || r >= hi) {
        if (q >= floor) draw(v, s, lo, hi, q);
      } else {
        d[v] += q;
      }
    }
  };
  draw(0, 1, hotLow, hotHigh, 1.0);
  return d;
}

Distribution PlainDie(int sides) { return EnumeratedDie(sides, 0, sides + 1); }

// The total of `count` dice keeping `keep` (0: all) highest (or lowest), by
// going through every combination of the dice's values.
Distribution EnumeratedDice(const Distribution& die, int count, int keep, bool highest) {
  std::vector<std::pair<double, double>> faces(die.begin(), die.end());
  Distribution d;
  std::vector<size_t> at(size_t(count), 0);
  while (true) {
    std::vector<double> values;
    double p = 1;
    for (size_t i : at) {
      values.push_back(faces[i].first);
      p *= faces[i].second;
    }
    std::sort(values.begin(), values.end());
    if (highest) std::reverse(values.begin(), values.end());
    const int kept = keep == 0 ? count : std::min(keep, count);
    double total = 0;
    for (int i = 0; i < kept; ++i) total += values[size_t(i)];
    d[total] += p;
    size_t i = 0;
    while (i < at.size() && ++at[i] == faces.size()) at[i++] = 0;
    if (i == at.size()) break;
  }
  return d;
}

Distribution Combined(const Distribution& a, const Distribution& b,
                      const std::function<double(double, double)>& op) {
  Distribution d;
  for (const auto& [x, p] : a)
    for (const auto& [y, q] : b) d[op(x, y)] += p * q;
  return d;
}

// ---- Fractions worked out by hand --------------------------------------------

struct ExactCase {
  const char* expression;
  double value;
  double probability;
};

TEST(odds, gives_hand_worked_probabilities) {
  const ExactCase cases[] = {
      {"<3d6>", 10, 27.0 / 216},
      {"<3d6>", 3, 1.0 / 216},
      {"<3d6>", 18, 1.0 / 216},
      {"3d6", 36, 1},  // no angle brackets: the number 36
      {"<h3|4d6>", 18, 21.0 / 1296},
      {"<h3|4d6>", 3, 1.0 / 1296},
      {"<l|2d20>", 1, 39.0 / 400},
      {"<l|2d20>", 20, 1.0 / 400},
      {"<2d6+3>", 10, 6.0 / 36},
      {"<2d6+3>", 9, 5.0 / 36},
      {"<2d6-3>", -1, 1.0 / 36},
      {"<2d6*3>", 21, 6.0 / 36},
      {"<1d6/4>", 0.25, 1.0 / 6},   // a term's bonus divides as doubles do
      {"<1d6/4>", 1.5, 1.0 / 6},
      {"<1d6>/4", 0.75, 1.0 / 6},   // so does an expression
      {"<1d20+1>", 21, 1.0 / 20},
      {"<20+1>", 21, 1.0 / 20},     // before an operator a count is the sides
      {"<3>", 18, 1.0 / 216},       // a bare count is of six-sided dice
      {"<d>", 6, 1.0 / 6},
      {"2+3*4", 14, 1},
      {"<1d2>5", 25, 0.5},          // digits after a value extend it
      {"(<1d2>)(<1d4>)", 4, 0.25},  // a value after a value replaces it
      {"-<1d4>", -4, 0.25},
      {"<1d4>-<1d4>", 0, 4.0 / 16},
      {"<2d6>+<1d4>", 7, (2.0 + 3 + 4 + 5) / 36 / 4},  // 3+4, 4+3, 5+2, 6+1
      // Counts and sides are truncated toward zero: (1d6/2) is 0, 1, 1, 2, 2 or 3 dice,
      // and a count of 0 before "d" is one die.
      {"<(<1d6>/2)d1>", 1, 3.0 / 6},
      {"<(<1d6>/2)d1>", 2, 2.0 / 6},
      {"<(<1d6>/2)d1>", 3, 1.0 / 6},
      // A count after a "d" with nothing, and sides from a nested term.
      {"<1d<1d2>>", 2, 0.25},
      {"<h<1d2>|3d1>", 1, 0.5},
  };
  for (const ExactCase& c : cases) {
    SCOPED_TRACE(c.expression);
    const Distribution d = AsMap(OddsOrFail(c.expression));
    const double got = d.count(c.value) ? d.at(c.value) : 0;
    EXPECT_NEAR(got, c.probability, 1e-13);
  }
}

TEST(odds, keep_highest_three_of_four_d6_has_the_known_mean_and_certain_values_whole) {
  const Odds odds = OddsOrFail("<h3|4d6>");
  EXPECT_NEAR(odds.Mean(), 15869.0 / 1296, 1e-12);
  EXPECT_NEAR(odds.Total(), 1, 1e-13);
  EXPECT_EQ(odds.Min(), 3);
  EXPECT_EQ(odds.Max(), 18);
  EXPECT_EQ(odds.CutOff(), 0);
}

TEST(odds, summary_figures_of_three_d6) {
  const Odds odds = OddsOrFail("<3d6>");
  EXPECT_EQ(odds.Min(), 3);
  EXPECT_EQ(odds.Max(), 18);
  EXPECT_NEAR(odds.Mean(), 10.5, 1e-12);
  EXPECT_NEAR(odds.StandardDeviation(), std::sqrt(35.0 / 4), 1e-12);
  EXPECT_EQ(odds.Median(), 10);  // the cumulative probability reaches 1/2 exactly at 10
  EXPECT_EQ(OddsOrFail("<1d2>").Median(), 1);
  EXPECT_EQ(OddsOrFail("<1d3>").Median(), 2);
}

// ---- Against enumerations ------------------------------------------------------

struct EnumeratedCase {
  const char* expression;
  std::function<Distribution()> expected;
};

TEST(odds, agrees_with_enumerating_every_roll) {
  const EnumeratedCase cases[] = {
      {"<4d6>", [] { return EnumeratedDice(PlainDie(6), 4, 0, true); }},
      {"<h2|5d6>", [] { return EnumeratedDice(PlainDie(6), 5, 2, true); }},
      {"<h4|5d6>", [] { return EnumeratedDice(PlainDie(6), 5, 4, true); }},
      {"<l2|4d8>", [] { return EnumeratedDice(PlainDie(8), 4, 2, false); }},
      {"<h3|3d10>", [] { return EnumeratedDice(PlainDie(10), 3, 0, true); }},  // keeps all
      {"<h9|3d4>", [] { return EnumeratedDice(PlainDie(4), 3, 0, true); }},   // keeps more than rolled
      {"<h0|3d4>", [] { return EnumeratedDice(PlainDie(4), 3, 1, true); }},   // a keep below 1 keeps one
      {"<h3|4d6+2>",
       [] {
         return Combined(EnumeratedDice(PlainDie(6), 4, 3, true), {{2, 1}}, std::plus<>());
       }},
      {"<2d6>*<1d6>",
       [] { return Combined(EnumeratedDice(PlainDie(6), 2, 0, true), PlainDie(6), std::multiplies<>()); }},
      {"<1d12>/<1d5>", [] { return Combined(PlainDie(12), PlainDie(5), std::divides<>()); }},
      {"(<1d4>+1)*<1d3>-<1d2>",
       [] {
         Distribution d = Combined(PlainDie(4), {{1, 1}}, std::plus<>());
         d = Combined(d, PlainDie(3), std::multiplies<>());
         return Combined(d, PlainDie(2), std::minus<>());
       }},
  };
  for (const EnumeratedCase& c : cases) {
    SCOPED_TRACE(c.expression);
    ExpectSameDistribution(c.expected(), OddsOrFail(c.expression));
  }
}

TEST(odds, open_ended_dice_agree_with_enumerating_every_chain_of_rolls) {
  // d20 rolls on at 1 and 20, d40 at 1-2 and 39-40, d10 at 1 and 10, d6 at 1.
  const EnumeratedCase cases[] = {
      {"<1o20>", [] { return EnumeratedDie(20, 1, 20); }},
      {"<1o+20>", [] { return EnumeratedDie(20, 0, 20); }},
      {"<1o-20>", [] { return EnumeratedDie(20, 1, 21); }},
      {"<1o40>", [] { return EnumeratedDie(40, 2, 39); }},
      {"<1o2>", [] { return EnumeratedDie(2, 1, 2, 1e-18); }},
      {"<2o10>", [] { return EnumeratedDice(EnumeratedDie(10, 1, 10, 1e-12), 2, 0, true); }},
      {"<h1|2o10>", [] { return EnumeratedDice(EnumeratedDie(10, 1, 10, 1e-12), 2, 1, true); }},
      {"<l1|2o-6>", [] { return EnumeratedDice(EnumeratedDie(6, 1, 7, 1e-12), 2, 1, false); }},
      {"<1o20+5>", [] { return Combined(EnumeratedDie(20, 1, 20), {{5, 1}}, std::plus<>()); }},
  };
  for (const EnumeratedCase& c : cases) {
    SCOPED_TRACE(c.expression);
    ExpectSameDistribution(c.expected(), OddsOrFail(c.expression), 1e-9);
  }
  // One side never leaves its hot range: a plain die.
  ExpectSameDistribution(PlainDie(1), OddsOrFail("<1o1>"));
}

TEST(odds, open_ended_dice_are_cut_where_less_than_a_billionth_is_left) {
  for (const char* expression : {"<1o100>", "<3o20>", "<h2|4o+10>", "<1o-2>", "<10o100>"}) {
    SCOPED_TRACE(expression);
    const Odds odds = OddsOrFail(expression);
    EXPECT_GT(odds.CutOff(), 0);
    EXPECT_LT(odds.CutOff(), 1e-9);
    EXPECT_NEAR(odds.Total() + odds.CutOff(), 1, 1e-12);
  }
  // Examples of single chains, worked out by hand: two rolls of 1 then a 2
  // on an open-ended d2 give 1 - 1 - 2.
  const Distribution d2 = AsMap(OddsOrFail("<1o2>"));
  EXPECT_NEAR(d2.at(-2), 1.0 / 8, 1e-15);
  EXPECT_NEAR(d2.at(3), 1.0 / 4, 1e-15);  // 2 then 1
  EXPECT_NEAR(d2.at(5), 1.0 / 8, 1e-15);  // 2, 2, 1
  EXPECT_EQ(d2.count(1), 0u);
}

Distribution SumOfDice(const Distribution& die, int count) {
  Distribution sum = die;
  for (int i = 1; i < count; ++i) sum = Combined(sum, die, std::plus<>());
  return sum;
}

TEST(odds, sums_of_many_open_ended_dice_agree_with_adding_enumerated_dice) {
  const EnumeratedCase cases[] = {
      {"<6o10>", [] { return SumOfDice(EnumeratedDie(10, 1, 10, 1e-13), 6); }},
      {"<5o+6>", [] { return SumOfDice(EnumeratedDie(6, 0, 6, 1e-13), 5); }},
      {"<4o-20>", [] { return SumOfDice(EnumeratedDie(20, 1, 21, 1e-13), 4); }},
      {"<7o20-3>",
       [] { return Combined(SumOfDice(EnumeratedDie(20, 1, 20, 1e-13), 7), {{3, 1}}, std::minus<>()); }},
  };
  for (const EnumeratedCase& c : cases) {
    SCOPED_TRACE(c.expression);
    ExpectSameDistribution(c.expected(), OddsOrFail(c.expression), 1e-9);
  }
}

TEST(odds, terms_of_up_to_a_hundred_open_ended_dice_are_worked_out_within_the_cut) {
  struct Case {
    const char* expression;
    const char* die;
    double dice, bonus;
  };
  const Case cases[] = {
      {"<20o100>", "<1o100>", 20, 0},
      {"<100o20>", "<1o20>", 100, 0},
      {"<100o100+50>", "<1o100>", 100, 50},
      {"<100o+100>", "<1o+100>", 100, 0},
      {"<100o-100*2>", "<1o-100>", 200, 0},  // the mean doubled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    const Odds odds = OddsOrFail(c.expression);
    EXPECT_GT(odds.CutOff(), 0);
    EXPECT_LT(odds.CutOff(), 1e-9);
    EXPECT_NEAR(odds.Total() + odds.CutOff(), 1, 1e-12);
    const double mean = OddsOrFail(c.die).Mean() * c.dice + c.bonus;
    EXPECT_NEAR(odds.Mean(), mean, 1e-6 * std::abs(mean));
  }
  // Keeping some of many open-ended dice: the cut is reported the same way.
  for (const char* expression : {"<h3|10o100>", "<l3|100o100>", "<h2|20o20+5>", "<h50|100o100+7>",
                                 "<l50|100o100>", "<h99|100o20>"}) {
    SCOPED_TRACE(expression);
    const Odds odds = OddsOrFail(expression);
    EXPECT_GT(odds.CutOff(), 0);
    EXPECT_LT(odds.CutOff(), 1e-9);
    EXPECT_NEAR(odds.Total() + odds.CutOff(), 1, 1e-12);
  }
}

TEST(odds, keeping_most_of_many_open_ended_dice_is_worked_out_within_the_cut) {
  // The kept highest and the rest, the lowest, add up to all the dice: their
  // means add up to the dice times the mean of one die.
  struct Case {
    const char* kept;
    const char* rest;  // the other dice, kept the other way
    const char* die;
    double dice, bonus;
  };
  const Case cases[] = {
      {"<h60|100o100>", "<l40|100o100>", "<1o100>", 100, 0},
      {"<h99|100o100>", "<l1|100o100>", "<1o100>", 100, 0},
      {"<l75|100o100+7>", "<h25|100o100>", "<1o100>", 100, 7},
      {"<l99|100o100>", "<h1|100o100>", "<1o100>", 100, 0},
      {"<h80|100o+100>", "<l20|100o+100>", "<1o+100>", 100, 0},
      {"<l70|100o-100-3>", "<h30|100o-100>", "<1o-100>", 100, -3},
      {"<h5000|10000o100>", "<l5000|10000o100>", "<1o100>", 10000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    const Odds kept = OddsOrFail(c.kept);
    EXPECT_GT(kept.CutOff(), 0);
    EXPECT_LT(kept.CutOff(), 1e-9);
    EXPECT_NEAR(kept.Total() + kept.CutOff(), 1, 1e-12);
    EXPECT_TRUE(kept.AllWhole());
    const double all = c.dice * OddsOrFail(c.die).Mean() + c.bonus;
    EXPECT_NEAR(kept.Mean() + OddsOrFail(c.rest).Mean(), all, 1e-7 * all);
  }
}

TEST(odds, large_terms_keep_their_whole_probability_and_exact_mean) {
  struct Case {
    const char* expression;
    double mean;
  };
  const Case cases[] = {
      {"<100d100>", 5050},
      {"<100d100+7>", 5057},
      {"<1000d6>", 3500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    const Odds odds = OddsOrFail(c.expression);
    EXPECT_NEAR(odds.Total(), 1, 1e-12);
    EXPECT_NEAR(odds.Mean(), c.mean, 1e-9 * c.mean);
  }
  // The tails far below the middle keep their precision: all hundred dice at 1.
  EXPECT_NEAR(AsMap(OddsOrFail("<100d100>")).at(100) / 1e-200, 1, 1e-9);
  // Keeping the higher half: P(total = 50) is P(all hundred dice show 1).
  const Odds kept = OddsOrFail("<h50|100d100>");
  EXPECT_NEAR(kept.Total(), 1, 1e-12);
  EXPECT_NEAR(AsMap(kept).at(50) / 1e-200, 1, 1e-9);
}

// ---- What cannot be worked out, and errors -------------------------------------

struct ProblemCase {
  const char* expression;
  OddsAnswer::Problem problem;
  const char* message;  // the start of it
};

TEST(odds, refuses_invalid_expressions_with_the_engines_message) {
  const ProblemCase cases[] = {
      {"<>", OddsAnswer::Problem::Invalid, "ERROR: Expression evaluator issue: Premature end of line"},
      {"<3d6d6>", OddsAnswer::Problem::Invalid, "ERROR: Expression evaluator issue: D or O when not"},
      {"<1d6+2+3>", OddsAnswer::Problem::Invalid, "ERROR: Expression evaluator issue: +-*/ found"},
      {"<2|4d6>", OddsAnswer::Problem::Invalid, "ERROR: Expression evaluator issue: | not follwing"},
      {"<1d6/0>", OddsAnswer::Problem::Invalid, "ERROR: Expression evaluator issue: Dividing by zero"},
      {"5/0", OddsAnswer::Problem::Invalid, "ERROR: "},
      {"", OddsAnswer::Problem::Invalid, "ERROR: Expression evaluator issue: String empty"},
      {"<{n}d6>", OddsAnswer::Problem::DependsOnVariables, "The value depends on the variable {n}"},
      {"{n}+1", OddsAnswer::Problem::DependsOnVariables, "The value depends on the variable {n}"},
      {"<1d1000>*<1d1001>", OddsAnswer::Problem::TooManyOutcomes, "Too many outcomes"},
      {"<1d1000>/<1d1001>", OddsAnswer::Problem::TooManyOutcomes, "Too many outcomes"},
      // Refused before the work starts, rather than after minutes or gigabytes.
      {"<9999d9999>", OddsAnswer::Problem::TooManyOutcomes, "Too many outcomes to work out exactly: 9999 dice"},
      {"<1d2000000000>", OddsAnswer::Problem::TooManyOutcomes, "Too many outcomes: a die of 2000000000 sides"},
      {"<1o1000000>", OddsAnswer::Problem::TooManyOutcomes, "Too many outcomes: an open-ended die"},
      {"<1000000o100>", OddsAnswer::Problem::TooManyOutcomes,
       "Too many outcomes to work out exactly: 1000000 dice of 100 sides"},
      {"<h5000|9999d9999>", OddsAnswer::Problem::TooManyOutcomes, "Too many outcomes to work out exactly: the highest"},
      // Refused before the work starts: keeping most of many open-ended dice of a thousand sides.
      {"<h90|100o1000>", OddsAnswer::Problem::TooManyOutcomes, "Too many outcomes to work out exactly: the highest"},
      {"<h500000|1000000o100>", OddsAnswer::Problem::TooManyOutcomes,
       "Too many outcomes to work out exactly: the highest"},
  };
  for (const ProblemCase& c : cases) {
    SCOPED_TRACE(c.expression);
    const OddsAnswer answer = ExpressionOdds(c.expression);
    EXPECT_EQ(answer.problem, c.problem);
    EXPECT_EQ(answer.message.rfind(c.message, 0), 0u) << answer.message;
  }
}

TEST(odds, an_expression_that_fails_on_some_rolls_carries_that_part) {
  // The divisor is 0 on half of the rolls: the roller ends the run there.
  const Odds odds = OddsOrFail("6/(<1d2>-1)");
  EXPECT_NEAR(odds.Failing(), 0.5, 1e-15);
  ASSERT_TRUE(odds.Failure().has_value());
  EXPECT_EQ(odds.Failure()->code, erDivideByZero);
  EXPECT_EQ(AsMap(odds), (Distribution{{6, 0.5}}));
  // A term's bonus of 0 divides by zero on every roll.
  const Odds nested = OddsOrFail("<1d6/(<1d2>-1)>");
  EXPECT_NEAR(nested.Failing(), 0.5, 1e-15);
}

}  // namespace
}  // namespace rollwright
