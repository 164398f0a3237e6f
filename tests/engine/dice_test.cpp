// Dice notation: the parsed record of each term, seeded rolls and the parser's error lines.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "capture_host.h"
#include "dice.h"

namespace rollwright {
namespace {

// An engine after a run of a file that gives variables for counts, sides and
// bonuses; errors name the file's last statement, on line 11.
constexpr char kVariables[] =
    ".var n\n.var s\n.var b\n.var frac\n.var label text\n.table t\n"
    ".set n 3\n.set s 8\n.set b 2\n.set frac 79\n.divide frac by 10\n";  // frac: 7.9

struct DiceFixture : testing::KeptRun {
  explicit DiceFixture(uint32_t seed = 1)
      : KeptRun(testing::WriteTempFile("test.tbl", kVariables), {.seed = seed}) {
    EXPECT_TRUE(finished) << error;
  }
};

std::string Shown(const DiceType& d) {
  static const char* const kTypes[] = {"rfNormal", "rfOpen", "rfOpenLow", "rfOpenHigh"};
  return "HiLo " + std::to_string(d.HiLo) + ", Number " + std::to_string(d.Number) + ", " +
         kTypes[d.RollType] + ", Sides " + std::to_string(d.Sides) + ", Op " +
         std::to_string(d.Op) + ", Bonus " + std::to_string(d.Bonus);
}

DiceType Dice(int hilo, int number, RollFlavorType type, int sides, int op, int bonus) {
  DiceType d;
  d.HiLo = hilo;
  d.Number = number;
  d.RollType = type;
  d.Sides = sides;
  d.Op = op;
  d.Bonus = bonus;
  return d;
}

struct ParseCase {
  const char* text;
  DiceType expected;
  int finalIndex;
};

TEST(dice_parser, parses_each_term_into_its_record) {
  const ParseCase cases[] = {
      {"<3d6>", Dice(0, 3, rfNormal, 6, 0, 0), 6},
      {"<d20>", Dice(0, 1, rfNormal, 20, 0, 0), 6},
      {"<3>", Dice(0, 3, rfNormal, 6, 0, 0), 4},            // a bare count: six-sided dice
      {"<20+1>", Dice(0, 1, rfNormal, 20, 1, 1), 7},        // before an operator: sides
      {"<+2>", Dice(0, 1, rfNormal, 6, 1, 2), 5},
      {"<2d10+5>", Dice(0, 2, rfNormal, 10, 1, 5), 9},
      {"<4d6-2>", Dice(0, 4, rfNormal, 6, 2, 2), 8},
      {"<2d6*3>", Dice(0, 2, rfNormal, 6, 3, 3), 8},
      {"<1d6/4>", Dice(0, 1, rfNormal, 6, 4, 4), 8},
      {"<2d+1>", Dice(0, 2, rfNormal, 6, 1, 1), 7},         // "d" with nothing after: six sides
      {"<1d6*0>", Dice(0, 1, rfNormal, 6, 3, 0), 8},
      {"<1d6*>", Dice(0, 1, rfNormal, 6, 3, 0), 7},
      {"<1d6/0>", Dice(0, 1, rfNormal, 6, 4, 0), 8},
      {"<h3|4d6>", Dice(3, 4, rfNormal, 6, 0, 0), 9},
      {"<l|2d20>", Dice(-1, 2, rfNormal, 20, 0, 0), 9},
      {"<h0|3d6>", Dice(1, 3, rfNormal, 6, 0, 0), 9},       // a count below 1 keeps one
      {"<H2|3D8>", Dice(2, 3, rfNormal, 8, 0, 0), 9},       // letters in either case
      {"<h3|4>", Dice(3, 4, rfNormal, 6, 0, 0), 7},
      {"<l2|5d10+3>", Dice(-2, 5, rfNormal, 10, 1, 3), 12},
      {"<h5|3d6>", Dice(5, 3, rfNormal, 6, 0, 0), 9},       // keeping more than are rolled
      {"<1o100>", Dice(0, 1, rfOpen, 100, 0, 0), 8},
      {"<1o+100>", Dice(0, 1, rfOpenHigh, 100, 0, 0), 9},
      {"<1o-100>", Dice(0, 1, rfOpenLow, 100, 0, 0), 9},
      {"<2o20+3>", Dice(0, 2, rfOpen, 20, 1, 3), 9},
      {"<{n}d{s}+{b}>", Dice(0, 3, rfNormal, 8, 1, 2), 14},
      {"<{frac}d6>", Dice(0, 7, rfNormal, 6, 0, 0), 11},    // 7.9 truncated toward zero
      {"<(2+1)d6>", Dice(0, 3, rfNormal, 6, 0, 0), 10},
      {"<(2)1d6>", Dice(0, 21, rfNormal, 6, 0, 0), 9},      // digits after a value extend it
      {"<<1d1+2>d6>", Dice(0, 3, rfNormal, 6, 0, 0), 12},   // a nested term as the count
      {"<2d<1d1+3>>", Dice(0, 2, rfNormal, 4, 0, 0), 12},   // ... and as the sides
      {"<(0-2)d6>", Dice(0, -2, rfNormal, 6, 0, 0), 10},
      {"<2d6x2>", Dice(0, 2, rfNormal, 62, 0, 0), 8},       // "x" is ignored
      {"< 2 d 6 + 1 >", Dice(0, 2, rfNormal, 6, 1, 1), 14},
      {"<3d8", Dice(0, 3, rfNormal, 6, 0, 0), 5},           // unclosed: the 8 is dropped
      {"<2d6> and more", Dice(0, 2, rfNormal, 6, 0, 0), 6},
      {"<2000000d6>", Dice(0, 2000000, rfNormal, 6, 0, 0), 12},  // refused only when rolled
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    DiceFixture f;
    int index = 1;
    DiceType parsed = f.engine.ParseDice(FromUtf8(c.text), index);
    EXPECT_EQ(Shown(parsed), Shown(c.expected));
    EXPECT_EQ(index, c.finalIndex);
    // The straight-line reader of lone terms, where it accepts one, agrees.
    DiceType lone;
    if (ParseLoneDice(FromUtf8(c.text), lone)) {
      EXPECT_EQ(Shown(lone), Shown(c.expected));
    }
  }
}

TEST(dice_parser, a_term_is_read_without_a_table_file) {
  testing::CaptureHost host;
  RandomGenerator random(1);
  Engine engine(host, random);
  EXPECT_EQ(Shown(engine.ParseDice(U"<h3|4d6+2>")), Shown(Dice(3, 4, rfNormal, 6, 1, 2)));
  EXPECT_EQ(random.State(), 1u);  // parsed, not rolled
  engine.PrepareForEvaluation(testing::Request("odds.tbl"));
  testing::ExpectEngineError([&] { engine.ParseDice(U"<3d6d6>"); },
                             "ERROR: Expression evaluator issue: D or O when not LFstart/LFnum in "
                             "odds.tbl at line 1");
}

TEST(dice_parser, lone_plain_terms_take_the_straight_line_reader) {
  DiceType dice;
  for (const char* text : {"<3d6>", "<1d20>", "<2d10+5>", "<4d6-2>", "<2d6*3>", "<1d6/4>", "<3D8>",
                           "<999999d999999>", "<h3|4d6>", "<L1|2d20+1>"})
    EXPECT_TRUE(ParseLoneDice(FromUtf8(text), dice)) << text;
  // Defaults, zeros, limits, spaces, keeps without a count, open ends,
  // variables, nesting and trailing text are left to the general parser.
  for (const char* text : {"<d20>", "<3>", "<0d6>", "<3d0>", "<1d6*0>", "<1d6*>", "<1000000d6>",
                           "<2d6x2>", "< 2d6>", "<h|4d6>", "<h0|4d6>", "<h3 |4d6>", "<h3d6>",
                           "<h3|>", "<1o100>", "<{n}d6>", "<<1d4>d6>", "<3d6> ", "<3d6", "3d6", "<>"})
    EXPECT_FALSE(ParseLoneDice(FromUtf8(text), dice)) << text;
}

TEST(dice_parser, starts_at_the_angle_bracket_where_the_caller_points) {
  DiceFixture f;
  int index = 4;
  DiceType parsed = f.engine.ParseDice(U"2+ <2d10> x", index);
  EXPECT_EQ(Shown(parsed), Shown(Dice(0, 2, rfNormal, 10, 0, 0)));
  EXPECT_EQ(index, 10);
}

struct RollCase {
  const char* text;
  uint32_t seed;
  double expected;
  const char* why;  // the draws, as the generator's formula gives them
};

TEST(dice_roll, seeded_rolls_give_exact_results) {
  const RollCase cases[] = {
      {"<3d6+2>", 1, 11, "1 6 2, plus 2"},
      {"<3d6>", 1, 9, "1 6 2"},
      {"<h3|4d6>", 1, 10, "1 6 2 2: the 1 is dropped"},
      {"<h5|3d6>", 1, 9, "more kept than rolled keeps all"},
      {"<l|2d20>", 42, 7, "7 18: the lower"},
      {"<2d6*3>", 11, 12, "3 1, times 3"},
      {"<4d6-2>", 11, 12, "3 1 4 6, minus 2"},
      {"<1d6/4>", 7, 0.5, "2, divided by 4: fractions are kept"},
      {"<3d1>", 1, 3, "a d1 rolls 1"},
      {"<1o1>", 1, 1, "an open-ended d1 rolls 1 and ends"},
      {"<1d2147483647>", 3, 202163720, "the largest die"},
      {"<0d6+5>", 1, 6, "a count of 0 before d counts as 1: 1, plus 5"},
      {"<1o100>", 382, 229, "99 97 33: a rising chain"},
      {"<1o100>", 1, -83, "4 87: a falling chain"},
      {"<1o100>", 734, -52, "4 1 55: low rolls keep falling"},
      {"<1o+100>", 1, 4, "4: upward only, a low roll is just 4"},
      {"<1o+100>", 31, 174, "98 76: rising"},
      {"<1o-100>", 31, 98, "98: downward only, a high roll is just 98"},
      {"<1o-100>", 1, -83, "4 87: falling"},
      // The hot range is 5% of the sides, halves to even, at least 1.
      {"<1o50>", 30, 48, "48: d50's hot range is 2 (2.5 to even), so 48 is not hot"},
      {"<1o50>", 97, 3, "3: not in the low hot range 1-2"},
      {"<1o70>", 62, 100, "67 33: d70's hot range is 4 (3.5 to even), so 67 rises"},
      {"<1o70>", 30, 66, "66: just below the hot range"},
      {"<1o30>", 30, 57, "29 28: d30's hot range is 2"},
      {"<1o10>", 29, 11, "10 1: d10's hot range is at least 1"},
      {"<1o10>", 1, -8, "1 9: falling"},
      // Up to 16 plain dice are kept by a shortcut, more through a bounded
      // heap: both give the same dice (values from the heap path).
      {"<l2|5d10+3>", 3, 9, "the lowest two of five, plus 3"},
      {"<h15|16d6>", 5, 54, "sixteen dice, the most the shortcut takes"},
      {"<l1|16d20>", 8, 2, "the lowest one of sixteen"},
      {"<h2|17d6>", 5, 12, "seventeen dice take the heap"},
      {"<H4|6d8*2>", 12, 48, "the highest four of six, times 2"},
      {"<h3|2000d6>", 1, 18, "more than 1000 dice, highest three"},
      {"<l1500|2000d6>", 1, 4150, "the lowest 1500 of 2000"},
      {"<h1200|2000d100>", 5, 84940, "the highest 1200 of 2000"},
      {"<l3|2000o20>", 9, -57, "open-ended, the lowest three of 2000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " seed " + std::to_string(c.seed) + ": " + c.why);
    DiceFixture f(c.seed);
    int index = 1;
    EXPECT_DOUBLE_EQ(f.engine.DiceRoll(FromUtf8(c.text), index), c.expected);
  }
}

// RollDice takes integer shortcuts for plain terms (all dice summed, or a few
// of which some are dropped); RollAnyDice rolls every term the general way.
// From the same state they must draw the same dice, spend the same steps and
// give the same total, over many seeds so that ties and every order of the
// dice come up.
TEST(dice_roll, shortcuts_match_the_general_roll) {
  const char* const terms[] = {
      // keep the highest or the lowest, one tracked die or several, ties on d2
      "<h3|4d6>", "<l3|4d6>", "<h1|2d20>", "<l1|2d20>", "<h1|4d6>", "<l1|4d6>", "<h2|5d6>",
      "<l2|5d6>", "<h3|5d6>", "<l3|5d6>", "<h8|16d6>", "<l8|16d6>", "<h9|16d6>", "<l7|16d6>",
      "<h15|16d6>", "<l1|16d20>", "<h2|4d2>", "<l3|7d2>", "<h2|3d1>",
      // all but the lowest die, beyond the few-dice limit, with every bonus
      "<h16|17d6>", "<h999|1000d2147483647>", "<h4|5d6/3>", "<h4|5d6-9>", "<h1|2d2*7>",
      // keeping as many as are rolled or more, one die, a count of 0 (one die)
      "<h4|4d6>", "<h5|4d6>", "<l20|3d6>", "<h1|1d6>", "<1d6>", "<0d6>", "<3d6>", "<100d100>",
      // one die without a bonus, whatever its "h" or "l", and beside it the
      // one-die terms that must not take the one-die shortcut
      "<1d20>", "<d8>", "<1d1>", "<1d2>", "<1d2147483647>", "<l1|1d6>", "<h3|1d6>", "<l9|1d20>",
      "<1d6+0>", "<1d6-1>", "<1d6*2>", "<1d6/2>", "<1o6>", "<1o+6>", "<1o-6>", "<1o1>",
      // bonuses on plain and kept dice
      "<3d6+2>", "<3d6-7>", "<3d6*3>", "<3d6/4>", "<h3|4d6+2>", "<l1|3d6-1>", "<h2|3d6*5>",
      "<l2|5d10/3>", "<1000d2147483647*2147483647>", "<2d6*0>", "<h3|4d6+2147483647>",
      // more dice than the shortcuts keep, open-ended dice, one-sided open dice
      "<h2|17d6>", "<l16|40d6>", "<3o20>", "<h2|4o10>", "<2o+100>", "<l1|3o-100>", "<3o1+1>",
      "<h2|3o1>",
  };
  DiceFixture f;
  for (const char* text : terms) {
    const DiceType dice = f.engine.ParseDice(FromUtf8(text));
    for (uint32_t seed = 0; seed < 300; ++seed) {
      SCOPED_TRACE(std::string(text) + " seed " + std::to_string(seed));
      const long long before = f.engine.Running().StepsTaken;
      f.random.Seed(seed * 2654435761u);
      const double quick = f.engine.RollDice(dice);
      const uint32_t quickState = f.random.State();
      const long long between = f.engine.Running().StepsTaken;
      f.random.Seed(seed * 2654435761u);
      EXPECT_EQ(f.engine.RollAnyDice(dice), quick);
      EXPECT_EQ(f.random.State(), quickState);
      EXPECT_EQ(f.engine.Running().StepsTaken - between, between - before);
    }
  }
  // Records the notation cannot write: no dice, and the errors, which both end
  // the run with the same line.
  for (const DiceType& dice : {Dice(0, 0, rfNormal, 6, 1, 5), Dice(2, -3, rfNormal, 6, 3, 4),
                               Dice(-5, 3, rfNormal, 6, 0, 0), Dice(0, 2, rfNormal, 6, 7, 9)}) {
    SCOPED_TRACE(Shown(dice));
    f.random.Seed(5);
    const double quick = f.engine.RollDice(dice);
    f.random.Seed(5);
    EXPECT_EQ(f.engine.RollAnyDice(dice), quick);
  }
  for (const DiceType& dice :
       {Dice(0, 2, rfNormal, 0, 0, 0), Dice(2, 3, rfNormal, -1, 0, 0),
        Dice(0, kMaxDice + 1, rfNormal, 6, 0, 0), Dice(0, 2, rfNormal, 6, 4, 0),
        Dice(1, 3, rfNormal, 6, 4, 0), Dice(0, 1, rfNormal, 0, 0, 0),
        Dice(0, 1, rfNormal, -6, 0, 0), Dice(0, 1, rfNormal, 6, 4, 0)}) {
    SCOPED_TRACE(Shown(dice));
    DiceFixture quick, general;
    const std::string line = quick.ErrorLineOf([&] { quick.engine.RollDice(dice); });
    EXPECT_EQ(line.rfind("%% ERROR: ", 0), 0u) << line;
    EXPECT_EQ(general.ErrorLineOf([&] { general.engine.RollAnyDice(dice); }), line);
  }
}

TEST(dice_roll, a_count_of_zero_or_less_rolls_no_dice) {
  DiceFixture f;
  EXPECT_DOUBLE_EQ(f.engine.RollDice(Dice(0, 0, rfNormal, 6, 1, 5)), 5);
  EXPECT_DOUBLE_EQ(f.engine.RollDice(Dice(2, -3, rfOpen, 6, 0, 0)), 0);
  EXPECT_EQ(f.random.State(), 1u);  // nothing was drawn
}

TEST(dice_roll, every_face_of_a_d6_appears_and_nothing_else) {
  DiceFixture f;
  std::set<double> faces;
  for (int i = 0; i < 600; ++i) faces.insert(f.engine.RollDice(Dice(0, 1, rfNormal, 6, 0, 0)));
  EXPECT_EQ(faces, (std::set<double>{1, 2, 3, 4, 5, 6}));
}

struct DiceErrorCase {
  const char* text;
  std::string message;
};

TEST(dice_parser, errors_end_the_run_with_their_line) {
  const std::string issue = "Expression evaluator issue: ";
  const DiceErrorCase cases[] = {
      {"<>", issue + "Premature end of line"},
      {"<h>", issue + "Premature end of line"},
      {"<h3>", issue + "Premature end of line"},
      {"<3d6d6>", issue + "D or O when not LFstart/LFnum"},
      {"<h2d6>", issue + "D or O when not LFstart/LFnum"},
      {"<1d6+2+3>", issue + "+-*/ found where it should not be"},
      {"<h+2>", issue + "+-*/ found where it should not be"},
      {"<2|4d6>", issue + "| not follwing H or L"},
      {"<3h2|4d6>", issue + "H or L not first character in line"},
      {"<2d6l>", issue + "H or L not first character in line"},
      {"<", issue + "End of string, no there there"},
      {"<1o", issue + "TestNextChar trying to check after end"},
      {"<1d6/0>", issue + "Dividing by zero"},
      {"<1d6/>", issue + "Dividing by zero"},
      {"<{n>", issue + "No closing } in {n>"},
      {"<{nosuch}d6>", "%% Invalid user variable index: 0"},
      {"<{label}d6>", "Incorrect user var type, user var number 10"},
      {"<(0-3)+1>", issue + "Die with fewer than one side"},
      {"<(", issue + "String empty or string length < Index in expression evaluator"},
      {"<2000000d6>", "Limit exceeded: more than 1000000 dice in one dice term"},
      {"<1000000000d6>", "Limit exceeded: more than 1000000 dice in one dice term"},
      {"<99999999999999999999d6>", "Limit exceeded: more than 1000000 dice in one dice term"},
      {"<(1000*1000*1000*1000)>", "Limit exceeded: more than 1000000 dice in one dice term"},
      {"<1d2147483648>", "Limit exceeded: more than 2147483647 sides on a die"},
      {"<1d6+2147483648>", "Limit exceeded: dice bonus above 2147483647"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    DiceFixture f;
    int index = 1;
    EXPECT_EQ(f.ErrorLineOf([&] { f.engine.DiceRoll(FromUtf8(c.text), index); }),
              "%% ERROR: " + c.message + " in test.tbl at line 11");
  }
}

TEST(dice_parser, empty_text_or_start_beyond_the_end_is_an_error) {
  const std::string line =
      "%% ERROR: Expression evaluator issue: String empty or string length < Index in dice "
      "string in test.tbl at line 11";
  DiceFixture f;
  int index = 1;
  EXPECT_EQ(f.ErrorLineOf([&] { f.engine.ParseDice(U"", index); }), line);
  DiceFixture g;
  index = 5;
  EXPECT_EQ(g.ErrorLineOf([&] { g.engine.ParseDice(U"<3d6", index); }), line);
}

TEST(dice_parser, deeply_nested_terms_end_the_run) {
  DiceFixture f;
  std::string deep = std::string(5000, '<') + "1d6";
  int index = 1;
  EXPECT_EQ(f.ErrorLineOf([&] { f.engine.DiceRoll(FromUtf8(deep), index); }),
            "%% ERROR: Limit exceeded: expressions and dice terms nested more than 256 deep in "
            "test.tbl at line 11");
  EXPECT_EQ(f.engine.Running().EvalDepth, 0);
}

TEST(dice_roll, records_outside_the_notation_are_refused_or_defined) {
  DiceFixture f;
  EXPECT_EQ(f.ErrorLineOf([&] { f.engine.RollDice(Dice(0, 2, rfNormal, 0, 0, 0)); }),
            "%% ERROR: Expression evaluator issue: Die with fewer than one side in test.tbl at "
            "line 11");
  DiceFixture g;
  EXPECT_DOUBLE_EQ(g.engine.RollDice(Dice(0, 4, rfOpenHigh, 1, 0, 0)), 4);
  EXPECT_DOUBLE_EQ(g.engine.RollDice(Dice(0, 4, rfOpenLow, 1, 0, 0)), 4);
}

}  // namespace
}  // namespace rollwright
